// Saves write the combined file on a worker thread while the user goes on editing. The worker
// is held back or failed through the file layer's fault-injection hook; the window is driven as
// the user drives it (the Topic > Save command, closing the window).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app_test_support.h"
#include "platform/files/safe_file_fault_injection.h"

namespace vorlan::testing {
namespace {

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Holds the worker at the start of each combined-file write while closed.
class Gate {
 public:
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = false;
    }
    changed_.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !closed_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool closed_ = false;
};

class BackgroundSaveTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    const std::thread::id windowThread = std::this_thread::get_id();
    ops.SetHook([this, windowThread](const QString& name) {
      if (std::this_thread::get_id() == windowThread) return true;  // tree and table files
      if (name == "create") {
        ++writesStarted;
        gate.Pass();
      }
      return !(failWorker && name == "rename");
    });
    window.reset();
    window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter, QString(),
                                              nullptr, ops);
    window->FirstPaint();
    ShowActive();
  }

  /// Gives topic `topic` the name and text of `state` and saves it as Topic > Save does.
  void SaveState(TreeNode* topic, int state) {
    ASSERT_EQ(window->DCTree->Selected(), topic);  // still loaded since its last save
    window->TopicSheet->TopicE->setText(StateName(state));
    window->TopicSheet->TopicMemoSource->SetText(StateText(state));
    window->TopicSheet->TopicMemoSource->SetModified(true);
    ASSERT_TRUE(window->Topic().SaveTopic1Click());  // what Topic > Save runs
  }

  void TearDown() override {
    gate.Open();  // a failed test must not leave the worker held
    MainWindowTest::TearDown();
  }

  static QString StateName(int state) { return QStringLiteral("Topic %1").arg(state); }
  static QString StateText(int state) { return QStringLiteral("text of state %1").arg(state); }

  /// The saved state the file holds: its one topic's name and text must belong together.
  int StoredState(const QString& path) {
    const TStoredDatabase stored = ReadNow(path);
    EXPECT_TRUE(stored.opened);
    if (stored.topics.size() != 1) {
      ADD_FAILURE() << "topics on disk: " << stored.topics.size();
      return -1;
    }
    const auto& [name, text] = *stored.topics.begin();
    const int state = name.mid(QStringLiteral("Topic ").size()).toInt();
    EXPECT_EQ(text, StateText(state)) << "name and text of different saves";
    EXPECT_TRUE(stored.treeText.contains(name.toUtf8())) << "tree of another save";
    return state;
  }

  void WaitUntilSaved() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->Db().SaveInProgress(); }, 20000));
  }

  FaultInjectingFileOps ops;
  Gate gate;
  std::atomic<int> writesStarted{0};
  std::atomic<bool> failWorker{false};
};

TEST_F(BackgroundSaveTest, EditsDuringASaveAreWrittenByOneMoreSaveAndTheLastWins) {
  const QString path = OpenNew("Race.vnb");
  SelectAndLoad(Root());
  TreeNode* topic = AddTopic(StateName(0), StateText(0));
  WaitUntilSaved();
  ASSERT_EQ(StoredState(path), 0);

  gate.Close();
  const int before = writesStarted;
  SaveState(topic, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return writesStarted == before + 1; }, 20000));
  // The write is held; the user goes on editing and saving.
  for (int state = 2; state <= 4; ++state) {
    SaveState(topic, state);
    EXPECT_TRUE(window->Db().SaveInProgress());
    EXPECT_EQ(StoredState(path), 0);
  }
  gate.Open();
  WaitUntilSaved();
  EXPECT_EQ(StoredState(path), 4);
  // The three saves made while the first write ran went into one more write.
  EXPECT_EQ(writesStarted, before + 2);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(BackgroundSaveTest, TheFileAlwaysHoldsOneWholeSavedStateWhileSavesRace) {
  const QString path = OpenNew("Always.vnb");
  SelectAndLoad(Root());
  TreeNode* topic = AddTopic(StateName(0), StateText(0));
  WaitUntilSaved();  // from here on every state on disk has the topic
  int seen = 0;
  for (int state = 1; state <= 12; ++state) {
    SaveState(topic, state);
    // Read while the worker may be anywhere in its write: never a mix, never going back.
    QCoreApplication::processEvents();
    const int stored = StoredState(path);
    EXPECT_GE(stored, seen);
    EXPECT_LE(stored, state);
    seen = stored;
  }
  WaitUntilSaved();
  EXPECT_EQ(StoredState(path), 12);
}

TEST_F(BackgroundSaveTest, ClosingDuringASaveWaitsForItAndLosesNothing) {
  const QString path = OpenNew("Close.vnb");
  SelectAndLoad(Root());
  TreeNode* topic = AddTopic(StateName(0), StateText(0));
  WaitUntilSaved();
  gate.Close();
  SaveState(topic, 1);
  SaveState(topic, 2);
  ASSERT_TRUE(window->Db().SaveInProgress());
  std::atomic<bool> closing{false};
  std::thread opener([&] {
    while (!closing) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    gate.Open();
  });
  closing = true;
  window.reset();  // the program ends: the database is closed and saved
  opener.join();
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(StoredState(path), 2);
  // The working files went with the close.
  EXPECT_TRUE(QDir(dir.filePath("work"))
                  .entryList({"*.dbf", "*.dbt", "*.vnk"}, QDir::Files | QDir::NoDotAndDotDot)
                  .isEmpty());
}

TEST_F(BackgroundSaveTest, AFailedWriteIsReportedAndKeepsTheOldFileAndTheChanges) {
  const QString path = OpenNew("Fail.vnb");
  SelectAndLoad(Root());
  TreeNode* topic = AddTopic(StateName(0), StateText(0));
  WaitUntilSaved();
  const QByteArray before = FileBytes(path);

  failWorker = true;
  SaveState(topic, 1);
  WaitUntilSaved();
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  EXPECT_TRUE(prompter.messages[0].text.startsWith("Cannot save " + path))
      << prompter.messages[0].text.toStdString();
  EXPECT_TRUE(prompter.messages[0].text.contains("injected failure of rename"));
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(StoredState(path), 0);

  // The change is still in the working files: the next save that works writes it.
  failWorker = false;
  window.reset();
  EXPECT_EQ(StoredState(path), 1);
}

TEST_F(BackgroundSaveTest, TheStatusBarShowsASaveThatLasts) {
  OpenNew("Status.vnb");
  SelectAndLoad(Root());
  TreeNode* topic = AddTopic(StateName(0), StateText(0));
  WaitUntilSaved();
  EXPECT_FALSE(window->SavingPnl->isVisible());
  gate.Close();
  SaveState(topic, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->SavingPnl->isVisible(); }, 20000));
  EXPECT_EQ(window->SavingPnl->text(), "Saving...");
  gate.Open();
  WaitUntilSaved();
  EXPECT_FALSE(window->SavingPnl->isVisible());
}

}  // namespace
}  // namespace vorlan::testing

// Closing the window when the database's disk is full: the save fails, and the window stays open
// with the typed topic still in it and says why; once the disk has room, the next close writes
// it. The database lives on a small tmpfs, mounted in a mount namespace of the test's own: the
// test program runs the inner test below in that namespace (unshare) as a process of its own,
// and the inner test checks everything (the tmpfs goes with the namespace).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "app_test_support.h"
#include "mount_namespace.h"

namespace vorlan::testing {
namespace {

class FullDiskCloseTest : public MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("disk"));
    MountTmpfs(dir.filePath("disk"), "1m");
    if (HasFatalFailure()) return;
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    QProcess::execute("umount", {dir.filePath("disk")});
  }

  /// Fills the tmpfs with a file of its own until not one more page fits.
  void FillTheDisk() {
    const int fd = ::open(QFile::encodeName(Filler()).constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), block.size()) > 0) {
    }
    ::close(fd);
  }
  QString Filler() const { return dir.filePath("disk/filler"); }
};

TEST_F(FullDiskCloseTest, DISABLED_InsideTheNamespace) {
  const QString path = OpenNew("disk/Full.vnb");
  ShowActive();
  SelectAndLoad(Root());
  AddTopic("early", "saved while there was room");
  ASSERT_EQ(ReadBack(path).topics.count("early"), 1u);

  FillTheDisk();
  prompter.messages.clear();
  SelectAndLoad(Root());
  AddTopic("typed", "typed on a full disk");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window->Db().SaveInProgress(); }, 20000));
  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_TRUE(prompter.messages.back().text.contains("No space left on device"))
      << prompter.messages.back().text.toStdString();

  // Vorlan > Exit: the save fails again; the window stays, with the topic, and says so.
  prompter.messages.clear();
  window->Menus.Exit1->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  EXPECT_TRUE(prompter.messages[0].text.contains("No space left on device"))
      << prompter.messages[0].text.toStdString();
  EXPECT_TRUE(prompter.messages[0].text.contains("Vorlan stays open so that nothing is lost"))
      << prompter.messages[0].text.toStdString();
  ASSERT_TRUE(window->Db().IsOpen());
  TreeNode* typed = Find("typed");
  ASSERT_NE(typed, nullptr);
  SelectAndLoad(typed);
  EXPECT_EQ(window->TopicSheet->TopicMemoSource->Text(), "typed on a full disk");
  EXPECT_EQ(ReadBack(path).topics.count("typed"), 0u);  // not on disk yet

  // Room again: the next close writes everything and ends.
  ASSERT_TRUE(QFile::remove(Filler()));
  prompter.messages.clear();
  window->Menus.Exit1->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(prompter.messages.empty());
  window.reset();
  const TStoredDatabase stored = ReadNow(path);
  ASSERT_TRUE(stored.opened);
  EXPECT_EQ(stored.topics.at("typed"), "typed on a full disk");
  EXPECT_EQ(stored.topics.at("early"), "saved while there was room");
}

TEST(FullDiskClose, TheWindowStaysOpenAndLosesNothing) {
  const InnerRun run = RunInMountNamespace("FullDiskCloseTest.DISABLED_InsideTheNamespace");
  if (run.unavailable) {
    GTEST_SKIP() << "no tmpfs in a mount namespace here: " << run.output.toStdString();
  }
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test.")) << run.output.toStdString();
}

}  // namespace
}  // namespace vorlan::testing

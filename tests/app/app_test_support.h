#pragma once

// Shared pieces of the main window tests (the application object comes from the shared test
// environment): a prompter with scripted answers, and reading a combined file back through the
// storage core.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "app/prompter.h"
#include "app/vorlan_editor.h"
#include "editor/code_template_editor.h"
#include "kb/combined_file_create.h"
#include "kb/database.h"
#include "kb/database_maintenance.h"
#include "kb/tree_file.h"
#include "modal_dialogs.h"
#include "settings/breggy.h"

namespace vorlan::testing {

/// Answers from queues; every message shown is recorded. An empty queue answers Cancel.
class TFakePrompter : public TPrompter {
 public:
  struct Shown {
    QString caption;
    QString text;
  };
  std::vector<Shown> messages;
  std::deque<QMessageBox::StandardButton> answers;
  std::deque<std::optional<QString>> inputs;
  std::deque<TDeleteAnswer> deletes;
  std::deque<std::optional<QString>> passwords;
  std::deque<std::optional<DatabaseKey>> newKeys;
  std::deque<bool> removeProofs;
  std::deque<std::optional<QString>> files;
  std::deque<QMessageBox::StandardButton> overwrites;
  std::deque<std::optional<TImportChoice>> imports;
  std::deque<std::optional<int>> packDays;
  /// Topic identifiers the Undelete Topics dialog brings back, one list per showing.
  std::deque<std::vector<int>> undeletes;
  std::deque<std::optional<BackupRules>> backupRules;
  int passwordQuestions = 0;
  /// Where the source file dialogs started: the Open filter entry, the Save As name.
  std::vector<int> openFilterEntries;
  std::vector<QString> saveAsStarts;
  /// Runs as each message is shown, before it is answered.
  std::function<void()> onMessage;

  QMessageBox::StandardButton Message(const QString& caption, const QString& text,
                                      QMessageBox::Icon,
                                      QMessageBox::StandardButtons buttons) override {
    messages.push_back({caption, text});
    if (onMessage) onMessage();
    if (buttons == QMessageBox::Ok) return QMessageBox::Ok;
    return Pop(answers, QMessageBox::Cancel);
  }
  /// Answered from `choices` (the button's index); an empty queue answers the last button.
  std::deque<int> choices;
  int Choose(const QString& caption, const QString& text, QMessageBox::Icon,
             const QStringList& buttons) override {
    messages.push_back({caption, text});
    choiceButtons.push_back(buttons);
    if (onMessage) onMessage();
    return Pop(choices, static_cast<int>(buttons.size()) - 1);
  }
  /// The buttons of each Choose question, in order.
  std::vector<QStringList> choiceButtons;
  std::optional<QString> InputText(const QString&, const QString&, const QString&) override {
    return Pop(inputs, std::optional<QString>());
  }
  TDeleteAnswer ConfirmDelete(const QString& text) override {
    messages.push_back({QStringLiteral("Confirm"), text});
    return Pop(deletes, TDeleteAnswer::kCancel);
  }
  std::optional<QString> AskPassword(const QString&) override {
    ++passwordQuestions;
    return Pop(passwords, std::optional<QString>());
  }
  std::optional<DatabaseKey> AskNewPasswordKey(const QString&) override {
    return Pop(newKeys, std::optional<DatabaseKey>());
  }
  bool ProveRemovePassword(const QString&, const DatabaseKey&) override {
    return Pop(removeProofs, false);
  }
  std::optional<QString> OpenFileName(const QString&) override {
    return Pop(files, std::optional<QString>());
  }
  std::optional<QString> SaveFileName(const QString&, const QString&) override {
    return Pop(files, std::optional<QString>());
  }
  QMessageBox::StandardButton ConfirmOverwrite(const QString&) override {
    return Pop(overwrites, QMessageBox::Cancel);
  }
  std::optional<QString> OpenSourceFileName(const QString&, int filterIndex) override {
    openFilterEntries.push_back(filterIndex);
    return Pop(files, std::optional<QString>());
  }
  std::optional<QString> SaveSourceFileName(const QString& current) override {
    saveAsStarts.push_back(current);
    return Pop(files, std::optional<QString>());
  }
  std::optional<QString> ExportFileName() override { return Pop(files, std::optional<QString>()); }
  std::optional<QString> FolderName(const QString&) override {
    return Pop(files, std::optional<QString>());
  }
  std::optional<TImportChoice> AskImportTopics() override {
    return Pop(imports, std::optional<TImportChoice>());
  }
  std::optional<int> AskPackDays() override { return Pop(packDays, std::optional<int>()); }
  TreeNode* UndeleteTopics(Database& db) override {
    TopicUndeleter undeleter(db);
    for (int id : Pop(undeletes, std::vector<int>())) {
      for (const DeletedTopic& topic : ListDeletedTopics(db.Topics())) {
        if (topic.id == id) undeleter.Undelete(topic);
      }
    }
    undeleter.Finish();
    return undeleter.UsedFolder();
  }
  std::optional<BackupRules> EditBackupRules(const BackupRules&) override {
    return Pop(backupRules, std::optional<BackupRules>());
  }

 private:
  template <typename T>
  static T Pop(std::deque<T>& queue, T otherwise) {
    if (queue.empty()) return otherwise;
    std::swap(otherwise, queue.front());
    queue.pop_front();
    return otherwise;
  }
};

/// Presses and releases `key` as a keyboard does: through the window system, which hands it to
/// the widget that has the focus in `window` (and to the shortcuts of the active window).
inline void PressKey(QWidget* window, QKeyCombination key) {
  QTest::keyClick(window->windowHandle(), key.key(), key.keyboardModifiers());
}

/// Types `text` (printable ASCII) key by key as a keyboard does (see PressKey).
inline void TypeText(QWidget* window, const QString& text) {
  for (const QChar c : text) QTest::keyClick(window->windowHandle(), c.toLatin1());
}

/// Every folder and the root show the open-folder picture exactly while they are expanded.
inline void ExpectPicturesFollowExpansion(TDCTreeView& view) {
  std::function<void(TreeNode*)> walk = [&](TreeNode* parent) {
    const Tree& tree = view.KnowledgeTree();
    for (int i = 0; i < tree.SiblingCount(parent); ++i) {
      TreeNode* node = tree.Sibling(parent, i);
      if (node->imageIndex != kTopicImage) {
        EXPECT_EQ(node->imageIndex, view.IsExpanded(node) ? kOpenFolderImage : kClosedFolderImage)
            << node->caption.toStdString();
      }
      walk(node);
    }
  };
  walk(nullptr);
}

/// What a combined file holds, read through the storage core.
struct TStoredDatabase {
  bool opened = false;
  QByteArray treeText;
  /// name of every live topic -> its text
  std::map<QString, QString> topics;
  std::map<QString, bool> deleted;
};

/// Works the code template editor shown by a menu command as a user does: Add, the template "wh"
/// ("while (|)", the bar marking the caret) typed into its panel, Okay, then Save.
inline int AddWhileTemplate(QDialog& dialog) {
  auto* editor = dynamic_cast<TCode_Template_Editor*>(&dialog);
  EXPECT_NE(editor, nullptr);
  if (editor == nullptr) return 0;
  editor->show();
  editor->RunPanel = [](TTemplateEditPanel& panel) {
    panel.Edit1->setText("wh");
    panel.Edit2->setText("while loop");
    panel.Memo2->setPlainText("while (|)");
    QTest::mouseClick(panel.OkayBtn, Qt::LeftButton);
    return panel.result() == QDialog::Accepted;
  };
  QTest::mouseClick(editor->AddBtn, Qt::LeftButton);
  QTest::mouseClick(editor->SaveBtn, Qt::LeftButton);
  editor->hide();
  return editor->result();
}

/// A fixture with a private temporary folder, registry file and working folder, and a main
/// window that asks through a TFakePrompter.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("VORLAN_REGISTRY_FILE", dir.filePath("user.reg").toUtf8());
    QDir(dir.path()).mkpath("work");
    QDir(dir.path()).mkpath("check");
    // The backup prompt would ask at every switch and close; its own tests turn it on.
    WriteBackupOptions(BackupOptions{false, true, true, 7});
    window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
    window->FirstPaint();
  }

  void TearDown() override {
    StopPendingModalWaits();
    window.reset();
  }

  QString NewDatabase(const QString& name) {
    const QString path = dir.filePath(name);
    EXPECT_FALSE(CreateEmptyCombinedFile(path).isEmpty());
    return path;
  }

  QString OpenNew(const QString& name) {
    const QString path = NewDatabase(name);
    window->OpenDatabaseFile(path);
    EXPECT_TRUE(window->Db().IsOpen());
    return path;
  }

  TreeNode* Root() { return window->Db().KnowledgeTree().FirstNode(); }

  /// The first node with `caption` below `under` (the whole tree when null), depth first.
  TreeNode* Find(const QString& caption, TreeNode* under = nullptr) {
    const Tree& tree = window->Db().KnowledgeTree();
    for (int i = 0; i < tree.SiblingCount(under); ++i) {
      TreeNode* node = tree.Sibling(under, i);
      if (node->caption == caption) return node;
      if (TreeNode* found = Find(caption, node)) return found;
    }
    return nullptr;
  }

  /// Shows the window as the active one, so that keys and shortcuts reach it.
  void ShowActive() {
    window->resize(1000, 640);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  void SelectAndLoad(TreeNode* node) {
    window->DCTree->Select(node);
    window->Topic().HETreeClick();
  }

  TreeNode* AddFolder(const QString& name) {
    prompter.inputs.push_back(name);
    window->TreeCmds().NewFolderBtnClick();
    return window->DCTree->Selected();
  }

  TreeNode* AddTopic(const QString& name, const QString& text) {
    window->Topic().NewTopicBtnClick();
    window->TopicSheet->TopicE->setText(name);
    window->TopicSheet->TopicMemoSource->SetText(text);
    window->TopicSheet->TopicMemoSource->SetModified(true);
    EXPECT_TRUE(window->Topic().SaveTopic1Click());
    return window->DCTree->Selected();
  }

  /// Opens `path` with a separate database (password when given), as a reader beside the
  /// window's writer, and reads what it holds.
  /// Saves run in the background: what is read is the file once the window's saves are done.
  TStoredDatabase ReadBack(const QString& path, const QString& password = QString()) {
    window->Db().WaitForSave();
    return ReadNow(path, password);
  }

  /// What `path` holds at this moment, a background save running or not.
  TStoredDatabase ReadNow(const QString& path, const QString& password = QString()) {
    struct Host : DatabaseHost {
      QString password;
      std::optional<QString> AskPassword(const QString&) override { return password; }
    } host;
    host.password = password;
    TStoredDatabase stored;
    Database db(dir.filePath("check") + "/", &host);
    OpenOptions reading;
    reading.forWriting = false;
    if (!db.OpenDatabase(path, reading).ok()) return stored;
    stored.opened = true;
    stored.treeText = TreeFileText(db.KnowledgeTree());
    for (int id = 5; id < 60; ++id) {
      TopicContent topic;
      QStringList lines;
      if (db.Topics().ReadTopic(id, topic, &lines)) {
        stored.topics[topic.name] = lines.join('\n');
        stored.deleted[topic.name] = topic.deleted;
      }
    }
    db.DiscardDatabase();
    return stored;
  }

  /// The settings file as the program wrote it (UTF-16 after its byte-order mark).
  QString SettingsFileText() {
    QFile file(dir.filePath("user.reg"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2);
  }

  QTemporaryDir dir;
  TFakePrompter prompter;
  std::unique_ptr<TVorlan_Editor> window;
};

}  // namespace vorlan::testing

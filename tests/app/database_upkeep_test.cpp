// Backup, the backup prompt, Pack Database and Undelete Topics on the real window, each checked
// on disk; and the three dialogs themselves.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "app/database_commands.h"
#include "app/main_menus.h"
#include "app/maintenance_dialogs.h"
#include "app_test_support.h"
#include "platform/tree/tree_order.h"
#include "settings/breggy.h"

namespace vorlan::testing {
namespace {

// Reads a whole file; a file that cannot be opened gives an empty array, so a missing backup
// compares equal to an empty one.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DatabaseUpkeepTest : public MainWindowTest {
 protected:
  /// Opens "kb.vnb" with topics "Alpha" and "Beta"; "Beta" is then deleted as the tree's
  /// delete command leaves it (record marked, node gone).
  QString DatabaseWithDeletedTopic() {
    const QString path = OpenNew("kb.vnb");
    AddTopic("Alpha", "alpha text");
    TreeNode* beta = AddTopic("Beta", "beta text");
    betaId_ = beta->data;
    Database& db = window->Db();
    EXPECT_TRUE(db.Topics().SetTopicDeleted(db.Topics().FindTopicRecord(betaId_), true));
    db.KnowledgeTree().RemoveNode(beta);
    window->DCTree->RefreshFromModel(Root());
    EXPECT_TRUE(db.SaveTree() && db.SaveDatabase());
    return path;
  }

  int betaId_ = 0;
};

// The backup lands next to the database as "kb.bak" with the same bytes as the saved file, topic
// text included, and no message is shown.
TEST_F(DatabaseUpkeepTest, BackupVorlanWritesTheBakCopyAndSaysNothing) {
  const QString path = OpenNew("kb.vnb");
  AddTopic("Alpha", "alpha text");
  window->Menus.BackupVorlan1->trigger();
  EXPECT_EQ(Bytes(dir.filePath("kb.bak")), Bytes(path));
  EXPECT_TRUE(Bytes(dir.filePath("kb.bak")).contains("alpha text"));
  EXPECT_TRUE(prompter.messages.empty());
}

// An empty, read-only "kb.bak" makes the backup fail with one message mentioning read-only, and
// the old backup stays empty as it was.
TEST_F(DatabaseUpkeepTest, AFailedBackupSaysWhyAndKeepsThePreviousOne) {
  OpenNew("kb.vnb");
  ASSERT_TRUE(QFile(dir.filePath("kb.bak")).open(QIODevice::WriteOnly));
  QFile(dir.filePath("kb.bak")).setPermissions(QFileDevice::ReadOwner);
  window->Menus.BackupVorlan1->trigger();
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_TRUE(prompter.messages[0].text.contains("read-only"));
  EXPECT_EQ(Bytes(dir.filePath("kb.bak")), QByteArray());
}

// One close case: the rules in force, the answer queued, and whether the question is shown, the
// window closes and "kb.bak" is written.
struct PromptCase {
  const char* name;
  BackupRules rules;
  QMessageBox::StandardButton answer;
  bool asked;
  bool closes;
  bool backedUp;
};

class BackupPromptOnCloseTest : public MainWindowTest,
                                public ::testing::WithParamInterface<PromptCase> {};

// Only Cancel keeps the window and database open, only Yes writes the backup, and the topic
// reaches the file in every case.
TEST_P(BackupPromptOnCloseTest, FollowsTheOptionsAndTheAnswer) {
  const PromptCase& c = GetParam();
  const QString path = OpenNew("kb.vnb");
  AddTopic("Alpha", "alpha text");
  window->DatabaseCmds().Backup = c.rules;
  prompter.messages.clear();
  prompter.answers.push_back(c.answer);
  EXPECT_EQ(window->close(), c.closes);
  EXPECT_EQ(!prompter.messages.empty(), c.asked);
  if (c.asked) {
    EXPECT_EQ(prompter.messages[0].caption, "Confirm");
    EXPECT_EQ(prompter.messages[0].text, "Do you want to backup 'kb.vnb' now?");
  }
  EXPECT_EQ(window->Db().IsOpen(), !c.closes);
  EXPECT_EQ(QFileInfo::exists(dir.filePath("kb.bak")), c.backedUp);
  if (c.backedUp) {
    EXPECT_EQ(Bytes(dir.filePath("kb.bak")), Bytes(path));
  }
  EXPECT_TRUE(ReadBack(path).topics.count("Alpha")) << "the topic is saved in every case";
}

// The first field is the prompt switch, cleared by kDoNotPrompt; kNotBackedUpOff clears only the
// second; the last is the day count, 7 here.
constexpr BackupRules kAsk{true, true, true, 7};
constexpr BackupRules kNotBackedUpOff{true, false, true, 7};
constexpr BackupRules kDoNotPrompt{false, true, true, 7};

INSTANTIATE_TEST_SUITE_P(
    Cases, BackupPromptOnCloseTest,
    ::testing::Values(
        PromptCase{"yes_backs_up", kAsk, QMessageBox::Yes, true, true, true},
        PromptCase{"no_closes", kAsk, QMessageBox::No, true, true, false},
        PromptCase{"cancel_stays_open", kAsk, QMessageBox::Cancel, true, false, false},
        PromptCase{"option_off", kNotBackedUpOff, QMessageBox::Yes, false, true, false},
        PromptCase{"do_not_prompt", kDoNotPrompt, QMessageBox::Yes, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Switching databases asks the backup question first, and Yes writes "first.bak" before the
// switch. Then, with prompting off, first is reopened; switching away again under kAsk asks
// nothing, since first was just backed up and not changed.
TEST_F(DatabaseUpkeepTest, OpeningAnotherDatabaseOffersTheBackupFirst) {
  const QString first = OpenNew("first.vnb");
  const QString second = NewDatabase("second.vnb");
  window->DatabaseCmds().Backup = kAsk;
  prompter.files.push_back(second);
  prompter.answers.push_back(QMessageBox::Yes);
  window->DatabaseCmds().OpenVorlan1Click();
  EXPECT_EQ(window->Db().CurrentDatabaseName(), second);
  EXPECT_EQ(Bytes(dir.filePath("first.bak")), Bytes(first));

  // Right after a backup with no change since, nothing is asked.
  window->DatabaseCmds().Backup = kDoNotPrompt;
  prompter.files.push_back(first);
  window->DatabaseCmds().OpenVorlan1Click();
  window->DatabaseCmds().Backup = kAsk;
  prompter.messages.clear();
  prompter.files.push_back(second);
  window->DatabaseCmds().OpenVorlan1Click();
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(window->Db().CurrentDatabaseName(), second);
}

// A cancelled pack (no day count) writes no backup and leaves the file's bytes unchanged; a count
// of 0 backs up, then packs Beta out of the file and keeps 0 as PackDays.
TEST_F(DatabaseUpkeepTest, PackBacksUpThenRemovesTheDeletedTopic) {
  const QString path = DatabaseWithDeletedTopic();
  const QByteArray beforePack = Bytes(path);
  prompter.packDays.push_back(std::nullopt);  // Cancel: nothing happens, no backup
  window->Menus.PackDatabase1->trigger();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("kb.bak")));
  EXPECT_EQ(Bytes(path), beforePack);

  prompter.packDays.push_back(0);
  window->Menus.PackDatabase1->trigger();
  EXPECT_TRUE(prompter.messages.empty());
  // The backup holds the database as it stood before the pack: the deleted topic still there,
  // and this session's history written into it.
  ASSERT_TRUE(QFile::copy(dir.filePath("kb.bak"), dir.filePath("backup.vnb")));
  const TStoredDatabase backedUp = ReadNow(dir.filePath("backup.vnb"));
  ASSERT_TRUE(backedUp.opened);
  EXPECT_TRUE(backedUp.deleted.at("Beta"));
  EXPECT_EQ(backedUp.topics.at("Alpha"), "alpha text");
  const TStoredDatabase stored = ReadBack(path);
  EXPECT_EQ(stored.topics.count("Beta"), 0u);
  EXPECT_EQ(stored.topics.at("Alpha"), "alpha text");
  EXPECT_EQ(window->DatabaseCmds().PackDays, 0);
}

// When the backup cannot be written the pack does not run: one message saying "not packed", and
// Beta stays marked deleted on disk.
TEST_F(DatabaseUpkeepTest, APackThatCannotBackUpDoesNotPack) {
  const QString path = DatabaseWithDeletedTopic();
  ASSERT_TRUE(QFile(dir.filePath("kb.bak")).open(QIODevice::WriteOnly));
  QFile(dir.filePath("kb.bak")).setPermissions(QFileDevice::ReadOwner);
  prompter.packDays.push_back(0);
  window->Menus.PackDatabase1->trigger();
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_TRUE(prompter.messages[0].text.contains("not packed"))
      << prompter.messages[0].text.toStdString();
  const TStoredDatabase stored = ReadBack(path);
  EXPECT_TRUE(stored.deleted.at("Beta"));
}

// Another program has the table open: the pack is refused once, the topic stays deleted.
TEST_F(DatabaseUpkeepTest, APackRefusedByAnotherUserOfTheTableIsReportedOnce) {
  const QString path = DatabaseWithDeletedTopic();
  // A separate TTzDbf opened on the window's member table holds it as another program would, so
  // the pack is refused after the backup was already made.
  TTzDbf other;
  other.SetFileName(window->Db().Members().table());
  other.Open();
  prompter.packDays.push_back(0);
  window->Menus.PackDatabase1->trigger();
  other.Close();
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  EXPECT_EQ(prompter.messages[0].text, "Unable to pack database.");
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("kb.bak"))) << "the backup comes first";
  EXPECT_TRUE(ReadBack(path).deleted.at("Beta"));
}

// Undeleting Beta's id creates "Undeleted Topics" under the root, selects it with Beta as its only
// child, and saves: on disk Beta is no longer deleted, keeps its text, and the folder is in the
// tree.
TEST_F(DatabaseUpkeepTest, UndeleteBringsTheTopicIntoTheUndeleteFolderAndSaves) {
  const QString path = DatabaseWithDeletedTopic();
  prompter.undeletes.push_back({betaId_});
  window->Menus.UndeleteTopics1->trigger();
  TreeNode* selected = window->DCTree->Selected();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(NodePath(selected), "Vorlan\\Undeleted Topics");
  ASSERT_EQ(selected->ChildCount(), 1);
  EXPECT_EQ(selected->Child(0)->caption, "Beta");
  const TStoredDatabase stored = ReadBack(path);
  EXPECT_FALSE(stored.deleted.at("Beta"));
  EXPECT_EQ(stored.topics.at("Beta"), "beta text");
  EXPECT_TRUE(stored.treeText.contains("Undeleted Topics"));
}

// Beta and gamma are both deleted. The list opens ascending with the first row selected and
// Undelete enabled; clearing the selection disables it, and undeleting all empties the list and
// puts both under UsedFolder, Beta first. A new dialog with none deleted lists nothing and
// disables Undelete.
TEST_F(DatabaseUpkeepTest, TheUndeleteDialogListsSortsAndUndeletes) {
  DatabaseWithDeletedTopic();
  TreeNode* gamma = AddTopic("gamma", "g");
  Database& db = window->Db();
  ASSERT_TRUE(db.Topics().SetTopicDeleted(db.Topics().FindTopicRecord(gamma->data), true));
  db.KnowledgeTree().RemoveNode(gamma);
  window->DCTree->RefreshFromModel(Root());

  TRecover_Topics dialog(db, window.get());
  ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 2);
  EXPECT_EQ(dialog.ListView1->topLevelItem(0)->text(0), "Beta");
  EXPECT_TRUE(dialog.ListView1->topLevelItem(0)->isSelected());
  EXPECT_TRUE(dialog.UndeleteBtn->isEnabled());
  dialog.ListView1ColumnClick(0);  // the same column again: descending, ignoring case
  EXPECT_EQ(dialog.ListView1->topLevelItem(0)->text(0), "gamma");
  dialog.ListView1->clearSelection();
  EXPECT_FALSE(dialog.UndeleteBtn->isEnabled());
  dialog.ListView1->selectAll();
  dialog.UndeleteBtnClick();
  EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 0);
  dialog.CloseBtn->click();
  ASSERT_NE(dialog.UsedFolder(), nullptr);
  EXPECT_EQ(dialog.UsedFolder()->ChildCount(), 2);
  EXPECT_EQ(dialog.UsedFolder()->Child(0)->caption, "Beta");
  EXPECT_TRUE(ListDeletedTopics(db.Topics()).empty());

  TRecover_Topics empty(db, window.get());
  EXPECT_EQ(empty.ListView1->topLevelItemCount(), 0);
  EXPECT_FALSE(empty.UndeleteBtn->isEnabled());
}

// With these rules OK starts disabled; stepping the spin box up from 60 wraps to 1, and back down
// returns 60 with OK now enabled. Checking DoNotPrompt disables the other options while Rules()
// keeps 60 days; the menu command then stores the queued rules in the settings.
TEST_F(DatabaseUpkeepTest, TheBackupPromptDialogAndItsSettings) {
  TdlgBackup dialog(BackupRules{true, true, false, 60});
  EXPECT_FALSE(dialog.OkayBtn->isEnabled());
  EXPECT_FALSE(dialog.DoNotPrompt->isChecked());
  dialog.SpinEdit1->stepBy(1);
  EXPECT_EQ(dialog.SpinEdit1->value(), 1);
  dialog.SpinEdit1->stepBy(-1);
  EXPECT_EQ(dialog.SpinEdit1->value(), 60);
  EXPECT_TRUE(dialog.OkayBtn->isEnabled());
  dialog.DoNotPrompt->click();
  for (QWidget* w : std::initializer_list<QWidget*>{dialog.NotBackedUp, dialog.OlderThan,
                                                    dialog.SpinEdit1, dialog.Label1}) {
    EXPECT_FALSE(w->isEnabled());
  }
  const BackupRules rules = dialog.Rules();
  EXPECT_FALSE(rules.prompt);
  EXPECT_FALSE(rules.olderThan);
  EXPECT_EQ(rules.days, 60);

  prompter.backupRules.push_back(BackupRules{true, false, true, 12});
  window->Menus.BackupPrompt1->trigger();
  const BackupOptions stored = ReadBackupOptions();
  EXPECT_EQ(stored, (BackupOptions{true, false, true, 12}));
}

// The pack count takes the absolute value and falls back to 30 for non-numeric text; the backup
// count gives 7 for zero, negative or non-numeric text, e.g. "-5" gives pack 5 and backup 7.
TEST(MaintenanceDialogs, TypedDayCounts) {
  const struct {
    const char* text;
    int pack;
    int backup;
  } cases[] = {{"12", 12, 12}, {"-5", 5, 7}, {"0", 0, 7}, {"x", 30, 7}, {"", 30, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PackDaysFromText(c.text), c.pack);
    EXPECT_EQ(BackupDaysFromText(c.text), c.backup);
  }
  // The pack spin box starts at 30 and wraps between 0 and 365 in both directions.
  TPackDialog pack;
  EXPECT_EQ(pack.SpinEdit1->value(), 30);
  pack.SpinEdit1->setValue(0);
  pack.SpinEdit1->stepBy(-1);
  EXPECT_EQ(pack.SpinEdit1->value(), 365);
  pack.SpinEdit1->stepBy(1);
  EXPECT_EQ(pack.SpinEdit1->value(), 0);
}

}  // namespace
}  // namespace vorlan::testing

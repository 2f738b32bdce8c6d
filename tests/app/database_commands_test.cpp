/*
 * Drives the main window's database commands (New, Open, Save As, Encryption, the recent-files
 * list and Reopen) and checks each outcome on disk and in the window. Before a command runs, each
 * test pushes the file names, answers, passwords, keys or overwrite choices it will ask for onto
 * the fake prompter; afterwards the test checks which messages were shown. Two parameterized
 * suites cover the three overwrite answers and the menu opens that must leave the window editable
 * after a failed or normal start, with fixture helpers that build databases, damaged files and
 * fresh program starts. A free-standing test of ConfirmOverwrite closes the file.
 */
#include "app/database_commands.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>

#include "app/silent_abort.h"
#include "app/topic_texts.h"
#include "app_test_support.h"
#include "components/encrypt_rules.h"
#include "crypto/password_key.h"
#include "kb/combined_file.h"
#include "settings/breggy.h"

namespace vorlan::testing {
namespace {

using DatabaseCommandsTest = MainWindowTest;

// Reads a whole file for byte comparison; a file that cannot be opened gives an empty array, so a
// missing file compares equal to an empty one.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The queued name has no extension and the database comes out as "Fresh.vnb"; the test also pins
// the byte size of an empty database, opened at once and put first in the recent list.
TEST_F(DatabaseCommandsTest, NewCreatesAndOpensAnEmptyDatabase) {
  prompter.files.push_back(dir.filePath("Fresh"));
  window->DatabaseCmds().NewVorlan1Click();
  const QString path = dir.filePath("Fresh.vnb");
  EXPECT_EQ(window->Db().CurrentDatabaseName(), path);
  EXPECT_EQ(QFileInfo(path).size(), 580);
  EXPECT_TRUE(window->windowTitle().startsWith("Vorlan   ["));
  EXPECT_EQ(window->RecentDatabases().Items().front(), path);
}

// A ".txt" name is questioned: No leaves nothing open after exactly one message, while Yes on the
// same name creates and opens "Fresh.vnb".
TEST_F(DatabaseCommandsTest, WrongExtensionAsksAndOnlyYesContinues) {
  prompter.files.push_back(dir.filePath("Fresh.txt"));
  prompter.answers.push_back(QMessageBox::No);
  window->DatabaseCmds().NewVorlan1Click();
  EXPECT_FALSE(window->Db().IsOpen());
  ASSERT_EQ(prompter.messages.size(), 1u);
  // The whole text is compared, line breaks included, so any change to the wording fails here.
  EXPECT_EQ(prompter.messages[0].text, "Filename: '" + dir.filePath("Fresh.txt") +
                                           "' contains an invalid\nfile extension: "
                                           "'.txt'\n\nChange filename to '" +
                                           dir.filePath("Fresh.vnb") + "'?");
  prompter.files.push_back(dir.filePath("Fresh.txt"));
  prompter.answers.push_back(QMessageBox::Yes);
  window->DatabaseCmds().NewVorlan1Click();
  EXPECT_EQ(window->Db().CurrentDatabaseName(), dir.filePath("Fresh.vnb"));
}

// Opening another database must first save the open one: the folder added to First is found only
// by reading First back after the switch, while the newly opened database shows an empty root.
TEST_F(DatabaseCommandsTest, SwitchingSavesTheFirstDatabase) {
  const QString first = OpenNew("First.vnb");
  SelectAndLoad(Root());
  AddFolder("only in first");
  const QString second = NewDatabase("Second.vnb");
  prompter.files.push_back(second);
  window->DatabaseCmds().OpenVorlan1Click();
  EXPECT_EQ(window->Db().CurrentDatabaseName(), second);
  EXPECT_EQ(Root()->ChildCount(), 0);
  EXPECT_TRUE(ReadBack(first).treeText.contains("only in first"));
}

// Save As writes the copy and makes it current, yet the original file also holds the topic; a
// second Save As onto the current name leaves the name unchanged and shows no message.
TEST_F(DatabaseCommandsTest, SaveAsCopiesAndSwitches) {
  const QString original = OpenNew("Original.vnb");
  SelectAndLoad(Root());
  AddTopic("kept", "text");
  const QString copy = dir.filePath("Copy.vnb");
  prompter.files.push_back(copy);
  window->DatabaseCmds().SaveVorlanAs1Click();
  EXPECT_EQ(window->Db().CurrentDatabaseName(), copy);
  EXPECT_EQ(ReadBack(copy).topics.at("kept"), "text");
  EXPECT_EQ(ReadBack(original).topics.at("kept"), "text");
  // Save As onto the current name does nothing.
  prompter.files.push_back(copy);
  window->DatabaseCmds().SaveVorlanAs1Click();
  EXPECT_EQ(window->Db().CurrentDatabaseName(), copy);
  EXPECT_TRUE(prompter.messages.empty());
}

// A file of 600 'x' bytes is not a database: the open fails with one error, the tree is disabled,
// title and first tab fall back to their bare text, and the file's bytes are not touched.
TEST_F(DatabaseCommandsTest, DamagedFileShowsTheMessageAndOpensNothing) {
  const QString path = dir.filePath("Damaged.vnb");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(600, 'x'));
  }
  window->OpenDatabaseFile(path);
  EXPECT_FALSE(window->Db().IsOpen());
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  EXPECT_EQ(prompter.messages[0].text,
            "Cannot open " + path + "\nFile maybe corrupt or not a valid Vorlan file.");
  EXPECT_FALSE(window->DCTree->isEnabled());
  EXPECT_EQ(window->windowTitle(), "Vorlan");
  EXPECT_EQ(window->PageControl1->tabText(0), "Topic");
  EXPECT_EQ(Bytes(path), QByteArray(600, 'x'));
}

// On an unencrypted file Encryption asks whether to encrypt; Yes takes the queued key, after which
// the topic text is gone from the raw bytes and only the password reads it back.
TEST_F(DatabaseCommandsTest, PasswordSetOpenRightWrongAndRemove) {
  const QString path = OpenNew("Secret.vnb");
  SelectAndLoad(Root());
  AddTopic("hidden", "classified");
  prompter.answers.push_back(QMessageBox::Yes);
  prompter.newKeys.push_back(DatabaseKey::Compatible(PasswordKey("s3cret")));
  window->DatabaseCmds().Encryption1Click();
  EXPECT_EQ(prompter.messages.back().text,
            "Current file is not encrypted, do you want\nto choose a password and encrypt it?");
  EXPECT_FALSE(Bytes(path).contains("classified"));
  EXPECT_FALSE(ReadBack(path).opened);  // no password given
  EXPECT_EQ(ReadBack(path, "s3cret").topics.at("hidden"), "classified");

  // A new window on the same work folder stands for a new start; a wrong password opens nothing
  // and leaves the enciphered bytes exactly as they were.
  window->close();
  const QByteArray enciphered = Bytes(path);
  window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
  window->FirstPaint();
  prompter.passwords.push_back(QStringLiteral("wrong"));
  window->OpenDatabaseFile(path);
  EXPECT_FALSE(window->Db().IsOpen());
  EXPECT_EQ(Bytes(path), enciphered);

  prompter.passwords.push_back(QStringLiteral("s3cret"));
  window->OpenDatabaseFile(path);
  ASSERT_TRUE(window->Db().IsOpen());
  // The queue order matches the questions: the first Yes confirms removing the password,
  // removeProofs supplies the proof, and the second Yes asks for the reminder; after that the
  // topic text is readable in the raw bytes again.
  prompter.answers.push_back(QMessageBox::Yes);  // remove the password
  prompter.removeProofs.push_back(true);
  prompter.answers.push_back(QMessageBox::Yes);  // remind me
  window->DatabaseCmds().Encryption1Click();
  EXPECT_TRUE(Bytes(path).contains("classified"));
  EXPECT_EQ(ReadBack(path).topics.at("hidden"), "classified");
  // The reminder stops the first close once.
  window->show();
  // The first close returns false because the reminder is shown instead; the second close goes
  // through.
  EXPECT_FALSE(window->close());
  EXPECT_EQ(prompter.messages.back().caption, "Reminder");
  EXPECT_EQ(prompter.messages.back().text,
            "This file is no longer encrypted.\n"
            "To protect it again, set a password with Vorlan > Encryption...");
  EXPECT_TRUE(window->close());
}

// The mode chosen in the password dialog is the mode of the file, and the file keeps it.
TEST_F(DatabaseCommandsTest, TheChosenModeReachesTheFile) {
  const QString path = OpenNew("Strong.vnb");
  SelectAndLoad(Root());
  AddTopic("hidden", "classified");
  prompter.answers.push_back(QMessageBox::Yes);
  // The cheapest KDF cost keeps key derivation fast in the test; PeekProtection reads the file's
  // protection mode without any password.
  prompter.newKeys.push_back(NewDatabaseKey("s3cret", EncryptionMode::kStrong, CheapestKdfCost()));
  window->DatabaseCmds().Encryption1Click();
  ReadOutcome outcome = ReadOutcome::kFailed;
  std::optional<FileProtection> protection = PeekProtection(path, outcome);
  ASSERT_TRUE(protection);
  EXPECT_EQ(protection->mode, EncryptionMode::kStrong);
  EXPECT_FALSE(Bytes(path).contains("classified"));
  // A password differing in one letter must not open the file.
  EXPECT_FALSE(ReadBack(path, "s3creT").opened);
  EXPECT_EQ(ReadBack(path, "s3cret").topics.at("hidden"), "classified");

  // Adding a topic and closing writes the file again, so the second check proves later saves reuse
  // the strong mode rather than falling back.
  AddTopic("more", "also classified");  // later saves keep the mode
  window->close();
  protection = PeekProtection(path, outcome);
  ASSERT_TRUE(protection);
  EXPECT_EQ(protection->mode, EncryptionMode::kStrong);
  EXPECT_EQ(ReadBack(path, "s3cret").topics.at("more"), "also classified");
}

// Opening before the first paint must not ask for a password: nothing is open and no question
// counted until FirstPaint plus one event-loop pass, after which exactly one question opens the
// file.
TEST_F(DatabaseCommandsTest, EncryptedOpenBeforeTheFirstPaintWaitsForIt) {
  const QString path = OpenNew("Later.vnb");
  prompter.answers.push_back(QMessageBox::Yes);
  prompter.newKeys.push_back(DatabaseKey::Compatible(PasswordKey("pw")));
  window->DatabaseCmds().Encryption1Click();
  window->close();
  window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
  window->OpenFirstDatabase({path});
  EXPECT_FALSE(window->Db().IsOpen());
  EXPECT_EQ(prompter.passwordQuestions, 0);
  prompter.passwords.push_back(QStringLiteral("pw"));
  window->FirstPaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(prompter.passwordQuestions, 1);
  EXPECT_TRUE(window->Db().IsOpen());
}

// Reopening an entry whose file is gone shows "File not found" under the caption "Vorlan" and
// removes that entry, leaving the list empty.
TEST_F(DatabaseCommandsTest, MissingRecentEntryIsReportedAndDropped) {
  const QString gone = dir.filePath("Gone.vnb");
  window->RecentDatabases().AddItem(gone);
  window->DatabaseCmds().ReopenClick(gone);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Vorlan");
  EXPECT_EQ(prompter.messages[0].text, "File not found:\n   '" + gone + "'");
  EXPECT_TRUE(window->RecentDatabases().Items().isEmpty());
}

// Names differing only in case count as one entry, and the latest spelling moves to the top:
// "/a.vnb" then "/A.VNB" leave {"/A.VNB", "/b.VNK"}. Remove Obsolete drops the ".VNK" entry, and
// six further adds keep only the newest five, newest first.
TEST_F(DatabaseCommandsTest, RecentDatabasesKeepFiveAndDropTreeFilesAsObsolete) {
  TMRUFileList& recent = window->RecentDatabases();
  recent.AddItem("/a.vnb");
  recent.AddItem("/b.VNK");
  recent.AddItem("/A.VNB");
  EXPECT_EQ(recent.Items(), (QStringList{"/A.VNB", "/b.VNK"}));
  ASSERT_NE(recent.Submenu(), nullptr);
  EXPECT_EQ(recent.Submenu()->title(), "Reopen");
  EXPECT_EQ(recent.FileMenu(), window->Menus.VorlanMenu);
  recent.FillSubmenu();
  QAction* removeObsolete = nullptr;
  for (QAction* a : recent.Submenu()->actions()) {
    // The action is found by its text, ampersand included, so renaming the menu item breaks this
    // lookup.
    if (a->text() == "&Remove Obsolete") removeObsolete = a;
  }
  ASSERT_NE(removeObsolete, nullptr);
  removeObsolete->trigger();
  EXPECT_EQ(recent.Items(), QStringList{"/A.VNB"});
  for (const char* name : {"/1", "/2", "/3", "/4", "/5", "/6"}) recent.AddItem(name);
  EXPECT_EQ(recent.Items(), (QStringList{"/6", "/5", "/4", "/3", "/2"}));
}

// After the two adds the list is {second, first}, so ClickItem(1) opens first; once open, first
// moves back to the top.
TEST_F(DatabaseCommandsTest, ReopenEntryComesBackOnTopAfterItOpens) {
  const QString first = NewDatabase("First.vnb");
  const QString second = NewDatabase("Second.vnb");
  TMRUFileList& recent = window->RecentDatabases();
  recent.AddItem(first);
  recent.AddItem(second);
  recent.ClickItem(1);
  EXPECT_EQ(window->Db().CurrentDatabaseName(), first);
  EXPECT_EQ(recent.Items(), (QStringList{first, second}));
}

// The writer goes out of scope before the reader is built on the same key, so the reader sees only
// what the writer kept there; "work2" keeps both off the fixture window's working files.
TEST_F(DatabaseCommandsTest, RecentDatabasesAreStoredUnderTheirKey) {
  const QString key = "Software\\Greyhollow\\Vorlan\\MRU\\Vorlan Files";
  const QString path = NewDatabase("Kept.vnb");
  QDir(dir.path()).mkpath("work2");
  {
    TVorlan_Editor writer(dir.filePath("work2") + "/", &prompter, key);
    writer.RecentDatabases().AddItem(path);
  }
  TVorlan_Editor reader(dir.filePath("work2") + "/", &prompter, key);
  EXPECT_EQ(reader.RecentDatabases().Items(), QStringList{path});
}

// One overwrite answer and whether the Save As must end with the target as the current database.
struct OverwriteCase {
  QMessageBox::StandardButton answer;
  bool copied;
};

class SaveAsOverwriteTest : public MainWindowTest,
                            public ::testing::WithParamInterface<OverwriteCase> {};

// Save As onto another existing database: the queued answer is consumed in every case and no
// message is shown; only Cancel escapes as EAbort, and No or Cancel leave the original current and
// the target's bytes unchanged.
TEST_P(SaveAsOverwriteTest, OnlyYesReplacesAnExistingFile) {
  const QString original = OpenNew("Original.vnb");
  SelectAndLoad(Root());
  AddTopic("kept", "text");
  const QString target = NewDatabase("Target.vnb");
  const QByteArray before = Bytes(target);
  prompter.files.push_back(target);
  prompter.overwrites.push_back(GetParam().answer);
  bool abandoned = false;
  try {
    window->DatabaseCmds().SaveVorlanAs1Click();
  } catch (const EAbort&) {
    abandoned = true;
  }
  EXPECT_EQ(abandoned, GetParam().answer == QMessageBox::Cancel);
  EXPECT_TRUE(prompter.overwrites.empty());
  EXPECT_TRUE(prompter.messages.empty());
  if (GetParam().copied) {
    EXPECT_EQ(window->Db().CurrentDatabaseName(), target);
    EXPECT_EQ(ReadBack(target).topics.at("kept"), "text");
  } else {
    EXPECT_EQ(window->Db().CurrentDatabaseName(), original);
    EXPECT_EQ(Bytes(target), before);
  }
}

// The name generator turns each answer into the test-name suffix; any answer other than Yes or No
// is named Cancel.
INSTANTIATE_TEST_SUITE_P(Answers, SaveAsOverwriteTest,
                         ::testing::Values(OverwriteCase{QMessageBox::Yes, true},
                                           OverwriteCase{QMessageBox::No, false},
                                           OverwriteCase{QMessageBox::Cancel, false}),
                         [](const ::testing::TestParamInfo<OverwriteCase>& info) {
                           switch (info.param.answer) {
                             case QMessageBox::Yes:
                               return std::string("Yes");
                             case QMessageBox::No:
                               return std::string("No");
                             default:
                               return std::string("Cancel");
                           }
                         });

// --- Opens from the menu: the same editing rule as at the start ---------------------------------

enum class TStart { kDamaged, kWrongPassword, kGood };
// The menu command run after the start; kReopenStart reopens the very file the program started on,
// with the right password queued.
enum class TCommand { kNew, kOpen, kReopen, kReopenStart, kSaveAs };

// One menu-open case: how the program starts, which command follows, and the topic caption
// expected afterwards.
struct MenuOpenCase {
  const char* name;
  TStart start;
  TCommand command;
  const char* topic;  // the topic shown afterwards ("" for the root)
};

// Makes gtest print only the case name in failure output instead of the struct's raw bytes.
void PrintTo(const MenuOpenCase& c, std::ostream* os) { *os << c.name; }

class MenuOpenTest : public MainWindowTest, public ::testing::WithParamInterface<MenuOpenCase> {
 protected:
  /// A database holding the topic "kept" (node 1 after the root; KeepSelected makes an open
  /// select it).
  QString DatabaseWithKeptTopic(const QString& name, const QString& password = QString()) {
    // The database is built in the window and closed there; when a password is given, a separate
    // Database on its own "check" work folder reopens the file, sets the key and saves, so the
    // window holds nothing open afterwards.
    const QString path = OpenNew(name);
    SelectAndLoad(Root());
    AddTopic("kept", "text");
    EXPECT_TRUE(window->DatabaseCmds().CloseCurrent());
    if (!password.isEmpty()) {
      Database db(dir.filePath("check") + "/");
      EXPECT_TRUE(db.OpenDatabase(path).ok());
      db.SetCurrentKey(PasswordKey(password));
      EXPECT_TRUE(db.SaveDatabase());
      EXPECT_TRUE(db.CloseDatabase());
    }
    return path;
  }

  /// The next open of `path` selects its topic "kept" (one database's last node is stored).
  static void KeepSelected(const QString& path) { WriteLastNode(path, 1); }

  // Writes the same 600 'x' bytes as the damaged-file test; the QFile closes when it goes out of
  // scope on return.
  QString Damaged(const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(600, 'x'));
    return path;
  }

  /// A new start of the program on `path`: the window is shown, the first database opens from
  /// the event loop and the first paint follows (a password is asked after it).
  void StartWith(const QString& path) {
    // Destroying the old window first lets it close and save its database before the new window
    // uses the same work folder.
    window.reset();
    window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
    window->OpenFirstDatabaseWhenShown({path});
    ShowActive();
    // Ten passes of the event loop let the open queued by OpenFirstDatabaseWhenShown and the first
    // paint run, together with any password question; FormShown confirms the window got that far.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(window->FormShown());
  }

  // AddItem puts the path at the top of the list, so ClickItem(0) is the reopen of that path.
  void Reopen(const QString& path) {
    window->RecentDatabases().AddItem(path);
    window->RecentDatabases().ClickItem(0);
  }

  // The widgets whose enabled state must follow whether a database is open.
  std::vector<QWidget*> EditingAreas() {
    TTopicPage* page = window->TopicSheet;
    return {window->TreePanel,  window->DCTree,   page->TopicE,
            page->KeyWordsCBox, page->SyntaxCBox, page->TopicMemo};
  }

  /// The editing areas take input, the tree panel is open, and the selected node is shown.
  void ExpectEditable(const QString& topic) {
    // A tree panel wider than its control's minimum shows it is open, not collapsed; an empty
    // topic means the root must be selected and the topic edit empty.
    ASSERT_TRUE(window->Db().IsOpen());
    for (QWidget* w : EditingAreas()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(window->TreePanel->DisplayState(), dsNormal);
    EXPECT_GT(window->TreePanel->width(), window->TreePanelCtl->Minimum());
    const TreeNode* selected = window->DCTree->Selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->caption, topic.isEmpty() ? Root()->caption : topic);
    EXPECT_EQ(window->TopicSheet->TopicE->text(), topic);
    EXPECT_EQ(window->PageControl1->tabText(0), TopicSheetCaption(topic));
    // The panel's minimise button and the restore hot spot answer the mouse.
    QTest::mouseClick(window->TreePanel->SlotArea(0), Qt::LeftButton);
    EXPECT_EQ(window->TreePanel->DisplayState(), dsMinimized);
    QTest::mouseClick(window->RestoreTreeHSpot, Qt::LeftButton);
    EXPECT_EQ(window->TreePanel->DisplayState(), dsNormal);
  }
};

// A damaged or wrong-password start leaves the window closed, and the widgets are checked disabled
// first so the later enabled check proves the command changed them; a good start opens Good with
// "kept" selected.
TEST_P(MenuOpenTest, OpensForEditingLikeTheStart) {
  const MenuOpenCase& c = GetParam();
  const QString good = DatabaseWithKeptTopic("Good.vnb");
  QString start;
  switch (c.start) {
    case TStart::kDamaged:
      start = Damaged("Bad.vnb");
      break;
    case TStart::kWrongPassword:
      start = DatabaseWithKeptTopic("Secret.vnb", "right");
      prompter.passwords.push_back(QStringLiteral("wrong"));
      break;
    case TStart::kGood:
      start = good;
      // Only one database's last node is stored, so it is written again right before each open it
      // must steer, since the start may have replaced it.
      KeepSelected(good);
      break;
  }
  StartWith(start);
  if (c.start != TStart::kGood) {
    ASSERT_FALSE(window->Db().IsOpen());
    for (QWidget* w : EditingAreas()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  }
  switch (c.command) {
    case TCommand::kNew:
      prompter.files.push_back(dir.filePath("Fresh.vnb"));
      window->Menus.NewVorlan1->trigger();
      break;
    case TCommand::kOpen:
      KeepSelected(good);
      prompter.files.push_back(good);
      window->Menus.OpenVorlan1->trigger();
      break;
    case TCommand::kReopen:
      KeepSelected(good);
      Reopen(good);
      break;
    case TCommand::kReopenStart:
      KeepSelected(start);
      // The right password is queued for the reopen of the encrypted start file; the wrong one was
      // used up at the start.
      prompter.passwords.push_back(QStringLiteral("right"));
      Reopen(start);
      break;
    case TCommand::kSaveAs:
      prompter.files.push_back(dir.filePath("Copy.vnb"));
      window->Menus.SaveVorlanAs1->trigger();
      break;
  }
  ExpectEditable(c.topic);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MenuOpenTest,
    ::testing::Values(
        MenuOpenCase{"DamagedThenOpen", TStart::kDamaged, TCommand::kOpen, "kept"},
        MenuOpenCase{"DamagedThenReopen", TStart::kDamaged, TCommand::kReopen, "kept"},
        MenuOpenCase{"DamagedThenNew", TStart::kDamaged, TCommand::kNew, ""},
        MenuOpenCase{"WrongPasswordThenTheRightOne", TStart::kWrongPassword, TCommand::kReopenStart,
                     "kept"},
        MenuOpenCase{"WrongPasswordThenOpen", TStart::kWrongPassword, TCommand::kOpen, "kept"},
        // The copy carries the history: its most recent topic is shown.
        MenuOpenCase{"SaveAsShowsTheCopy", TStart::kGood, TCommand::kSaveAs, "kept"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reuses MenuOpenTest's helpers as a plain fixture, without parameters.
class FailedMenuOpenTest : public MenuOpenTest {};

// A file that does not open from the menu leaves the window with the database closed for it,
// open again and editable as before.
TEST_F(FailedMenuOpenTest, GivesBackTheDatabaseItClosed) {
  const QString good = DatabaseWithKeptTopic("Good.vnb");
  const QString bad = Damaged("Bad.vnb");
  // For both Open and Reopen of the damaged file, each round restarts on Good with the messages
  // cleared, then expects one error, Good still current and titled, and the window editable on
  // "kept".
  for (TCommand command : {TCommand::kOpen, TCommand::kReopen}) {
    KeepSelected(good);
    StartWith(good);
    ASSERT_TRUE(window->Db().IsOpen());
    prompter.messages.clear();
    if (command == TCommand::kOpen) {
      prompter.files.push_back(bad);
      window->Menus.OpenVorlan1->trigger();
    } else {
      Reopen(bad);
    }
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].caption, "Error");
    EXPECT_EQ(window->Db().CurrentDatabaseName(), good);
    EXPECT_TRUE(window->windowTitle().contains("Good.vnb"));
    ExpectEditable("kept");
  }
}

// A missing file, or a target equal to the current name ignoring case, passes without asking; for
// another existing file the queued answers give Yes true, No false and Cancel an EAbort.
TEST(ConfirmOverwriteTest, AsksOnlyForAnotherExistingFileAndCancelAborts) {
  QTemporaryDir dir;
  const QString existing = dir.filePath("Here.vnb");
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TFakePrompter prompter;
  EXPECT_TRUE(ConfirmOverwrite(dir.filePath("Missing.vnb"), QString(), prompter));
  EXPECT_TRUE(ConfirmOverwrite(existing, existing.toUpper(), prompter));
  prompter.overwrites = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
  EXPECT_TRUE(ConfirmOverwrite(existing, QString(), prompter));
  EXPECT_FALSE(ConfirmOverwrite(existing, QString(), prompter));
  EXPECT_THROW(ConfirmOverwrite(existing, QString(), prompter), EAbort);
}

}  // namespace
}  // namespace vorlan::testing

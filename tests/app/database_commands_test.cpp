#include "app/database_commands.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>

#include "app/silent_abort.h"
#include "app_test_support.h"
#include "crypto/password_key.h"

namespace vorlan::testing {
namespace {

using DatabaseCommandsTest = MainWindowTest;

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(DatabaseCommandsTest, NewCreatesAndOpensAnEmptyDatabase) {
  prompter.files.push_back(dir.filePath("Fresh"));
  window->DatabaseCmds().NewVorlan1Click();
  window->SetEditingEnabled(window->Db().IsOpen());
  const QString path = dir.filePath("Fresh.vnb");
  EXPECT_EQ(window->Db().CurrentDatabaseName(), path);
  EXPECT_EQ(QFileInfo(path).size(), 580);
  EXPECT_TRUE(window->windowTitle().startsWith("Vorlan   ["));
  EXPECT_EQ(window->RecentDatabases().Items().front(), path);
}

TEST_F(DatabaseCommandsTest, WrongExtensionAsksAndOnlyYesContinues) {
  prompter.files.push_back(dir.filePath("Fresh.txt"));
  prompter.answers.push_back(QMessageBox::No);
  window->DatabaseCmds().NewVorlan1Click();
  EXPECT_FALSE(window->Db().IsOpen());
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "Filename: '" + dir.filePath("Fresh.txt") +
                                           "' contains an invalid\nfile extension: "
                                           "'.txt'\n\nChange filename to '" +
                                           dir.filePath("Fresh.vnb") + "'?");
  prompter.files.push_back(dir.filePath("Fresh.txt"));
  prompter.answers.push_back(QMessageBox::Yes);
  window->DatabaseCmds().NewVorlan1Click();
  EXPECT_EQ(window->Db().CurrentDatabaseName(), dir.filePath("Fresh.vnb"));
}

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

TEST_F(DatabaseCommandsTest, PasswordSetOpenRightWrongAndRemove) {
  const QString path = OpenNew("Secret.vnb");
  SelectAndLoad(Root());
  AddTopic("hidden", "classified");
  prompter.answers.push_back(QMessageBox::Yes);
  prompter.newKeys.push_back(PasswordKey("s3cret"));
  window->DatabaseCmds().Encryption1Click();
  EXPECT_EQ(prompter.messages.back().text,
            "Current file is not encrypted, do you want\nto choose a password and encrypt it?");
  EXPECT_FALSE(Bytes(path).contains("classified"));
  EXPECT_FALSE(ReadBack(path).opened);  // no password given
  EXPECT_EQ(ReadBack(path, "s3cret").topics.at("hidden"), "classified");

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
  prompter.answers.push_back(QMessageBox::Yes);  // remove the password
  prompter.removeProofs.push_back(true);
  prompter.answers.push_back(QMessageBox::Yes);  // remind me
  window->DatabaseCmds().Encryption1Click();
  EXPECT_TRUE(Bytes(path).contains("classified"));
  EXPECT_EQ(ReadBack(path).topics.at("hidden"), "classified");
  // The reminder stops the first close once.
  window->show();
  EXPECT_FALSE(window->close());
  EXPECT_EQ(prompter.messages.back().caption, "Reminder");
  EXPECT_EQ(prompter.messages.back().text, "This file was encrypted.");
  EXPECT_TRUE(window->close());
}

TEST_F(DatabaseCommandsTest, EncryptedOpenBeforeTheFirstPaintWaitsForIt) {
  const QString path = OpenNew("Later.vnb");
  prompter.answers.push_back(QMessageBox::Yes);
  prompter.newKeys.push_back(PasswordKey("pw"));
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

TEST_F(DatabaseCommandsTest, MissingRecentEntryIsReportedAndDropped) {
  const QString gone = dir.filePath("Gone.vnb");
  window->RecentDatabases().AddItem(gone);
  window->DatabaseCmds().ReopenClick(gone);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Vorlan");
  EXPECT_EQ(prompter.messages[0].text, "File not found:\n   '" + gone + "'");
  EXPECT_TRUE(window->RecentDatabases().Items().isEmpty());
}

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
    if (a->text() == "&Remove Obsolete") removeObsolete = a;
  }
  ASSERT_NE(removeObsolete, nullptr);
  removeObsolete->trigger();
  EXPECT_EQ(recent.Items(), QStringList{"/A.VNB"});
  for (const char* name : {"/1", "/2", "/3", "/4", "/5", "/6"}) recent.AddItem(name);
  EXPECT_EQ(recent.Items(), (QStringList{"/6", "/5", "/4", "/3", "/2"}));
}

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

struct OverwriteCase {
  QMessageBox::StandardButton answer;
  bool copied;
};

class SaveAsOverwriteTest : public MainWindowTest,
                            public ::testing::WithParamInterface<OverwriteCase> {};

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

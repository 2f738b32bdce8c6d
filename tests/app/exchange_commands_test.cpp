/*
 * Exercises the window's topic export and import commands through its menu actions, with a
 * recording prompter standing in for the dialogs. Chosen file names, import choices and answers to
 * questions are queued on the prompter before an action is triggered, and the messages it records
 * are read afterwards. Results are checked by reading the combined database file back: its tree
 * text and its topic texts. HtmlExportTest adds the shipped syntax schemes, and
 * ImportOnAFullDiskTest runs inside a tmpfs mount namespace as a separate process started by an
 * outer test. ImportReportTest is parameterised over the ways a second import settles clashes.
 */
#include "app/exchange_commands.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "app/expimp_topic.h"
#include "app_test_support.h"
#include "exchange/exchange_file.h"
#include "mount_namespace.h"
#include "settings/breggy.h"
#include "tests/support/html_spans.h"

namespace vorlan::testing {
namespace {

class ExchangeCommandsTest : public MainWindowTest {
 protected:
  /// A database "Source.vnb" with the folder "F" holding the topics "a" and "b".
  void OpenSource() {
    OpenNew("Source.vnb");
    SelectAndLoad(Root());
    folder_ = AddFolder("F");
    SelectAndLoad(folder_);
    a_ = AddTopic("a", "text of a");
    SelectAndLoad(folder_);
    b_ = AddTopic("b", "text of b");
  }

  void SelectOnly(const std::vector<TreeNode*>& nodes) {
    // Select makes the first node current before the rest are added to the selection model, so
    // nodes must not be empty.
    window->DCTree->Select(nodes.front());
    for (TreeNode* node : nodes) {
      window->DCTree->selectionModel()->select(window->DCTree->ItemModel()->IndexOf(node),
                                               QItemSelectionModel::Select);
    }
  }

  QString Export(const std::vector<TreeNode*>& nodes) {
    SelectOnly(nodes);
    const QString out = dir.filePath("out");
    // The queued name has no extension; the export command writes out.vnx, which is the path
    // returned. The first test checks this through the message ending "out.vnx'".
    prompter.files.push_back(out);
    window->Menus.ExportTopics1->trigger();
    return out + ".vnx";
  }

  void Import(const QString& file, ImportClash clash) {
    // Root is selected first; the tree texts below show imported topics placed under "~Imported~"
    // beneath the root. Only the file name and the clash rule are set, so every other option keeps
    // its default.
    SelectAndLoad(Root());
    TImportChoice choice;
    choice.fileName = file;
    choice.options.onClash = clash;
    prompter.imports.push_back(choice);
    window->Menus.ImportTopics1->trigger();
  }

  QString LastMessage() const {
    return prompter.messages.empty() ? QString() : prompter.messages.back().text;
  }

  static QByteArray Bytes(const QString& path) {
    QFile file(path);
    // A missing file reads as "<missing>", so it cannot pass for the empty file that
    // OnlyFoldersSelectedLeaveAnEmptyFile expects.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  TreeNode* folder_ = nullptr;
  TreeNode* a_ = nullptr;
  TreeNode* b_ = nullptr;
};

TEST_F(ExchangeCommandsTest, AFolderAndTwoTopicsExportTwoAndImportBelowImported) {
  OpenSource();
  const QString vnx = Export({folder_, a_, b_});
  EXPECT_EQ(prompter.messages.back().caption, "Vorlan");
  EXPECT_TRUE(LastMessage().startsWith("2 topics have been exported to:\n   '"))
      << LastMessage().toStdString();
  EXPECT_TRUE(LastMessage().endsWith("out.vnx'")) << LastMessage().toStdString();
  const auto records = ReadExchangeFile(vnx, ReadExchangeKey());
  ASSERT_TRUE(records);
  // Only the two topics become records, not the selected folder; each record keeps its folder
  // path, joined with tabs and ending in one, starting from the root caption.
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ(records->front().folderPath, "Vorlan\tF\t");

  const QString target = OpenNew("Target.vnb");
  Import(vnx, ImportClash::kConfirm);
  window->close();
  const TStoredDatabase stored = ReadBack(target);
  EXPECT_EQ(stored.treeText,
            QByteArray("-42_Vorlan\r\n\t0_~Imported~\r\n\t\t0_F\r\n\t\t\t5_a\r\n\t\t\t6_b\r\n"));
  EXPECT_EQ(stored.topics.at("a"), "text of a");
  EXPECT_EQ(stored.topics.at("b"), "text of b");
}

TEST_F(ExchangeCommandsTest, OnlyFoldersSelectedLeaveAnEmptyFile) {
  OpenSource();
  const QString vnx = Export({folder_});
  EXPECT_EQ(LastMessage(), "Their are no topics selected.");
  // Even with no topics selected, the file is created, but it is empty.
  EXPECT_EQ(Bytes(vnx), QByteArray());
}

TEST_F(ExchangeCommandsTest, ImportingTwiceWithConfirmAsksOncePerTopic) {
  OpenSource();
  const QString vnx = Export({a_, b_});
  const QString target = OpenNew("Target.vnb");
  Import(vnx, ImportClash::kConfirm);
  prompter.messages.clear();
  // Answers are used in the order of the questions: Yes replaces "a" and No skips "b", which gives
  // the report "1 topic(s) imported, 1 skipped." The following kAddNew run asks nothing and adds a
  // second "a" and a second "b" beside the first ones, as the tree text shows.
  prompter.answers = {QMessageBox::Yes, QMessageBox::No};
  Import(vnx, ImportClash::kConfirm);
  ASSERT_EQ(prompter.messages.size(), 3u);  // the two questions, then the report
  EXPECT_EQ(prompter.messages[0].caption, "Confirm");
  EXPECT_EQ(prompter.messages[0].text, "Replace topic: 'a'?");
  EXPECT_EQ(prompter.messages[1].text, "Replace topic: 'b'?");
  EXPECT_EQ(prompter.messages[2].text, "1 topic(s) imported, 1 skipped.");
  Import(vnx, ImportClash::kAddNew);
  window->close();
  const TStoredDatabase stored = ReadBack(target);
  EXPECT_EQ(stored.treeText, QByteArray("-42_Vorlan\r\n\t0_~Imported~\r\n\t\t0_F\r\n"
                                        "\t\t\t5_a\r\n\t\t\t7_a\r\n\t\t\t6_b\r\n\t\t\t8_b\r\n"));
}

TEST_F(ExchangeCommandsTest, ANonExchangeFileIsRefusedAndLeftUnchanged) {
  const QString path = OpenNew("Target.vnb");
  SelectAndLoad(Root());
  AddTopic("kept", "text");
  const QString bogus = dir.filePath("bogus.vnx");
  const QByteArray content("( \x8D\x8D\x8Dvnx\x8D\x8D\x8D )\r\nnot really\r\n");
  {
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // The refusal must leave both the file, byte for byte, and the database exactly as they were.
  Import(bogus, ImportClash::kAlways);
  EXPECT_EQ(prompter.messages.back().caption, "Error");
  EXPECT_EQ(LastMessage(), "Invalid Vorlan import file");
  EXPECT_EQ(Bytes(bogus), content);
  window->close();
  const TStoredDatabase stored = ReadBack(path);
  EXPECT_EQ(stored.treeText, QByteArray("-42_Vorlan\r\n\t5_kept\r\n"));
}

TEST_F(ExchangeCommandsTest, TheImportDialogEnablesItsOptionsOnlyWithAFile) {
  TExpImp_Topic dialog;
  EXPECT_EQ(dialog.windowTitle(), "Import Topics");
  EXPECT_FALSE(dialog.OkayBtn->isEnabled());
  EXPECT_FALSE(dialog.ReplaceGroup->isEnabled());
  EXPECT_TRUE(dialog.Confirm->isChecked());
  // Replaces the file dialog, so clicking SpeedButton1 fills the edit without any real dialog.
  // Having a file name is what enables OK and the options, and clearing Edit1 disables OK again.
  dialog.BrowseForFile = [] { return QStringLiteral("/x/y.vnx"); };
  dialog.SpeedButton1->click();
  EXPECT_TRUE(dialog.OkayBtn->isEnabled());
  EXPECT_TRUE(dialog.CreateFolders->isEnabled());
  dialog.AddNew->setChecked(true);
  dialog.ImportedFolder->setChecked(false);
  const TImportChoice choice = dialog.Choice();
  EXPECT_EQ(choice.fileName, "/x/y.vnx");
  EXPECT_EQ(choice.options.onClash, ImportClash::kAddNew);
  EXPECT_FALSE(choice.options.placeInImported);
  EXPECT_TRUE(choice.options.createFolders);
  dialog.Edit1->clear();
  EXPECT_FALSE(dialog.OkayBtn->isEnabled());
}

TEST_F(ExchangeCommandsTest, MarkdownExportTakesWholeBranches) {
  OpenSource();
  // Selecting the folder F together with "a" exports the whole branch of F, so "b" is written as
  // well, hence "2 topics". The files follow the folder path, and the index links to them by
  // relative path.
  SelectOnly({folder_, a_});
  const QString out = dir.filePath("md");
  prompter.files.push_back(out);
  window->Menus.ExportMarkdown1->trigger();
  EXPECT_EQ(LastMessage(), "2 topics have been exported to:\n   '" + out + "'");
  EXPECT_EQ(Bytes(out + "/F/a.md"), QByteArray("# a\n\n```\ntext of a\n```\n"));
  EXPECT_TRUE(Bytes(out + "/index.md").contains("[b](F/b.md)"));
}

/// The window with the schemes that ship with the program in its syntax boxes.
class HtmlExportTest : public ExchangeCommandsTest {
 protected:
  void SetUp() override {
    // Checked here because dir.filePath is used before the base SetUp runs. Registry and schemes
    // path are set before the window exists, as in ExampleDatabaseTest.
    ASSERT_TRUE(dir.isValid());
    qputenv("VORLAN_REGISTRY_FILE", dir.filePath("user.reg").toUtf8());
    WriteSchemesPath(QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes"));
    ExchangeCommandsTest::SetUp();
  }
};

TEST_F(HtmlExportTest, PagesShowTheTopicsInTheColoursOfTheirScheme) {
  OpenNew("Source.vnb");
  SelectAndLoad(Root());
  window->Topic().NewTopicBtnClick();
  window->TopicSheet->TopicE->setText("Hello");
  QComboBox* syntax = window->TopicSheet->SyntaxCBox;
  syntax->setCurrentIndex(syntax->findText("C++ (Builder)"));
  // findText returns -1 when the shipped schemes lack this entry, which clears the box; this
  // assert then stops the test with a clear message.
  ASSERT_EQ(syntax->currentText(), "C++ (Builder)");
  window->TopicSheet->TopicMemoSource->SetText(
      "int main() {\n  return puts(\"<hi>\"); // greet\n}");
  window->TopicSheet->TopicMemoSource->SetModified(true);
  ASSERT_TRUE(window->Topic().SaveTopic1Click());

  SelectOnly({Root()});
  const QString out = dir.filePath("html");
  prompter.files.push_back(out);
  window->Menus.ExportHtml1->trigger();
  EXPECT_EQ(LastMessage(), "1 topics have been exported to:\n   '" + out + "'");
  const QString html = QString::fromUtf8(Bytes(out + "/Hello.html"));
  using testing_support::RuleOfSpan;
  // The colours of the shipped scheme's keywords, comments and strings.
  EXPECT_EQ(RuleOfSpan(html, "return"), "color:#0033b3;font-weight:bold") << html.toStdString();
  EXPECT_EQ(RuleOfSpan(html, "// greet"), "color:#6a737d;font-style:italic");
  EXPECT_EQ(RuleOfSpan(html, "&quot;&lt;hi&gt;&quot;"), "color:#a31515");
  EXPECT_TRUE(Bytes(out + "/index.html").contains("<a href=\"Hello.html\">Hello</a>"));
}

// An import that fails while writing: the window's working folder is a small tmpfs, mounted in
// a mount namespace of the test's own, that the imported topics outgrow. The test program runs
// the inner test below in that namespace (unshare) as a process of its own; the database lives
// outside the tmpfs, where both processes see it.
constexpr char kFullDiskDatabase[] = "VORLAN_FULL_DISK_DATABASE";

class ImportOnAFullDiskTest : public ExchangeCommandsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("work"));
    MountTmpfs(dir.filePath("work"), "256k");
    // An ASSERT failure inside MountTmpfs ends only that helper, so the fatal failure is checked
    // here before the window is built on an unmounted folder.
    if (HasFatalFailure()) return;
    ExchangeCommandsTest::SetUp();
  }
  void TearDown() override {
    // Runs before the umount, so the window lets go of its working folder first.
    ExchangeCommandsTest::TearDown();
    // The temporary folder can go once nothing is mounted on it.
    QProcess::execute("umount", {dir.filePath("work")});
  }
};

// The DISABLED_ prefix keeps this test out of ordinary runs;
// AnImportThatFailsWhileWritingKeepsTheEarlierTopics starts it by name, passing the database path
// through kFullDiskDatabase.
TEST_F(ImportOnAFullDiskTest, DISABLED_InsideTheNamespace) {
  const QString path = qEnvironmentVariable(kFullDiskDatabase);
  ASSERT_FALSE(path.isEmpty());
  ASSERT_FALSE(CreateEmptyCombinedFile(path).isEmpty());
  window->OpenDatabaseFile(path);
  ASSERT_TRUE(window->Db().IsOpen());
  SelectAndLoad(Root());
  AddTopic("kept 1", "first text");
  SelectAndLoad(Root());
  AddTopic("kept 2", "second text");
  // Read back as the reference that the failed import must not change.
  const TStoredDatabase before = ReadBack(path);
  ASSERT_EQ(before.topics.size(), 2u);

  // 64 topics of 8 KiB each: twice what the working folder holds.
  std::vector<ExchangeRecord> records;
  for (int i = 0; i < 64; ++i) {
    // Each record has 64 lines of 127 letters, about 8 KiB with line ends, so 64 records come to
    // about 512 KiB against the 256k tmpfs. The letter cycles a to z with i % 26.
    records.push_back({"Other\tBig\t", QStringLiteral("big %1").arg(i), "", "",
                       QStringList(64, QString(127, QLatin1Char('a' + i % 26)))});
  }
  const QString vnx = dir.filePath("big.vnx");
  ASSERT_TRUE(WriteExchangeFile(vnx, records, ReadExchangeKey()));
  prompter.messages.clear();
  Import(vnx, ImportClash::kAddNew);

  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_EQ(prompter.messages.back().caption, "Error");
  EXPECT_TRUE(LastMessage().contains("No space left on device")) << LastMessage().toStdString();
  // The system's error text and "Nothing was imported." together show that the write failed and
  // that the whole import was dropped.
  EXPECT_TRUE(LastMessage().endsWith("\nNothing was imported.")) << LastMessage().toStdString();
  // The combined file holds exactly what it held before the import.
  const TStoredDatabase after = ReadBack(path);
  EXPECT_EQ(after.treeText, before.treeText);
  EXPECT_EQ(after.topics, before.topics);

  // The window shows the reopened database and goes on working.
  ASSERT_TRUE(window->Db().IsOpen());
  EXPECT_EQ(Find("~Imported~"), nullptr);
  TreeNode* kept = Find("kept 2");
  ASSERT_NE(kept, nullptr);
  SelectAndLoad(kept);
  EXPECT_EQ(window->TopicSheet->TopicMemoSource->Text(), "second text");
  SelectAndLoad(Root());
  // Proves that the reopened database still takes writes; the outer test finds "added after" on
  // disk.
  AddTopic("added after", "third text");
  window->close();
}

TEST_F(ExchangeCommandsTest, AnImportThatFailsWhileWritingKeepsTheEarlierTopics) {
  const QString path = dir.filePath("Kept.vnb");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kFullDiskDatabase, path);
  const InnerRun run =
      RunInMountNamespace("ImportOnAFullDiskTest.DISABLED_InsideTheNamespace", environment);
  if (run.unavailable) {
    GTEST_SKIP() << "no tmpfs in a mount namespace here: " << run.output.toStdString();
  }
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  // Checked as well as the exit code, because a test filter that matches nothing also exits with
  // 0.
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test.")) << run.output.toStdString();
  // On disk: the topics from before the import and the one added after it, nothing else.
  const TStoredDatabase stored = ReadBack(path);
  ASSERT_TRUE(stored.opened);
  EXPECT_EQ(stored.treeText,
            QByteArray("-42_Vorlan\r\n\t7_added after\r\n\t5_kept 1\r\n\t6_kept 2\r\n"));
  EXPECT_EQ(stored.topics, (std::map<QString, QString>{{"kept 1", "first text"},
                                                       {"kept 2", "second text"},
                                                       {"added after", "third text"}}));
}

// Topic > Import Topics says what it did ("N topic(s) imported, M skipped.") and shows the first
// topic it wrote: its folders expanded, itself selected and loaded into the editor.
struct ImportReportCase {
  const char* name;
  ImportClash secondRun;  // how the second import of the same file settles the clashes
  std::vector<QMessageBox::StandardButton> answers;  // to "Replace topic: ...?"
  const char* secondReport;
  // Compared through std::string, so the empty string means that nothing is expected to be
  // selected.
  const char* shownAfterSecond;  // the topic selected after the second run ("" : none written)
};

void PrintTo(const ImportReportCase& c, std::ostream* os) { *os << c.name; }

class ImportReportTest : public ExchangeCommandsTest,
                         public ::testing::WithParamInterface<ImportReportCase> {
 protected:
  /// An exchange file as another database exported it: two topics deep in folders.
  QString ExchangeFile() {
    const QString path = dir.filePath("in.vnx");
    // The first record sits one folder deeper, under "Old", so the first topic written is "second
    // name" with the text of the first record.
    const std::vector<ExchangeRecord> records = {
        {"Theirs\tProjects\tOld\t", "second name", "", "", {"text of the first record"}},
        {"Theirs\tProjects\t", "another", "", "", {"text of the second record"}}};
    QString error;
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
    // returns a value.
    EXPECT_TRUE(WriteExchangeFile(path, records, ReadExchangeKey(), &error)) << error.toStdString();
    return path;
  }

  /// The selected topic is shown: every folder above it expanded and its text in the editor.
  void ExpectShown(const QString& caption, const QString& text) {
    TreeNode* selected = window->DCTree->Selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->caption, caption);
    for (TreeNode* up = selected->Parent(); up != nullptr; up = up->Parent()) {
      EXPECT_TRUE(window->DCTree->IsExpanded(up)) << up->caption.toStdString();
    }
    EXPECT_EQ(window->TopicSheet->TopicE->text(), caption);
    EXPECT_EQ(window->TopicSheet->TopicMemoSource->Text(), text);
  }
};

TEST_P(ImportReportTest, TheReportCountsAndTheFirstWrittenTopicIsShown) {
  const ImportReportCase& c = GetParam();
  OpenNew("Target.vnb");
  ShowActive();
  const QString vnx = ExchangeFile();

  // The target is empty, so kConfirm finds no clash and asks nothing.
  Import(vnx, ImportClash::kConfirm);
  EXPECT_EQ(prompter.messages.back().caption, "Vorlan");
  EXPECT_EQ(LastMessage(), "2 topic(s) imported, 0 skipped.");
  ExpectShown("second name", "text of the first record");
  EXPECT_EQ(window->DCTree->Selected()->Parent()->caption, "Old");

  for (QMessageBox::StandardButton answer : c.answers) prompter.answers.push_back(answer);
  Import(vnx, c.secondRun);
  EXPECT_EQ(LastMessage(), c.secondReport);
  if (std::string(c.shownAfterSecond).empty()) {
    EXPECT_EQ(window->DCTree->Selected(), Root());  // nothing written: the selection stays
  } else {
    // Comparing against std::string compares the text, not the pointer. Only "another" carries the
    // second record's text.
    ExpectShown(c.shownAfterSecond, c.shownAfterSecond == std::string("another")
                                        ? "text of the second record"
                                        : "text of the first record");
  }
}

// SkipAll writes nothing, so Root stays selected. AddNew adds copies, and the first copy written
// is "second name". ConfirmNoThenYes skips "second name" and replaces "another", which then
// becomes the topic shown.
INSTANTIATE_TEST_SUITE_P(
    Clashes, ImportReportTest,
    ::testing::Values(
        ImportReportCase{"SkipAll", ImportClash::kSkip, {}, "0 topic(s) imported, 2 skipped.", ""},
        ImportReportCase{
            "AddNew", ImportClash::kAddNew, {}, "2 topic(s) imported, 0 skipped.", "second name"},
        ImportReportCase{"ConfirmNoThenYes",
                         ImportClash::kConfirm,
                         {QMessageBox::No, QMessageBox::Yes},
                         "1 topic(s) imported, 1 skipped.",
                         "another"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlan::testing

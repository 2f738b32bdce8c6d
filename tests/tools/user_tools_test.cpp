/*
 * Exercises user tools end to end. SplitToolParameters splits a parameter line as a shell would
 * but expands nothing, ExpandToolPlaceholders fills $(...) names from a TToolContext, and
 * TUserToolsMenu adds one menu entry per configured tool. The fixture drives the configure and
 * editor dialogs through their RunConfig and RunEditor hooks and answers questions and file
 * dialogs with TFakeAsk. The tool it runs is TOOL_ARGS_HELPER, which writes the arguments it got
 * to received.args in its working folder, so a test can compare them exactly.
 */
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "settings/breggy.h"
#include "settings/settings_keys.h"
#include "tests/app/modal_dialogs.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/fake_ask.h"
#include "tools/tool_runner.h"
#include "tools/tools_dialogs.h"
#include "tools/user_tools_menu.h"

namespace vorlan {
namespace {

// Outside quotes a backslash escapes the next character; inside double quotes it escapes only a
// quote or backslash, so \n stays two characters. Signs such as $( ; | > are plain text, empty
// quotes still make an empty argument, and quoted pieces next to text join into one.
TEST(SplitToolParameters, SplitsAsAShellWouldWithoutExpanding) {
  const std::vector<std::pair<QString, QStringList>> cases = {
      {"", {}},
      {"  a   b\tc ", {"a", "b", "c"}},
      {"\"two words\" 'single \"inner\"'", {"two words", "single \"inner\""}},
      {"a\\ b \\\"q\\\"", {"a b", "\"q\""}},
      {"\"x\\\"y\\\\z\\n\"", {"x\"y\\z\\n"}},
      {"$(rm -rf ~) `id` ; | & > 100%", {"$(rm", "-rf", "~)", "`id`", ";", "|", "&", ">", "100%"}},
      {"''  \"\"", {"", ""}},
      {"pre\"mid dle\"post", {"premid dlepost"}},
  };
  for (const auto& [in, out] : cases) {
    const std::optional<QStringList> got = SplitToolParameters(in);
    ASSERT_TRUE(got.has_value()) << in.toStdString();
    EXPECT_EQ(*got, out) << in.toStdString();
  }
  // An unclosed quote of either kind, or a backslash with nothing after it, gives no list and a
  // non-empty error text.
  for (const QString& bad :
       {QStringLiteral("\"open"), QStringLiteral("'open"), QStringLiteral("end\\")}) {
    QString error;
    EXPECT_FALSE(SplitToolParameters(bad, &error).has_value()) << bad.toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}

// FileDir is the folder without a trailing slash. The selection holds "$(FilePath)" but is
// substituted only once, and an unknown name or a lone '$' is left as it is.
TEST(ExpandToolPlaceholders, ReplacesKnownNamesOnce) {
  const TToolContext c{"/home/u/my dir/a \"b\".cpp", "$(FilePath) sel", 12};
  EXPECT_EQ(ExpandToolPlaceholders("$(FilePath)", c), c.FilePath);
  EXPECT_EQ(ExpandToolPlaceholders("--dir=$(FileDir)", c), "--dir=/home/u/my dir");
  EXPECT_EQ(ExpandToolPlaceholders("$(FileName):$(CurLine)", c), "a \"b\".cpp:12");
  EXPECT_EQ(ExpandToolPlaceholders("$(SelText)", c), "$(FilePath) sel");  // not expanded again
  EXPECT_EQ(ExpandToolPlaceholders("$(Other) $", c), "$(Other) $");
}

class UserTools : public testing::EditorSettingsTest {
 protected:
  // Configure and a separator come first, so tool entries start at action index 2, which ToolEntry
  // relies on.
  UserTools() {
    configure_ = menu_.addAction(QStringLiteral("&Configure"));
    menu_.addSeparator();
    tools_ = std::make_unique<TUserToolsMenu>(&menu_, configure_, ask_.Make(), nullptr);
  }

  // "&Configure", then "&New" in the list dialog with the given fields, "&Okay" in both.
  void AddToolThroughDialogs(const ToolRecord& tool) {
    // These hooks replace showing each dialog; each returns whether its dialog was accepted.
    // Clicking New in the config dialog is what calls RunEditor.
    tools_->RunConfig = [&](TTools_Config& config) {
      config.RunEditor = [&](TTools_Editor& editor) {
        editor.NameE->setText(tool.name);
        editor.FileNameE->setText(tool.fileName);
        editor.WorkDirE->setText(tool.workDir);
        editor.ParamsE->setText(tool.params);
        editor.PlaceholdersCB->setChecked(tool.placeholders);
        QTest::mouseClick(editor.OkayBtn, Qt::LeftButton);
        return editor.result() == QDialog::Accepted;
      };
      QTest::mouseClick(config.NewBtn, Qt::LeftButton);
      QTest::mouseClick(config.OkayBtn, Qt::LeftButton);
      return config.result() == QDialog::Accepted;
    };
    tools_->Configure1Click();
  }

  QAction* ToolEntry(int i) { return menu_.actions().value(2 + i); }

  // What the helper received, once it has written it.
  QStringList Received(const QString& folder) {
    const QString file = QDir(folder).filePath("received.args");
    // The tool runs as a separate process, so this polls up to 200 × 25 ms = 5 s. The helper
    // renames its file into place, so once it exists it is complete.
    for (int i = 0; i < 200 && !QFile::exists(file); ++i) QTest::qWait(25);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {"<nothing received>"};
    QByteArray all = f.readAll();
    QStringList out;
    for (const QByteArray& a : all.split('\0')) out << QString::fromUtf8(a);
    // Each argument ends with a NUL, so the split leaves one empty piece after the last. With no
    // arguments that empty piece is the only one, and the list ends empty.
    out.removeLast();  // after the last NUL
    return out;
  }

  testing::TFakeAsk ask_;
  QMenu menu_;
  QAction* configure_;
  std::unique_ptr<TUserToolsMenu> tools_;
};

// The parameters reach the helper as separate argv entries with no shell between: 'it''s' joins
// into "its", $HOME and $(FilePath) stay literal because placeholders are off, and both touch
// commands arrive only as plain arguments.
TEST_F(UserTools, ParametersReachTheProgramAsExactArguments) {
  const QString work = Path("work dir");
  ASSERT_TRUE(QDir().mkpath(work));
  const QString marker = Path("must-not-exist");
  AddToolThroughDialogs({"Args", TOOL_ARGS_HELPER, work,
                         "plain \"two words\" 'it''s' a\\ b \"q\\\"uote\" 100% $HOME "
                         "$(FilePath) ;touch " +
                             marker + " `touch " + marker + "`",
                         0});
  ASSERT_EQ(menu_.actions().size(), 3);
  EXPECT_EQ(ToolEntry(0)->text(), "Args");
  ToolEntry(0)->trigger();
  EXPECT_EQ(Received(work),
            QStringList({"plain", "two words", "its", "a b", "q\"uote", "100%", "$HOME",
                         "$(FilePath)", ";touch", marker, "`touch", marker + "`"}));
  EXPECT_TRUE(ask_.messages.empty());
  EXPECT_FALSE(QFile::exists(marker));  // nothing was run by a shell
}

TEST_F(UserTools, PlaceholdersOnlyForToolsThatAskForThem) {
  const QString work = Path("w");
  ASSERT_TRUE(QDir().mkpath(work));
  // With placeholders on, expansion is done per argument after splitting, so the context path with
  // spaces and quotes arrives as one argument, and $(CurLine) becomes "--line=7".
  AddToolThroughDialogs(
      {"Expand", TOOL_ARGS_HELPER, work, "-f $(FilePath) --line=$(CurLine)", 0, true});
  tools_->Context = [] { return TToolContext{"/tmp/a b \"c\".txt", "sel", 7}; };
  ASSERT_EQ(LoadToolList().size(), 1u);
  ToolRecord stored;
  // The placeholders flag survives storing and loading.
  ASSERT_TRUE(ParseToolLine(LoadToolList(), 0, stored));
  EXPECT_TRUE(stored.placeholders);
  ToolEntry(0)->trigger();
  EXPECT_EQ(Received(work), QStringList({"-f", "/tmp/a b \"c\".txt", "--line=7"}));
}

TEST_F(UserTools, MissingProgramOrFolderIsReportedWithItsPath) {
  const struct {
    QString file, folder, expected;
  } cases[] = {
      {Path("no such tool"), QString(), "File not found.\n" + Path("no such tool")},
      {TOOL_ARGS_HELPER, Path("gone"), "Invalid file path.\n" + Path("gone")},
      {TOOL_ARGS_HELPER, QString(), "The parameters have a quote that is not closed."},
  };
  // Each case adds one more tool, so the i-th case's tool is menu entry i. Messages from the
  // dialogs are cleared so that only the run's error is counted.
  int i = 0;
  for (const auto& c : cases) {
    AddToolThroughDialogs(
        {QStringLiteral("T%1").arg(i), c.file, c.folder, i == 2 ? "\"open" : "x", 0});
    ask_.messages.clear();
    ToolEntry(i)->trigger();
    ASSERT_EQ(ask_.messages.size(), 1u) << i;
    EXPECT_EQ(ask_.messages[0].caption, "Error");
    EXPECT_TRUE(ask_.messages[0].text.startsWith(c.expected))
        << ask_.messages[0].text.toStdString();
    ++i;
  }
}

TEST_F(UserTools, DocumentsOpenWithTheDesktopHandler) {
  const QString doc = Path("notes.txt");
  QFile f(doc);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  QStringList opened;
  // A file that is not a program goes to OpenDocument, never StartProgram. Returning false makes
  // the runner report the missing handler with the document's path.
  tools_->Starter.OpenDocument = [&](const QString& d) {
    opened << d;
    return false;  // no handler for the type
  };
  tools_->Starter.StartProgram = [](const QString&, const QStringList&, const QString&) {
    ADD_FAILURE() << "a document is not started as a program";
    return false;
  };
  AddToolThroughDialogs({"Doc", doc, QString(), QString(), 0});
  ToolEntry(0)->trigger();
  EXPECT_EQ(opened, QStringList{doc});
  EXPECT_EQ(ask_.LastText(), "No executable associated with file extension.\n" + doc);
}

// The name check ignores case: "GREP" clashes with "grep", so the editor stays open with the name
// selected. The next try with 45 characters is accepted, cut to 41, and added after the stored
// "grep".
TEST_F(UserTools, EditorRefusesDuplicateNamesAndCutsLongOnes) {
  AddToolThroughDialogs({"grep", "/bin/grep", QString(), QString(), 0});
  TTools_Config config(ask_.Make());
  bool stayedOpen = false;
  config.RunEditor = [&](TTools_Editor& editor) {
    editor.NameE->setText("GREP");
    editor.FileNameE->setText("/bin/true");
    QTest::mouseClick(editor.OkayBtn, Qt::LeftButton);
    stayedOpen = editor.result() != QDialog::Accepted;
    EXPECT_EQ(editor.NameE->selectedText(), "GREP");
    editor.NameE->setText(QString(45, 'n'));
    QTest::mouseClick(editor.OkayBtn, Qt::LeftButton);
    return editor.result() == QDialog::Accepted;
  };
  QTest::mouseClick(config.NewBtn, Qt::LeftButton);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(ask_.messages.at(0).text, "Duplicate tool name: 'GREP'");
  ASSERT_EQ(config.ToolsLB->count(), 2);
  EXPECT_EQ(config.ToolsLB->item(1)->text(), QString(41, 'n'));
  // Renaming a tool in edit mode to its own name in another case is no clash.
  config.ToolsLB->setCurrentRow(0);
  config.RunEditor = [&](TTools_Editor& editor) {
    editor.NameE->setText("Grep");
    QTest::mouseClick(editor.OkayBtn, Qt::LeftButton);
    return editor.result() == QDialog::Accepted;
  };
  QTest::mouseClick(config.EditBtn, Qt::LeftButton);
  EXPECT_EQ(config.ToolsLB->item(0)->text(), "Grep");
}

// "..." in the tool editor offers the programs of the folder (files the user may run, whatever
// their names), then help files or any file.
TEST_F(UserTools, BrowseOffersTheProgramsOfTheFolder) {
  // Both files are empty; only the owner execute bit set below tells run-me apart from notes.txt.
  QTemporaryDir folder;
  for (const char* name : {"run-me", "notes.txt"}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QFile::setPermissions(folder.filePath("run-me"),
                        QFile::permissions(folder.filePath("run-me")) | QFile::ExeOwner);

  TTools_Editor editor(ask_.Make());
  editor.FileNameE->setText(folder.path());
  // With the fake, only the request is checked: executables only, and no "*.exe" pattern.
  QTest::mouseClick(editor.BrowseBtn, Qt::LeftButton);
  ASSERT_EQ(ask_.fileChoices.size(), 1u);
  EXPECT_TRUE(ask_.fileChoices[0].executables);
  EXPECT_FALSE(ask_.fileChoices[0].filter.contains("*.exe"));

  // The real dialog: what each entry lists.
  TTools_Editor real(TAsk::Real(nullptr));
  real.FileNameE->setText(folder.path());
  QStringList programs;
  QStringList any;
  // WhenModal runs this once the real QFileDialog, opened by the click below, is shown. The model
  // fills in asynchronously, hence the waits. Key_End picks the last file type, and accepting with
  // run-me selected puts its path into FileNameE.
  testing::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    auto* files = dialog->findChild<QFileSystemModel*>();
    QAbstractProxyModel* shown = dialog->proxyModel();
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(files, nullptr);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(types, nullptr);
    const auto listed = [files, shown, &folder] {
      QStringList names;
      const QModelIndex root = shown->mapFromSource(files->index(folder.path()));
      for (int row = 0; row < shown->rowCount(root); ++row) {
        names << shown->index(row, 0, root).data().toString();
      }
      names.sort();
      return names;
    };
    (void)QTest::qWaitFor([&] { return !listed().isEmpty(); }, 5000);
    programs = listed();
    QTest::keyClick(types, Qt::Key_End);  // "Any File"
    EXPECT_EQ(types->currentIndex(), types->count() - 1);
    (void)QTest::qWaitFor([&] { return listed().size() > 1; }, 5000);
    any = listed();
    dialog->selectFile(folder.filePath("run-me"));
    static_cast<QDialog*>(dialog)->accept();
  });
  QTest::mouseClick(real.BrowseBtn, Qt::LeftButton);
  EXPECT_EQ(programs, QStringList({"run-me"}));
  EXPECT_EQ(any, QStringList({"notes.txt", "run-me"}));
  EXPECT_EQ(real.FileNameE->text(), folder.filePath("run-me"));
}

TEST_F(UserTools, DeletingEveryToolLeavesOnlyConfigure) {
  AddToolThroughDialogs({"a", "/bin/true", QString(), QString(), 0});
  AddToolThroughDialogs({"b", "/bin/true", QString(), QString(), 0});
  ASSERT_EQ(menu_.actions().size(), 4);
  tools_->RunConfig = [&](TTools_Config& config) {
    // With the list still unchanged, Okay starts disabled.
    EXPECT_FALSE(config.OkayBtn->isEnabled());
    while (config.ToolsLB->count() > 0) {
      config.ToolsLB->setCurrentRow(0);
      // Each Delete asks for confirmation and the fake answers Cancel when nothing is queued, so
      // one Yes is queued per deletion.
      ask_.answers.push_back(QMessageBox::Yes);
      QTest::mouseClick(config.DeleteBtn, Qt::LeftButton);
    }
    QTest::mouseClick(config.OkayBtn, Qt::LeftButton);
    return config.result() == QDialog::Accepted;
  };
  tools_->Configure1Click();
  // Only Configure and the separator remain, and no stored tool subkeys are left.
  EXPECT_EQ(menu_.actions().size(), 2);
  Registry reg = Hive();
  ASSERT_TRUE(reg.OpenKey(settingskeys::kUserTools, false));
  EXPECT_TRUE(reg.GetKeyNames().isEmpty());
}

TEST_F(UserTools, ArrowsMoveTheSelectedToolAndStopAtTheEnd) {
  for (const char* n : {"1", "2", "3", "4", "5"}) {
    AddToolThroughDialogs({n, "/bin/true", QString(), QString(), 0});
  }
  TTools_Config config(ask_.Make());
  config.ToolsLB->setCurrentRow(0);
  // Down is clicked only while enabled, six tries for five tools. Tool "1" walks from row 0 to row
  // 4, Down turns off there, and the changed order leaves Okay enabled.
  for (int i = 0; i < 6; ++i) {
    if (config.DownBtn->isEnabled()) QTest::mouseClick(config.DownBtn, Qt::LeftButton);
  }
  EXPECT_EQ(config.ToolsLB->currentRow(), 4);
  EXPECT_EQ(config.ToolsLB->item(4)->text(), "1");
  EXPECT_FALSE(config.DownBtn->isEnabled());
  EXPECT_TRUE(config.OkayBtn->isEnabled());
}

}  // namespace
}  // namespace vorlan

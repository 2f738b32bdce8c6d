// The editing rules on a real file page: the file editor configuration when the page is made and
// after the Editor Options dialog, the scheme chosen again after File Associations and a new
// scheme folder, the scheme's code templates, the Edit and Search commands on the focused file
// view, and printing the page to PDF.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "app/editor_options_dialog.h"
#include "app/text_command_dialogs.h"
#include "app_test_support.h"
#include "editor/code_template_editor.h"
#include "editor/editor_config.h"
#include "editor/file_assoc_dialogs.h"
#include "editor/file_associations.h"
#include "modal_dialogs.h"
#include "platform/memo/code_templates.h"
#include "platform/syntax/syntax_scheme.h"

namespace vorlan::testing {
namespace {

using R = EditorConfigRecord;

// Each test starts from the same setup: two schemes in a private folder, only Mini tied to the
// ".mini" extension, the catalogue rescanned, a new database open and the window active. A ".mini"
// page therefore gets Mini, and any other extension starts with no scheme.
class FilePageEditing : public MainWindowTest {
 protected:
  // The order matters: the schemes are written and their folder stored before RescanSchemes, so
  // the catalogue finds both of them.
  void SetUp() override {
    MainWindowTest::SetUp();
    folder = dir.filePath("schemes") + "/";
    WriteScheme(folder, "mini.sch", "Mini", "if");
    WriteScheme(folder, "other.sch", "Other", "then");
    // This association is the only one stored at the start. That is why "script.foo" opens with
    // "{none}" until the File Associations test adds ".foo".
    StoreSchemeExtensions("Mini", ".mini;");
    WriteSchemesPath(folder);
    window->Catalogue().RescanSchemes();
    OpenNew("Editing.vnb");
    ShowActive();
  }

  /// A scheme named `name` with the keyword `keyword` and the line comment "//".
  static void WriteScheme(const QString& in, const QString& file, const QString& name,
                          const QString& keyword) {
    // The templates test later writes "codetemplates/mini.ctp" under this folder, so the subfolder
    // has to exist beforehand.
    QDir().mkpath(in + "codetemplates");
    TSyntaxScheme scheme;
    scheme.Name = name;
    scheme.SyntaxBlocks[0].UseKeywords = true;
    // Each scheme gets one keyword to tell its file apart. SyntaxFolder compares "if" with "while"
    // to see which file of the same scheme name was loaded.
    scheme.SyntaxBlocks[0].KeywordSets = {{"Reserved", keyword, -1, true}};
    scheme.SyntaxBlocks[0].UseComments = true;
    scheme.SyntaxBlocks[0].UseSingleLineComments = true;
    // The Comment Block step relies on this "//" delimiter when it turns "alpha" into "//alpha".
    scheme.SyntaxBlocks[0].SingleLineCommentDelimiters = {{"//", ""}};
    scheme.SaveToFile(in + file);
  }

  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // Truncate makes a second write under the same name replace the old bytes entirely.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }

  /// File > "&Open File" on `name` (written with `text` first); the page's view gets the focus.
  TFile_Editor* OpenThroughMenu(const QString& name, const QByteArray& text) {
    // The queued path answers the Open File dialog that the menu action asks the prompter for.
    prompter.files.push_back(WriteFile(name, text));
    window->Menus.OpenFile1->trigger();
    TFile_Editor* page = Page();
    EXPECT_NE(page, nullptr);
    // The focus goes to the file view so that the Options, Edit and Search commands act on it and
    // not on the topic editor.
    if (page != nullptr) Focus(page->FileMemo);
    return page;
  }

  TFile_Editor* Page() {
    const auto& pages = window->FilePages().Pages();
    return pages.empty() ? nullptr : pages.front();
  }

  /// Focus to `widget`, its window active again (as after a dialog closed).
  static void Focus(QWidget* widget) {
    // The window is activated and waited for first. A focus set inside an inactive window would
    // not show up as QApplication::focusWidget. The ASSERTs only leave this helper, not the test.
    widget->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget->window()));
    widget->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }));
  }

  QString SchemeName(TFile_Editor* page) {
    const auto scheme = page->FileMemoSource->SyntaxScheme();
    return scheme ? scheme->Name : QStringLiteral("<none>");
  }

  QString folder;
};

TEST_F(FilePageEditing, PageTakesTheFileConfigurationAndFollowsTheOptionsDialog) {
  R wide = DefaultFileEditorConfig();
  wide.fontSize = 16;
  wide.drawLineNumbers = true;
  wide.drawGutter = true;
  wide.persistentBlocks = true;
  WriteEditorConfig(false, "Wide", wide);

  TFile_Editor* page = OpenThroughMenu("notes.mini", "one\ntwo\n");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(window->EditorConfigNames.File, "Wide");
  EXPECT_EQ(EditorConfigFromView(*page->FileMemo).fontSize, 16);
  EXPECT_TRUE(page->FileMemo->DrawLineNumbers());
  // DCMemo2 takes the switches of the configuration (line numbers, gutter) but not its font size.
  EXPECT_TRUE(page->DCMemo2->DrawLineNumbers()) << "the other pane takes the option sets";
  EXPECT_EQ(EditorConfigFromView(*page->DCMemo2).fontSize, DefaultFileEditorConfig().fontSize)
      << "but keeps its design font";
  EXPECT_TRUE(Has(page->FileMemoSource->Options(), TMemoSourceOption::PersistentBlocks));
  // The topic editor's font is kept here to show later that the file editor options leave it
  // alone.
  const QFont topicFont = window->TopicSheet->TopicMemo->MemoFont();

  // Options on the focused file view: the file configuration changes, stored on disk.
  WhenModal<TEditor_Options>([this](TEditor_Options* d) {
    EXPECT_EQ(d->windowTitle(), "Vorlan  -  File Editor Options");
    EXPECT_EQ(d->ConfigName_CB->currentText(), "Wide");
    d->SwitchBox(&R::drawGutter)->setChecked(false);
    d->FontSize_SE->setValue(18);
    d->ConfigName_CB->setEditText("Narrow");
    prompter.answers.push_back(QMessageBox::Yes);
    QTest::mouseClick(d->Button1, Qt::LeftButton);
  });
  // aboutToShow is emitted by hand so the menu updates its enabled states before they are checked.
  emit window->Menus.OptionsMenu->aboutToShow();
  ASSERT_TRUE(window->Menus.EditorOptions1->isEnabled());
  window->Menus.EditorOptions1->trigger();
  EXPECT_EQ(window->EditorConfigNames.File, "Narrow");
  EXPECT_FALSE(page->FileMemo->DrawGutter());
  EXPECT_FALSE(page->DCMemo2->DrawGutter());
  EXPECT_EQ(EditorConfigFromView(*page->FileMemo).fontSize, 18);
  EXPECT_EQ(window->TopicSheet->TopicMemo->MemoFont(), topicFont) << "the topic editor keeps its";
  EXPECT_TRUE(SettingsFileText().contains("\"FileEditorConfigName\"=\"Narrow\""));
  EditorConfigRecord stored;
  ASSERT_TRUE(ReadEditorConfig("Narrow", stored));
  EXPECT_EQ(stored.fontSize, 18);

  // The next page is made with the configuration now in force.
  page = OpenThroughMenu("other.txt", "three\n");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(EditorConfigFromView(*page->FileMemo).fontSize, 18);
  EXPECT_FALSE(page->FileMemo->DrawGutter());
  EXPECT_FALSE(page->DCMemo2->DrawGutter());
}

TEST_F(FilePageEditing, ChangedAssociationChoosesThePageSchemeAgain) {
  TFile_Editor* page = OpenThroughMenu("script.foo", "then\n");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->SyntaxCBox->currentText(), "{none}");
  EXPECT_EQ(SchemeName(page), "<none>");

  // drive builds a replacement for ExecDialog. It selects the scheme's row and swaps RunEditor so
  // the editor only writes the extensions without showing itself. It then either returns Rejected
  // without pressing OK, or clicks OK and returns the dialog's result.
  auto drive = [](const QString& scheme, const QString& extensions, bool okay) {
    return [=](QDialog& dialog) {
      auto* assoc = dynamic_cast<TEdit_FileAssoc*>(&dialog);
      EXPECT_NE(assoc, nullptr);
      // A dialog of the wrong type is rejected here, so the test fails without dereferencing a
      // null pointer.
      if (assoc == nullptr) return int(QDialog::Rejected);
      const auto rows = assoc->ListView()->findItems(scheme, Qt::MatchExactly);
      EXPECT_EQ(rows.size(), 1);
      assoc->ListView()->setCurrentItem(rows.front());
      assoc->RunEditor = [extensions](TFileAssoc_Editor& editor) {
        editor.FileTypesEdit()->setText(extensions);
        return true;
      };
      assoc->EditSelected();
      if (!okay) return int(QDialog::Rejected);
      QTest::mouseClick(assoc->OkayButton(), Qt::LeftButton);
      return assoc->result();
    };
  };
  // Cancel: nothing stored, the page keeps its scheme.
  window->ExecDialog = drive("Other", ".foo;", false);
  window->Menus.FileAssociations1->trigger();
  EXPECT_EQ(SchemeName(page), "<none>");
  EXPECT_TRUE(GetSchemeForFile(page->FileMemoSource->FileName()).isEmpty());

  window->ExecDialog = drive("Other", ".foo;", true);
  window->Menus.FileAssociations1->trigger();
  // The lookup gives the scheme name in upper case, while the settings file keeps "Other" as it
  // was written.
  EXPECT_EQ(GetSchemeForFile(page->FileMemoSource->FileName()), "OTHER") << "stored";
  EXPECT_TRUE(SettingsFileText().contains("\".foo\"=\"Other\""));
  EXPECT_EQ(page->SyntaxCBox->currentText(), "Other");
  EXPECT_EQ(SchemeName(page), "Other");
}

TEST_F(FilePageEditing, TemplatesSavedForTheSchemeExpandInTheFileView) {
  TFile_Editor* page = OpenThroughMenu("loop.mini", "");
  ASSERT_NE(page, nullptr);
  // There is no mini.ctp yet, so the view has no templates at all.
  EXPECT_EQ(page->FileMemo->TemplatesType(), TTemplatesType::None) << "no template file yet";

  // Options > "&Code Templates..." from the focused file view, on the page's scheme.
  window->OptionsAsk.FileName = [this](const TFileChoice&) -> std::optional<QString> {
    return folder + "codetemplates/mini.ctp";
  };
  window->ExecDialog = AddWhileTemplate;
  window->Menus.CodeTemplate1->trigger();
  ASSERT_TRUE(QFile::exists(folder + "codetemplates/mini.ctp"));
  EXPECT_EQ(page->FileMemo->TemplatesType(), TTemplatesType::Custom);
  EXPECT_EQ(page->DCMemo2->TemplatesType(), TTemplatesType::Custom);

  // Typed and expanded through the keyboard in the file view.
  Focus(page->FileMemo);
  TypeText(window.get(), "wh");
  // Ctrl+J opens the template list for the typed "wh", and Return picks the entry. The empty page
  // then holds exactly the expansion.
  PressKey(window.get(), QKeyCombination(Qt::ControlModifier, Qt::Key_J));
  ASSERT_TRUE(page->FileMemo->isListActive());
  PressKey(window.get(), QKeyCombination(Qt::Key_Return));
  EXPECT_EQ(page->FileMemoSource->Text(), "while ()");

  // A page opened later gets the templates with its scheme.
  page = OpenThroughMenu("again.mini", "");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->FileMemo->TemplatesType(), TTemplatesType::Custom);
  EXPECT_NE(page->FileMemo->CodeTemplates().Find("wh"), nullptr);
}

struct FolderCase {
  const char* name;
  bool choose;  // else the folder dialog is cancelled
};

class SyntaxFolder : public FilePageEditing, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(SyntaxFolder, ChosenFolderIsScannedAndAppliedByNameCancelChangesNothing) {
  // The second folder holds a scheme with the same name, Mini, in another file with the keyword
  // "while", and no scheme named Other at all.
  const QString second = dir.filePath("second") + "/";
  WriteScheme(second, "tiny.sch", "Mini", "while");  // the same name, another file and keyword
  // The topic sheet is set to Mini too, so the test can check that both views pick Mini up again
  // after the rescan.
  window->TopicSheet->SyntaxCBox->setCurrentText("Mini");
  TFile_Editor* page = OpenThroughMenu("code.mini", "while x\n");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(SchemeName(page), "Mini");
  // The scheme object is kept so the Cancel case can show that the page still holds the very same
  // object.
  const auto before = page->FileMemoSource->SyntaxScheme();

  std::vector<TFileChoice> asked;
  // Each file question is recorded, and returning nullopt plays the Cancel of the folder dialog.
  window->OptionsAsk.FileName = [&](const TFileChoice& c) -> std::optional<QString> {
    asked.push_back(c);
    if (!GetParam().choose) return std::nullopt;
    return second;
  };
  window->Menus.SyntaxSchemes1->trigger();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].folder);
  EXPECT_EQ(asked[0].caption, "Select Syntax Schemes Folder  (*.sch)");
  EXPECT_EQ(QDir(asked[0].start), QDir(folder));

  const auto topicScheme = window->TopicSheet->TopicMemoSource->SyntaxScheme();
  const auto fileScheme = page->FileMemoSource->SyntaxScheme();
  ASSERT_TRUE(topicScheme);
  ASSERT_TRUE(fileScheme);
  EXPECT_EQ(window->TopicSheet->SyntaxCBox->currentText(), "Mini");
  EXPECT_EQ(page->SyntaxCBox->currentText(), "Mini");
  if (GetParam().choose) {
    EXPECT_EQ(QDir(ReadSchemesPath()), QDir(second)) << "stored";
    EXPECT_EQ(topicScheme->SyntaxBlocks[0].KeywordSets[0].Words(), QStringList({"while"}));
    EXPECT_EQ(fileScheme->SyntaxBlocks[0].KeywordSets[0].Words(), QStringList({"while"}));
    EXPECT_EQ(window->Catalogue().FindScheme("Mini").Path, second + "tiny.sch");
    // An empty path is what FindScheme gives for a name that is not in the scanned folder.
    EXPECT_EQ(window->Catalogue().FindScheme("Other").Path, QString()) << "not in the new folder";
  } else {
    EXPECT_EQ(QDir(ReadSchemesPath()), QDir(folder));
    EXPECT_EQ(fileScheme, before) << "the page keeps its scheme object";
    EXPECT_EQ(topicScheme->SyntaxBlocks[0].KeywordSets[0].Words(), QStringList({"if"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, SyntaxFolder,
                         ::testing::Values(FolderCase{"Chosen", true}, FolderCase{"Cancel", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilePageEditing, EditAndSearchCommandsActOnTheFocusedFileView) {
  TFile_Editor* page = OpenThroughMenu("lines.mini", "alpha\nbeta\ngamma\ndelta\n");
  ASSERT_NE(page, nullptr);
  TMainMenus& m = window->Menus;
  emit m.SearchMenu->aboutToShow();
  EXPECT_TRUE(m.Find1->isEnabled());
  EXPECT_TRUE(m.GotoLine1->isEnabled());

  // Go to line 3 through the dialog.
  WhenModal<TdlgGotoLine>([](TdlgGotoLine* d) {
    d->ComboBox1->lineEdit()->clear();
    QTest::keyClicks(d->ComboBox1->lineEdit(), "3");
    QTest::mouseClick(d->OkayBtn, Qt::LeftButton);
  });
  m.GotoLine1->trigger();
  int line = -1, index = -1;
  page->FileMemo->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 2);

  // Upper case of the selection, by the keyboard.
  Focus(page->FileMemo);
  // (1,0,1,4) selects "beta". Ctrl+U makes it "BETA", then Ctrl+L on the first two letters gives
  // "beTA". The Ctrl+U at 470 turns it back to "BETA", which is what the Comment Block step
  // expects.
  page->FileMemo->setSelection(1, 0, 1, 4);
  PressKey(window.get(), QKeyCombination(Qt::ControlModifier, Qt::Key_U));
  EXPECT_EQ(page->FileMemoSource->Text(), "alpha\nBETA\ngamma\ndelta\n");
  page->FileMemo->setSelection(1, 0, 1, 2);
  PressKey(window.get(), QKeyCombination(Qt::ControlModifier, Qt::Key_L));
  EXPECT_EQ(page->FileMemoSource->Text(), "alpha\nbeTA\ngamma\ndelta\n");
  page->FileMemo->setSelection(1, 0, 1, 2);
  PressKey(window.get(), QKeyCombination(Qt::ControlModifier, Qt::Key_U));

  // Comment Block with the page's scheme (its line comment).
  page->FileMemo->setSelection(0, 0, 1, 2);
  emit m.EditMenu->aboutToShow();
  EXPECT_TRUE(m.CommentBlock1->isEnabled());
  m.CommentBlock1->trigger();
  EXPECT_EQ(page->FileMemoSource->Text(), "//alpha\n//BETA\ngamma\ndelta\n");

  // Remove line breaks on the selection; Repeat Last then repeats it.
  page->FileMemo->setSelection(2, 0, 3, 5);
  m.Remove1->trigger();
  EXPECT_EQ(page->FileMemoSource->Text(), "//alpha\n//BETA\ngamma delta\n");
  EXPECT_TRUE(page->FileMemoSource->Modified());
  EXPECT_TRUE(m.SaveFile1->isEnabled());
}

TEST_F(FilePageEditing, FilePagePrintsToPdfWithItsFileName) {
  // Without pdftotext on the path the test is skipped instead of failing.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
  TFile_Editor* page = OpenThroughMenu("printed.mini", "quartz lemon seventeen\nsecond line\n");
  ASSERT_NE(page, nullptr);
  emit window->Menus.FileMenu->aboutToShow();
  ASSERT_TRUE(window->Menus.PrintFile1->isEnabled());
  const QString pdf = dir.filePath("file.pdf");
  QString destination;
  // The file dialog handler is registered inside the print form's handler, before "P&DF..." is
  // clicked, so the save dialog that the click opens is answered with the pdf path. The box title
  // is copied out so it can be checked after the dialog has gone.
  WhenModal<QDialog>([pdf, &destination](QDialog* d) {
    ASSERT_EQ(d->objectName(), "MemoPrintForm");
    if (auto* box = d->findChild<QGroupBox*>("gbxPrintDestination")) destination = box->title();
    WhenModal<QFileDialog>([pdf](QFileDialog* f) { AnswerSaveDialog(f, pdf); });
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      if (b->text() == "P&DF...") QTest::mouseClick(b, Qt::LeftButton);
    }
  });
  window->Menus.PrintFile1->trigger();
  EXPECT_EQ(destination, "File To Print:");
  const QString printed = PdfText(pdf);
  EXPECT_TRUE(printed.contains("quartz lemon seventeen")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("printed.mini")) << "the header names the file";
  EXPECT_EQ(page->FileMemoSource->FileName(), dir.filePath("printed.mini"));

  // An empty page has nothing to print.
  page->FileMemoSource->SetText(QString());
  emit window->Menus.FileMenu->aboutToShow();
  EXPECT_FALSE(window->Menus.PrintFile1->isEnabled());
}

}  // namespace
}  // namespace vorlan::testing

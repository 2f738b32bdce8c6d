// The scheme and template commands of the Options menu on the main window: the dialogs edit
// files, and the topic view follows what was saved, by scheme name.

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app_test_support.h"
#include "editor/code_template_editor.h"
#include "editor/file_assoc_dialogs.h"
#include "editor/file_associations.h"
#include "editor/syntax_ed_form.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "platform/syntax/scheme_file.h"
#include "tests/support/fake_ask.h"

namespace vorlan::testing {
namespace {

// Each test starts from two scheme files in a fresh folder: Mini, with one keyword set holding
// "if", and Other, with none. That folder is the schemes path, and the topic view shows "if x then
// y" under Mini. Every file question the options commands ask is recorded in `choices`. While
// `answerWithProposal` holds, the question is answered with the path the program proposed.
class SchemeOptions : public MainWindowTest {
 protected:
  // The order matters. The files are written before the path is stored and the catalogue
  // rescanned, so both schemes are known. "Mini" is picked in the combo box only after that, when
  // it is one of its items.
  void SetUp() override {
    MainWindowTest::SetUp();
    folder = dir.filePath("schemes") + "/";
    // The "codetemplates" subfolder is where the template test has its file saved.
    QDir().mkpath(folder + "codetemplates");
    TSyntaxScheme mini;
    mini.Name = "Mini";
    mini.SyntaxBlocks[0].UseKeywords = true;
    mini.SyntaxBlocks[0].KeywordSets = {{"Reserved", "if", -1, true}};
    mini.SaveToFile(folder + "mini.sch");
    TSyntaxScheme other;
    other.Name = "Other";
    other.SaveToFile(folder + "other.sch");
    WriteSchemesPath(folder);
    window->Catalogue().RescanSchemes();
    // Returning `c.start` accepts the proposal unchanged, so a test can check which file was
    // proposed. Returning nullopt answers as if the question were cancelled.
    window->OptionsAsk.FileName = [this](const TFileChoice& c) -> std::optional<QString> {
      choices.push_back(c);
      return answerWithProposal ? std::optional<QString>(c.start) : std::nullopt;
    };
    window->TopicSheet->SyntaxCBox->setCurrentText("Mini");
    window->TopicSheet->TopicMemoSource->SetText("if x then y");
  }

  // The scheme attached to the topic's memo source; null once the combo box selects no scheme.
  std::shared_ptr<const TSyntaxScheme> TopicScheme() {
    return window->TopicSheet->TopicMemoSource->SyntaxScheme();
  }

  // Options > "&Syntax..." with `drive` acting on the dialog while it is up.
  void RunSchemeEditor(const std::function<void(TSyntaxEdForm&)>& drive) {
    // The dialog is not run modally. It is shown, driven synchronously by `drive`, hidden, and its
    // result is returned as exec() would return it. Each click inside `drive` has therefore
    // finished before the next one.
    window->ExecDialog = [&](QDialog& dialog) {
      auto* form = dynamic_cast<TSyntaxEdForm*>(&dialog);
      EXPECT_NE(form, nullptr);
      // Any other dialog returns 0, a rejection, without being shown.
      if (!form) return 0;
      form->show();
      drive(*form);
      form->hide();
      return form->result();
    };
    window->Menus.Syntax1->trigger();
  }

  // The keyword panel is answered without showing it. The word goes into its LeftE field, and true
  // reports the panel as accepted. Clicking KeywordsAdd then opens that panel.
  static void AddKeyword(TSyntaxEdForm& form, const QString& word) {
    form.RunPanel = [word](QDialog& panel) {
      panel.findChild<QLineEdit*>("LeftE")->setText(word);
      return true;
    };
    QTest::mouseClick(form.findChild<QPushButton*>("KeywordsAdd"), Qt::LeftButton);
  }

  // Ends with "/", so file names are appended to it directly.
  QString folder;
  std::vector<TFileChoice> choices;
  bool answerWithProposal = true;
};

// The first Save in the editor asks for a file, and exactly one question is expected, proposing
// mini.sch, the file the scheme was loaded from. The file on disk then holds "if" and "then", and
// the open topic view holds a scheme equal to that file. The combo box still names Mini.
TEST_F(SchemeOptions, SavedSchemeIsRescannedAndAppliedByName) {
  ASSERT_TRUE(TopicScheme());
  ASSERT_EQ(TopicScheme()->Name, "Mini");
  RunSchemeEditor([&](TSyntaxEdForm& form) {
    EXPECT_EQ(form.windowTitle(), "Syntax Scheme Editor  -  mini.sch");
    EXPECT_EQ(form.WorkingCopy().Name, "Mini");
    EXPECT_EQ(form.findChild<QListWidget*>("Keywords")->count(), 1);  // the topic's scheme
    AddKeyword(form, "then");
    QTest::mouseClick(form.SaveBtn, Qt::LeftButton);  // the first save asks for the file
    QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
  });
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].start, folder + "mini.sch");
  TSyntaxScheme onDisk;
  onDisk.LoadFromFile(folder + "mini.sch");
  EXPECT_EQ(onDisk.SyntaxBlocks[0].KeywordSets[0].Words(), QStringList({"if", "then"}));
  ASSERT_TRUE(TopicScheme());
  EXPECT_EQ(*TopicScheme(), onDisk);  // the open view took the saved file
  EXPECT_EQ(window->TopicSheet->SyntaxCBox->currentText(), "Mini");
}

// The name field is retyped to "Tiny" and saved. After the rescan the combo box lists "{none}",
// "Other" and "Tiny", with no "Mini". The view had chosen its scheme by name, so no item is
// current and no scheme is attached until "Tiny" is picked by hand.
TEST_F(SchemeOptions, RenamedSchemeLeavesTheOldNameUnselected) {
  RunSchemeEditor([&](TSyntaxEdForm& form) {
    form.NameE->selectAll();
    QTest::keyClicks(form.NameE, "Tiny");
    QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
    QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
  });
  QStringList items;
  for (int i = 0; i < window->TopicSheet->SyntaxCBox->count(); ++i) {
    items << window->TopicSheet->SyntaxCBox->itemText(i);
  }
  EXPECT_EQ(items, QStringList({"{none}", "Other", "Tiny"}));
  EXPECT_EQ(window->TopicSheet->SyntaxCBox->currentIndex(), -1);
  EXPECT_EQ(TopicScheme(), nullptr);
  window->TopicSheet->SyntaxCBox->setCurrentText("Tiny");
  ASSERT_TRUE(TopicScheme());
  EXPECT_EQ(TopicScheme()->Name, "Tiny");
}

// Apply followed by a "No" to the save question leaves the topic's scheme equal to what it was. No
// file was ever asked for.
TEST_F(SchemeOptions, ApplyWithoutSavingLeavesTheEditorsAsTheyWere) {
  const TSyntaxScheme before = *TopicScheme();
  RunSchemeEditor([&](TSyntaxEdForm& form) {
    AddKeyword(form, "else");
    QTest::mouseClick(form.ApplyBtn, Qt::LeftButton);
    // Queued before the click, because the question is asked during the CloseBtn click.
    prompter.answers.push_back(QMessageBox::No);
    QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
    EXPECT_EQ(prompter.messages.back().text, "Do you want to save your changes?");
  });
  EXPECT_EQ(*TopicScheme(), before);
  EXPECT_TRUE(choices.empty());
}

TEST_F(SchemeOptions, TemplatesSavedInTheEditorReachTheTopicView) {
  // The template file is always put under codetemplates, whatever path is proposed.
  window->OptionsAsk.FileName = [this](const TFileChoice&) -> std::optional<QString> {
    return folder + "codetemplates/mini.ctp";
  };
  window->ExecDialog = AddWhileTemplate;
  // Before the dialog the view has no templates; after it they are Custom, and the "wh" entry from
  // the saved file is found.
  EXPECT_EQ(window->TopicSheet->TopicMemo->TemplatesType(), TTemplatesType::None);
  window->Menus.CodeTemplate1->trigger();
  EXPECT_TRUE(QFile::exists(folder + "codetemplates/mini.ctp"));
  EXPECT_EQ(window->TopicSheet->TopicMemo->TemplatesType(), TTemplatesType::Custom);
  ASSERT_NE(window->TopicSheet->DCMemo1->CodeTemplates().Find("wh"), nullptr);
}

// The preview shows the text of the view the dialog was opened from, coloured by its scheme.
TEST_F(SchemeOptions, PreviewShowsTheFocusedFileInItsColours) {
  // Scheme C maps "int" and "return" to style 0 (bold red) and "//" comments to style 1 (italic
  // dark green). StoreSchemeExtensions ties ".c" to it, so main.c opens under C.
  TSyntaxScheme c;
  c.Name = "C";
  TSyntaxBlock& root = c.SyntaxBlocks[0];
  root.UseKeywords = true;
  root.KeywordSets = {{"Reserved", "int,return", 0, true}};
  root.UseComments = true;
  root.UseSingleLineComments = true;
  root.SingleLineCommentDelimiters = {{"//", "", 1, true}};
  TSchemeStyle keyword;
  keyword.FontID = 0;
  keyword.Font.Bold = true;
  keyword.Font.Color = Qt::red;
  keyword.UseDefFont = false;
  TSchemeStyle comment;
  comment.FontID = 1;
  comment.Font.Italic = true;
  comment.Font.Color = Qt::darkGreen;
  comment.UseDefFont = false;
  c.FontTable = {keyword, comment};
  c.SaveToFile(folder + "c.sch");
  StoreSchemeExtensions("C", ".c;");
  window->Catalogue().RescanSchemes();
  const QString text = "int main() { return 0; } // done\n";
  const QString path = dir.filePath("main.c");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  ShowActive();
  prompter.files.push_back(path);
  window->Menus.OpenFile1->trigger();
  ASSERT_EQ(window->FilePages().Pages().size(), 1u);
  TDCMemo* view = window->FilePages().Pages().front()->FileMemo;
  // The editor takes the focused view's scheme and text, which gives a WorkingCopy named C and the
  // file's text in its preview.
  view->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([view] { return QApplication::focusWidget() == view; }));

  RunSchemeEditor([&](TSyntaxEdForm& form) {
    EXPECT_EQ(form.WorkingCopy().Name, "C");
    TDCMemo* preview = form.DCMemo1;
    EXPECT_EQ(preview->text(), text);
    EXPECT_TRUE(preview->isReadOnly());
    // Styles the whole text from 0 to the end now, so that SCI_GETSTYLEAT reads settled styles.
    preview->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    const auto styleAt = [preview](const QString& word) {
      // Scintilla positions count bytes, so the offset is found in the UTF-8 text.
      const long at = preview->text().toUtf8().indexOf(word.toUtf8());
      return preview->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, at);
    };
    const long plain = styleAt("main");
    EXPECT_NE(styleAt("int"), plain);
    EXPECT_EQ(styleAt("return"), styleAt("int"));
    EXPECT_NE(styleAt("// done"), plain);
    EXPECT_NE(styleAt("// done"), styleAt("int"));
    const long fore = preview->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, styleAt("int"));
    // Scintilla stores a colour as 0xBBGGRR, so red (255, 0, 0) reads 0x0000FF in the low 24 bits.
    EXPECT_EQ(fore & 0xFFFFFF, 0x0000FF) << "red, in Scintilla's blue-green-red order";
    QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
  });
}

TEST_F(SchemeOptions, FileAssociationsAreReachable) {
  QStringList shown;
  // Collects the first column of the association list and rejects the dialog. The list shows one
  // row per scheme, so here it is Mini and Other.
  window->ExecDialog = [&](QDialog& dialog) {
    if (auto* assoc = dynamic_cast<TEdit_FileAssoc*>(&dialog)) {
      for (int i = 0; i < assoc->ListView()->topLevelItemCount(); ++i) {
        shown << assoc->ListView()->topLevelItem(i)->text(0);
      }
    }
    return int(QDialog::Rejected);
  };
  ASSERT_TRUE(window->Menus.FileAssociations1->isEnabled());
  ASSERT_TRUE(window->Menus.SyntaxSchemes1->isEnabled());
  window->Menus.FileAssociations1->trigger();
  EXPECT_EQ(shown, QStringList({"Mini", "Other"}));
}

}  // namespace
}  // namespace vorlan::testing

/*
 * Tests drive the code template dialog through its real buttons, with a fake ask object standing
 * in for every file prompt and question. SetUp gives each test a fresh temporary scheme folder and
 * starts the dialog on codetemplates/c.ctp inside it. Enter swaps in a RunPanel hook that fills
 * the edit panel and presses its Okay, then clicks Add or Edit. Save queues the target file, and a
 * Yes answer when the file already exists, before clicking Save. NamesOnDisk reads the saved file
 * back.
 */
#include "editor/code_template_editor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "editor/scheme_catalogue.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "tests/support/fake_ask.h"

namespace vorlan {
namespace {

class TemplateEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // file_ lies in this subfolder, so the folder exists before any save or open touches it.
    QDir().mkpath(dir_.filePath("codetemplates"));
    dlg_.SetSchemesPath(dir_.path());
    // The file does not exist yet here, so the dialog starts with an empty collection.
    dlg_.StartOn(file_);
    dlg_.show();
  }
  // "&Add" (or "&Edit" with edit = true) with the panel filled in, then the panel's "&Okay".
  bool Enter(QPushButton* button, const TCodeTemplate& t, int okays = 1) {
    bool closed = false;
    dlg_.RunPanel = [&](TTemplateEditPanel& panel) {
      panel.Edit1->setText(t.Name);
      panel.Edit2->setText(t.Description);
      panel.Memo2->setPlainText(t.Code);
      // The loop stops once the panel accepts. A refused entry leaves the result unaccepted after
      // all okays, so Enter returns false.
      for (int i = 0; i < okays && panel.result() != QDialog::Accepted; ++i) {
        QTest::mouseClick(panel.OkayBtn, Qt::LeftButton);
      }
      closed = panel.result() == QDialog::Accepted;
      // Recorded as "description|name" selections. For example, "||" means the description's bar
      // is selected and nothing in the name, while "|IF" means only the name "IF" is selected.
      lastPanelSelection_ = panel.Edit2->selectedText() + "|" + panel.Edit1->selectedText();
      return closed;
    };
    QTest::mouseClick(button, Qt::LeftButton);
    return closed;
  }
  void Save() {
    ask_.files.push_back(file_);
    // A Yes is queued only when the file already exists, so the dialog's overwrite question gets
    // an answer.
    if (QFile::exists(file_)) ask_.answers.push_back(QMessageBox::Yes);
    QTest::mouseClick(dlg_.SaveBtn, Qt::LeftButton);
  }
  QStringList NamesOnDisk() {
    TCodeTemplates t;
    t.LoadFromFile(file_);
    QStringList out;
    for (const TCodeTemplate& i : t.Items) out << i.Name;
    return out;
  }

  QTemporaryDir dir_;
  // This initialiser uses dir_, so dir_ must stay declared above file_. Members are built in
  // declaration order.
  QString file_ = dir_.filePath("codetemplates/c.ctp");
  testing::TFakeAsk ask_;
  // ask_ is declared first, so it is already built when Make() is called here.
  TCode_Template_Editor dlg_{ask_.Make()};
  QString lastPanelSelection_;
};

TEST_F(TemplateEditor, SavedTemplatePutsTheCaretAtTheMark) {
  // Nothing has changed yet, so Save starts disabled.
  EXPECT_FALSE(dlg_.SaveBtn->isEnabled());
  ASSERT_TRUE(Enter(dlg_.AddBtn, {"fori", "for loop", "for (i = 0; i < |; ++i) {\n}"}));
  EXPECT_TRUE(dlg_.SaveBtn->isEnabled());
  Save();
  EXPECT_EQ(dlg_.result(), QDialog::Accepted);
  ASSERT_TRUE(QFile::exists(file_));

  // An editor given the scheme "c.sch" of that folder receives the file's templates.
  TMemoSource source;
  TDCMemo memo;
  memo.SetMemoSource(&source);
  // The scheme file need not exist. Its folder's codetemplates/c.ctp, saved above, is what gets
  // loaded.
  LoadCodeTemplates(&memo, nullptr, dir_.filePath("c.sch"));
  EXPECT_EQ(memo.TemplatesType(), TTemplatesType::Custom);
  memo.setText("  fori");
  // Column 6 is just after "fori": two spaces plus four letters.
  memo.setCursorPosition(0, 6);
  ASSERT_TRUE(memo.ExpandTemplate("fori"));
  // The second template line takes the two-space indent of the line being expanded, and the bar
  // itself is removed. Line ends are unified before comparing.
  EXPECT_EQ(memo.text().replace("\r\n", "\n"), "  for (i = 0; i < ; ++i) {\n  }");
  int line = -1, index = -1;
  memo.getCursorPosition(&line, &index);
  EXPECT_EQ(line, 0);
  // That is 2 indent characters plus the 16 characters of "for (i = 0; i < ", which gives 18.
  EXPECT_EQ(index, 18);  // where the bar stood
}

TEST_F(TemplateEditor, DescriptionWithBarIsRefusedAndTheBarSelected) {
  EXPECT_FALSE(Enter(dlg_.AddBtn, {"x", "a|b", "code"}));
  EXPECT_EQ(ask_.LastText(), "Description may not contain the character ' | '.");
  EXPECT_EQ(lastPanelSelection_, "||");  // the bar in the description, nothing in the name
  // The refused entry adds no row.
  EXPECT_EQ(dlg_.Grid->rowCount(), 0);
}

TEST_F(TemplateEditor, AddingAnExistingNameOverwritesItWhenConfirmed) {
  ASSERT_TRUE(Enter(dlg_.AddBtn, {"if", "if", "if (|)"}));
  ask_.answers.push_back(QMessageBox::No);
  // "IF" collides with "if", so names are compared without case. The No answer keeps the panel
  // open, which makes Enter return false.
  EXPECT_FALSE(Enter(dlg_.AddBtn, {"IF", "other", "if2"}));
  EXPECT_EQ(ask_.LastText(),
            "There is already a template named: 'IF'.\nDo you want to overwrite it?");
  EXPECT_EQ(lastPanelSelection_, "|IF");
  ask_.answers.push_back(QMessageBox::Yes);
  EXPECT_TRUE(Enter(dlg_.AddBtn, {"IF", "other", "if2"}));
  // Overwriting replaces the existing item instead of adding a second one.
  ASSERT_EQ(dlg_.Collection().Items.size(), 1u);
  EXPECT_EQ(dlg_.Collection().Items[0].Description, "other");
  EXPECT_EQ(dlg_.Collection().Items[0].Code, "if2");
  // Renaming to a free name asks nothing.
  dlg_.Grid->selectRow(0);
  // The message count before the edit, compared afterwards to prove no question was asked.
  const size_t asked = ask_.messages.size();
  EXPECT_TRUE(Enter(dlg_.EditBtn, {"when", "other", "if2"}));
  EXPECT_EQ(ask_.messages.size(), asked);
  EXPECT_EQ(dlg_.Collection().Items[0].Name, "when");
}

TEST_F(TemplateEditor, SortedRowsAreSavedInTheirShownOrder) {
  for (const char* n : {"b", "c", "a"}) ASSERT_TRUE(Enter(dlg_.AddBtn, {n, n, n}));
  dlg_.SortBy(1);
  EXPECT_EQ(dlg_.Grid->item(0, 1)->text(), "a");
  dlg_.SortBy(1);  // the same header again reverses
  EXPECT_EQ(dlg_.Grid->item(0, 1)->text(), "c");
  Save();
  // The file follows the shown descending order, not the insertion order b, c, a.
  EXPECT_EQ(NamesOnDisk(), QStringList({"c", "b", "a"}));
}

TEST_F(TemplateEditor, DamagedFileIsReportedAndLeavesTheCollection) {
  ASSERT_TRUE(Enter(dlg_.AddBtn, {"keep", "keep", "keep"}));
  QFile bad(dir_.filePath("codetemplates/bad.ctp"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // This writes a file that breaks off in the middle of a JSON object.
  bad.write("{\"Format\": \"vorlan-code-templates\", \"Version\": ");
  bad.close();
  // The fake ask hands this path to the Open button's file prompt.
  ask_.files.push_back(bad.fileName());
  QTest::mouseClick(dlg_.OpenBtn, Qt::LeftButton);
  EXPECT_TRUE(
      ask_.LastText().startsWith("Can't read code templates from file \"" + bad.fileName() + "\""));
  // The failed open leaves the earlier collection in place.
  ASSERT_EQ(dlg_.Collection().Items.size(), 1u);
  EXPECT_EQ(dlg_.Collection().Items[0].Name, "keep");
  // Starting on the damaged file: the message, and an empty dialog.
  dlg_.StartOn(bad.fileName());
  EXPECT_TRUE(ask_.LastText().startsWith("Can't read code templates"));
  EXPECT_TRUE(dlg_.Collection().Items.empty());
}

}  // namespace
}  // namespace vorlan

/*
 * Drives the syntax-scheme editor dialog through its own widgets and checks the scheme it builds,
 * then tests the scheme edit functions on their own without any dialog. The fixture gives each
 * test a fresh dialog that edits a copy of Sample, inside a temporary schemes folder. The fake
 * asker stands in for message boxes and file choosers. A test queues answers and file names on
 * ask_ before the click that needs them, and afterwards reads back what was asked. Pop-up panels
 * never run modally: RunPanel is replaced so that a callback fills the panel's fields and confirms
 * it.
 */
#include "editor/syntax_ed_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "editor/scheme_edit_ops.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "platform/syntax/scheme_file.h"
#include "tests/support/fake_ask.h"

namespace vorlan {
namespace {

// Sets only the name, the ID and the parent, for tests that lay out a block tree by hand.
TSyntaxBlock NamedBlock(const QString& name, int id, int parent) {
  TSyntaxBlock b;
  b.Name = name;
  b.ID = id;
  b.ParentID = parent;
  return b;
}

// Builds one root block with a single-line comment delimiter, a keyword set, and a multi-line
// comment switch that has no delimiters. The style table has four entries: the delimiter refers to
// ID 0, the keyword set to ID 1 and FIText to ID 2. Style 7 is referred to by nothing, which the
// Apply test relies on.
TSyntaxScheme Sample() {
  TSyntaxScheme s;
  s.Name = "Mini";
  // A default-constructed scheme already holds its root block at index 0, so it is edited in place
  // rather than pushed.
  TSyntaxBlock& root = s.SyntaxBlocks[0];
  root.UseComments = true;
  root.UseSingleLineComments = true;
  root.SingleLineCommentDelimiters = {{"//", "", 0, true}};
  root.UseMultiLineComments = true;  // with an empty list: tidied away
  root.UseKeywords = true;
  root.KeywordSets = {{"Reserved", "if,else", 1, true}};
  root.FIText = 2;
  TSchemeStyle comment;
  comment.FontID = 0;
  TSchemeStyle keyword;
  keyword.FontID = 1;
  keyword.Font.Bold = true;
  keyword.UseDefFont = false;
  TSchemeStyle text;
  text.FontID = 2;
  TSchemeStyle unused;
  unused.FontID = 7;
  s.FontTable = {comment, keyword, text, unused};
  return s;
}

class SchemeEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp stops the test before the dialog is pointed at a folder that does not
    // exist.
    ASSERT_TRUE(dir_.isValid());
    dlg_.SetSchemesPath(dir_.path() + "/");
    dlg_.SetEditedScheme(std::make_shared<TSyntaxScheme>(Sample()));
    dlg_.SetSchemeFileName(dir_.filePath("mini.sch"));
    // The dialog is shown so that clicks and visibility behave as on screen; the close test reads
    // isVisible().
    dlg_.show();
  }
  template <class T>
  T* Find(const char* name) {
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. A missing widget is reported by name, and nullptr is returned to the caller.
    T* w = dlg_.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Clicks `button`; the pop-up panel it opens gets `fill` and is confirmed with OK.
  void WithPanel(QPushButton* button, const std::function<void(QDialog&)>& fill) {
    // Each call replaces the hook set by the previous one. fill is captured by value so the hook
    // still holds it after WithPanel returns. Returning true confirms the panel as OK.
    dlg_.RunPanel = [fill](QDialog& panel) {
      fill(panel);
      return true;
    };
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Because this is a void helper, a failed ASSERT returns only from here, inside the panel
  // callback; the test itself goes on.
  static void SetText(QDialog& panel, const char* name, const QString& text) {
    QLineEdit* e = panel.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(e, nullptr) << name;
    e->setText(text);
  }
  // Reads the dialog's working copy, not the scheme handed to SetEditedScheme; its front block is
  // the root.
  const TSyntaxBlock& Root() { return dlg_.WorkingCopy().SyntaxBlocks.front(); }

  QTemporaryDir dir_;
  testing::TFakeAsk ask_;
  // Members are built in declaration order, so ask_ exists before Make() is called on it here.
  TSyntaxEdForm dlg_{ask_.Make()};
};

// The click lands 6 pixels from the left edge at mid-height, on the box itself rather than its
// label. The working copy changes at once, but the preview is only checked after processEvents,
// which lets it catch up.
TEST_F(SchemeEditor, PreviewFollowsEveryChange) {
  QCheckBox* symbols = Find<QCheckBox>("UseSymbolsCB");
  ASSERT_FALSE(dlg_.PreviewScheme()->SyntaxBlocks[0].UseSymbols);
  QTest::mouseClick(symbols, Qt::LeftButton, {}, QPoint(6, symbols->height() / 2));
  EXPECT_TRUE(Root().UseSymbols);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dlg_.PreviewScheme()->SyntaxBlocks[0].UseSymbols);
  // Typing appends to the scheme name already in the field, so "Mini" becomes "Mini2".
  QTest::keyClicks(dlg_.NameE, "2");
  QCoreApplication::processEvents();
  EXPECT_EQ(dlg_.PreviewScheme()->Name, "Mini2");
}

// The first entry is trimmed to "while" and appended after "if" and "else". "WHILE" matches it in
// another case, so it is not added a second time. An all-blank entry adds nothing. The word that
// was added or matched becomes the list's current item.
TEST_F(SchemeEditor, KeywordAddedTwiceInOtherCaseIsKeptOnce) {
  QPushButton* add = Find<QPushButton>("KeywordsAdd");
  WithPanel(add, [](QDialog& p) { SetText(p, "LeftE", "  while "); });
  WithPanel(add, [](QDialog& p) { SetText(p, "LeftE", "WHILE"); });
  WithPanel(add, [](QDialog& p) { SetText(p, "LeftE", "   "); });
  EXPECT_EQ(Root().KeywordSets[0].Words(), QStringList({"if", "else", "while"}));
  EXPECT_EQ(Find<QListWidget>("Keywords")->currentItem()->text(), "while");
}

// A fresh shared scheme is passed so the test can check that Apply writes into the caller's
// object. The multi-line switch is turned off because its delimiter list is empty. The switches
// that have entries stay on. Style 7, used by no block, is dropped, so the table goes from 4 to 3
// entries. The check box follows the tidied value.
TEST_F(SchemeEditor, ApplyTidiesEmptySwitchesAndUnusedStylesIntoTheCallersCopy) {
  auto caller = std::make_shared<TSyntaxScheme>(Sample());
  dlg_.SetEditedScheme(caller);
  QTest::mouseClick(dlg_.ApplyBtn, Qt::LeftButton);
  EXPECT_FALSE(Root().UseMultiLineComments);
  EXPECT_TRUE(Root().UseSingleLineComments);
  EXPECT_TRUE(Root().UseComments);
  EXPECT_EQ(Root().KeywordSets.size(), 1u);
  EXPECT_EQ(dlg_.WorkingCopy().FontTable.size(), 3u);  // style 7 was referred to by nothing
  EXPECT_EQ(*caller, dlg_.WorkingCopy());
  EXPECT_FALSE(Find<QCheckBox>("UseMultiLineCommentsCB")->isChecked());
}

TEST_F(SchemeEditor, BlocksAddEditAndRemoveWithTheirSubBlocks) {
  EXPECT_FALSE(dlg_.RemoveBlockBtn->isEnabled());  // only the root
  EXPECT_FALSE(dlg_.EditBlockBtn->isEnabled());
  // Strings is current when Escapes is added, so Escapes gets Strings as its parent.
  WithPanel(dlg_.AddBlockBtn, [](QDialog& p) { SetText(p, "BlockNameE", "Strings"); });
  const int strings = dlg_.CurrentBlockId();
  WithPanel(dlg_.AddBlockBtn, [](QDialog& p) { SetText(p, "BlockNameE", "Escapes"); });
  const int escapes = dlg_.CurrentBlockId();
  ASSERT_EQ(dlg_.WorkingCopy().SyntaxBlocks.size(), 3u);
  EXPECT_EQ(dlg_.WorkingCopy().FindBlock(escapes)->ParentID, strings);
  EXPECT_TRUE(dlg_.RemoveBlockBtn->isEnabled());
  // A block cannot become its own child's child.
  dlg_.SelectBlock(strings);
  // Escapes is chosen as the new parent of Strings. The test expects the choice to have no effect,
  // so Strings keeps the root, ID 0, as parent.
  WithPanel(dlg_.EditBlockBtn, [escapes](QDialog& p) {
    auto* tree = p.findChild<QTreeWidget*>("ParentTree");
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      if ((*it)->data(0, Qt::UserRole).toInt() == escapes) tree->setCurrentItem(*it);
    }
  });
  EXPECT_EQ(dlg_.WorkingCopy().FindBlock(strings)->ParentID, 0);
  // The Yes is queued before the click that asks. Removing Strings also takes its child Escapes,
  // leaving only the root, and the selection returns to ID 0.
  ask_.answers.push_back(QMessageBox::Yes);
  QTest::mouseClick(dlg_.RemoveBlockBtn, Qt::LeftButton);
  EXPECT_EQ(ask_.LastText(), "Do you really want to remove syntax block 'Strings'?");
  EXPECT_EQ(dlg_.WorkingCopy().SyntaxBlocks.size(), 1u);
  EXPECT_EQ(dlg_.CurrentBlockId(), 0);
}

// The child comes before its parent in the vector. Together with the default root, index 1 after
// removal is "other", so both parent and child must have gone.
TEST(SchemeEditOps, RemovingABlockTakesSubBlocksListedBeforeIt) {
  TSyntaxScheme s;
  s.SyntaxBlocks.push_back(NamedBlock("child", 2, 1));
  s.SyntaxBlocks.push_back(NamedBlock("parent", 1, 0));
  s.SyntaxBlocks.push_back(NamedBlock("other", 3, 0));
  EXPECT_EQ(RemoveBlockTree(s, 1), 0);
  ASSERT_EQ(s.SyntaxBlocks.size(), 2u);
  EXPECT_EQ(s.SyntaxBlocks[1].Name, "other");
}

// The last argument true makes the dragged block a child of the target. false puts it at the
// target's place with the target's parent.
TEST(SchemeEditOps, DropsFollowTheTreeRules) {
  TSyntaxScheme s;
  s.SyntaxBlocks.push_back(NamedBlock("a", 1, 0));
  s.SyntaxBlocks.push_back(NamedBlock("b", 2, 1));
  s.SyntaxBlocks.push_back(NamedBlock("c", 3, 0));
  EXPECT_FALSE(DropBlock(s, 0, 1, true));   // the root never moves
  EXPECT_FALSE(DropBlock(s, 1, 2, true));   // not below itself
  EXPECT_FALSE(DropBlock(s, 3, 0, false));  // no plain drop onto the root
  // Dropping c into b changes only its parent; c already comes after b, so the order stays
  // Default, a, b, c.
  EXPECT_TRUE(DropBlock(s, 3, 2, true));
  EXPECT_EQ(s.FindBlock(3)->ParentID, 2);
  QStringList order;
  for (const TSyntaxBlock& b : s.SyntaxBlocks) order << b.Name;
  EXPECT_EQ(order, QStringList({"Default", "a", "b", "c"}));
  EXPECT_TRUE(DropBlock(s, 3, 1, false));  // to a's place, with a's parent
  order.clear();
  for (const TSyntaxBlock& b : s.SyntaxBlocks) order << b.Name;
  EXPECT_EQ(order, QStringList({"Default", "c", "a", "b"}));
  EXPECT_EQ(s.FindBlock(3)->ParentID, 0);
}

// into starts with one style. The copied root is named after the source scheme. The keyword style
// arrives under an ID other than its old 1. Only the three styles the block refers to are added;
// style 7 is not.
TEST(SchemeEditOps, CopiedBlockBringsItsStyles) {
  TSyntaxScheme from = Sample();
  TSyntaxScheme into;
  into.FontTable.push_back(TSchemeStyle{});
  const int id = CopyBlockFrom(into, from, 0, 0);
  const TSyntaxBlock* b = into.FindBlock(id);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Name, "Mini");  // "Default" takes the other scheme's name
  ASSERT_NE(into.FindStyle(b->KeywordSets[0].FontID), nullptr);
  EXPECT_TRUE(into.FindStyle(b->KeywordSets[0].FontID)->Font.Bold);
  EXPECT_NE(b->KeywordSets[0].FontID, 1);
  EXPECT_EQ(into.FontTable.size(), 4u);  // the one there and comment, keyword, text
}

// No file has been saved yet, so Save opens a chooser. It starts at the name set in SetUp and is
// in save mode. The "#" delimiter added first makes two single-line delimiters on disk.
TEST_F(SchemeEditor, FirstSaveAsksForTheSchemesFileThenSavesThere) {
  const QString file = dir_.filePath("mini.sch");
  WithPanel(Find<QPushButton>("SingleLineCommentsAdd"),
            [](QDialog& p) { SetText(p, "LeftE", "#"); });
  ask_.files.push_back(file);
  QTest::mouseClick(dlg_.SaveBtn, Qt::LeftButton);
  ASSERT_EQ(ask_.fileChoices.size(), 1u);
  EXPECT_EQ(ask_.fileChoices[0].start, file);
  EXPECT_TRUE(ask_.fileChoices[0].save);
  EXPECT_EQ(dlg_.SaveTarget(), file);
  TSyntaxScheme onDisk;
  onDisk.LoadFromFile(file);
  EXPECT_EQ(onDisk, dlg_.WorkingCopy());
  EXPECT_EQ(onDisk.SyntaxBlocks[0].SingleLineCommentDelimiters.size(), 2u);
  // Later saves go to the same file without asking.
  QTest::mouseClick(dlg_.SaveBtn, Qt::LeftButton);
  EXPECT_EQ(ask_.fileChoices.size(), 1u);
}

TEST_F(SchemeEditor, DamagedSchemeFileIsReportedAndTheWorkingCopyKept) {
  const QString bad = dir_.filePath("bad.sch");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A JSON array that is never closed, so reading the file fails.
  f.write("{\"Format\": \"vorlan-syntax-scheme\", \"Version\": 1, \"Blocks\": [");
  f.close();
  const TSyntaxScheme before = dlg_.WorkingCopy();
  // Load and Copy Block each consume one queued file name and show one message. So the messages
  // are cleared and a name is queued on each pass. The working copy stays as it was after either
  // failure.
  for (QPushButton* b : {dlg_.LoadBtn, dlg_.CopyBlockBtn}) {
    ask_.messages.clear();
    ask_.files.push_back(bad);
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_EQ(ask_.messages.size(), 1u);
    EXPECT_EQ(ask_.messages[0].caption, "Error");
    EXPECT_EQ(ask_.messages[0].text, SchemeReadErrorText(bad));
    EXPECT_EQ(dlg_.WorkingCopy(), before);
  }
  // A failed load leaves the save target as it was, still empty.
  EXPECT_TRUE(dlg_.SaveTarget().isEmpty());
}

// The option box is hidden for the first kind and shown for NumKind1, which is suffixes. Its text
// and the use box's text change with the kind; the & marks keyboard accelerators. An entry added
// while suffixes are chosen goes to NumSuffixes only.
TEST_F(SchemeEditor, SpecialNumbersFollowTheChosenKind) {
  QCheckBox* option = Find<QCheckBox>("NumOptionCB");
  EXPECT_TRUE(option->isHidden());  // prefixes have no option
  Find<QRadioButton>("NumKind1")->click();
  EXPECT_FALSE(option->isHidden());
  EXPECT_EQ(option->text(), "multiple suffixes allo&wed");
  QCheckBox* use = Find<QCheckBox>("NumUseKindCB");
  EXPECT_EQ(use->text(), "with suffix&es");
  use->click();
  option->click();
  WithPanel(Find<QPushButton>("NumKindListAdd"), [](QDialog& p) { SetText(p, "LeftE", "UL"); });
  EXPECT_TRUE(Root().UseSuffixedNumbers);
  EXPECT_TRUE(Root().UseMultipleNumSuffixes);
  ASSERT_EQ(Root().NumSuffixes.size(), 1u);
  EXPECT_EQ(Root().NumSuffixes[0].LeftDelimiter, "UL");
  EXPECT_TRUE(Root().NumPrefixes.empty());
  // NumKind2 takes pairs. The list shows the left and right delimiters separated by two spaces.
  Find<QRadioButton>("NumKind2")->click();
  WithPanel(Find<QPushButton>("NumKindListAdd"), [](QDialog& p) {
    SetText(p, "LeftE", "0x");
    SetText(p, "RightE", "h");
  });
  ASSERT_EQ(Root().NumPrefixesSuffixes.size(), 1u);
  EXPECT_EQ(Root().NumPrefixesSuffixes[0].RightDelimiter, "h");
  EXPECT_EQ(Find<QListWidget>("NumKindList")->item(0)->text(), "0x  h");
}

TEST_F(SchemeEditor, StylesAndKeywordFilesReachTheScheme) {
  // The style panel behind the text-style button writes into the style that FIText refers to.
  WithPanel(Find<QPushButton>("FITextBtn"), [](QDialog& p) {
    p.findChild<QCheckBox*>("BoldCB")->setChecked(true);
    p.findChild<QCheckBox*>("UseDefFontCB")->setChecked(false);
    SetText(p, "FontNameE", "");  // empty stands for "Courier New"
  });
  const TSchemeStyle* style = dlg_.WorkingCopy().FindStyle(Root().FIText);
  ASSERT_NE(style, nullptr);
  EXPECT_TRUE(style->Font.Bold);
  EXPECT_FALSE(style->UseDefFont);
  EXPECT_EQ(style->Font.Name, "Courier New");

  const QString words = dir_.filePath("words.txt");
  QFile f(words);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Items are split by commas, blanks, LF and CR LF, and empty items are skipped. The result is
  // sorted, the repeated "do" is kept once, and the set's old "if" and "else" are replaced.
  f.write("while, do\nfor do\r\n  case,,");
  f.close();
  ask_.files.push_back(words);
  QTest::mouseClick(Find<QPushButton>("KeywordsLoad"), Qt::LeftButton);
  EXPECT_EQ(Root().KeywordSets[0].Words(), QStringList({"case", "do", "for", "while"}));
  const QString saved = dir_.filePath("saved.txt");
  ask_.files.push_back(saved);
  QTest::mouseClick(Find<QPushButton>("KeywordsSave"), Qt::LeftButton);
  QFile back(saved);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  // Saving writes one word per line, each ended by LF.
  EXPECT_EQ(back.readAll(), "case\ndo\nfor\nwhile\n");
}

TEST_F(SchemeEditor, ClosingAfterApplyAsksToSave) {
  // Apply by itself leaves the changes unsaved on disk, so closing asks about saving.
  QTest::mouseClick(dlg_.ApplyBtn, Qt::LeftButton);
  ask_.answers.push_back(QMessageBox::Cancel);
  QTest::mouseClick(dlg_.CloseBtn, Qt::LeftButton);
  EXPECT_EQ(ask_.LastText(), "Do you want to save your changes?");
  // Cancel keeps the dialog open. No then closes it without saving, and the two questions make two
  // messages.
  EXPECT_TRUE(dlg_.isVisible());
  ask_.answers.push_back(QMessageBox::No);
  QTest::mouseClick(dlg_.CloseBtn, Qt::LeftButton);
  EXPECT_FALSE(dlg_.isVisible());
  EXPECT_EQ(ask_.messages.size(), 2u);
}

}  // namespace
}  // namespace vorlan

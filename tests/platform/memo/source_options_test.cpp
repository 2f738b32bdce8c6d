// Source options that change how keys act, driven through real views with key events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"

namespace vorlan {
namespace {

using Sci = QsciScintillaBase;
using Opt = TMemoSourceOption;

// Fixture with one source and one view. The view is made the source's active view, so commands
// called on the source, such as Paste and Copy, act on this view's selection.
class OptionsFixture : public ::testing::Test {
 protected:
  TMemoSource source;
  TDCMemo view;
  void SetUp() override {
    view.SetMemoSource(&source);
    source.SetActiveView(&view);
  }
  // With returns the option set with flag o turned on or off, and the whole set is written back to
  // the source.
  void SetOption(Opt o, bool on) { source.SetOptions(With(source.Options(), o, on)); }
  long Caret() { return view.SendScintilla(Sci::SCI_GETCURRENTPOS); }
  long CaretColumns() {  // virtual columns of the caret inside a tab
    // Reads the virtual space of the main selection's caret, meaning the columns it stands past
    // its byte position.
    return view.SendScintilla(Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE,
                              view.SendScintilla(Sci::SCI_GETMAINSELECTION));
  }
  void Select(long from, long to) { view.SendScintilla(Sci::SCI_SETSEL, from, to); }
  // keyClicks sends each character as a key event, so typing goes through the view's key handling,
  // unlike SetText.
  void Type(const char* text) { QTest::keyClicks(&view, QString::fromLatin1(text)); }
  void Press(Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(&view, key);
  }
};

// Cursor through tabs: steps of (caret position, virtual columns) for Right then Left.
struct TabCase {
  const char* label;
  bool cursorOnTabs;
  std::vector<std::pair<long, long>> rightSteps;
  std::vector<std::pair<long, long>> leftSteps;
};
// Lets gtest print the case label instead of a dump of the struct's bytes.
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.label; }

class CursorThroughTabs : public OptionsFixture, public ::testing::WithParamInterface<TabCase> {};

// Each step checks the byte position and the virtual columns after one key press.
TEST_P(CursorThroughTabs, LeftAndRightWalkTheTabColumns) {
  const TabCase& c = GetParam();
  // With the tab covering columns 0 to 3 and CursorOnTabs on, Right stays at position 0 for
  // columns 1, 2 and 3, then goes to 1 and 2. With the option off, it jumps straight to 1.
  source.SetTabStops("5,9");  // tab width 4
  SetOption(Opt::CursorOnTabs, c.cursorOnTabs);
  source.SetText("\tx\n");
  view.setCursorPosition(0, 0);
  for (const auto& [pos, cols] : c.rightSteps) {
    Press(Qt::Key_Right);
    EXPECT_EQ(Caret(), pos);
    EXPECT_EQ(CaretColumns(), cols);
  }
  for (const auto& [pos, cols] : c.leftSteps) {
    Press(Qt::Key_Left);
    EXPECT_EQ(Caret(), pos);
    EXPECT_EQ(CaretColumns(), cols);
  }
  EXPECT_EQ(source.Text(), "\tx\n");  // caret movement never changes the text
  // Moving the caret into a tab must not mark the source as modified.
  EXPECT_FALSE(source.Modified());
}

INSTANTIATE_TEST_SUITE_P(Tabs, CursorThroughTabs,
                         ::testing::Values(TabCase{"On",
                                                   true,
                                                   {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {2, 0}},
                                                   {{1, 0}, {0, 3}, {0, 2}, {0, 1}, {0, 0}}},
                                           TabCase{
                                               "Off", false, {{1, 0}, {2, 0}}, {{1, 0}, {0, 0}}}),
                         [](const auto& info) { return std::string(info.param.label); });

// The caret is drawn where it stands inside the tab: one space width further per column.
TEST_F(OptionsFixture, CaretIsDrawnInsideTheTab) {
  source.SetTabStops("5,9");
  SetOption(Opt::CursorOnTabs, true);
  source.SetText("\tx");
  view.resize(300, 100);
  // A caret period of 0 stops blinking, so every grab sees the caret. A width of 2 makes its
  // column easy to find.
  view.SendScintilla(Sci::SCI_SETCARETPERIOD, 0UL);  // no blinking
  view.SendScintilla(Sci::SCI_SETCARETWIDTH, 2UL);
  view.show();
  view.activateWindow();
  view.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  const int height = static_cast<int>(view.SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL));
  // Finds the leftmost pixel column in which at least three quarters of the first line's rows have
  // a gray value below 100. For a 16-pixel line that is 12 rows. The scan starts one pixel left of
  // the text so the caret at column 0 is included.
  auto caretX = [&] {  // the leftmost column that is dark over most of the first line
    view.viewport()->repaint();
    const QImage shot = view.viewport()->grab().toImage();
    const int textStart = static_cast<int>(view.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL));
    for (int x = textStart - 1; x < shot.width(); ++x) {
      int dark = 0;
      for (int y = 0; y < height; ++y) dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
      if (dark >= height * 3 / 4) return x;
    }
    return -1;
  };
  view.setCursorPosition(0, 0);
  const int atStart = caretX();
  ASSERT_GE(atStart, 0);
  Press(Qt::Key_Right, 2);
  const int space =
      static_cast<int>(view.SendScintilla(Sci::SCI_TEXTWIDTH, 0UL, static_cast<const char*>(" ")));
  // After two Right presses the caret stands at virtual column 2, so it should be drawn two space
  // widths to the right.
  EXPECT_EQ(caretX() - atStart, 2 * space);
}

// Typing at virtual column 2 inside the tab puts "y" before the tab and adds no padding spaces.
TEST_F(OptionsFixture, TypingInsideATabInsertsBeforeItWithoutSpaces) {
  source.SetTabStops("5,9");
  SetOption(Opt::CursorOnTabs, true);
  source.SetText("\tx");
  view.setCursorPosition(0, 0);
  Press(Qt::Key_Right, 2);
  Type("y");
  EXPECT_EQ(source.Text(), "y\tx");
}

// Group undo: one undo after typing a word (and after backspacing) removes how much?
struct UndoCase {
  const char* label;
  bool groupUndo;
  const char* afterOneUndo;
  const char* afterBackspacesAndUndo;
};
void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.label; }

class GroupUndo : public OptionsFixture, public ::testing::WithParamInterface<UndoCase> {};

// With GroupUndo on, typing "word" and then three backspaces on "abcd" are each undone in one
// step. With it off, one Undo restores one character: "wor", and "a" becomes "ab".
TEST_P(GroupUndo, TypedWordUndoesInOneOrManySteps) {
  const UndoCase& c = GetParam();
  SetOption(Opt::GroupUndo, c.groupUndo);
  source.SetText("");
  Type("word");
  source.Undo();
  EXPECT_EQ(source.Text(), c.afterOneUndo);

  source.SetText("abcd");
  view.setCursorPosition(0, 4);
  Press(Qt::Key_Backspace, 3);
  source.Undo();
  EXPECT_EQ(source.Text(), c.afterBackspacesAndUndo);
}

INSTANTIATE_TEST_SUITE_P(Undo, GroupUndo,
                         ::testing::Values(UndoCase{"On", true, "", "abcd"},
                                           UndoCase{"Off", false, "wor", "ab"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Persistent and overwrite blocks: select "bc" of "abcdef", move the caret to the end without
// Shift (or not), then type.
struct BlockCase {
  const char* label;
  bool persistent;
  bool overwrite;
  bool moveFirst;  // press End before typing
  const char* text;
  bool blockKept;
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.label; }

class Blocks : public OptionsFixture, public ::testing::WithParamInterface<BlockCase> {};

// Select(1, 3) selects "bc" and leaves the caret at 3, so inserting without overwrite gives
// "abcXdef". Pressing End removes a plain selection but keeps a persistent block. Typing over the
// block with OverwriteBlocks on replaces it and ends the block.
TEST_P(Blocks, TypingWithABlock) {
  const BlockCase& c = GetParam();
  SetOption(Opt::PersistentBlocks, c.persistent);
  SetOption(Opt::OverwriteBlocks, c.overwrite);
  source.SetText("abcdef");
  Select(1, 3);
  if (c.moveFirst) Press(Qt::Key_End);
  Type("X");
  EXPECT_EQ(source.Text(), c.text);
  EXPECT_EQ(view.HasPersistentBlock(), c.blockKept);
  // In every case the view has no normal selection left after typing.
  EXPECT_TRUE(view.SelectionEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Typing, Blocks,
    ::testing::Values(BlockCase{"OverwriteReplaces", false, true, false, "aXdef", false},
                      BlockCase{"NoOverwriteInsertsAtCaret", false, false, false, "abcXdef", false},
                      BlockCase{"MoveDropsTheBlock", false, true, true, "abcdefX", false},
                      BlockCase{"PersistentKeepsTheBlock", true, true, true, "abcdefX", true},
                      BlockCase{"PersistentOverwriteWithoutMove", true, true, false, "aXdef",
                                false}),
    [](const auto& info) { return std::string(info.param.label); });

// Inserting "__" before the block moves it from 1..3 to 3..5, so the block follows edits.
TEST_F(OptionsFixture, PersistentBlockFollowsEditsAndServesCopy) {
  SetOption(Opt::PersistentBlocks, true);
  source.SetText("abcdef");
  Select(1, 3);
  Press(Qt::Key_End);
  view.setCursorPosition(0, 0);
  Type("__");
  int from = 0, to = 0;
  ASSERT_TRUE(view.PersistentBlock(&from, &to));
  EXPECT_EQ(from, 3);
  EXPECT_EQ(to, 5);
  // The source counts the persistent block as its selection, so Copy puts "bc" on the clipboard.
  EXPECT_TRUE(source.HasSelection());
  EXPECT_EQ(source.SelectedText(), "bc");
  source.Copy();
  EXPECT_EQ(QApplication::clipboard()->text(), "bc");
  // Shift+arrow starts a new selection, which takes the block's place.
  view.setCursorPosition(0, 0);
  QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_FALSE(view.HasPersistentBlock());
  SetOption(Opt::PersistentBlocks, false);
  // Turning PersistentBlocks off also leaves no block.
  EXPECT_FALSE(view.HasPersistentBlock());
}

// Ctrl+V and the source's Paste command must treat a selection the same way in both overwrite
// modes.
TEST_F(OptionsFixture, PasteHonoursOverwriteBlocks) {
  for (const bool overwrite : {true, false}) {
    SCOPED_TRACE(overwrite);
    SetOption(Opt::OverwriteBlocks, overwrite);
    source.SetText("abcdef");
    QApplication::clipboard()->setText("P");
    Select(1, 3);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(source.Text(), overwrite ? "aPdef" : "abcPdef");
    source.SetText("abcdef");
    Select(1, 3);
    source.Paste();  // the command, not the key
    EXPECT_EQ(source.Text(), overwrite ? "aPdef" : "abcPdef");
  }
  // In the Epsilon mapping Ctrl+V pages down and Ctrl+Y pastes.
  view.SetKeyMapping("Epsilon");
  source.SetText("abcdef");
  Select(1, 3);
  QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(source.Text(), "abcdef");
  Select(1, 3);
  QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(source.Text(), "abcPdef");
}

// Optimal fill with auto-indent: the new line's indentation after Return on "      x"
// (six columns of spaces) or "\t  \tx" (tab width 4).
struct FillCase {
  const char* label;
  bool optimalFill;
  bool useTabs;
  const char* line;
  const char* indent;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.label; }

class OptimalFill : public OptionsFixture, public ::testing::WithParamInterface<FillCase> {};

// With tab width 4, OptimalFill rebuilds the same 6 columns as one tab plus 2 spaces, or as 6
// spaces when tabs are off. Without it, the previous line's whitespace is copied exactly.
TEST_P(OptimalFill, AutoIndentWritesTheIndentation) {
  const FillCase& c = GetParam();
  source.SetTabStops("5,9");
  SetOption(Opt::AutoIndent, true);
  SetOption(Opt::OptimalFill, c.optimalFill);
  SetOption(Opt::UseTabCharacter, c.useTabs);
  source.SetText(c.line);
  // SCI_DOCUMENTEND puts the caret after "x", so Return splits nothing off and the new line holds
  // only indentation.
  view.SendScintilla(Sci::SCI_DOCUMENTEND);
  Press(Qt::Key_Return);
  EXPECT_EQ(source.Line(1), c.indent);
  // One Undo removes both the line break and the indentation.
  source.Undo();
  EXPECT_EQ(source.Text(), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Indent, OptimalFill,
    ::testing::Values(FillCase{"OnWithTabs", true, true, "      x", "\t  "},
                      FillCase{"OnWithSpaces", true, false, "\t  x", "      "},
                      FillCase{"OffCopiesSpaces", false, true, "      x", "      "},
                      FillCase{"OffCopiesMixed", false, false, " \t x", " \t "}),
    [](const auto& info) { return std::string(info.param.label); });

// A block indent of 6 columns with tab width 4 gives "\t  " on each line. Select(0, 3) covers
// "a\nb", and the empty last line is not indented.
TEST_F(OptionsFixture, OptimalFillBlockIndentUsesTabsAndSpaces) {
  source.SetTabStops("5,9");
  source.SetBlockIndent(6);
  SetOption(Opt::OptimalFill, true);
  SetOption(Opt::UseTabCharacter, true);
  source.SetText("a\nb\n");
  Select(0, 3);
  Press(Qt::Key_Tab);
  EXPECT_EQ(source.Text(), "\t  a\n\t  b\n");
}

TEST_F(OptionsFixture, GutterLineIsDrawnInItsColour) {
  view.resize(300, 120);
  view.SetGutterWidth(20);
  view.SetGutterColor(Qt::white);
  view.SetGutterLineColor(QColor(0xff, 0x00, 0x00));
  source.SetText("text");
  // The gutter line is its own margin, 1 pixel wide.
  EXPECT_EQ(view.marginWidth(TDCMemo::kGutterLineMargin), 1);
  const QImage shot = view.viewport()->grab().toImage();
  // The line sits right after the line-number and bookmark margins, and the pixels on either side
  // of it must not be red.
  const int x =
      view.marginWidth(TDCMemo::kLineNumberMargin) + view.marginWidth(TDCMemo::kBookmarkMargin);
  EXPECT_EQ(QColor(shot.pixel(x, 5)), QColor(0xff, 0x00, 0x00));
  EXPECT_NE(QColor(shot.pixel(x - 1, 5)), QColor(0xff, 0x00, 0x00));
  EXPECT_NE(QColor(shot.pixel(x + 1, 5)), QColor(0xff, 0x00, 0x00));
  view.SetDrawGutter(false);
  EXPECT_EQ(view.marginWidth(TDCMemo::kGutterLineMargin), 0);
  // Hiding the gutter sets the line's margin to 0 but keeps its colour.
  EXPECT_EQ(view.GutterLineColor(), QColor(0xff, 0x00, 0x00));
}

// Options are kept on the source, so a second view types under the same GroupUndo setting, and one
// Undo removes only "b".
TEST_F(OptionsFixture, OptionsActInEveryViewOfTheSource) {
  TDCMemo second;
  second.SetMemoSource(&source);
  SetOption(Opt::GroupUndo, false);
  source.SetText("");
  QTest::keyClicks(&second, "ab");
  source.Undo();
  EXPECT_EQ(source.Text(), "a");
}

}  // namespace
}  // namespace vorlan

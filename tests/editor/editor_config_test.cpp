// Editor configurations applied to real views and read back.
#include "editor/editor_config.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>

#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"

namespace vorlan {
namespace {

// source is declared before view, so it is destroyed after the view that points at it.
class ConfigFixture : public ::testing::Test {
 protected:
  TMemoSource source;
  TDCMemo view;
  QTemporaryDir dir;
  void SetUp() override { view.SetMemoSource(&source); }
  // Writes a 16×16 image under the temporary folder and returns its path. A failed save is
  // reported, but the path is still returned.
  QString Picture(const char* name) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(QColor(0x80, 0x40, 0x20));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(img.save(path));
    return path;
  }
};

// Every field set to a value the defaults do not have.
EditorConfigRecord Distinct(const QString& editorPicture, const QString& gutterPicture) {
  // Colours use the 0x00BBGGRR layout, so 0x00f0fff0 reads back as QColor(0xf0, 0xff, 0xf0).
  EditorConfigRecord r;
  r.editorColor = 0x00f0fff0;
  r.editorGradBegin = 0x00102030;
  r.editorGradEnd = 0x80000005;  // system colour: window
  // Low byte 0xff means pure red, which the view's MarginColor shows.
  r.marginLineColor = 0x000000ff;
  r.gutterColor = 0x8000000f;  // system colour: button face
  r.gutterGradBegin = 0x00405060;
  r.gutterGradEnd = 0x00708090;
  // Middle byte 0xff means pure green, which becomes the gutter line colour.
  r.gutterLineColor = 0x0000ff00;
  r.lineSeparatorColor = 0x00ff0000;
  r.lineNumberFore = 0x80000008;  // system colour: window text
  r.lineNumberBack = 0x00a0b0c0;
  r.editorPictureOption = editorconfig::kPictureTile;
  r.gutterPictureOption = editorconfig::kPictureVerticalGradient;
  r.autoIndent = false;
  r.useTabCharacter = true;
  r.smartTab = false;
  r.backspaceUnindents = false;
  r.cursorThroughTabs = true;
  r.groupUndo = false;
  r.cursorBeyondEof = true;
  r.persistentBlocks = true;
  r.overwriteBlocks = false;
  r.findTextAtCursor = false;
  r.forceCutCopy = false;
  r.optimalFill = true;
  r.doubleClickLine = true;
  // With drawGutter off, the bookmark margin gets width 0 despite gutterWidth 45.
  r.drawGutter = false;
  // With drawMargin off, the edge mode is EdgeNone even though marginPosition is 65.
  r.drawMargin = false;
  r.drawLineNumbers = true;
  r.drawLineSeparator = true;
  r.wrappedLineSeparator = true;
  r.marginPosition = 65;
  r.gutterWidth = 45;
  r.keyMapping = "Brief";
  r.editorPicture = editorPicture;
  r.gutterPicture = gutterPicture;
  r.fontName = "DejaVu Sans Mono";
  r.fontSize = 13;
  // This becomes the view's indentationWidth of 3.
  r.blockIndent = 3;
  r.spacesInTab = 4;
  r.tabStops = "5,9";
  r.undoLimit = 500;
  return r;
}

TEST_F(ConfigFixture, EveryFieldReadsBackAsApplied) {
  const EditorConfigRecord record = Distinct(Picture("paper.bmp"), Picture("gutter.bmp"));
  ApplyEditorConfig(record, view);
  // The round trip holds only if every field survives both ApplyEditorConfig and
  // EditorConfigFromView, as compared by the record's ==.
  EXPECT_EQ(EditorConfigFromView(view), record);
  // Applying the defaults over it reads back as the defaults.
  ApplyEditorConfig(DefaultFileEditorConfig(), view);
  EXPECT_EQ(EditorConfigFromView(view), DefaultFileEditorConfig());
}

TEST_F(ConfigFixture, FieldsReachTheViewAndTheSource) {
  // "vorlan" names a built-in picture. The gutter picture names a file that is never created.
  const EditorConfigRecord record = Distinct("vorlan", dir.filePath("missing.bmp"));
  ApplyEditorConfig(record, view);
  EXPECT_EQ(view.MemoColor(), QColor(0xf0, 0xff, 0xf0));
  EXPECT_EQ(view.MarginColor(), QColor(0xff, 0, 0));
  EXPECT_EQ(view.GutterLineColor(), QColor(0, 0xff, 0));
  // 0x8000000f is a system value, so it resolves through the application palette, not as an RGB
  // triple.
  EXPECT_EQ(view.GutterColor(), QGuiApplication::palette().color(QPalette::Button));
  EXPECT_EQ(view.BackgroundOption(), TBackgroundOption::Tile);
  EXPECT_EQ(view.GutterBackgroundOption(), TBackgroundOption::VerticalGradient);
  EXPECT_FALSE(view.BackgroundPicture().isNull());  // built-in picture
  EXPECT_TRUE(view.GutterPicture().isNull());       // missing file: none, name kept
  EXPECT_EQ(EditorConfigFromView(view).gutterPicture, record.gutterPicture);
  EXPECT_EQ(view.KeyMapping(), "Brief");
  EXPECT_EQ(view.MemoFont().family(), "DejaVu Sans Mono");
  EXPECT_EQ(view.MemoFont().pointSize(), 13);
  EXPECT_EQ(view.marginWidth(TDCMemo::kBookmarkMargin), 0);
  // Line numbers are on in the record, so their margin gets a positive width.
  EXPECT_GT(view.marginWidth(TDCMemo::kLineNumberMargin), 0);
  EXPECT_EQ(view.edgeMode(), QsciScintilla::EdgeNone);
  EXPECT_TRUE(view.DoubleClickLine());
  EXPECT_TRUE(view.DrawLineSeparators());
  EXPECT_EQ(view.tabWidth(), 4);
  EXPECT_EQ(view.indentationWidth(), 3);
  EXPECT_TRUE(view.indentationsUseTabs());
  // These options are kept on the source, not the view.
  const TMemoSourceOptions o = source.Options();
  EXPECT_TRUE(Has(o, TMemoSourceOption::SelectFoundText));
  EXPECT_TRUE(Has(o, TMemoSourceOption::CursorOnTabs));
  EXPECT_TRUE(Has(o, TMemoSourceOption::PersistentBlocks));
  // The record's groupUndo = false clears this flag.
  EXPECT_FALSE(Has(o, TMemoSourceOption::GroupUndo));
  // The undo limit lives only on the source.
  EXPECT_EQ(source.UndoLimit(), 500);
  EXPECT_EQ(source.SpacesInTab(), 4);
}

// Plain values hold red in the low byte and blue in the third byte. Values with the high bit
// 0x80000000 set pick a palette role by their low part: 5 Base, 8 Text, 0x0f Button, 0x0d
// Highlight and 0x18 ToolTipBase.
TEST(WindowsColors, PlainAndSystemValues) {
  EXPECT_EQ(ColorFromWindowsValue(0x000000ff), QColor(0xff, 0, 0));
  EXPECT_EQ(ColorFromWindowsValue(0x00563412), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(WindowsValueFromColor(QColor(0x12, 0x34, 0x56)), 0x00563412u);
  const QPalette pal = QGuiApplication::palette();
  EXPECT_EQ(ColorFromWindowsValue(0x80000005), pal.color(QPalette::Base));
  EXPECT_EQ(ColorFromWindowsValue(0x80000008), pal.color(QPalette::Text));
  EXPECT_EQ(ColorFromWindowsValue(0x8000000f), pal.color(QPalette::Button));
  EXPECT_EQ(ColorFromWindowsValue(0x8000000d), pal.color(QPalette::Highlight));
  EXPECT_EQ(ColorFromWindowsValue(0x80000018), pal.color(QPalette::ToolTipBase));
}

// One built-in configuration: its printed label, its factory function, and the background option
// it is expected to give.
struct DefaultCase {
  const char* label;
  EditorConfigRecord (*make)();
  TBackgroundOption picture;
};
// gtest prints the label in failure messages instead of the struct's raw bytes.
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.label; }

class Defaults : public ConfigFixture, public ::testing::WithParamInterface<DefaultCase> {};

// Both built-ins should give the same look everywhere except the background picture.
TEST_P(Defaults, FreshViewGetsTheBuiltInLook) {
  const EditorConfigRecord record = GetParam().make();
  ApplyEditorConfig(record, view);
  EXPECT_EQ(view.MemoFont().family(), "Courier New");
  EXPECT_TRUE(view.DrawGutter());
  EXPECT_GT(view.marginWidth(TDCMemo::kBookmarkMargin), 0);
  EXPECT_EQ(view.edgeMode(), QsciScintilla::EdgeLine);
  EXPECT_EQ(view.edgeColumn(), 80);
  EXPECT_FALSE(view.DrawLineNumbers());
  EXPECT_EQ(view.tabWidth(), 8);  // "9,17"
  EXPECT_EQ(source.BlockIndent(), 1);
  EXPECT_EQ(source.SpacesInTab(), 8);
  EXPECT_EQ(view.KeyMapping(), "Default");
  EXPECT_EQ(view.MemoColor(), QGuiApplication::palette().color(QPalette::Base));
  using O = TMemoSourceOption;
  // The options must equal exactly these eight flags, so any extra flag set by the defaults fails
  // the comparison.
  TMemoSourceOptions expected = 0;
  for (O o : {O::BackspaceUnindents, O::GroupUndo, O::ForceCutCopy, O::AutoIndent, O::SmartTab,
              O::FindTextAtCursor, O::OverwriteBlocks, O::SelectFoundText}) {
    expected = With(expected, o, true);
  }
  EXPECT_EQ(source.Options(), expected);
  EXPECT_EQ(view.BackgroundOption(), GetParam().picture);
  // The Topic default stretches a picture. The File default has no picture, so its background
  // image is null.
  EXPECT_EQ(view.BackgroundPicture().isNull(), GetParam().picture == TBackgroundOption::None);
  // The view must reproduce the default record field for field.
  EXPECT_EQ(EditorConfigFromView(view), record);
}

// The lambda makes the test names end in the label, such as Topic or File, instead of an index.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, Defaults,
    ::testing::Values(DefaultCase{"Topic", DefaultTopicEditorConfig, TBackgroundOption::Stretch},
                      DefaultCase{"File", DefaultFileEditorConfig, TBackgroundOption::None}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ConfigFixture, ViewWithoutSourceTakesTheViewFields) {
  // This view never gets SetMemoSource, so fields kept on a source have nowhere to go.
  TDCMemo lone;
  const EditorConfigRecord record = Distinct("", "");
  ApplyEditorConfig(record, lone);
  const EditorConfigRecord back = EditorConfigFromView(lone);
  EXPECT_EQ(back.marginPosition, 65);
  EXPECT_EQ(back.keyMapping, "Brief");
  EXPECT_EQ(back.undoLimit, 0);  // no source to hold it
}

}  // namespace
}  // namespace vorlan

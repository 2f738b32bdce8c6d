/*
 * Translates between a stored EditorConfigRecord and a TDCMemo view with its TMemoSource, and
 * supplies the built-in records. Two tables, one of the record's boolean switches and one of its
 * colour fields, drive both directions, so ApplyEditorConfig and EditorConfigFromView handle those
 * fields the same way. Record colours are 32-bit Windows values decoded by ColorFromWindowsValue.
 * Apply also saves each raw value as a Qt property on the view, so the reverse reading can return
 * a system colour value rather than the palette colour it resolved to. Source settings are touched
 * only when the view has a source.
 */
#include "editor/editor_config.h"

#include <QGuiApplication>
#include <QPalette>
#include <QVariant>
#include <utility>

#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"

namespace vorlan {

namespace {

// High bit marking a value as a system colour; ColorFromWindowsValue then passes the low byte to
// SystemColor as the index.
constexpr uint32_t kSystemColorFlag = 0x80000000u;

// Windows system colour values used by the built-in configurations.
constexpr uint32_t kClWindow = kSystemColorFlag | 5;
constexpr uint32_t kClBtnFace = kSystemColorFlag | 15;

// Maps a system colour index to a role of the application palette as it is at call time, so the
// result follows palette changes. Indices with no case, such as 25 or any above 30, fall back to
// Base, the same role as index 5.
QColor SystemColor(uint32_t index) {
  const QPalette pal = QGuiApplication::palette();
  switch (index) {
    case 0:  // scroll bar
      return pal.color(QPalette::Mid);
    case 1:   // desktop
    case 12:  // application workspace
      return pal.color(QPalette::Dark);
    case 2:   // active caption
    case 13:  // highlight
    case 27:  // gradient active caption
    case 29:  // menu highlight
      return pal.color(QPalette::Highlight);
    case 3:   // inactive caption
    case 28:  // gradient inactive caption
      return pal.color(QPalette::Inactive, QPalette::Highlight);
    case 4:   // menu
    case 10:  // active border
    case 11:  // inactive border
    case 30:  // menu bar
      return pal.color(QPalette::Window);
    case 5:  // window
      return pal.color(QPalette::Base);
    case 6:   // window frame
    case 21:  // 3D dark shadow
      return pal.color(QPalette::Shadow);
    case 7:  // menu text
      return pal.color(QPalette::WindowText);
    case 8:  // window text
      return pal.color(QPalette::Text);
    case 9:   // caption text
    case 14:  // highlighted text
      return pal.color(QPalette::HighlightedText);
    case 15:  // button face
      return pal.color(QPalette::Button);
    case 16:  // button shadow
      return pal.color(QPalette::Dark);
    case 17:  // grey text
      return pal.color(QPalette::Disabled, QPalette::Text);
    case 18:  // button text
      return pal.color(QPalette::ButtonText);
    case 19:  // inactive caption text
      return pal.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20:  // button highlight
      return pal.color(QPalette::Light);
    case 22:  // 3D light
      return pal.color(QPalette::Midlight);
    case 23:  // tooltip text
      return pal.color(QPalette::ToolTipText);
    case 24:  // tooltip background
      return pal.color(QPalette::ToolTipBase);
    case 26:  // hot-tracked item
      return pal.color(QPalette::Link);
    default:
      return pal.color(QPalette::Base);
  }
}

// Any value not matched, kPictureNone included, gives None, so an unknown stored value shows no
// picture.
TBackgroundOption BackgroundOptionFromRecord(int32_t value) {
  switch (value) {
    case editorconfig::kPictureCenter:
      return TBackgroundOption::Center;
    case editorconfig::kPictureStretch:
      return TBackgroundOption::Stretch;
    case editorconfig::kPictureTile:
      return TBackgroundOption::Tile;
    case editorconfig::kPictureHorizontalGradient:
      return TBackgroundOption::HorizontalGradient;
    case editorconfig::kPictureVerticalGradient:
      return TBackgroundOption::VerticalGradient;
    default:
      return TBackgroundOption::None;
  }
}

int32_t RecordFromBackgroundOption(TBackgroundOption option) {
  switch (option) {
    case TBackgroundOption::None:
      return editorconfig::kPictureNone;
    case TBackgroundOption::Center:
      return editorconfig::kPictureCenter;
    case TBackgroundOption::Stretch:
      return editorconfig::kPictureStretch;
    case TBackgroundOption::Tile:
      return editorconfig::kPictureTile;
    case TBackgroundOption::HorizontalGradient:
      return editorconfig::kPictureHorizontalGradient;
    case TBackgroundOption::VerticalGradient:
      return editorconfig::kPictureVerticalGradient;
  }
  // Reached only for a value outside the enumerators; it maps to kPictureNone, like None.
  return editorconfig::kPictureNone;
}

// The record's switches and the source options they stand for.
using SwitchField = bool EditorConfigRecord::*;
// Both ApplyEditorConfig and EditorConfigFromView read this table, so a pair added here is written
// to and read from the source's option set with no further code.
const std::pair<SwitchField, TMemoSourceOption> kSwitches[] = {
    {&EditorConfigRecord::autoIndent, TMemoSourceOption::AutoIndent},
    {&EditorConfigRecord::useTabCharacter, TMemoSourceOption::UseTabCharacter},
    {&EditorConfigRecord::smartTab, TMemoSourceOption::SmartTab},
    {&EditorConfigRecord::backspaceUnindents, TMemoSourceOption::BackspaceUnindents},
    {&EditorConfigRecord::cursorThroughTabs, TMemoSourceOption::CursorOnTabs},
    {&EditorConfigRecord::groupUndo, TMemoSourceOption::GroupUndo},
    {&EditorConfigRecord::cursorBeyondEof, TMemoSourceOption::BeyondFileEnd},
    {&EditorConfigRecord::persistentBlocks, TMemoSourceOption::PersistentBlocks},
    {&EditorConfigRecord::overwriteBlocks, TMemoSourceOption::OverwriteBlocks},
    {&EditorConfigRecord::findTextAtCursor, TMemoSourceOption::FindTextAtCursor},
    {&EditorConfigRecord::forceCutCopy, TMemoSourceOption::ForceCutCopy},
    {&EditorConfigRecord::optimalFill, TMemoSourceOption::OptimalFill},
};

// The colour fields, with the property under which the view keeps the value it was given (so a
// system colour reads back as itself) and how the view's current colour is read.
struct ColorField {
  uint32_t EditorConfigRecord::*field;
  const char* property;
  QColor (*current)(const TDCMemo&);
};
// Each entry's property name must differ from the others, because EditorConfigFromView looks up
// the saved value by that name.
const ColorField kColors[] = {
    {&EditorConfigRecord::editorColor, "vorlanEditorColor",
     [](const TDCMemo& v) { return v.MemoColor(); }},
    {&EditorConfigRecord::editorGradBegin, "vorlanEditorGradBegin",
     [](const TDCMemo& v) { return v.BackgroundGradientBegin(); }},
    {&EditorConfigRecord::editorGradEnd, "vorlanEditorGradEnd",
     [](const TDCMemo& v) { return v.BackgroundGradientEnd(); }},
    {&EditorConfigRecord::marginLineColor, "vorlanMarginLineColor",
     [](const TDCMemo& v) { return v.MarginColor(); }},
    {&EditorConfigRecord::gutterColor, "vorlanGutterColor",
     [](const TDCMemo& v) { return v.GutterColor(); }},
    {&EditorConfigRecord::gutterGradBegin, "vorlanGutterGradBegin",
     [](const TDCMemo& v) { return v.GutterGradientBegin(); }},
    {&EditorConfigRecord::gutterGradEnd, "vorlanGutterGradEnd",
     [](const TDCMemo& v) { return v.GutterGradientEnd(); }},
    {&EditorConfigRecord::gutterLineColor, "vorlanGutterLineColor",
     [](const TDCMemo& v) { return v.GutterLineColor(); }},
    {&EditorConfigRecord::lineSeparatorColor, "vorlanLineSeparatorColor",
     [](const TDCMemo& v) { return v.LineSeparatorColor(); }},
    {&EditorConfigRecord::lineNumberFore, "vorlanLineNumberFore",
     [](const TDCMemo& v) { return v.LineNumberForeColor(); }},
    {&EditorConfigRecord::lineNumberBack, "vorlanLineNumberBack",
     [](const TDCMemo& v) { return v.LineNumberBackColor(); }},
};

// Prefers the point size. For a pixel-sized font it converts at 96 dpi, and the +48 rounds to
// nearest: 13 pixels gives (936 + 48) / 96 = 10. Returns 0 when neither size is set.
int PointSizeOf(const QFont& font) {
  if (font.pointSize() > 0) return font.pointSize();
  if (font.pixelSize() > 0) return (font.pixelSize() * 72 + 48) / 96;
  return 0;
}

}  // namespace

QColor ColorFromWindowsValue(uint32_t value) {
  // Only the low byte becomes the index, so bits 8 to 30 of a system value are ignored.
  if (value & kSystemColorFlag) return SystemColor(value & 0xffu);
  // Plain values hold red in the low byte, then green, then blue: 0x00ff8040 gives red 0x40, green
  // 0x80 and blue 0xff. The top byte is dropped.
  return QColor(static_cast<int>(value & 0xffu), static_cast<int>((value >> 8) & 0xffu),
                static_cast<int>((value >> 16) & 0xffu));
}

// toRgb comes first so that colours of other specs, such as HSV, still give RGB components. Alpha
// is dropped and the high bit is never set.
uint32_t WindowsValueFromColor(const QColor& color) {
  const QColor c = color.toRgb();
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

void ApplyEditorConfig(const EditorConfigRecord& r, TDCMemo& view) {
  // Saves each raw record value, system flag included, before the colours are applied;
  // EditorConfigFromView later compares it against the view's colour.
  for (const ColorField& c : kColors) view.setProperty(c.property, QVariant(r.*c.field));
  auto color = [](uint32_t value) { return ColorFromWindowsValue(value); };

  // Colours, background and gutter.
  view.SetMemoColor(color(r.editorColor));
  view.SetBackgroundOption(BackgroundOptionFromRecord(r.editorPictureOption));
  view.SetBackgroundGradient(color(r.editorGradBegin), color(r.editorGradEnd));
  view.SetMarginColor(color(r.marginLineColor));
  view.SetGutterColor(color(r.gutterColor));
  // The gutter gets its option and gradient here with an empty image; the picture itself is loaded
  // by name at the end.
  view.SetGutterBackground(BackgroundOptionFromRecord(r.gutterPictureOption),
                           color(r.gutterGradBegin), color(r.gutterGradEnd), QImage());
  view.SetGutterLineColor(color(r.gutterLineColor));
  view.SetLineSeparators(r.drawLineSeparator, r.wrappedLineSeparator, color(r.lineSeparatorColor));
  view.SetLineNumberColors(color(r.lineNumberFore), color(r.lineNumberBack));

  // Source options and indentation.
  if (TMemoSource* source = view.MemoSource()) {
    // SelectFoundText is always set and no record field controls it. Each switch in kSwitches is
    // then folded in by With, according to the record's flag.
    TMemoSourceOptions options = static_cast<unsigned>(TMemoSourceOption::SelectFoundText);
    for (const auto& [field, option] : kSwitches) options = With(options, option, r.*field);
    source->SetOptions(options);
    source->SetBlockIndent(r.blockIndent);
    source->SetSpacesInTab(r.spacesInTab);
    source->SetTabStops(r.tabStops);
    source->SetUndoLimit(r.undoLimit);
  }

  // View options.
  view.SetDoubleClickLine(r.doubleClickLine);
  view.SetDrawGutter(r.drawGutter);
  view.SetDrawMargin(r.drawMargin);
  view.SetDrawLineNumbers(r.drawLineNumbers);
  view.SetMarginPosition(r.marginPosition);
  view.SetGutterWidth(r.gutterWidth);

  // Key mapping and font.
  view.SetKeyMapping(r.keyMapping);
  // Starts from the view's current font, so an empty name keeps its family and a size of zero or
  // less keeps its size.
  QFont font = view.MemoFont();
  if (!r.fontName.isEmpty()) font.setFamily(r.fontName);
  if (r.fontSize > 0) font.setPointSize(r.fontSize);
  view.SetMemoFont(font);

  // Pictures last: a missing file leaves none, the name stays.
  view.LoadBackgroundPicture(r.editorPicture);
  view.LoadGutterPicture(r.gutterPicture);
  // Repaints once, after every change has been made.
  view.viewport()->update();
}

EditorConfigRecord EditorConfigFromView(const TDCMemo& view) {
  EditorConfigRecord r;
  for (const ColorField& c : kColors) {
    const QColor now = c.current(view);
    const QVariant given = view.property(c.property);
    // A view never given a record has no property. The 0 is then never used, because the isValid
    // check below fails.
    const uint32_t value = given.isValid() ? given.value<uint32_t>() : 0;
    // Keeps the saved value only while it still maps to what the view shows: kClWindow applied and
    // unchanged reads back as kClWindow. If the colour was set some other way since, or the
    // palette's Base has changed, the plain RGB value of the current colour is stored instead.
    r.*c.field =
        given.isValid() && ColorFromWindowsValue(value) == now ? value : WindowsValueFromColor(now);
  }
  r.editorPictureOption = RecordFromBackgroundOption(view.BackgroundOption());
  r.gutterPictureOption = RecordFromBackgroundOption(view.GutterBackgroundOption());
  if (const TMemoSource* source = view.MemoSource()) {
    // When the view has no source, the source fields keep the record's defaults.
    for (const auto& [field, option] : kSwitches) r.*field = Has(source->Options(), option);
    r.blockIndent = source->BlockIndent();
    r.spacesInTab = source->SpacesInTab();
    r.tabStops = source->TabStops();
    r.undoLimit = source->UndoLimit();
  }
  r.doubleClickLine = view.DoubleClickLine();
  r.drawGutter = view.DrawGutter();
  r.drawMargin = view.DrawMargin();
  r.drawLineNumbers = view.DrawLineNumbers();
  r.drawLineSeparator = view.DrawLineSeparators();
  r.wrappedLineSeparator = view.WrappedLineSeparators();
  r.marginPosition = view.MarginPosition();
  r.gutterWidth = view.GutterWidth();
  r.keyMapping = view.KeyMapping();
  r.editorPicture = view.BackgroundPictureName();
  r.gutterPicture = view.GutterPictureName();
  r.fontName = view.MemoFont().family();
  // Goes through PointSizeOf so that a pixel-sized font still yields a point size.
  r.fontSize = PointSizeOf(view.MemoFont());
  return r;
}

// Switches not set here keep the record's own defaults. The editor colour and the line-number
// background are system values, so they follow the palette and read back as system values.
EditorConfigRecord DefaultFileEditorConfig() {
  EditorConfigRecord r;
  r.editorColor = kClWindow;
  r.editorGradBegin = 0x00ffffff;
  r.editorGradEnd = 0x00fff0e8;
  r.marginLineColor = 0x00c0c0c0;
  r.gutterColor = kClBtnFace;
  r.gutterGradBegin = 0x00ffffff;
  r.gutterGradEnd = 0x00c0c0c0;
  r.gutterLineColor = 0x00808080;
  r.lineSeparatorColor = 0x00c0c0c0;
  r.lineNumberFore = 0x00808080;
  r.lineNumberBack = kClBtnFace;
  r.editorPictureOption = editorconfig::kPictureNone;
  r.gutterPictureOption = editorconfig::kPictureNone;
  r.autoIndent = true;
  r.smartTab = true;
  r.backspaceUnindents = true;
  r.groupUndo = true;
  r.overwriteBlocks = true;
  r.findTextAtCursor = true;
  r.forceCutCopy = true;
  r.drawGutter = true;
  r.drawMargin = true;
  r.marginPosition = 80;
  r.gutterWidth = 30;
  r.keyMapping = "Default";
  r.fontName = "Courier New";
  r.fontSize = 10;  // 13 pixels on a 96 dpi screen
  r.blockIndent = 1;
  r.spacesInTab = 8;
  r.tabStops = "9,17";
  r.undoLimit = 32767;
  return r;
}

// Differs from the file editor only in its named background picture, shown stretched.
EditorConfigRecord DefaultTopicEditorConfig() {
  EditorConfigRecord r = DefaultFileEditorConfig();
  r.editorPictureOption = editorconfig::kPictureStretch;
  r.editorPicture = "VORLAN";
  return r;
}

}  // namespace vorlan

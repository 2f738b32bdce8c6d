#pragma once

// The editor configuration record: 728 bytes, little-endian, stored as a binary registry value
// per configuration (docs/file-format.md). Colours are 32-bit Windows colour values
// (system colours have the high bit set); booleans are one byte, 0 or 1; reserved bytes are zero.

#include <QString>
#include <array>
#include <cstdint>

namespace vorlan {

namespace editorconfig {

inline constexpr int kSize = 728;

// Offsets of the fields.
inline constexpr int kEditorColor = 0;
inline constexpr int kEditorGradBegin = 4;
inline constexpr int kEditorGradEnd = 8;
inline constexpr int kMarginLineColor = 12;
inline constexpr int kGutterColor = 16;
inline constexpr int kGutterGradBegin = 20;
inline constexpr int kGutterGradEnd = 24;
inline constexpr int kGutterLineColor = 28;
inline constexpr int kLineSeparatorColor = 32;
inline constexpr int kLineNumberFore = 36;
inline constexpr int kLineNumberBack = 40;
inline constexpr int kEditorPictureOption = 44;
inline constexpr int kGutterPictureOption = 48;
inline constexpr int kAutoIndent = 52;  // the 18 one-byte switches follow each other up to 69
inline constexpr int kUseTabCharacter = 53;
inline constexpr int kSmartTab = 54;
inline constexpr int kBackspaceUnindents = 55;
inline constexpr int kCursorThroughTabs = 56;
inline constexpr int kGroupUndo = 57;
inline constexpr int kCursorBeyondEof = 58;
inline constexpr int kPersistentBlocks = 59;
inline constexpr int kOverwriteBlocks = 60;
inline constexpr int kFindTextAtCursor = 61;
inline constexpr int kForceCutCopy = 62;
inline constexpr int kOptimalFill = 63;
inline constexpr int kDoubleClickLine = 64;
inline constexpr int kDrawGutter = 65;
inline constexpr int kDrawMargin = 66;
inline constexpr int kDrawLineNumbers = 67;
inline constexpr int kDrawLineSeparator = 68;
inline constexpr int kWrappedLineSeparator = 69;
inline constexpr int kReserved1 = 70;  // 2 bytes
inline constexpr int kMarginPosition = 72;
inline constexpr int kGutterWidth = 76;
inline constexpr int kKeyMapping = 80;  // length byte + 30 bytes
inline constexpr int kKeyMappingSize = 31;
inline constexpr int kEditorPicture = 111;  // zero-terminated, 258 bytes
inline constexpr int kPictureSize = 258;
inline constexpr int kGutterPicture = 369;  // zero-terminated, 258 bytes
inline constexpr int kFontName = 627;       // length byte + 50 bytes
inline constexpr int kFontNameSize = 51;
inline constexpr int kReserved2 = 678;  // 2 bytes
inline constexpr int kFontSize = 680;
inline constexpr int kBlockIndent = 684;
inline constexpr int kSpacesInTab = 688;
inline constexpr int kTabStops = 692;  // length byte + 30 bytes
inline constexpr int kTabStopsSize = 31;
inline constexpr int kReserved3 = 723;  // 1 byte
inline constexpr int kUndoLimit = 724;

// Picture options (both pictures), in the order of the dialog's list.
enum PictureOption : int32_t {
  kPictureNone = 0,
  kPictureCenter = 1,
  kPictureStretch = 2,
  kPictureTile = 3,
  kPictureHorizontalGradient = 4,
  kPictureVerticalGradient = 5,
};

}  // namespace editorconfig

/// All settings of one editor configuration. Text fields hold at most their field's size in
/// UTF-8 bytes (key mapping and tab stops 30, font name 50, picture names 257); longer text is
/// cut at a character boundary when encoded.
struct EditorConfigRecord {
  uint32_t editorColor = 0;
  uint32_t editorGradBegin = 0;
  uint32_t editorGradEnd = 0;
  uint32_t marginLineColor = 0;
  uint32_t gutterColor = 0;
  uint32_t gutterGradBegin = 0;
  uint32_t gutterGradEnd = 0;
  uint32_t gutterLineColor = 0;
  uint32_t lineSeparatorColor = 0;
  uint32_t lineNumberFore = 0;
  uint32_t lineNumberBack = 0;
  int32_t editorPictureOption = 0;
  int32_t gutterPictureOption = 0;
  bool autoIndent = false;
  bool useTabCharacter = false;
  bool smartTab = false;
  bool backspaceUnindents = false;
  bool cursorThroughTabs = false;
  bool groupUndo = false;
  bool cursorBeyondEof = false;
  bool persistentBlocks = false;
  bool overwriteBlocks = false;
  bool findTextAtCursor = false;
  bool forceCutCopy = false;
  bool optimalFill = false;
  bool doubleClickLine = false;
  bool drawGutter = false;
  bool drawMargin = false;
  bool drawLineNumbers = false;
  bool drawLineSeparator = false;
  bool wrappedLineSeparator = false;
  int32_t marginPosition = 0;
  int32_t gutterWidth = 0;
  QString keyMapping;
  QString editorPicture;
  QString gutterPicture;
  QString fontName;
  int32_t fontSize = 0;
  int32_t blockIndent = 0;
  int32_t spacesInTab = 0;
  QString tabStops;
  int32_t undoLimit = 0;

  friend bool operator==(const EditorConfigRecord&, const EditorConfigRecord&) = default;
};

using EditorConfigBytes = std::array<uint8_t, editorconfig::kSize>;

EditorConfigBytes EncodeEditorConfig(const EditorConfigRecord& record);
/// Any byte other than 0 in a switch reads as true; reserved bytes are ignored.
EditorConfigRecord DecodeEditorConfig(const EditorConfigBytes& bytes);

}  // namespace vorlan

/*
 * Converts an editor configuration between its record and the fixed 728-byte little-endian layout.
 * Fields pairs each offset with a pointer to member, grouped by how the value is stored.
 * EncodeEditorConfig and DecodeEditorConfig walk the same tables in the same order, so a field
 * added to a table is handled in both directions at once.
 */
#include "settings/editor_config_record.h"

#include <utility>

#include "platform/files/little_endian.h"
#include "settings/record_text.h"

namespace vorlan {

namespace {

using namespace editorconfig;

// The record's fixed-size fields in one table, shared by both directions.
struct Fields {
  // Colours take four unsigned bytes each, filling offsets 0 to 43.
  static constexpr std::pair<int, uint32_t EditorConfigRecord::*> kColors[] = {
      {kEditorColor, &EditorConfigRecord::editorColor},
      {kEditorGradBegin, &EditorConfigRecord::editorGradBegin},
      {kEditorGradEnd, &EditorConfigRecord::editorGradEnd},
      {kMarginLineColor, &EditorConfigRecord::marginLineColor},
      {kGutterColor, &EditorConfigRecord::gutterColor},
      {kGutterGradBegin, &EditorConfigRecord::gutterGradBegin},
      {kGutterGradEnd, &EditorConfigRecord::gutterGradEnd},
      {kGutterLineColor, &EditorConfigRecord::gutterLineColor},
      {kLineSeparatorColor, &EditorConfigRecord::lineSeparatorColor},
      {kLineNumberFore, &EditorConfigRecord::lineNumberFore},
      {kLineNumberBack, &EditorConfigRecord::lineNumberBack},
  };
  // Signed four-byte values. The last, undoLimit at 724, ends exactly at byte 728, the record's
  // size.
  static constexpr std::pair<int, int32_t EditorConfigRecord::*> kIntegers[] = {
      {kEditorPictureOption, &EditorConfigRecord::editorPictureOption},
      {kGutterPictureOption, &EditorConfigRecord::gutterPictureOption},
      {kMarginPosition, &EditorConfigRecord::marginPosition},
      {kGutterWidth, &EditorConfigRecord::gutterWidth},
      {kFontSize, &EditorConfigRecord::fontSize},
      {kBlockIndent, &EditorConfigRecord::blockIndent},
      {kSpacesInTab, &EditorConfigRecord::spacesInTab},
      {kUndoLimit, &EditorConfigRecord::undoLimit},
  };
  // One byte per switch, at offsets 52 to 69.
  static constexpr std::pair<int, bool EditorConfigRecord::*> kSwitches[] = {
      {kAutoIndent, &EditorConfigRecord::autoIndent},
      {kUseTabCharacter, &EditorConfigRecord::useTabCharacter},
      {kSmartTab, &EditorConfigRecord::smartTab},
      {kBackspaceUnindents, &EditorConfigRecord::backspaceUnindents},
      {kCursorThroughTabs, &EditorConfigRecord::cursorThroughTabs},
      {kGroupUndo, &EditorConfigRecord::groupUndo},
      {kCursorBeyondEof, &EditorConfigRecord::cursorBeyondEof},
      {kPersistentBlocks, &EditorConfigRecord::persistentBlocks},
      {kOverwriteBlocks, &EditorConfigRecord::overwriteBlocks},
      {kFindTextAtCursor, &EditorConfigRecord::findTextAtCursor},
      {kForceCutCopy, &EditorConfigRecord::forceCutCopy},
      {kOptimalFill, &EditorConfigRecord::optimalFill},
      {kDoubleClickLine, &EditorConfigRecord::doubleClickLine},
      {kDrawGutter, &EditorConfigRecord::drawGutter},
      {kDrawMargin, &EditorConfigRecord::drawMargin},
      {kDrawLineNumbers, &EditorConfigRecord::drawLineNumbers},
      {kDrawLineSeparator, &EditorConfigRecord::drawLineSeparator},
      {kWrappedLineSeparator, &EditorConfigRecord::wrappedLineSeparator},
  };
  // Length-prefixed text fields. Each entry's size sits at the same index in kShortStringSizes, so
  // the two arrays must keep the same order.
  static constexpr std::pair<int, QString EditorConfigRecord::*> kShortStrings[] = {
      {kKeyMapping, &EditorConfigRecord::keyMapping},
      {kFontName, &EditorConfigRecord::fontName},
      {kTabStops, &EditorConfigRecord::tabStops},
  };
  static constexpr int kShortStringSizes[] = {kKeyMappingSize, kFontNameSize, kTabStopsSize};
  static constexpr std::pair<int, QString EditorConfigRecord::*> kPictures[] = {
      {kEditorPicture, &EditorConfigRecord::editorPicture},
      {kGutterPicture, &EditorConfigRecord::gutterPicture},
  };
};

using F = Fields;

}  // namespace

// Starts from an all-zero buffer, so the reserved bytes at 70, 678 and 723 stay zero. Numbers go
// little-endian: fontSize 10 at offset 680 becomes 0A 00 00 00 in bytes 680 to 683, and a true
// switch becomes 1.
EditorConfigBytes EncodeEditorConfig(const EditorConfigRecord& record) {
  EditorConfigBytes bytes{};
  uint8_t* p = bytes.data();
  for (const auto& [offset, field] : F::kColors) le::PutU32(p + offset, record.*field);
  for (const auto& [offset, field] : F::kIntegers) le::PutI32(p + offset, record.*field);
  for (const auto& [offset, field] : F::kSwitches) p[offset] = (record.*field) ? 1 : 0;
  // Indexed rather than range-based because each text field's size comes from the parallel array.
  for (int i = 0; i < 3; ++i) {
    const auto& [offset, field] = F::kShortStrings[i];
    PutShortString(p + offset, F::kShortStringSizes[i], record.*field);
  }
  for (const auto& [offset, field] : F::kPictures) {
    PutZeroTerminated(p + offset, kPictureSize, record.*field);
  }
  return bytes;
}

// Mirrors the encoder. A switch byte of 2 reads as true and encodes back as 1, so the bytes may
// differ after a round trip while the decoded record stays equal.
EditorConfigRecord DecodeEditorConfig(const EditorConfigBytes& bytes) {
  EditorConfigRecord record;
  const uint8_t* p = bytes.data();
  for (const auto& [offset, field] : F::kColors) record.*field = le::GetU32(p + offset);
  for (const auto& [offset, field] : F::kIntegers) record.*field = le::GetI32(p + offset);
  for (const auto& [offset, field] : F::kSwitches) record.*field = p[offset] != 0;
  for (int i = 0; i < 3; ++i) {
    const auto& [offset, field] = F::kShortStrings[i];
    record.*field = GetShortString(p + offset, F::kShortStringSizes[i]);
  }
  for (const auto& [offset, field] : F::kPictures) {
    record.*field = GetZeroTerminated(p + offset, kPictureSize);
  }
  return record;
}

}  // namespace vorlan

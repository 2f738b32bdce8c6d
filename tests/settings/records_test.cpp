/*
 * Tests for the byte layouts of three fixed-size records: the editor configuration (728 bytes),
 * the per-file position (60 bytes) and the font record. Each layout is described by a table of
 * field cases: CheckField encodes a default record, sets one field, encodes it again, and then
 * requires the field's bytes at its offset, untouched default bytes everywhere else, and a decode
 * that gives the record back. Separate tests cover how text is cut to its field, how older 8-bit
 * text and non-zero switches are read, the day-number epoch, and mapping a QFont to and from the
 * font record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "settings/editor_config_record.h"
#include "settings/file_position_record.h"
#include "settings/log_font_record.h"

namespace vorlan {
namespace {

// One field of a record: where it lies, a setter giving it a sample value and the bytes that
// value must be stored as.
template <typename Record>
struct FieldCase {
  // Shown as the test's name and used in every failure message.
  const char* label;
  // The byte offset in the encoded record where the field's bytes begin.
  int offset;
  // Sets the field to the sample value on a default-constructed record.
  std::function<void(Record&)> set;
  // The exact bytes expected from that offset on; anything past their end must equal the default
  // record's bytes.
  std::vector<uint8_t> bytes;
};

template <typename Record>
void PrintTo(const FieldCase<Record>& c, std::ostream* os) {
  *os << c.label;
}

// Encodes a default record with one field set and checks every byte of the result: the field's
// bytes where the table says, the default record's bytes everywhere else; and that decoding
// gives the record back.
template <typename Record, typename Bytes>
void CheckField(const FieldCase<Record>& c, Bytes (*encode)(const Record&),
                const std::function<Record(const Bytes&)>& decode) {
  // The default record's encoding is the baseline for every byte the field does not cover.
  Record record;
  const Bytes base = encode(record);
  c.set(record);
  const Bytes bytes = encode(record);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // When i is below the offset this unsigned subtraction wraps around, but the i >= offset test
    // comes first, so the wrapped value is never used. For example, with offset 4 and four
    // expected bytes, i from 4 to 7 reads c.bytes[0..3], and i = 8 gives at = 4, which falls back
    // to base.
    const size_t at = i - static_cast<size_t>(c.offset);
    const uint8_t expected =
        (i >= static_cast<size_t>(c.offset) && at < c.bytes.size()) ? c.bytes[at] : base[i];
    EXPECT_EQ(bytes[i], expected) << c.label << " byte " << i;
  }
  // Decoding must restore every field, not only the one that was set.
  EXPECT_TRUE(decode(bytes) == record) << c.label;
}

using EditorField = FieldCase<EditorConfigRecord>;
class EditorConfigLayout : public ::testing::TestWithParam<EditorField> {};

TEST_P(EditorConfigLayout, StoresTheFieldAtItsOffset) {
  CheckField<EditorConfigRecord, EditorConfigBytes>(GetParam(), EncodeEditorConfig,
                                                    DecodeEditorConfig);
}

// Builds a length-prefixed string: one count byte, then the characters. It is right only for ASCII
// text shorter than 256 bytes.
std::vector<uint8_t> ShortString(const char* text) {
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(std::strlen(text)));
  for (const char* c = text; *c != 0; ++c) out.push_back(static_cast<uint8_t>(*c));
  return out;
}

// The sample 0x80000012 must appear low byte first (12 00 00 80), and its high bit set shows the
// value is kept as unsigned.
#define EDITOR_U32(label, field, offset)                                   \
  EditorField {                                                            \
    label, offset, [](EditorConfigRecord& r) { r.field = 0x80000012u; }, { \
      0x12, 0x00, 0x00, 0x80                                               \
    }                                                                      \
  }
// -2 in two's complement, low byte first, is FE FF FF FF.
#define EDITOR_I32(label, field, offset)                                                   \
  EditorField {                                                                            \
    label, offset, [](EditorConfigRecord& r) { r.field = -2; }, { 0xFE, 0xFF, 0xFF, 0xFF } \
  }
// A true switch is stored as the single byte 1.
#define EDITOR_BOOL(label, field, offset)                               \
  EditorField {                                                         \
    label, offset, [](EditorConfigRecord& r) { r.field = true; }, { 1 } \
  }

// Bytes 70 and 71, between WrappedLineSeparator and MarginPosition, belong to no field, so they
// must keep the default bytes. KeyMapping, FontName and TabStops are length-prefixed.
// EditorPicture (from 111) and GutterPicture (from 369) are zero-terminated, and each spans 258
// bytes. UndoLimit at 724 ends the 728-byte record.
INSTANTIATE_TEST_SUITE_P(
    Fields, EditorConfigLayout,
    ::testing::Values(
        EDITOR_U32("EditorColor", editorColor, 0),
        EDITOR_U32("EditorGradBegin", editorGradBegin, 4),
        EDITOR_U32("EditorGradEnd", editorGradEnd, 8),
        EDITOR_U32("MarginLineColor", marginLineColor, 12),
        EDITOR_U32("GutterColor", gutterColor, 16),
        EDITOR_U32("GutterGradBegin", gutterGradBegin, 20),
        EDITOR_U32("GutterGradEnd", gutterGradEnd, 24),
        EDITOR_U32("GutterLineColor", gutterLineColor, 28),
        EDITOR_U32("LineSeparatorColor", lineSeparatorColor, 32),
        EDITOR_U32("LineNumberFore", lineNumberFore, 36),
        EDITOR_U32("LineNumberBack", lineNumberBack, 40),
        EDITOR_I32("EditorPictureOption", editorPictureOption, 44),
        EDITOR_I32("GutterPictureOption", gutterPictureOption, 48),
        EDITOR_BOOL("AutoIndent", autoIndent, 52),
        EDITOR_BOOL("UseTabCharacter", useTabCharacter, 53), EDITOR_BOOL("SmartTab", smartTab, 54),
        EDITOR_BOOL("BackspaceUnindents", backspaceUnindents, 55),
        EDITOR_BOOL("CursorThroughTabs", cursorThroughTabs, 56),
        EDITOR_BOOL("GroupUndo", groupUndo, 57),
        EDITOR_BOOL("CursorBeyondEof", cursorBeyondEof, 58),
        EDITOR_BOOL("PersistentBlocks", persistentBlocks, 59),
        EDITOR_BOOL("OverwriteBlocks", overwriteBlocks, 60),
        EDITOR_BOOL("FindTextAtCursor", findTextAtCursor, 61),
        EDITOR_BOOL("ForceCutCopy", forceCutCopy, 62), EDITOR_BOOL("OptimalFill", optimalFill, 63),
        EDITOR_BOOL("DoubleClickLine", doubleClickLine, 64),
        EDITOR_BOOL("DrawGutter", drawGutter, 65), EDITOR_BOOL("DrawMargin", drawMargin, 66),
        EDITOR_BOOL("DrawLineNumbers", drawLineNumbers, 67),
        EDITOR_BOOL("DrawLineSeparator", drawLineSeparator, 68),
        EDITOR_BOOL("WrappedLineSeparator", wrappedLineSeparator, 69),
        EDITOR_I32("MarginPosition", marginPosition, 72),
        EDITOR_I32("GutterWidth", gutterWidth, 76),
        EditorField{"KeyMapping", 80, [](EditorConfigRecord& r) { r.keyMapping = "Brief"; },
                    ShortString("Brief")},
        EditorField{"EditorPicture",
                    111,
                    [](EditorConfigRecord& r) { r.editorPicture = "C:\\b.bmp"; },
                    {'C', ':', '\\', 'b', '.', 'b', 'm', 'p', 0}},
        EditorField{
            "GutterPicture", 369, [](EditorConfigRecord& r) { r.gutterPicture = "g"; }, {'g', 0}},
        EditorField{"FontName", 627, [](EditorConfigRecord& r) { r.fontName = "Courier New"; },
                    ShortString("Courier New")},
        EDITOR_I32("FontSize", fontSize, 680), EDITOR_I32("BlockIndent", blockIndent, 684),
        EDITOR_I32("SpacesInTab", spacesInTab, 688),
        EditorField{"TabStops", 692, [](EditorConfigRecord& r) { r.tabStops = "9,17"; },
                    ShortString("9,17")},
        EDITOR_I32("UndoLimit", undoLimit, 724)),
    [](const auto& info) { return std::string(info.param.label); });

// Text longer than its field is cut. KeyMapping keeps 30 of its 40 characters. FontName's é takes
// two bytes in UTF-8 and would pass the limit, so it is dropped whole, leaving a count of 49.
// EditorPicture keeps 257 characters, with its zero right after them at offset +257.
TEST(EditorConfigRecord, IsExactly728BytesAndTextIsCutToItsField) {
  EXPECT_EQ(sizeof(EditorConfigBytes), 728u);
  EditorConfigRecord record;
  record.keyMapping = QString(40, 'k');
  record.fontName = QString(49, 'f') + QString::fromUtf8("é");  // 51 bytes: the é does not fit
  record.editorPicture = QString(300, 'p');
  const EditorConfigBytes bytes = EncodeEditorConfig(record);
  EXPECT_EQ(bytes[editorconfig::kKeyMapping], 30);
  EXPECT_EQ(bytes[editorconfig::kFontName], 49);
  EXPECT_EQ(bytes[editorconfig::kEditorPicture + 256], 'p');
  EXPECT_EQ(bytes[editorconfig::kEditorPicture + 257], 0);
  const EditorConfigRecord back = DecodeEditorConfig(bytes);
  EXPECT_EQ(back.keyMapping, QString(30, 'k'));
  EXPECT_EQ(back.fontName, QString(49, 'f'));
  EXPECT_EQ(back.editorPicture, QString(257, 'p'));
}

// Field bytes that are not valid UTF-8 decode as Windows-1252, so 0xF6 comes back as ö. A count of
// 200 is clamped to the field's 30 characters, and a switch byte of 7 reads as true but is written
// back as 1.
TEST(EditorConfigRecord, ReadsOlderEightBitTextAndAnyNonZeroSwitch) {
  EditorConfigBytes bytes{};
  bytes[editorconfig::kFontName] = 4;
  bytes[editorconfig::kFontName + 1] = 'C';
  bytes[editorconfig::kFontName + 2] = 0xF6;  // ö in Windows-1252
  bytes[editorconfig::kFontName + 3] = 'r';
  bytes[editorconfig::kFontName + 4] = 'e';
  bytes[editorconfig::kKeyMapping] = 200;  // longer than the field: read up to its end
  bytes[editorconfig::kDrawGutter] = 7;
  const EditorConfigRecord record = DecodeEditorConfig(bytes);
  EXPECT_EQ(record.fontName, QString::fromUtf8("Cöre"));
  EXPECT_EQ(record.keyMapping.size(), 30);
  EXPECT_TRUE(record.drawGutter);
  EXPECT_EQ(EncodeEditorConfig(record)[editorconfig::kDrawGutter], 1);
}

using PositionField = FieldCase<FilePositionRecord>;
class FilePositionLayout : public ::testing::TestWithParam<PositionField> {};

TEST_P(FilePositionLayout, StoresTheFieldAtItsOffset) {
  CheckField<FilePositionRecord, FilePositionBytes>(GetParam(), EncodeFilePosition,
                                                    DecodeFilePosition);
}

// The ten bookmarks fill bytes 0 to 39, four bytes each, followed by LineCount, CaretLine and
// CaretColumn, and then the 8-byte save time at 52 to 59, for 60 bytes in all. For example, 300 is
// 0x12C and is stored as 2C 01 00 00.
INSTANTIATE_TEST_SUITE_P(
    Fields, FilePositionLayout,
    ::testing::Values(
        PositionField{"Bookmark1",
                      0,
                      [](FilePositionRecord& r) { r.bookmarks[0] = 0x0102; },
                      {0x02, 0x01, 0, 0}},
        PositionField{
            "Bookmark10", 36, [](FilePositionRecord& r) { r.bookmarks[9] = 5; }, {5, 0, 0, 0}},
        PositionField{
            "LineCount", 40, [](FilePositionRecord& r) { r.lineCount = 300; }, {0x2C, 0x01, 0, 0}},
        PositionField{
            "CaretLine", 44, [](FilePositionRecord& r) { r.caretLine = 7; }, {7, 0, 0, 0}},
        PositionField{
            "CaretColumn", 48, [](FilePositionRecord& r) { r.caretColumn = 9; }, {9, 0, 0, 0}},
        // 1.5 days as an IEEE double: 0x3FF8000000000000.
        PositionField{"SavedAt",
                      52,
                      [](FilePositionRecord& r) { r.savedAt = 1.5; },
                      {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}}),
    [](const auto& info) { return std::string(info.param.label); });

// A default record's ten bookmarks are each -1, so all 40 bookmark bytes are 0xFF.
TEST(FilePositionRecord, UnsetBookmarksAreMinusOne) {
  const FilePositionBytes bytes = EncodeFilePosition(FilePositionRecord());
  EXPECT_EQ(sizeof bytes, 60u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(bytes[i], 0xFF);
}

// Day numbers count days from 30 December 1899, with the time of day as the fraction. 1 January
// 1900 is 2 days later, and 18:00 adds 0.75, giving 2.75. A round trip keeps the milliseconds, and
// a value far out of range gives an invalid date-time.
TEST(FilePositionRecord, DayNumbersCountFrom30December1899) {
  EXPECT_EQ(ToDayNumber(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
  EXPECT_EQ(ToDayNumber(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
  const QDateTime when(QDate(2024, 2, 29), QTime(13, 14, 15, 500));
  EXPECT_EQ(FromDayNumber(ToDayNumber(when)), when);
  EXPECT_FALSE(FromDayNumber(1e300).isValid());
}

using FontField = FieldCase<LogFontRecord>;
class LogFontLayout : public ::testing::TestWithParam<FontField> {};

// DecodeLogFont returns an optional. A refused decode is replaced by a record with height -1, so
// the equality check in CheckField fails instead of the test reading an empty optional.
TEST_P(LogFontLayout, StoresTheFieldAtItsOffset) {
  CheckField<LogFontRecord, LogFontBytes>(GetParam(), EncodeLogFont, [](const LogFontBytes& b) {
    LogFontRecord refused;
    refused.height = -1;
    return DecodeLogFont(b).value_or(refused);
  });
}

// Each single-byte field is set to 0xA5, a value that differs from the default byte, so a
// misplaced byte shows up.
#define FONT_BYTE(label, field, offset)                               \
  FontField {                                                         \
    label, offset, [](LogFontRecord& r) { r.field = 0xA5; }, { 0xA5 } \
  }

// The five 4-byte fields fill bytes 0 to 19, the eight single-byte fields fill 20 to 27, and the
// face name starts at 28. For example, -16 is F0 FF FF FF, 900 (0x384) is 84 03 00 00, and 700
// (0x2BC) is BC 02 00 00.
INSTANTIATE_TEST_SUITE_P(
    Fields, LogFontLayout,
    ::testing::Values(
        FontField{"Height", 0, [](LogFontRecord& r) { r.height = -16; }, {0xF0, 0xFF, 0xFF, 0xFF}},
        FontField{"Width", 4, [](LogFontRecord& r) { r.width = 8; }, {8, 0, 0, 0}},
        FontField{"Escapement", 8, [](LogFontRecord& r) { r.escapement = 900; }, {0x84, 3, 0, 0}},
        FontField{"Orientation", 12, [](LogFontRecord& r) { r.orientation = 1; }, {1, 0, 0, 0}},
        FontField{"Weight", 16, [](LogFontRecord& r) { r.weight = 700; }, {0xBC, 0x02, 0, 0}},
        FONT_BYTE("Italic", italic, 20), FONT_BYTE("Underline", underline, 21),
        FONT_BYTE("StrikeOut", strikeOut, 22), FONT_BYTE("CharSet", charSet, 23),
        FONT_BYTE("OutPrecision", outPrecision, 24), FONT_BYTE("ClipPrecision", clipPrecision, 25),
        FONT_BYTE("Quality", quality, 26), FONT_BYTE("PitchAndFamily", pitchAndFamily, 27),
        FontField{"FaceName",
                  28,
                  [](LogFontRecord& r) { r.faceName = "Tahoma"; },
                  {'T', 'a', 'h', 'o', 'm', 'a', 0}}),
    [](const auto& info) { return std::string(info.param.label); });

// A face-name field filled completely with no terminating zero is refused. On encoding, a
// 40-character name comes back with 31 characters.
TEST(LogFontRecord, AFaceNameWithoutItsZeroIsRefused) {
  LogFontBytes bytes{};
  for (int i = 0; i < logfont::kFaceNameSize; ++i) bytes[logfont::kFaceName + i] = 'x';
  EXPECT_FALSE(DecodeLogFont(bytes).has_value());
  LogFontRecord record;
  record.faceName = QString(40, 'y');
  const std::optional<LogFontRecord> back = DecodeLogFont(EncodeLogFont(record));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->faceName, QString(31, 'y'));
}

// 9 points at 96 pixels per inch is 9 × 96 / 72 = 12 pixels, stored as a negative height. Bold
// maps to weight 700, and the sans-serif hint maps to the Swiss family. A weight of 5000 or a
// height of 100000 makes the reverse mapping return nothing.
TEST(LogFontRecord, MapsFontsToWindowsValues) {
  QFont font("Tahoma");
  font.setPointSize(9);
  font.setWeight(QFont::Bold);
  font.setStrikeOut(true);
  font.setStyleHint(QFont::SansSerif);
  const LogFontRecord record = LogFontFromQFont(font);
  EXPECT_EQ(record.height, -12);  // 9 points at 96 pixels per inch
  EXPECT_EQ(record.weight, 700);
  EXPECT_EQ(record.strikeOut, 1);
  EXPECT_EQ(record.italic, 0);
  EXPECT_EQ(record.charSet, logfont::kDefaultCharSet);
  EXPECT_EQ(record.pitchAndFamily, logfont::kFamilySwiss);
  EXPECT_EQ(record.faceName, "Tahoma");
  const std::optional<QFont> back = QFontFromLogFont(record);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->pointSize(), 9);
  EXPECT_EQ(back->weight(), QFont::Bold);
  EXPECT_TRUE(back->strikeOut());
  EXPECT_EQ(back->styleHint(), QFont::SansSerif);
  LogFontRecord bad = record;
  bad.weight = 5000;
  EXPECT_FALSE(QFontFromLogFont(bad).has_value());
  bad = record;
  bad.height = 100000;
  EXPECT_FALSE(QFontFromLogFont(bad).has_value());
}

}  // namespace
}  // namespace vorlan

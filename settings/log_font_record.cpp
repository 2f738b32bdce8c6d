/*
 * Converts between the 60-byte font record, its struct and QFont. Encoding and decoding copy each
 * field at its fixed offset: integers little-endian, flags as single bytes, and the face name
 * through the zero-terminated text helpers. The QFont conversions map sizes at 96 pixels per inch
 * and families through kFamilies. The way back to QFont first rejects records that make no font.
 */
#include "settings/log_font_record.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/files/little_endian.h"
#include "settings/record_text.h"

namespace vorlan {

namespace {

using namespace logfont;

// Modern is listed for both TypeWriter and Monospace, so either hint is stored as Modern, while a
// stored Modern comes back as TypeWriter, the first match.
struct FamilyHint {
  uint8_t family;
  QFont::StyleHint hint;
};

// Families and style hints, in both directions (the first match wins).
constexpr FamilyHint kFamilies[] = {
    {kFamilyRoman, QFont::Serif},        {kFamilySwiss, QFont::SansSerif},
    {kFamilyModern, QFont::TypeWriter},  {kFamilyModern, QFont::Monospace},
    {kFamilyScript, QFont::Cursive},     {kFamilyDecorative, QFont::Decorative},
    {kFamilyDecorative, QFont::Fantasy},
};

}  // namespace

LogFontBytes EncodeLogFont(const LogFontRecord& record) {
  LogFontBytes bytes{};
  uint8_t* p = bytes.data();
  le::PutI32(p + kHeight, record.height);
  le::PutI32(p + kWidth, record.width);
  le::PutI32(p + kEscapement, record.escapement);
  le::PutI32(p + kOrientation, record.orientation);
  le::PutI32(p + kWeight, record.weight);
  p[kItalic] = record.italic;
  p[kUnderline] = record.underline;
  p[kStrikeOut] = record.strikeOut;
  p[kCharSet] = record.charSet;
  p[kOutPrecision] = record.outPrecision;
  p[kClipPrecision] = record.clipPrecision;
  p[kQuality] = record.quality;
  p[kPitchAndFamily] = record.pitchAndFamily;
  // At most 31 bytes, cut at a character start; the rest of the 32 stay zero.
  PutZeroTerminated(p + kFaceName, kFaceNameSize, record.faceName);
  return bytes;
}

std::optional<LogFontRecord> DecodeLogFont(const LogFontBytes& bytes) {
  const uint8_t* p = bytes.data();
  // Checked before any field is read, so an unterminated name rejects the whole record.
  if (std::memchr(p + kFaceName, 0, kFaceNameSize) == nullptr) return std::nullopt;
  LogFontRecord record;
  record.height = le::GetI32(p + kHeight);
  record.width = le::GetI32(p + kWidth);
  record.escapement = le::GetI32(p + kEscapement);
  record.orientation = le::GetI32(p + kOrientation);
  record.weight = le::GetI32(p + kWeight);
  record.italic = p[kItalic];
  record.underline = p[kUnderline];
  record.strikeOut = p[kStrikeOut];
  record.charSet = p[kCharSet];
  record.outPrecision = p[kOutPrecision];
  record.clipPrecision = p[kClipPrecision];
  record.quality = p[kQuality];
  record.pitchAndFamily = p[kPitchAndFamily];
  record.faceName = GetZeroTerminated(p + kFaceName, kFaceNameSize);
  return record;
}

LogFontRecord LogFontFromQFont(const QFont& font) {
  LogFontRecord record;
  // Example: 10 points gives 10 * 96 / 72 = 13.33, rounded to 13 and stored as -13, a character
  // height. When neither size is positive, height stays 0.
  if (font.pointSizeF() > 0) {
    record.height = -static_cast<int32_t>(std::lround(font.pointSizeF() * kPixelsPerInch / 72.0));
  } else if (font.pixelSize() > 0) {
    record.height = -font.pixelSize();
  }
  record.weight = font.weight();
  record.italic = font.italic() ? 1 : 0;
  record.underline = font.underline() ? 1 : 0;
  record.strikeOut = font.strikeOut() ? 1 : 0;
  record.charSet = kDefaultCharSet;
  // A style hint not in the table, such as the default, leaves the family as don't-care.
  uint8_t family = kFamilyDontCare;
  for (const FamilyHint& f : kFamilies) {
    if (f.hint == font.styleHint()) {
      family = f.family;
      break;
    }
  }
  // Only the fixed-pitch bit is ever set here; variable pitch is not written.
  record.pitchAndFamily = static_cast<uint8_t>(family | (font.fixedPitch() ? kFixedPitch : 0));
  record.faceName = font.family();
  return record;
}

std::optional<QFont> QFontFromLogFont(const LogFontRecord& record) {
  // The height is widened to 64 bits so that the absolute value of the smallest int32 cannot
  // overflow.
  if (record.faceName.isEmpty() || record.weight < 0 || record.weight > 1000 ||
      std::abs(static_cast<int64_t>(record.height)) > kMaxHeight) {
    return std::nullopt;
  }
  QFont font(record.faceName);
  // A height of 0 keeps the QFont's default size.
  if (record.height != 0) {
    // Negative: the character height; positive: the cell height, taken as the same here.
    const double pixels = std::abs(static_cast<double>(record.height));
    // Example: -13 gives 13 * 72 / 96 = 9.75 points, so a 10-point font comes back as 9.75.
    font.setPointSizeF(pixels * 72.0 / kPixelsPerInch);
  }
  // Weight 0 means any weight and is taken as Normal.
  font.setWeight(record.weight == 0 ? QFont::Normal : static_cast<QFont::Weight>(record.weight));
  font.setItalic(record.italic != 0);
  font.setUnderline(record.underline != 0);
  font.setStrikeOut(record.strikeOut != 0);
  // The pitch bits must equal 1 exactly; a value of 3 is not fixed pitch.
  font.setFixedPitch((record.pitchAndFamily & kPitchMask) == kFixedPitch);
  const uint8_t family = record.pitchAndFamily & kFamilyMask;
  // A family missing from the table, such as don't-care, leaves the font's style hint untouched.
  for (const FamilyHint& f : kFamilies) {
    if (f.family == family) {
      font.setStyleHint(f.hint);
      break;
    }
  }
  return font;
}

}  // namespace vorlan

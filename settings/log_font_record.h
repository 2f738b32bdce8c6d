#pragma once

// The font record: the 60-byte Windows LOGFONTA structure, little-endian, stored as
// "Options\Font" (docs/file-format.md).

#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace vorlan {

namespace logfont {

inline constexpr int kSize = 60;
inline constexpr int kHeight = 0;  // signed: < 0 character height, > 0 cell height, in pixels
inline constexpr int kWidth = 4;
inline constexpr int kEscapement = 8;
inline constexpr int kOrientation = 12;
inline constexpr int kWeight = 16;  // 0 = any, 400 normal, 700 bold
inline constexpr int kItalic = 20;
inline constexpr int kUnderline = 21;
inline constexpr int kStrikeOut = 22;
inline constexpr int kCharSet = 23;
inline constexpr int kOutPrecision = 24;
inline constexpr int kClipPrecision = 25;
inline constexpr int kQuality = 26;
inline constexpr int kPitchAndFamily = 27;
inline constexpr int kFaceName = 28;  // 32 bytes, zero-terminated
inline constexpr int kFaceNameSize = 32;

// Pixels per inch the heights are measured in (the Windows standard screen).
inline constexpr int kPixelsPerInch = 96;
// The largest height we accept from a stored record.
inline constexpr int kMaxHeight = 16384;

inline constexpr uint8_t kDefaultCharSet = 1;
inline constexpr uint8_t kFixedPitch = 1;
inline constexpr uint8_t kVariablePitch = 2;
inline constexpr uint8_t kPitchMask = 0x03;
inline constexpr uint8_t kFamilyMask = 0xF0;
inline constexpr uint8_t kFamilyDontCare = 0x00;
inline constexpr uint8_t kFamilyRoman = 0x10;
inline constexpr uint8_t kFamilySwiss = 0x20;
inline constexpr uint8_t kFamilyModern = 0x30;
inline constexpr uint8_t kFamilyScript = 0x40;
inline constexpr uint8_t kFamilyDecorative = 0x50;

}  // namespace logfont

struct LogFontRecord {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  QString faceName;  // at most 31 bytes of UTF-8

  friend bool operator==(const LogFontRecord&, const LogFontRecord&) = default;
};

using LogFontBytes = std::array<uint8_t, logfont::kSize>;

LogFontBytes EncodeLogFont(const LogFontRecord& record);
/// Nothing when the face name is not zero-terminated within its 32 bytes.
std::optional<LogFontRecord> DecodeLogFont(const LogFontBytes& bytes);

/// The record describing a font: height from the point size at 96 pixels per inch (or the pixel
/// size), weight, italic, underline, strike-out, fixed pitch and family from the style hint.
LogFontRecord LogFontFromQFont(const QFont& font);
/// The font a record describes; nothing when it does not make a font (empty face name, a weight
/// outside 0..1000 or a height beyond 16384 pixels).
std::optional<QFont> QFontFromLogFont(const LogFontRecord& record);

}  // namespace vorlan

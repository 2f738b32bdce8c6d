/*
 * Converts text between dBase code pages and UTF-16. The language-driver byte of a file selects a
 * code page. Decoding keeps bytes below 0x80 as they are and looks the rest up in the page's
 * 128-entry table. Encoding searches sorted inverses of those tables, each built once; the UTF-8
 * page goes through Qt's UTF-8 conversion instead.
 */
#include "platform/dbf/code_page.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/dbf/code_page_tables.h"

namespace vorlan {
namespace {

// Encoding refuses this character even when a table holds it, so it never turns into a byte.
constexpr char16_t kReplacement = 0xFFFD;

// The table of a code page; 437 for every page without one of its own.
const char16_t* HighHalf(CodePage codePage) {
  switch (codePage) {
    case 850:
      return kCodePage850High;
    case 852:
      return kCodePage852High;
    case 866:
      return kCodePage866High;
    case 1250:
      return kCodePage1250High;
    case 1251:
      return kCodePage1251High;
    case 1252:
      return kCodePage1252High;
    default:
      return kCodePage437High;
  }
}

// Characters of the upper half sorted by code, for encoding by binary search.
using ReverseTable = std::array<std::pair<char16_t, uint8_t>, 128>;

ReverseTable BuildReverse(const char16_t* high) {
  ReverseTable table;
  // Entry i pairs the character of byte 0x80 + i with that byte; entry 0 holds the character of
  // byte 0x80.
  for (int i = 0; i < 128; ++i) table[i] = {high[i], static_cast<uint8_t>(0x80 + i)};
  // Sorting orders by character, then by byte, so a character listed twice puts its lower byte
  // first, and the lower_bound search finds that entry.
  std::sort(table.begin(), table.end());
  return table;
}

// All seven tables are built on the first call and kept afterwards; function-local statics are
// initialized in a thread-safe way.
const ReverseTable& Reverse(const char16_t* high) {
  static const ReverseTable r437 = BuildReverse(kCodePage437High);
  static const ReverseTable r850 = BuildReverse(kCodePage850High);
  static const ReverseTable r852 = BuildReverse(kCodePage852High);
  static const ReverseTable r866 = BuildReverse(kCodePage866High);
  static const ReverseTable r1250 = BuildReverse(kCodePage1250High);
  static const ReverseTable r1251 = BuildReverse(kCodePage1251High);
  static const ReverseTable r1252 = BuildReverse(kCodePage1252High);
  // The table is chosen by comparing the pointer HighHalf returned; any other pointer falls back
  // to the 437 table.
  if (high == kCodePage850High) return r850;
  if (high == kCodePage852High) return r852;
  if (high == kCodePage866High) return r866;
  if (high == kCodePage1250High) return r1250;
  if (high == kCodePage1251High) return r1251;
  if (high == kCodePage1252High) return r1252;
  return r437;
}

}  // namespace

// Bytes 0x03 and 0x57 both give 1252, and any byte not listed gives 437.
CodePage CodePageForLanguageDriver(uint8_t languageDriver) {
  switch (languageDriver) {
    case 0x01:
      return 437;
    case 0x02:
      return 850;
    case 0x03:
    case 0x57:
      return 1252;
    case 0x64:
      return 852;
    case 0x65:
      return 866;
    case 0xC8:
      return 1250;
    case 0xC9:
      return 1251;
    case 0xF0:
      return kUtf8CodePage;
    default:
      return 437;
  }
}

QString DecodeCodePage(const QByteArray& bytes, CodePage codePage) {
  // UTF-8 bypasses the tables; the result can have fewer characters than there are bytes.
  if (codePage == kUtf8CodePage) return QString::fromUtf8(bytes);
  const char16_t* high = HighHalf(codePage);
  // There is one character per byte, so the string is sized once and filled in place.
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    // A byte of 0x9A, for example, is read from high[0x1A].
    out[i] = QChar(byte < 0x80 ? char16_t(byte) : high[byte - 0x80]);
  }
  return text;
}

bool EncodeCodePage(const QString& text, CodePage codePage, QByteArray& out) {
  // Because out is cleared first, a failure leaves it empty rather than holding a partial
  // encoding.
  out.clear();
  if (codePage == kUtf8CodePage) {
    out = text.toUtf8();
    return true;
  }
  const ReverseTable& reverse = Reverse(HighHalf(codePage));
  QByteArray bytes;
  // Each UTF-16 unit that succeeds adds exactly one byte, so this is the exact size of a
  // successful result.
  bytes.reserve(text.size());
  for (const QChar ch : text) {
    const char16_t code = ch.unicode();
    if (code < 0x80) {
      bytes.append(static_cast<char>(code));
      continue;
    }
    if (code == kReplacement) return false;
    // Searching with byte 0 finds the first entry for this character, whatever its byte.
    const auto it =
        std::lower_bound(reverse.begin(), reverse.end(), std::make_pair(code, uint8_t{0}));
    // A character with no byte in this page makes the whole text fail.
    if (it == reverse.end() || it->first != code) return false;
    bytes.append(static_cast<char>(it->second));
  }
  // The bytes reach out only after every character has been encoded.
  out = std::move(bytes);
  return true;
}

}  // namespace vorlan

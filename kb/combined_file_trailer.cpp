/*
 * Turns the fixed-size trailer of a combined file into bytes and back. EncodeTrailer fills a
 * zeroed array field by field, and DecodeTrailer reads each field within its bounds, so any byte
 * pattern decodes. Strings use a length byte followed by text, and member sizes are uppercase
 * hexadecimal text. CheckTrailer then judges a decoded trailer, and MemberIndexOfExtension maps an
 * entry's extension to one of the member slots.
 */
#include "kb/combined_file_trailer.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

namespace vorlan {

namespace cf = combined_file;

namespace {

// Writes a length-prefixed string into a field of `fieldSize` bytes (length byte included).
void PutShortString(uint8_t* field, int fieldSize, std::string_view text) {
  // The length is capped at fieldSize - 1 so the length byte and the text both fit: in a 6-byte
  // field at most 5 bytes are kept.
  const size_t length = std::min(text.size(), static_cast<size_t>(fieldSize - 1));
  field[0] = static_cast<uint8_t>(length);
  std::memcpy(field + 1, text.data(), length);
}

std::string GetShortString(const uint8_t* field, int fieldSize) {
  // A length byte larger than the field is clamped, so a damaged byte never reads past the field.
  const size_t length = std::min<size_t>(field[0], static_cast<size_t>(fieldSize - 1));
  return std::string(reinterpret_cast<const char*>(field + 1), length);
}

// The size text of an entry as a number; text that is not hexadecimal reads as 0.
uint64_t ParseHexSize(std::string_view text) {
  if (text.empty()) return 0;
  uint64_t value = 0;
  for (char ch : text) {
    int digit;
    if (ch >= '0' && ch <= '9') {
      digit = ch - '0';
    } else if (ch >= 'A' && ch <= 'F') {
      digit = ch - 'A' + 10;
    } else if (ch >= 'a' && ch <= 'f') {
      digit = ch - 'a' + 10;
    } else {
      // One non-hexadecimal character makes the whole value 0, not the digits read before it.
      return 0;
    }
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return value;
}

std::string HexSize(uint64_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(cf::kMemberSizeDigits, '0');
  // Fills digits from the right and stops once size reaches 0, so the leading '0's stay: 300
  // (0x12C) in 9 digits gives "00000012C".
  for (int i = cf::kMemberSizeDigits - 1; i >= 0 && size != 0; --i, size >>= 4) {
    text[i] = kDigits[size & 0xF];
  }
  return text;
}

// The first `limit` bytes of UTF-8 text, never splitting a character.
std::string CutUtf8(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

Trailer Trailer::ForMembers(const QString& fileNameWithoutFolder) {
  Trailer trailer;
  trailer.fileName = fileNameWithoutFolder.toStdString();
  for (int i = 0; i < cf::kMemberCount; ++i) {
    trailer.entries[i].extension = std::string(cf::kMemberExtensions[i]);
  }
  return trailer;
}

TrailerBytes EncodeTrailer(const Trailer& trailer) {
  TrailerBytes bytes{};
  const std::string name = CutUtf8(trailer.fileName, cf::kMaxFileNameLength);
  // Bytes past the name stay zero, which gives DecodeTrailer's strnlen an end unless the name
  // fills the field.
  std::memcpy(bytes.data() + cf::kFileNameOffset, name.data(), name.size());
  for (int i = 0; i < cf::kEntryCount; ++i) {
    const MemberEntry& entry = trailer.entries[i];
    // Unused entries are left all zero, with no length byte and no size text.
    if (entry.extension.empty()) continue;
    uint8_t* at = bytes.data() + cf::kEntriesOffset + i * cf::kEntrySize;
    PutShortString(at + cf::kExtensionOffset, cf::kExtensionSize, entry.extension);
    PutShortString(at + cf::kMemberSizeOffset, cf::kMemberSizeFieldSize,
                   HexSize(std::min(entry.size, cf::kMaxMemberSize)));
  }
  std::copy(trailer.keyBlock.begin(), trailer.keyBlock.end(), bytes.begin() + cf::kKeyBlockOffset);
  PutShortString(bytes.data() + cf::kSignatureOffset, cf::kSignatureSize, trailer.signature);
  PutShortString(bytes.data() + cf::kVersionOffset, cf::kVersionSize, trailer.version);
  return bytes;
}

Trailer DecodeTrailer(std::span<const uint8_t, cf::kTrailerSize> bytes) {
  Trailer trailer;
  const uint8_t* name = bytes.data() + cf::kFileNameOffset;
  trailer.fileName.assign(reinterpret_cast<const char*>(name),
                          strnlen(reinterpret_cast<const char*>(name), cf::kFileNameSize));
  for (int i = 0; i < cf::kEntryCount; ++i) {
    const uint8_t* at = bytes.data() + cf::kEntriesOffset + i * cf::kEntrySize;
    trailer.entries[i].extension = GetShortString(at + cf::kExtensionOffset, cf::kExtensionSize);
    trailer.entries[i].size =
        ParseHexSize(GetShortString(at + cf::kMemberSizeOffset, cf::kMemberSizeFieldSize));
  }
  std::copy_n(bytes.begin() + cf::kKeyBlockOffset, cf::kKeyBlockSize, trailer.keyBlock.begin());
  trailer.signature = GetShortString(bytes.data() + cf::kSignatureOffset, cf::kSignatureSize);
  trailer.version = GetShortString(bytes.data() + cf::kVersionOffset, cf::kVersionSize);
  return trailer;
}

bool CheckTrailer(const Trailer& trailer, QString* error) {
  if (trailer.signature != cf::kSignature) {
    if (error) *error = QStringLiteral("not a combined file (bad signature)");
    return false;
  }
  if (!KeyBlockValid(trailer.keyBlock)) {
    if (error) *error = QStringLiteral("bad key block");
    return false;
  }
  return true;
}

int MemberIndexOfExtension(std::string_view extension) {
  for (int i = 0; i < cf::kMemberCount; ++i) {
    const std::string_view member = cf::kMemberExtensions[i];
    if (extension.size() == member.size() &&
        std::equal(extension.begin(), extension.end(), member.begin(),
                   [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; })) {
      return i;
    }
  }
  return -1;
}

}  // namespace vorlan

#pragma once

// The 569-byte trailer of a combined file as a value, with its encoding. Decoding never fails:
// it reads every field within its bounds, and callers check what they need
// (CheckTrailer for the signature and key block).

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "crypto/key_block.h"
#include "kb/combined_file_format.h"

namespace vorlan {

/// One of the nine member entries.
struct MemberEntry {
  std::string extension;  // as stored, e.g. ".dbf"; empty for an unused entry
  uint64_t size = 0;      // a size field that is not a hexadecimal number reads as 0

  bool operator==(const MemberEntry&) const = default;
};

struct Trailer {
  std::string fileName;  // informational only; stored as UTF-8, at most 255 bytes
  std::array<MemberEntry, combined_file::kEntryCount> entries;
  KeyBlock keyBlock{};
  std::string signature;  // empty when writing: the writer stores the standard one
  std::string version;    // likewise

  bool operator==(const Trailer&) const = default;

  /// The trailer of a save: the file name, entries 1 to 5 naming the five members (sizes 0),
  /// everything else empty.
  static Trailer ForMembers(const QString& fileNameWithoutFolder);
};

using TrailerBytes = std::array<uint8_t, combined_file::kTrailerSize>;

/// Encodes every field. Entries with an extension get a 9-digit size field; entries without one
/// stay all zero. Strings longer than their field are cut to it (file name to 255 bytes at a
/// character boundary, extension to 5 bytes).
TrailerBytes EncodeTrailer(const Trailer& trailer);

/// Decodes every field; a length byte larger than its field is read as the field's length.
Trailer DecodeTrailer(std::span<const uint8_t, combined_file::kTrailerSize> bytes);

/// True when a decoded trailer marks a combined file: the signature is exactly
/// "VORLAN - COMBINED FILE" and the key block is valid. Otherwise `error` (when given) gets a
/// short reason.
bool CheckTrailer(const Trailer& trailer, QString* error = nullptr);

/// The member extension an entry's extension stands for ("." followed by the member's
/// letters, compared ignoring case), or -1 when the entry names none of the five members.
int MemberIndexOfExtension(std::string_view extension);

}  // namespace vorlan

#pragma once

// The combined database file (".vnb"): every size, offset and fixed text of its layout, used by
// both the reader and the writer. docs/file-format.md describes the format in prose.
//
//   member region   the member files one after the other, in entry order; enciphered as one
//                   stream when the key is not 0
//   trailer         569 bytes at the very end, never enciphered
//
// Numbers are stored as text (upper-case hexadecimal digits); strings are length-prefixed (one
// length byte, then the characters, the rest of the field zero). Unwritten bytes are zero.

#include <array>
#include <cstdint>
#include <string_view>

namespace vorlan::combined_file {

// --- trailer (offsets from its first byte, which is the file size minus kTrailerSize) ---
inline constexpr int kTrailerSize = 569;

inline constexpr int kFileNameOffset = 0;  // zero-terminated name without folder; informational
inline constexpr int kFileNameSize = 261;
inline constexpr int kMaxFileNameLength = 255;

inline constexpr int kEntriesOffset = 261;
inline constexpr int kEntryCount = 9;
inline constexpr int kEntrySize = 16;

inline constexpr int kKeyBlockOffset = 405;
inline constexpr int kKeyBlockSize = 32;

inline constexpr int kSignatureOffset = 437;  // length-prefixed
inline constexpr int kSignatureSize = 44;

inline constexpr int kVersionOffset = 481;  // length-prefixed; written, never read back
inline constexpr int kVersionSize = 88;

static_assert(kEntriesOffset == kFileNameOffset + kFileNameSize);
static_assert(kKeyBlockOffset == kEntriesOffset + kEntryCount * kEntrySize);
static_assert(kSignatureOffset == kKeyBlockOffset + kKeyBlockSize);
static_assert(kVersionOffset == kSignatureOffset + kSignatureSize);
static_assert(kTrailerSize == kVersionOffset + kVersionSize);

inline constexpr std::string_view kSignature = "VORLAN - COMBINED FILE";  // length byte 22
inline constexpr std::string_view kVersion = "1.0.0.0";                   // length byte 7

// --- member entry (offsets from the entry's first byte) ---
inline constexpr int kExtensionOffset = 0;  // length-prefixed, leading "." included
inline constexpr int kExtensionSize = 6;
inline constexpr int kMaxExtensionLength = 5;

inline constexpr int kMemberSizeOffset = 6;  // length-prefixed: length byte 9, 9 hex digits
inline constexpr int kMemberSizeFieldSize = 10;
inline constexpr int kMemberSizeDigits = 9;
inline constexpr uint64_t kMaxMemberSize = 0xFFFFFFFFFull;  // largest 9-digit size

static_assert(kEntrySize == kMemberSizeOffset + kMemberSizeFieldSize);

// --- members ---
/// Entries 1 to 5 hold these members in this order; entries 6 to 9 are zero.
inline constexpr int kMemberCount = 5;
inline constexpr std::array<std::string_view, kMemberCount> kMemberExtensions = {
    ".vnk", ".dbf", ".dbt", ".hst", ".bmk"};

/// The extension of a combined file.
inline constexpr std::string_view kCombinedExtension = ".vnb";

/// The only member of a new database: the tree file of an empty tree (entry 1, 11 bytes).
inline constexpr std::string_view kEmptyTreeFile = "-42_Vorlan\n";

/// Size of a new database: the empty tree plus the trailer.
inline constexpr int kEmptyCombinedFileSize = 580;
static_assert(kEmptyCombinedFileSize == int(kEmptyTreeFile.size()) + kTrailerSize);

}  // namespace vorlan::combined_file

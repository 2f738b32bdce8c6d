#pragma once

// The combined file in the strong encryption mode: every size, offset and fixed value of its
// layout, used by both the reader and the writer. docs/file-format.md describes it in prose.
//
//   header          144 bytes at offset 0: what the key derivation needs, the stream header,
//                   the password check and a checksum of the header
//   messages        the member region (the members one after the other, in entry order) cut
//                   into pieces of kChunkSize bytes, the last one shorter or equal, each
//                   enciphered as one secretstream message (kChunkSize + 17 bytes on disk);
//                   the last message carries the final tag and authenticates the header and
//                   the trailer as additional data
//   trailer         569 bytes, as in every combined file (combined_file_format.h), with the
//                   plain member sizes and kKeyBlockMarker in place of a key block, so that a
//                   reader of the compatible mode finds a bad key block and refuses the file
//
// Integers in the header are little-endian.

#include <array>
#include <cstdint>
#include <string_view>

namespace vorlan::combined_file::strong {

inline constexpr std::string_view kMagic = "VORLAN STRONG KB";  // 16 bytes, no length byte
inline constexpr int kMagicOffset = 0;
inline constexpr int kMagicSize = 16;

inline constexpr int kLayoutVersionOffset = 16;  // uint32
inline constexpr uint32_t kLayoutVersion = 1;

inline constexpr int kAlgorithmOffset = 20;  // uint32: libsodium's crypto_pwhash_ALG_ARGON2ID13
inline constexpr uint32_t kArgon2id13 = 2;

inline constexpr int kOpsLimitOffset = 24;  // uint64: Argon2id passes
inline constexpr int kMemLimitOffset = 32;  // uint64: Argon2id memory in bytes

inline constexpr int kSaltOffset = 40;
inline constexpr int kSaltSize = 16;

inline constexpr int kStreamHeaderOffset = 56;  // XChaCha20-Poly1305 secretstream header
inline constexpr int kStreamHeaderSize = 24;

/// Keyed BLAKE2b-256 of bytes 0..79 under the password subkey: proves the password.
inline constexpr int kPasswordCheckOffset = 80;
inline constexpr int kPasswordCheckSize = 32;

/// BLAKE2b-256 (no key) of bytes 0..111: tells a damaged header from a wrong password.
inline constexpr int kChecksumOffset = 112;
inline constexpr int kChecksumSize = 32;

inline constexpr int kHeaderSize = 144;

static_assert(kLayoutVersionOffset == kMagicOffset + kMagicSize);
static_assert(kSaltOffset == kMemLimitOffset + 8);
static_assert(kStreamHeaderOffset == kSaltOffset + kSaltSize);
static_assert(kPasswordCheckOffset == kStreamHeaderOffset + kStreamHeaderSize);
static_assert(kChecksumOffset == kPasswordCheckOffset + kPasswordCheckSize);
static_assert(kHeaderSize == kChecksumOffset + kChecksumSize);

/// Plain bytes per message (the last message holds 0 to kChunkSize).
inline constexpr int kChunkSize = 64 * 1024;
/// What a message adds to its plain bytes.
inline constexpr int kMessageOverhead = 17;

/// Stands where the trailer's key block is: the text below followed by zeros. It is no valid
/// key block, which is what makes the compatible reader refuse a strong file.
inline constexpr std::string_view kKeyBlockMarkerText = "VORLAN STRONG ENCRYPTION";
inline constexpr int kKeyBlockMarkerSize = 32;

/// The smallest strong file: header, one empty final message, trailer.
inline constexpr int kMinimumSize = kHeaderSize + kMessageOverhead + 569;

}  // namespace vorlan::combined_file::strong

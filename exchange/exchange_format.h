#pragma once

// The exchange file (".vnx"): every marker, size and limit that its reader and writer share.
// docs/file-format.md describes the format in prose.
//
// Plain form: the check line, then topic records, each a run of CR LF terminated lines (start
// marker, folder path, name, keywords, syntax, text lines, end marker), then the signature
// without a line end. Files written before the check line existed begin with a record. On
// disk the whole plain form is run through the stream cipher (crypto/stream_cipher.h) with the
// exchange key, from byte 0.

#include <QByteArray>
#include <cstdint>

namespace vorlan::exchange {

/// "( " + three bytes 8D + "vnx" + three bytes 8D + " )": 13 bytes.
inline const QByteArray kStartMarker = QByteArrayLiteral("( \x8D\x8D\x8Dvnx\x8D\x8D\x8D )");
/// "( " + three bytes 90 + "just_for" + three bytes 90 + " )": 18 bytes.
inline const QByteArray kEndMarker = QByteArrayLiteral("( \x90\x90\x90just_for\x90\x90\x90 )");
/// Appended after the last record, with no line end.
inline const QByteArray kSignature = QByteArrayLiteral("Vorlan - .VNX File");
inline const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

inline constexpr int kStartMarkerSize = 13;
inline constexpr int kEndMarkerSize = 18;
inline constexpr int kSignatureSize = 18;

/// The first line of a file written with a check: this prefix, the CRC-32 of every plain byte
/// after the line (records and signature) as 8 upper-case hexadecimal digits, kCheckSuffix and
/// the line end. A reader that does not know it skips it as it skips every line that is not a
/// start marker.
inline const QByteArray kCheckPrefix = QByteArrayLiteral("( vnx-crc32 ");
inline const QByteArray kCheckSuffix = QByteArrayLiteral(" )");
inline constexpr int kCheckDigits = 8;
/// 12 + 8 + 2 + 2 = 24 bytes, line end included.
inline constexpr int kCheckLineSize = 24;

/// Separates (and ends) the captions of a record's folder path line.
inline constexpr char kFolderSeparator = '\t';

/// The pass phrase whose ElfHash is the default exchange key (the settings store keeps the key;
/// see ReadExchangeKey).
inline constexpr const char* kDefaultPassPhrase = "zvx";

/// Largest exchange file a reader accepts. 10,000 topics of 8 KB each fit many times over; the
/// limit keeps a hostile file from making the reader allocate without bound.
inline constexpr int64_t kMaxFileSize = 256LL * 1024 * 1024;

}  // namespace vorlan::exchange

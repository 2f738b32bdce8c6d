#pragma once

// CRC-32 of whole files, used to tell whether a backup still equals its database, and of bytes
// in memory (the check of an exchange file).

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace vorlan {

/// `FileCrc32`: the standard CRC-32 (IEEE 802.3, as zlib computes it) of the file's bytes.
/// An empty file gives 0; a file that cannot be read gives 0 and sets `readError`.
uint32_t FileCrc32(const QString& fileName, bool& readError);

/// The same CRC-32 of bytes in memory (0 for none).
uint32_t BytesCrc32(QByteArrayView bytes);

/// `SameFileCrc`: true when both files exist, can be read and have the same FileCrc32.
bool SameFileCrc(const QString& fileA, const QString& fileB);

}  // namespace vorlan

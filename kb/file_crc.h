#pragma once

// CRC-32 of whole files, used to tell whether a backup still equals its database.

#include <QString>
#include <cstdint>

namespace vorlan {

/// `FileCrc32`: the standard CRC-32 (IEEE 802.3, as zlib computes it) of the file's bytes.
/// An empty file gives 0; a file that cannot be read gives 0 and sets `readError`.
uint32_t FileCrc32(const QString& fileName, bool& readError);

/// `SameFileCrc`: true when both files exist, can be read and have the same FileCrc32.
bool SameFileCrc(const QString& fileA, const QString& fileB);

}  // namespace vorlan

/*
 * Computes zlib CRC-32 values. FileCrc32 streams a file in 64 KiB chunks, BytesCrc32 feeds a
 * memory range in 1 GiB pieces, and SameFileCrc compares two files by their FileCrc32, counting
 * any failure to read as a difference.
 */
#include "kb/file_crc.h"

#include <zlib.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace vorlan {

uint32_t FileCrc32(const QString& fileName, bool& readError) {
  constexpr qint64 kChunkSize = 64 * 1024;
  readError = false;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    readError = true;
    return 0;
  }
  std::vector<char> buffer(kChunkSize);
  // crc32 with a null buffer returns the start value, so a file with no bytes ends at 0.
  uLong crc = crc32(0L, Z_NULL, 0);
  for (;;) {
    const qint64 got = file.read(buffer.data(), kChunkSize);
    // A failed read returns 0 with readError set, so a partial CRC is never handed back.
    if (got < 0) {
      readError = true;
      return 0;
    }
    if (got == 0) break;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
  }
  return static_cast<uint32_t>(crc);
}

uint32_t BytesCrc32(QByteArrayView bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GB per call.
  constexpr qsizetype kPiece = qsizetype{1} << 30;
  for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
    const qsizetype n = std::min(kPiece, bytes.size() - at);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(n));
  }
  return static_cast<uint32_t>(crc);
}

bool SameFileCrc(const QString& fileA, const QString& fileB) {
  // A missing path or a folder gives false before either file is read.
  if (!QFileInfo(fileA).isFile() || !QFileInfo(fileB).isFile()) return false;
  bool errorA = false;
  bool errorB = false;
  const uint32_t crcA = FileCrc32(fileA, errorA);
  const uint32_t crcB = FileCrc32(fileB, errorB);
  return !errorA && !errorB && crcA == crcB;
}

}  // namespace vorlan

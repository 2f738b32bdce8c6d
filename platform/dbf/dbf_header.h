#pragma once

// The table file header: parsing what is on disk (bounded by the bytes given) and building the
// header of a new table.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/dbf/tz_dbf.h"

namespace vorlan::dbf {

struct DbfHeader {
  uint8_t version = 0;
  uint32_t recordCount = 0;
  int headerLength = 0;
  int recordLength = 0;
  uint8_t languageDriver = 0;
  std::vector<DbfField> fields;
  std::vector<int> offsets;  // of each field within a record (the deletion flag is at 0)
  bool hasMemo = false;
};

/// Parses the header from `bytes` (the start of the file; `fileSize` is the whole file's size).
/// Needs the first kHeaderSize bytes to learn the header length, then that many. Throws DbfError
/// naming `fileName` for every inconsistency.
DbfHeader ParseDbfHeader(const QByteArray& bytes, int64_t fileSize, const QString& fileName);

/// Header length stored at offset 8 of the first kHeaderSize bytes.
int StoredHeaderLength(const QByteArray& first32);

/// Checks a field list for creating a table: names, types, widths. Throws DbfError.
void ValidateFieldsForCreate(const std::vector<DbfField>& fields, const QString& fileName);

/// The complete header (descriptors and terminator) of a table with these fields.
QByteArray BuildDbfHeader(const std::vector<DbfField>& fields, uint8_t languageDriver,
                          uint32_t recordCount, QDate date);

/// Writes date (offset 1..3) and record count (offset 4..7) into the 7 bytes at `dest`, which
/// stands for header offset 1.
void PutDateAndCount(char* dest, QDate date, uint32_t recordCount);

/// The number of whole records a file of this size holds.
int64_t RecordsInFile(int64_t fileSize, int headerLength, int recordLength);

}  // namespace vorlan::dbf

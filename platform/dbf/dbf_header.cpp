/*
 * Reads and writes the table header: a fixed 32-byte part, one 32-byte descriptor per field, and a
 * 0x0D terminator. ParseDbfHeader walks the descriptors up to the terminator. It checks each one
 * against the stored header and record lengths and records where each field starts within a
 * record. The reader is more lenient than creation: it accepts 'F' fields and any character or
 * numeric width that fits the record. ValidateFieldsForCreate enforces name syntax, width limits
 * and a 128-field cap. BuildDbfHeader does no checking of its own. PutDateAndCount writes only the
 * date and count bytes, so they can be refreshed without rebuilding the descriptors.
 */
#include "platform/dbf/dbf_header.h"

#include <QSet>

#include "platform/dbf/dbf_error.h"
#include "platform/dbf/dbf_format.h"
#include "platform/files/little_endian.h"

namespace vorlan::dbf {
namespace {

// A name starts with an ASCII letter; later characters may also be ASCII digits or underscores.
// Every other byte, non-ASCII included, is rejected.
bool ValidNameCharacter(char c, bool first) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return !first && ((c >= '0' && c <= '9') || c == '_');
}

// Widths a reader accepts for each type; character and numeric widths are checked against
// the record instead.
QString CheckReadWidth(const DbfField& field) {
  // Returns an empty string when the width is acceptable, otherwise the problem text that the
  // caller folds into its message. Logical, date and memo widths must be exact.
  switch (field.type) {
    case 'C':
    case 'N':
    case 'F':
      return field.width >= 1 ? QString() : QStringLiteral("zero width");
    case 'L':
      return field.width == kLogicalWidth ? QString()
                                          : QStringLiteral("logical width %1").arg(field.width);
    case 'D':
      return field.width == kDateWidth ? QString()
                                       : QStringLiteral("date width %1").arg(field.width);
    case 'M':
      return field.width == kMemoWidth ? QString()
                                       : QStringLiteral("memo width %1").arg(field.width);
    default:
      return QStringLiteral("unsupported type '%1'").arg(QChar::fromLatin1(field.type));
  }
}

}  // namespace

// Reads only the two bytes at offset 8, with no version or size check, so `first32` must hold at
// least 10 bytes.
int StoredHeaderLength(const QByteArray& first32) {
  return le::GetU16(first32.constData() + kHeaderLengthOffset);
}

DbfHeader ParseDbfHeader(const QByteArray& bytes, int64_t fileSize, const QString& fileName) {
  // An empty file gets its own message, separate from one that is merely shorter than 32 bytes.
  if (fileSize == 0) Fail(fileName, QStringLiteral("empty file (size 0)"));
  if (bytes.size() < kHeaderSize) {
    Fail(fileName, QStringLiteral("truncated header (file has %1 bytes, header needs %2)")
                       .arg(fileSize)
                       .arg(kHeaderSize));
  }
  const char* p = bytes.constData();
  DbfHeader header;
  header.version = static_cast<uint8_t>(p[kVersionOffset]);
  if (header.version != kVersionNoMemo && header.version != kVersionWithMemo) {
    Fail(fileName, QStringLiteral("not a dBase III table (version byte 0x%1 at offset 0)")
                       .arg(header.version, 2, 16, QLatin1Char('0')));
  }
  header.recordCount = le::GetU32(p + kRecordCountOffset);
  header.headerLength = le::GetU16(p + kHeaderLengthOffset);
  header.recordLength = le::GetU16(p + kRecordLengthOffset);
  header.languageDriver = static_cast<uint8_t>(p[kLanguageDriverOffset]);
  // The minimum is 33: the 32-byte fixed part plus the terminator byte, for a table that would
  // have no descriptors.
  if (header.headerLength < kHeaderSize + 1) {
    Fail(fileName, QStringLiteral("header length %1 is too small (offset %2)")
                       .arg(header.headerLength)
                       .arg(kHeaderLengthOffset));
  }
  // The length is checked against both the real file size and the bytes supplied, so every
  // descriptor read below stays inside `bytes`.
  if (header.headerLength > fileSize || header.headerLength > bytes.size()) {
    Fail(fileName, QStringLiteral("truncated header (header length %1, file has %2 bytes)")
                       .arg(header.headerLength)
                       .arg(fileSize));
  }
  // The minimum is two bytes: the deletion flag plus at least one byte of field data.
  if (header.recordLength < 2) {
    Fail(fileName, QStringLiteral("record length %1 is too small (offset %2)")
                       .arg(header.recordLength)
                       .arg(kRecordLengthOffset));
  }

  QSet<QString> names;
  // Field data starts at byte 1 of each record, because byte 0 is the deletion flag.
  int offset = 1;
  int at = kHeaderSize;
  for (;;) {
    // This bound is checked before the byte is read, so p[at] is always inside the header.
    if (at >= header.headerLength) {
      Fail(fileName, QStringLiteral("field descriptors have no terminator (header length %1)")
                         .arg(header.headerLength));
    }
    if (static_cast<uint8_t>(p[at]) == kHeaderTerminator) break;
    const int number = static_cast<int>(header.fields.size()) + 1;
    // A whole descriptor must end at or before headerLength. For example, with header length 65,
    // the descriptor at 32 ends at 64 and fits, which leaves byte 64 for the terminator.
    if (at + kDescriptorSize > header.headerLength) {
      Fail(fileName, QStringLiteral("field descriptor %1 overruns the header (offset %2, header "
                                    "length %3)")
                         .arg(number)
                         .arg(at)
                         .arg(header.headerLength));
    }
    const char* d = p + at;
    int nameLength = 0;
    while (nameLength < kDescriptorNameSize && d[nameLength] != '\0') ++nameLength;
    DbfField field;
    // The name stops at the first NUL or after 11 bytes, then is trimmed and upper-cased. As a
    // result, "id" and "ID" count as the same name in the duplicate check.
    field.name = QString::fromLatin1(d, nameLength).trimmed().toUpper();
    // The type letter is upper-cased, so a lowercase 'c' on disk is read as 'C'.
    field.type =
        static_cast<char>(QChar::fromLatin1(d[kDescriptorTypeOffset]).toUpper().toLatin1());
    // Width and decimals are read as unsigned bytes, so each lies in 0..255.
    field.width = static_cast<uint8_t>(d[kDescriptorLengthOffset]);
    field.decimals = static_cast<uint8_t>(d[kDescriptorDecimalsOffset]);
    if (field.name.isEmpty()) {
      Fail(fileName, QStringLiteral("field %1 has no name (offset %2)").arg(number).arg(at));
    }
    const QString widthProblem = CheckReadWidth(field);
    if (!widthProblem.isEmpty()) {
      Fail(fileName, QStringLiteral("field %1 (%2): %3 (offset %4)")
                         .arg(number)
                         .arg(field.name, widthProblem)
                         .arg(at));
    }
    if (names.contains(field.name)) {
      Fail(fileName,
           QStringLiteral("field name %1 occurs twice (offset %2)").arg(field.name).arg(at));
    }
    names.insert(field.name);
    // `offset` is where this field would start. For example, record length 11 with widths 4 and 6
    // puts the fields at 1 and 5, and the second ends exactly at 11.
    if (offset + field.width > header.recordLength) {
      Fail(fileName, QStringLiteral("field %1 (%2) overruns the record (offset %3, length %4, "
                                    "record length %5)")
                         .arg(number)
                         .arg(field.name)
                         .arg(offset)
                         .arg(field.width)
                         .arg(header.recordLength));
    }
    // Memo presence comes from the field types, not the version byte, so a 0x03 table with an 'M'
    // field still sets hasMemo.
    if (field.type == 'M') header.hasMemo = true;
    header.offsets.push_back(offset);
    offset += field.width;
    header.fields.push_back(std::move(field));
    at += kDescriptorSize;
  }
  if (header.fields.empty()) Fail(fileName, QStringLiteral("the table has no fields (offset 32)"));
  // The fields must fill the record exactly. Unused bytes after the last field are rejected as
  // well as overruns.
  if (offset != header.recordLength) {
    Fail(fileName, QStringLiteral("record length %1 disagrees with the fields (they need %2)")
                       .arg(header.recordLength)
                       .arg(offset));
  }
  return header;
}

// Names are compared upper-cased, so duplicates differing only in case are rejected. Types must be
// one of C, N, L, D, M.
void ValidateFieldsForCreate(const std::vector<DbfField>& fields, const QString& fileName) {
  if (fields.empty()) Fail(fileName, QStringLiteral("no fields to create the table with"));
  if (fields.size() > static_cast<size_t>(kMaxFieldsOnCreate)) {
    Fail(fileName, QStringLiteral("too many fields (%1, at most %2)")
                       .arg(fields.size())
                       .arg(kMaxFieldsOnCreate));
  }
  QSet<QString> names;
  int recordLength = 1;
  for (const DbfField& field : fields) {
    const QString name = field.name.toUpper();
    const QByteArray latin = name.toLatin1();
    bool validName =
        !name.isEmpty() && name.size() <= kMaxFieldNameLength && latin.size() == name.size();
    for (int i = 0; validName && i < latin.size(); ++i)
      validName = ValidNameCharacter(latin[i], i == 0);
    if (!validName) Fail(fileName, QStringLiteral("invalid field name \"%1\"").arg(field.name));
    if (names.contains(name))
      Fail(fileName, QStringLiteral("field name %1 occurs twice").arg(name));
    names.insert(name);
    bool widthOk = false;
    switch (field.type) {
      case 'C':
        widthOk = field.width >= 1 && field.width <= kMaxCharacterWidth && field.decimals == 0;
        break;
      case 'N':
        // A numeric field with decimals needs room for at least one digit and the point. For
        // example, width 5 allows up to 3 decimals, as in "1.234".
        widthOk = field.width >= 1 && field.width <= kMaxNumericWidth && field.decimals >= 0 &&
                  (field.decimals == 0 || field.decimals <= field.width - 2);
        break;
      case 'L':
        widthOk = field.width == kLogicalWidth && field.decimals == 0;
        break;
      case 'D':
        widthOk = field.width == kDateWidth && field.decimals == 0;
        break;
      case 'M':
        widthOk = field.width == kMemoWidth && field.decimals == 0;
        break;
      default:
        // Fail never returns, so this case needs no break.
        Fail(fileName, QStringLiteral("field %1 has unsupported type '%2'")
                           .arg(name, QChar::fromLatin1(field.type)));
    }
    if (!widthOk) {
      Fail(fileName, QStringLiteral("field %1 (%2) cannot have width %3 and %4 decimals")
                         .arg(name, QChar::fromLatin1(field.type))
                         .arg(field.width)
                         .arg(field.decimals));
    }
    // recordLength starts at 1 to count the deletion flag before any field width is added.
    recordLength += field.width;
  }
  if (recordLength > 0xFFFF)
    Fail(fileName, QStringLiteral("record length %1 is too large").arg(recordLength));
}

// The year is stored as an offset from 1900 in one byte, so 2024 is stored as 124. Month and day
// are stored as they are. The count lands at header offset 4, which is dest + 3.
void PutDateAndCount(char* dest, QDate date, uint32_t recordCount) {
  dest[0] = static_cast<char>(date.year() - 1900);
  dest[1] = static_cast<char>(date.month());
  dest[2] = static_cast<char>(date.day());
  le::PutU32(dest + 3, recordCount);
}

QByteArray BuildDbfHeader(const std::vector<DbfField>& fields, uint8_t languageDriver,
                          uint32_t recordCount, QDate date) {
  // The header is the fixed 32 bytes, 32 bytes per descriptor and one terminator byte. For
  // example, three fields give 32 + 96 + 1 = 129.
  const int headerLength = kHeaderSize + kDescriptorSize * static_cast<int>(fields.size()) + 1;
  int recordLength = 1;
  bool hasMemo = false;
  for (const DbfField& field : fields) {
    recordLength += field.width;
    hasMemo = hasMemo || field.type == 'M';
  }
  // The buffer is zero-filled, so names are NUL-padded and every reserved byte is 0.
  QByteArray header(headerLength, '\0');
  char* p = header.data();
  p[kVersionOffset] = static_cast<char>(hasMemo ? kVersionWithMemo : kVersionNoMemo);
  PutDateAndCount(p + kDateOffset, date, recordCount);
  le::PutU16(p + kHeaderLengthOffset, static_cast<uint16_t>(headerLength));
  le::PutU16(p + kRecordLengthOffset, static_cast<uint16_t>(recordLength));
  p[kLanguageDriverOffset] = static_cast<char>(languageDriver);
  int at = kHeaderSize;
  for (const DbfField& field : fields) {
    const QByteArray name = field.name.toUpper().toLatin1();
    // The name is copied without truncation, so it must be at most 11 bytes or it spills into the
    // type byte.
    std::copy(name.begin(), name.end(), p + at + kDescriptorNameOffset);
    p[at + kDescriptorTypeOffset] = field.type;
    p[at + kDescriptorLengthOffset] = static_cast<char>(field.width);
    p[at + kDescriptorDecimalsOffset] = static_cast<char>(field.decimals);
    at += kDescriptorSize;
  }
  p[at] = static_cast<char>(kHeaderTerminator);
  return header;
}

// Counts only whole records after the header, so a partial record or the trailing 0x1A byte adds
// nothing. For example, header 129, record length 20 and file size 170 give 2.
int64_t RecordsInFile(int64_t fileSize, int headerLength, int recordLength) {
  if (fileSize <= headerLength || recordLength <= 0) return 0;
  return (fileSize - headerLength) / recordLength;
}

}  // namespace vorlan::dbf

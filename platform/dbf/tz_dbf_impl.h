#pragma once

// State of an open TTzDbf, shared by the files that implement it (tz_dbf_*.cpp).

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "platform/dbf/code_page.h"
#include "platform/dbf/dbf_header.h"
#include "platform/dbf/dbt_memo_file.h"
#include "platform/dbf/file_reader.h"
#include "platform/dbf/posix_file.h"
#include "platform/dbf/tz_dbf.h"
#include "platform/files/safe_file.h"

namespace vorlan {

struct TTzDbf::Impl {
  // Properties.
  QString fileName;
  std::vector<DbfField> dbfFields;
  bool exclusive = false;
  bool autoFixRecCount = false;
  size_t readAhead = 0;
  FileOps* fileOps = &PosixFileOps();  // whole-file writes: creating and packing

  // The open table.
  dbf::PosixFile table;
  dbf::FileReader reader;
  dbf::DbtMemoFile memo;
  dbf::DbfHeader header;
  QByteArray headerBytes;  // the header as read at open (date and count change later)
  CodePage codePage = 437;
  int recordCount = 0;
  bool holdsFileLock = false;
  bool holdsAppendLock = false;

  // Position and record buffer.
  int recNo = 0;
  bool eof = true;
  bool bof = true;
  QByteArray record;       // the buffer
  QByteArray loaded;       // the current record as it is on disk
  QByteArray memoScratch;  // memo bytes that span more than one read (MemoText)
  std::vector<std::optional<QByteArray>> pendingMemo;  // per field: text set by SetMField

  bool Active() const { return table.IsOpen(); }
  const QString& Name() const { return table.DisplayName(); }
  void RequireActive() const;
  void RequireCurrent() const;

  /// Index of a field by name ignoring case, or -1.
  int FindField(const QString& name) const;
  int RequireField(const QString& name) const;
  void RequireFieldIndex(int index) const;

  /// Record count as the file says now (header, or file size with AutoFixRecCount).
  int CountOnDisk();
  /// Re-reads the count unless a lock guarantees that no other process appended.
  void RefreshCount();
  /// Re-reads the count unconditionally (after taking a lock).
  void ReloadCount();
  int64_t RecordOffset(int recNo) const;
  /// Points at the bytes of record `n` (1..recordCount), through the read-ahead buffer.
  const char* RecordBytes(int n);
  void Load(int n);
  /// Makes `loaded` an unshared copy of `record` (a later Load then writes into it in place).
  void KeepLoaded();
  void PositionAtEnd();
  void CheckRecNo(int n);

  QString FieldText(int index, const char* recordBytes);
  /// The stored bytes of memo field `index` (see TTzDbf::PeekMemoBytes).
  QByteArrayView MemoBytes(int index, const char* recordBytes);
  QString MemoText(int index, const char* recordBytes);

  void OpenFiles(uint8_t languageDriver);
  void ReadHeader();
  void WriteDateAndCount(int count);
  void InvalidateReaders();
  /// Writes pending memos (reusing `oldRecord`'s blocks when given) and puts their block numbers
  /// into the buffer; memos the buffer merely points to are copied when `copyShared` is set.
  void StoreMemos(const char* oldRecord, bool copyShared);
  void WriteDeletionFlag(char flag);
  void Pack();
};

namespace dbf {
/// The memo file beside a table file: same name with extension .dbt (upper case for .DBF).
QString MemoPathFor(const QString& dbfPath);
/// Writes a new, empty table (and memo file when the fields have a memo field).
void CreateTable(const QString& dbfPath, const std::vector<DbfField>& fields,
                 uint8_t languageDriver, FileOps& ops);
}  // namespace dbf

}  // namespace vorlan

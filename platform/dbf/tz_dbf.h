#pragma once

// A dBase III table with its DBT memo file: the table engine behind the topic table.
//
// The engine reads and writes genuine dBase III files (version byte 0x83 when the table has memo
// fields, 0x03 otherwise) that other dBase tools open, and opens what they write. Text crosses
// this interface as QString; the table's language driver byte (header offset 29) names how it is
// stored: 0xF0 is UTF-8 (every table this program creates), any other byte a legacy code page
// (see code_page.h). Character fields never cut text: a value longer than the field width in its
// stored bytes is refused.
//
// Record numbers are physical, 1-based, and stay stable until Pack. The record buffer holds the
// current record: Go/First/Skip load it, SetField/SetMField/ClearRecord change it, and
// ReplaceRec/AppendRec write it back.
//
// Locks are POSIX byte-range locks (fcntl) on the .dbf file: they exclude other processes (on
// Linux they are open-file-description locks, which also exclude another TTzDbf object of the
// same process). The regions are listed in dbf_format.h and docs/file-format.md.
//
// Reads go through shared mappings of both files where the system allows (file_mapping.h), so
// whatever another process wrote is seen by the next read; otherwise through positioned reads.
//
// Every failure (damaged file, unknown field name, value that does not fit, failed read or
// write) throws DbfError; reads never go outside the files.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vorlan {

class FileOps;

/// A damaged file, a failed read or write, or a contract the caller broke. The message says
/// what is wrong and where ("table.dbf: field 3 overruns the record (offset 300, length 254)").
class DbfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One field of the field list. `type` is 'C', 'N', 'L', 'D' or 'M'.
struct DbfField {
  QString name;  // stored upper case, at most 10 characters
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

/// Parses a field list written as "name, type, width, decimals" per line ("topic_id, N, 20, 0").
/// Throws DbfError for a malformed line.
std::vector<DbfField> ParseFieldList(const QStringList& lines);

/// Language driver byte of tables this program creates: text stored as UTF-8.
constexpr uint8_t kUtf8LanguageDriver = 0xF0;

class TTzDbf {
 public:
  TTzDbf();
  ~TTzDbf();
  TTzDbf(const TTzDbf&) = delete;
  TTzDbf& operator=(const TTzDbf&) = delete;

  // --- properties set while closed ---
  void SetFileName(const QString& dbfPath);  // the .dbf path; the memo file is beside it (.dbt)
  QString FileName() const;
  void SetDbfFields(std::vector<DbfField> fields);  // used to create a missing table
  const std::vector<DbfField>& DbfFields() const;
  void SetExclusive(bool exclusive);  // open exclusively (no other process may have it open)
  bool Exclusive() const;
  void SetAutoFixRecCount(bool on);  // trust the file size over a wrong header record count
  bool AutoFixRecCount() const;
  /// The file layer that creating and packing write new files through (temporary file, flush,
  /// rename); tests pass one that fails on purpose. `ops` must outlive the table.
  void SetFileOps(FileOps& ops);

  // --- opening and closing ---
  /// Opens the table, creating .dbf (and .dbt when a memo field exists) from DbfFields when the
  /// .dbf does not exist; new tables get language driver `languageDriver` and are readable by
  /// their owner only. Positions on record 1.
  /// Throws DbfError for damaged files or when exclusive use is refused.
  void Open(uint8_t languageDriver = kUtf8LanguageDriver);
  /// Flushes and closes; releases every lock. Harmless when already closed.
  void Close();
  bool Active() const;

  // --- the open table ---
  /// Re-read from the file unless this object holds FLock or ALock (or the table is exclusive).
  int RecordCount() const;
  uint8_t LanguageDriver() const;
  const std::vector<DbfField>& Fields() const;  // as read from the file header
  bool HasField(const QString& name) const;     // names compared ignoring case
  /// Index in Fields() of the field named `name` (ignoring case), for the index overloads
  /// below; throws DbfError when the table has no such field.
  int FieldIndex(const QString& name) const;
  /// True when record `recNo` is in 1..RecordCount(). The count is re-read only when `recNo`
  /// lies beyond the count last read: while this object has the table open no record can
  /// disappear (Pack needs exclusive use), so only another process's appends can be new.
  bool HasRecord(int recNo);

  // --- navigation (the record buffer follows) ---
  int RecNo() const;   // 0 when the table is empty; RecordCount() + 1 at Eof
  void Go(int recNo);  // throws DbfError outside 1..RecordCount()
  void First();
  void Skip(int count = 1);
  bool Eof() const;  // true after skipping past the last record, or for an empty table
  bool Bof() const;

  // --- reading ---
  /// Field of the current record. C: trailing characters of code 32 or less removed; N: the
  /// trimmed digits; L: "T", "F" or "" (blank or '?'); D: "mm/dd/yyyy" or "" when blank;
  /// M: the memo text.
  QString GetField(const QString& name) const;
  bool GetBool(const QString& name) const;
  QString GetMField(const QString& name) const;  // memo text; "" when the record has none
  /// The field of record `recNo` as GetField would give it, without moving; uses the read-ahead
  /// buffer for sequential scans. Throws DbfError outside 1..RecordCount().
  QString Peek(const QString& name, int recNo);
  /// Peek by index in Fields() (see FieldIndex), for scans that read a field of every record.
  /// Throws DbfError for an index outside Fields().
  QString Peek(int fieldIndex, int recNo);
  /// The stored bytes of memo field `fieldIndex` of record `recNo` (empty when the record has
  /// no memo), without decoding and without moving. The view is valid until the next call on
  /// this object. Throws DbfError as Peek does, and for a field that is not a memo field.
  QByteArrayView PeekMemoBytes(int fieldIndex, int recNo);
  /// The stored bytes of field `fieldIndex` of record `recNo` with trailing characters of code
  /// 32 or less removed, without decoding and without moving (as Peek reads them, for scans
  /// that only parse a number). Valid until the next call on this object. Throws DbfError as
  /// Peek does.
  QByteArrayView PeekFieldBytes(int fieldIndex, int recNo);
  /// Stored bytes (as PeekMemoBytes gives them) as text, by the table's language driver.
  QString DecodeText(QByteArrayView stored) const;
  /// Size of the read-ahead buffer used by Peek (0 turns it off). Where the files are mapped
  /// (file_mapping.h) reads need no buffer, and a size above 0 only says that a forward scan
  /// runs, whose next records are then fetched ahead.
  void SetReadAhead(int bytes);
  bool IsDeleted() const;  // dBase deletion mark of the current record

  // --- the record buffer ---
  void ClearRecord();  // every field blank, no memo, no deletion mark
  /// Sets a field in the buffer. N: the number's text, right-aligned; L: "T"/"F" or true/false;
  /// D: "mm/dd/yyyy" text or "" for blank. Throws DbfError when the value does not fit.
  void SetField(const QString& name, const QString& value);
  void SetBool(const QString& name, bool value);
  void SetMField(const QString& name, const QString& text);  // written with the record

  // --- writing ---
  void AppendRec();    // appends the buffer as a new record and makes it current
  void AppendBlank();  // appends a blank record and makes it current
  void ReplaceRec();   // writes the buffer over the current record (a memo reuses its blocks
                       // when the new text fits in them)
  /// Mends what a crash during an append leaves: a header record count that disagrees with the
  /// file size becomes the number of whole records in the file, and the bytes of a record cut
  /// short at the end are dropped. True when something was mended. Needs a writable table.
  bool RepairRecordCount();
  /// Empty while the table and memo files it opened are still at their paths and the table file
  /// holds every record counted; otherwise what happened to them (another program removed,
  /// replaced or cut them), for the caller to refuse to use what is left.
  QString CheckFilesIntact() const;
  void CommitDbf();  // writes the header's record count and date; every write has already
                     // reached the operating system (no fsync: Pack and the caller's save do)
  void DeleteRec();  // sets the dBase deletion mark of the current record
  void RecallRec();  // clears it
  /// Removes every record with the deletion mark and rewrites the memo file without dead space.
  /// Needs exclusive use. Positions on record 1.
  void Pack();

  // --- locks (false when another process holds a conflicting lock) ---
  bool FLock();   // the whole table
  bool RLock();   // the current record
  bool ALock();   // the right to append
  void UnLock();  // releases every lock this object holds

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace vorlan

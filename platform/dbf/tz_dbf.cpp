// TTzDbf: properties, opening, navigation and reading.

#include "platform/dbf/tz_dbf.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "platform/dbf/byte_range_lock.h"
#include "platform/dbf/dbf_error.h"
#include "platform/dbf/dbf_format.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/tz_dbf_impl.h"
#include "platform/files/little_endian.h"

namespace vorlan {

using dbf::Fail;

namespace {

// Emulates deny-sharing: shared users hold a shared lock on the open-mode byte, an exclusive
// user an exclusive one. Throws DbfError (and closes `table`) when the mode is refused.
void LockOpenMode(dbf::PosixFile& table, bool exclusive) {
  const QString name = table.DisplayName();
  // A read-only descriptor cannot be used exclusively, and it is closed before Fail, just as it is
  // on a refused lock.
  if (exclusive && !table.Writable()) {
    table.Close();
    Fail(name, QStringLiteral("exclusive use needs write access"));
  }
  const auto kind = exclusive ? dbf::LockKind::kExclusive : dbf::LockKind::kShared;
  // Any number of shared holders of this one byte can coexist, but an exclusive holder excludes
  // every other holder. On success the descriptor stays open and keeps the lock, and on refusal
  // `table` is left closed.
  if (dbf::TryLockRange(table.Descriptor(), kind, dbf::kOpenLockOffset, 1)) return;
  table.Close();
  if (exclusive) Fail(name, QStringLiteral("exclusive use refused: the table is open elsewhere"));
  Fail(name, QStringLiteral("the table is open exclusively by another process"));
}

}  // namespace

// --- Impl helpers ---

void TTzDbf::Impl::RequireActive() const {
  if (!Active()) {
    Fail(QFileInfo(fileName).fileName(), QStringLiteral("the table is not open"));
  }
}

void TTzDbf::Impl::RequireCurrent() const {
  RequireActive();
  // This fails both before the first record (recNo 0 in an empty table) and at the end position
  // (recordCount + 1).
  if (recNo < 1 || recNo > recordCount) Fail(Name(), QStringLiteral("no current record"));
}

int TTzDbf::Impl::FindField(const QString& name) const {
  // Names of different lengths never match, and the length test is far cheaper than comparing
  // ignoring case.
  for (size_t i = 0; i < header.fields.size(); ++i) {
    const QString& field = header.fields[i].name;
    if (field.size() == name.size() && field.compare(name, Qt::CaseInsensitive) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int TTzDbf::Impl::RequireField(const QString& name) const {
  RequireActive();
  const int index = FindField(name);
  if (index < 0) Fail(Name(), QStringLiteral("no field named %1").arg(name));
  return index;
}

void TTzDbf::Impl::RequireFieldIndex(int index) const {
  RequireActive();
  if (index < 0 || static_cast<size_t>(index) >= header.fields.size()) {
    Fail(Name(), QStringLiteral("no field with index %1 (the table has %2 fields)")
                     .arg(index)
                     .arg(header.fields.size()));
  }
}

int TTzDbf::Impl::CountOnDisk() {
  char bytes[4];
  // Fewer than four bytes means the file ends inside the header.
  if (table.ReadAt(dbf::kRecordCountOffset, bytes, sizeof bytes) != sizeof bytes) {
    Fail(Name(), QStringLiteral("truncated header (record count at offset 4)"));
  }
  const int64_t stored = le::GetU32(bytes);
  const int64_t inFile = dbf::RecordsInFile(table.Size(), header.headerLength, header.recordLength);
  if (stored == inFile) return static_cast<int>(stored);
  // The stored count is kept when it is lower than what the file size allows and autoFixRecCount
  // is off. For example, stored 10 with 12 in the file gives 10, and stored 12 with 10 in the file
  // fails. With autoFixRecCount on, both cases give the count from the file size.
  if (!autoFixRecCount && stored > inFile) {
    Fail(Name(), QStringLiteral("record count %1 exceeds the %2 records the file holds (offset 4)")
                     .arg(stored)
                     .arg(inFile));
  }
  const int64_t count = autoFixRecCount ? inFile : stored;
  // recordCount and record numbers are int, so a larger count is refused here.
  if (count > 0x7FFFFFFF) Fail(Name(), QStringLiteral("too many records (%1)").arg(count));
  return static_cast<int>(count);
}

void TTzDbf::Impl::RefreshCount() {
  // While this handle holds the file lock, the append lock or exclusive use, it keeps its cached
  // count and does not read the header again.
  if (holdsFileLock || holdsAppendLock || exclusive) return;
  ReloadCount();
}

void TTzDbf::Impl::ReloadCount() {
  const int count = CountOnDisk();
  if (count != recordCount) {
    recordCount = count;
    // Invalidating only on a change makes the mapping or window look at the file size again before
    // reading records that have just become reachable.
    reader.Invalidate();
  }
}

int64_t TTzDbf::Impl::RecordOffset(int n) const {
  // Records are numbered from 1. With a header of 97 bytes and records of 20, record 3 starts at
  // 97 + 2 * 20 = 137.
  return header.headerLength + int64_t{n - 1} * header.recordLength;
}

const char* TTzDbf::Impl::RecordBytes(int n) {
  size_t available = 0;
  const char* p = reader.Read(RecordOffset(n), header.recordLength, &available);
  // A short read means the file ends inside this record.
  if (available != static_cast<size_t>(header.recordLength)) {
    Fail(Name(), QStringLiteral("record %1 is cut short by the end of the file (offset %2)")
                     .arg(n)
                     .arg(RecordOffset(n)));
  }
  // A record in a part of the file that another program cut reads as zeros: find out before
  // anything uses it (its last byte lies on the last page it touches).
  [[maybe_unused]] const volatile char last = p[header.recordLength - 1];
  // This comes after the byte is touched, so a SIGBUS from that touch has already marked the
  // mapping as cut and becomes a DbfError here.
  reader.CheckIntact();
  // A scan reads record after record: fetch a few records ahead so that it never waits for
  // memory (a mapped file is not copied in long sequential runs as a read-ahead window is).
  if (readAhead > 0 && n < recordCount) {
    constexpr int kRecordsAhead = 8;
    // The target is clamped to the last record, so at record 95 of 100 record 100 is fetched. A
    // readAhead of 0 turns this prefetch off as well.
    const int ahead = std::min(recordCount, n + kRecordsAhead);
    reader.Prefetch(RecordOffset(ahead), static_cast<size_t>(header.recordLength));
  }
  return p;
}

void TTzDbf::Impl::Load(int n) {
  const char* p = RecordBytes(n);
  // Copies into both buffers keep them unshared, so loading the next record allocates nothing.
  std::memcpy(record.data(), p, header.recordLength);
  std::memcpy(loaded.data(), p, header.recordLength);
  // Memo texts set but not yet written for the previous current record are discarded.
  for (auto& pending : pendingMemo) pending.reset();
  recNo = n;
  eof = false;
  bof = false;
}

void TTzDbf::Impl::KeepLoaded() {
  // When the sizes are equal, the bytes are copied into the existing buffer. Otherwise a new array
  // holding the record's bytes replaces it.
  if (loaded.size() == record.size()) {
    std::memcpy(loaded.data(), record.constData(), record.size());
  } else {
    loaded = QByteArray(record.constData(), record.size());
  }
}

void TTzDbf::Impl::PositionAtEnd() {
  // At the end position the record buffer is all blanks, so fields read there come from blank
  // bytes rather than from the last record.
  record.fill(' ');
  KeepLoaded();
  for (auto& pending : pendingMemo) pending.reset();
  // One past the last record, which Skip takes as the starting point when eof is set.
  recNo = recordCount + 1;
  eof = true;
}

void TTzDbf::Impl::CheckRecNo(int n) {
  RequireActive();
  // Only a number beyond the known count reads the header again, which makes records appended by
  // another process reachable.
  if (n > recordCount) RefreshCount();
  if (n < 1 || n > recordCount) {
    Fail(Name(), QStringLiteral("record %1 is outside 1..%2").arg(n).arg(recordCount));
  }
}

QByteArrayView TTzDbf::Impl::MemoBytes(int index, const char* recordBytes) {
  const DbfField& field = header.fields[index];
  const uint32_t block = dbf::DecodeMemoBlock(field, recordBytes + header.offsets[index], Name());
  // Block 0 means the field holds no memo. MemoText turns the null view into a null QString.
  if (block == 0) return QByteArrayView();
  return memo.ReadView(block, memoScratch);
}

QString TTzDbf::Impl::MemoText(int index, const char* recordBytes) {
  const QByteArrayView bytes = MemoBytes(index, recordBytes);
  if (bytes.isNull()) return QString();
  return dbf::DecodeText(bytes.data(), static_cast<size_t>(bytes.size()), codePage);
}

QString TTzDbf::Impl::FieldText(int index, const char* recordBytes) {
  const DbfField& field = header.fields[index];
  if (field.type == 'M') return MemoText(index, recordBytes);
  return dbf::DecodeField(field, recordBytes + header.offsets[index], codePage);
}

void TTzDbf::Impl::ReadHeader() {
  const int64_t size = table.Size();
  // At most the fixed header size is read first. A shorter file yields a short buffer, which
  // ParseDbfHeader receives as it is.
  QByteArray bytes(static_cast<qsizetype>(std::min<int64_t>(size, dbf::kHeaderSize)), '\0');
  table.ReadAt(0, bytes.data(), bytes.size());
  if (bytes.size() == dbf::kHeaderSize) {
    const int length = dbf::StoredHeaderLength(bytes);
    // The stored header length is used only when it exceeds the fixed part and fits in the file;
    // otherwise only the fixed part is parsed.
    if (length > dbf::kHeaderSize && length <= size) {
      bytes.resize(length);
      table.ReadAt(0, bytes.data(), bytes.size());
    }
  }
  header = dbf::ParseDbfHeader(bytes, size, Name());
  headerBytes = bytes;
  codePage = CodePageForLanguageDriver(header.languageDriver);
}

void TTzDbf::Impl::OpenFiles(uint8_t languageDriver) {
  const QString display = QFileInfo(fileName).fileName();
  if (fileName.isEmpty())
    Fail(QStringLiteral("(no file name)"), QStringLiteral("no table file name set"));
  if (!QFileInfo::exists(fileName)) {
    if (dbfFields.empty()) {
      Fail(display,
           QStringLiteral("the table does not exist and no field list is set to create it"));
    }
    // A missing table is created from the field list set with SetDbfFields, using the language
    // driver passed to Open.
    dbf::CreateTable(fileName, dbfFields, languageDriver, *fileOps);
  }
  // A pack in another process replaces the files by renaming; retry until the file we locked is
  // still the one the name refers to.
  for (int attempt = 0;; ++attempt) {
    table = dbf::PosixFile::Open(fileName);
    LockOpenMode(table, exclusive);
    // Each new assignment closes the previous descriptor, and its lock with it, through the move
    // assignment. After attempt 10, the eleventh open is kept even if the path has moved on.
    if (table.StillAtPath() || attempt == 10) break;
  }
  reader.Attach(&table);
  reader.SetWindow(readAhead);
  ReadHeader();
  recordCount = 0;
  recordCount = CountOnDisk();
  if (header.hasMemo) {
    const QString memoPath = dbf::MemoPathFor(fileName);
    if (!QFileInfo::exists(memoPath)) {
      Fail(QFileInfo(memoPath).fileName(), QStringLiteral("the memo file of the table is missing"));
    }
    memo.Open(memoPath);
    memo.SetReadAhead(readAhead);
  }
  // Both buffers are sized once per open, so Load and KeepLoaded copy into them without
  // allocating.
  record = QByteArray(header.recordLength, ' ');
  loaded = QByteArray(header.recordLength, ' ');
  // One slot per field, indexed like header.fields.
  pendingMemo.assign(header.fields.size(), std::nullopt);
}

void TTzDbf::Impl::InvalidateReaders() { reader.Invalidate(); }

// --- TTzDbf ---

TTzDbf::TTzDbf() : d_(std::make_unique<Impl>()) {}

TTzDbf::~TTzDbf() {
  try {
    Close();
  } catch (...) {
    // Closing only releases descriptors; nothing to report from a destructor.
  }
}

void TTzDbf::SetFileName(const QString& dbfPath) { d_->fileName = dbfPath; }
QString TTzDbf::FileName() const { return d_->fileName; }
void TTzDbf::SetDbfFields(std::vector<DbfField> fields) { d_->dbfFields = std::move(fields); }
const std::vector<DbfField>& TTzDbf::DbfFields() const { return d_->dbfFields; }
void TTzDbf::SetExclusive(bool exclusive) { d_->exclusive = exclusive; }
bool TTzDbf::Exclusive() const { return d_->exclusive; }
void TTzDbf::SetAutoFixRecCount(bool on) { d_->autoFixRecCount = on; }
bool TTzDbf::AutoFixRecCount() const { return d_->autoFixRecCount; }
void TTzDbf::SetFileOps(FileOps& ops) { d_->fileOps = &ops; }

void TTzDbf::Open(uint8_t languageDriver) {
  // Opening an open table first releases its files and locks.
  Close();
  try {
    d_->OpenFiles(languageDriver);
    // This positions at record 1, or at the end with recNo 0 when the table is empty.
    First();
  } catch (...) {
    // Any failure, including one in First, leaves the object closed rather than half open.
    Close();
    throw;
  }
}

void TTzDbf::Close() {
  d_->memo.Close();
  d_->reader.Attach(nullptr);
  d_->table.Close();
  d_->holdsFileLock = false;
  d_->holdsAppendLock = false;
  d_->recordCount = 0;
  d_->recNo = 0;
  d_->eof = d_->bof = true;
  d_->header = dbf::DbfHeader();
  d_->record.clear();
  d_->loaded.clear();
  d_->memoScratch.clear();
  d_->pendingMemo.clear();
}

bool TTzDbf::Active() const { return d_->Active(); }

int TTzDbf::RecordCount() const {
  if (!d_->Active()) return 0;
  // Although RecordCount is const, it may read the record count from the file again through d_.
  d_->RefreshCount();
  return d_->recordCount;
}

uint8_t TTzDbf::LanguageDriver() const { return d_->header.languageDriver; }
const std::vector<DbfField>& TTzDbf::Fields() const { return d_->header.fields; }
bool TTzDbf::HasField(const QString& name) const { return d_->FindField(name) >= 0; }
int TTzDbf::FieldIndex(const QString& name) const { return d_->RequireField(name); }

bool TTzDbf::HasRecord(int recNo) {
  if (!d_->Active() || recNo < 1) return false;
  if (recNo > d_->recordCount) d_->RefreshCount();
  return recNo <= d_->recordCount;
}

int TTzDbf::RecNo() const { return d_->recNo; }

void TTzDbf::Go(int recNo) {
  d_->CheckRecNo(recNo);
  d_->Load(recNo);
}

void TTzDbf::First() {
  d_->RequireActive();
  d_->RefreshCount();
  if (d_->recordCount == 0) {
    d_->PositionAtEnd();
    // In an empty table, recNo is 0 and Eof and Bof are both true.
    d_->recNo = 0;
    d_->bof = true;
    return;
  }
  d_->Load(1);
}

void TTzDbf::Skip(int count) {
  d_->RequireActive();
  // The sum is computed in int64_t so that a large count cannot overflow int. For example, at eof
  // with 10 records, Skip(-1) gives target 10, the last record.
  const int64_t target = int64_t{d_->eof ? d_->recordCount + 1 : d_->recNo} + count;
  if (target > d_->recordCount) d_->RefreshCount();
  if (d_->recordCount == 0) {
    First();
    return;
  }
  // For example, at record 2, Skip(-5) gives target -3, which loads record 1 and sets bof. Any
  // target past the count goes to the end position with bof cleared.
  if (target > d_->recordCount) {
    d_->PositionAtEnd();
    d_->bof = false;
  } else if (target < 1) {
    d_->Load(1);
    d_->bof = true;
  } else {
    d_->Load(static_cast<int>(target));
  }
}

bool TTzDbf::Eof() const { return !d_->Active() || d_->eof; }
bool TTzDbf::Bof() const { return !d_->Active() || d_->bof; }

QString TTzDbf::GetField(const QString& name) const {
  const int index = d_->RequireField(name);
  // Memo fields go through GetMField, so pending text set for this record takes precedence over
  // the stored block.
  if (d_->header.fields[index].type == 'M') return GetMField(name);
  return d_->FieldText(index, d_->record.constData());
}

bool TTzDbf::GetBool(const QString& name) const {
  const int index = d_->RequireField(name);
  return dbf::DecodeBool(d_->record.constData() + d_->header.offsets[index]);
}

QString TTzDbf::GetMField(const QString& name) const {
  const int index = d_->RequireField(name);
  if (d_->header.fields[index].type != 'M') {
    Fail(d_->Name(), QStringLiteral("field %1 is not a memo field").arg(name));
  }
  // Text set for the current record but not yet written is returned instead of the memo file's
  // contents.
  if (const auto& pending = d_->pendingMemo[index]) {
    return dbf::DecodeText(pending->constData(), pending->size(), d_->codePage);
  }
  return d_->MemoText(index, d_->record.constData());
}

QString TTzDbf::Peek(const QString& name, int recNo) {
  const int index = d_->RequireField(name);
  d_->CheckRecNo(recNo);
  // The record is read straight from the file through the reader, so the current record, its
  // buffers and recNo stay unchanged.
  return d_->FieldText(index, d_->RecordBytes(recNo));
}

QString TTzDbf::Peek(int fieldIndex, int recNo) {
  d_->RequireFieldIndex(fieldIndex);
  d_->CheckRecNo(recNo);
  return d_->FieldText(fieldIndex, d_->RecordBytes(recNo));
}

QByteArrayView TTzDbf::PeekMemoBytes(int fieldIndex, int recNo) {
  d_->RequireFieldIndex(fieldIndex);
  const DbfField& field = d_->header.fields[fieldIndex];
  if (field.type != 'M') {
    Fail(d_->Name(), QStringLiteral("field %1 is not a memo field").arg(field.name));
  }
  d_->CheckRecNo(recNo);
  return d_->MemoBytes(fieldIndex, d_->RecordBytes(recNo));
}

QByteArrayView TTzDbf::PeekFieldBytes(int fieldIndex, int recNo) {
  d_->RequireFieldIndex(fieldIndex);
  d_->CheckRecNo(recNo);
  const DbfField& field = d_->header.fields[fieldIndex];
  const char* p = d_->RecordBytes(recNo) + d_->header.offsets[fieldIndex];
  // The view points into the reader's bytes and is valid only until the next read. Trailing bytes
  // of code 32 or less are excluded.
  return QByteArrayView(p, dbf::TrimmedLength(p, field.width));
}

QString TTzDbf::DecodeText(QByteArrayView stored) const {
  return dbf::DecodeText(stored.data(), static_cast<size_t>(stored.size()), d_->codePage);
}

void TTzDbf::SetReadAhead(int bytes) {
  // Zero or a negative value turns off both read-ahead windows and the prefetch in RecordBytes.
  d_->readAhead = bytes > 0 ? static_cast<size_t>(bytes) : 0;
  d_->reader.SetWindow(d_->readAhead);
  d_->memo.SetReadAhead(d_->readAhead);
}

bool TTzDbf::IsDeleted() const {
  // The deletion flag is the first byte of the current record buffer. After Close that buffer is
  // empty, so the result is false.
  return d_->Active() && !d_->record.isEmpty() && d_->record[0] == dbf::kRecordDeleted;
}

}  // namespace vorlan

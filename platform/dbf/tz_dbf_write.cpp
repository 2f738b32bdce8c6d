// TTzDbf: the record buffer, writing records, and locks.

#include <QDate>
#include <algorithm>
#include <cstring>

#include "platform/dbf/byte_range_lock.h"
#include "platform/dbf/dbf_error.h"
#include "platform/dbf/dbf_format.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/tz_dbf.h"
#include "platform/dbf/tz_dbf_impl.h"
#include "platform/files/little_endian.h"

namespace vorlan {

using dbf::Fail;

// The 7 bytes hold the header date and the record count that follows it, so both change in one
// positioned write.
void TTzDbf::Impl::WriteDateAndCount(int count) {
  char bytes[7];
  dbf::PutDateAndCount(bytes, QDate::currentDate(), static_cast<uint32_t>(count));
  table.WriteAt(dbf::kDateOffset, bytes, sizeof bytes);
}

// Only memo fields are touched. A pending text goes to the memo file, or to block 0 (no memo) when
// empty. Without pending text and with `copyShared`, a memo the buffer points to is copied into
// fresh blocks.
void TTzDbf::Impl::StoreMemos(const char* oldRecord, bool copyShared) {
  for (size_t i = 0; i < header.fields.size(); ++i) {
    const DbfField& field = header.fields[i];
    if (field.type != 'M') continue;
    char* slot = record.data() + header.offsets[i];
    if (pendingMemo[i]) {
      const QByteArray& text = *pendingMemo[i];
      uint32_t block = 0;
      if (!text.isEmpty()) {
        // Handing memo.Write the block the record used before lets a replaced memo reuse its
        // blocks when the new text fits; appends pass 0 and always get new blocks.
        const uint32_t old =
            oldRecord != nullptr
                ? dbf::DecodeMemoBlock(field, oldRecord + header.offsets[i], Name())
                : 0;
        block = memo.Write(text, old);
      }
      dbf::EncodeMemoBlock(block, slot);
    } else if (copyShared) {
      // A new record never shares blocks with another: a later in-place rewrite of one would
      // change the other.
      const uint32_t block = dbf::DecodeMemoBlock(field, slot, Name());
      // Reading the text and writing it with old block 0 gives the new record its own copy.
      if (block != 0) dbf::EncodeMemoBlock(memo.Write(memo.Read(block), 0), slot);
    }
  }
}

// Byte 0 is the deletion mark; the rest of the record becomes spaces. Dropping pending memos means
// a later write stores none of the texts set before.
void TTzDbf::ClearRecord() {
  d_->RequireActive();
  d_->record.fill(' ');
  d_->record[0] = dbf::kRecordLive;
  for (auto& pending : d_->pendingMemo) pending.reset();
}

// Memo fields are sent to SetMField, so callers can set any field by name; other types are encoded
// straight into the buffer at the field's offset.
void TTzDbf::SetField(const QString& name, const QString& value) {
  const int index = d_->RequireField(name);
  const DbfField& field = d_->header.fields[index];
  if (field.type == 'M') {
    SetMField(name, value);
    return;
  }
  dbf::EncodeField(field, value, d_->codePage, d_->record.data() + d_->header.offsets[index],
                   d_->Name());
}

void TTzDbf::SetBool(const QString& name, bool value) {
  SetField(name, value ? QStringLiteral("T") : QStringLiteral("F"));
}

// The text is encoded by the table's code page now, so a value that does not fit fails here. It
// reaches the memo file only when AppendRec or ReplaceRec runs StoreMemos.
void TTzDbf::SetMField(const QString& name, const QString& text) {
  const int index = d_->RequireField(name);
  const DbfField& field = d_->header.fields[index];
  if (field.type != 'M') Fail(d_->Name(), QStringLiteral("field %1 is not a memo field").arg(name));
  d_->pendingMemo[index] = dbf::EncodeMemoText(field, text, d_->codePage, d_->Name());
}

// Memos are stored first so their block numbers are in the buffer before it is written. Example: 5
// records on disk, header length 97, record length 50: the record and end-of-file mark go at 97 +
// 5 × 50 = 347, the header count becomes 6, and record 6 is current.
void TTzDbf::AppendRec() {
  d_->RequireActive();
  Impl& d = *d_;
  if (!d.table.Writable()) Fail(d.Name(), QStringLiteral("the file is read-only"));
  d.StoreMemos(nullptr, true);
  // Always append after what is on disk now, whatever another process added meanwhile.
  const int count = d.CountOnDisk();
  QByteArray bytes = d.record;
  bytes.append(static_cast<char>(dbf::kEndOfFile));
  d.table.WriteAt(d.header.headerLength + int64_t{count} * d.header.recordLength, bytes.constData(),
                  bytes.size());
  d.WriteDateAndCount(count + 1);
  d.recordCount = count + 1;
  d.InvalidateReaders();
  // `loaded` must match the disk so a later ReplaceRec reuses this record's memo blocks.
  d.KeepLoaded();
  // The buffer still points at the memo blocks just written; appending it again copies them
  // through copyShared.
  for (auto& pending : d.pendingMemo) pending.reset();
  d.recNo = d.recordCount;
  d.eof = d.bof = false;
}

void TTzDbf::AppendBlank() {
  ClearRecord();
  AppendRec();
}

void TTzDbf::ReplaceRec() {
  d_->RequireCurrent();
  Impl& d = *d_;
  if (!d.table.Writable()) Fail(d.Name(), QStringLiteral("the file is read-only"));
  // The record as loaded names the memo blocks to reuse; no copying, since the record keeps its
  // own blocks.
  d.StoreMemos(d.loaded.constData(), false);
  d.table.WriteAt(d.RecordOffset(d.recNo), d.record.constData(), d.record.size());
  d.InvalidateReaders();
  d.KeepLoaded();
  for (auto& pending : d.pendingMemo) pending.reset();
}

bool TTzDbf::RepairRecordCount() {
  Impl& d = *d_;
  d.RequireActive();
  char bytes[4];
  if (d.table.ReadAt(dbf::kRecordCountOffset, bytes, sizeof bytes) != sizeof bytes) {
    Fail(d.Name(), QStringLiteral("truncated header (record count at offset 4)"));
  }
  const int64_t stored = le::GetU32(bytes);
  const int64_t size = d.table.Size();
  // Example: header 97, record length 50, file size 370 gives 5 whole records ending at 347. 370
  // is neither 347 nor 348, so the tail is cut to 347, the mark written and the count set to 5.
  const int64_t whole = dbf::RecordsInFile(size, d.header.headerLength, d.header.recordLength);
  const int64_t end = d.header.headerLength + whole * d.header.recordLength;
  // After the last whole record: nothing, or the end-of-file mark alone.
  bool tailClean = size <= end;
  if (size == end + 1) {
    char mark = 0;
    tailClean = d.table.ReadAt(end, &mark, 1) == 1 && static_cast<uint8_t>(mark) == dbf::kEndOfFile;
  }
  if (stored == whole && tailClean) return false;
  // A read-only table reports false even when the count and size disagree.
  if (!d.table.Writable()) return false;
  if (whole > 0x7FFFFFFF) Fail(d.Name(), QStringLiteral("too many records (%1)").arg(whole));
  if (!tailClean) {
    d.table.Truncate(end);
    const char mark = static_cast<char>(dbf::kEndOfFile);
    d.table.WriteAt(end, &mark, 1);
  }
  d.WriteDateAndCount(static_cast<int>(whole));
  d.recordCount = static_cast<int>(whole);
  d.InvalidateReaders();
  // A position past the new count moves to record 1, or to the empty state.
  if (d.recNo > d.recordCount) {
    if (d.recordCount > 0) {
      d.Load(1);
      d.recNo = 1;
      d.eof = d.bof = false;
    } else {
      d.recNo = 0;
      d.eof = d.bof = true;
    }
  }
  return true;
}

QString TTzDbf::CheckFilesIntact() const {
  const Impl& d = *d_;
  if (!d.Active()) return QString();
  if (!d.table.StillAtPath()) {
    return QStringLiteral("%1 was removed or replaced by another program").arg(d.table.Path());
  }
  if (d.memo.IsOpen() && !d.memo.StillAtPath()) {
    return QStringLiteral("%1 was removed or replaced by another program")
        .arg(dbf::MemoPathFor(d.table.Path()));
  }
  // The header as it was read, but for the date and record count that writes change.
  QByteArray onDisk(d.headerBytes.size(), '\0');
  // Only byte 0 and the bytes after the date and count are compared with the header read at open,
  // since this object's own writes change those seven bytes.
  const size_t got = d.table.ReadAt(0, onDisk.data(), static_cast<size_t>(onDisk.size()));
  if (got != static_cast<size_t>(onDisk.size()) || onDisk[0] != d.headerBytes[0] ||
      onDisk.mid(dbf::kDateOffset + 7) != d.headerBytes.mid(dbf::kDateOffset + 7)) {
    return QStringLiteral("the header of %1 was overwritten or cut by another program")
        .arg(d.table.Path());
  }
  const int64_t needed = d.header.headerLength + int64_t{d.recordCount} * d.header.recordLength;
  const int64_t size = d.table.Size();
  // Extra bytes past the counted records pass, since another process may have appended.
  if (size < needed) {
    return QStringLiteral("%1 was cut to %2 bytes by another program; its %3 records need %4")
        .arg(d.table.Path())
        .arg(size)
        .arg(d.recordCount)
        .arg(needed);
  }
  return QString();
}

void TTzDbf::CommitDbf() {
  d_->RequireActive();
  if (!d_->table.Writable()) return;
  // Never lower the count: another process may have appended since this object last looked.
  d_->recordCount = std::max(d_->recordCount, d_->CountOnDisk());
  d_->WriteDateAndCount(d_->recordCount);
}

// Only the mark byte is written to disk; other unsaved changes in the buffer stay unsaved. Both
// `record` and `loaded` take the new mark so they stay in step.
void TTzDbf::Impl::WriteDeletionFlag(char flag) {
  RequireCurrent();
  table.WriteAt(RecordOffset(recNo), &flag, 1);
  InvalidateReaders();
  record[0] = flag;
  loaded[0] = flag;
}

void TTzDbf::DeleteRec() { d_->WriteDeletionFlag(dbf::kRecordDeleted); }
void TTzDbf::RecallRec() { d_->WriteDeletionFlag(dbf::kRecordLive); }

bool TTzDbf::FLock() {
  d_->RequireActive();
  if (!dbf::TryLockRange(d_->table.Descriptor(), dbf::LockKind::kExclusive, dbf::kLockBase,
                         dbf::kFileLockLength)) {
    return false;
  }
  // Other processes cannot append while this lock is held, so the count read here stays right and
  // RefreshCount stops re-reading it.
  d_->ReloadCount();
  d_->holdsFileLock = true;
  return true;
}

bool TTzDbf::RLock() {
  d_->RequireCurrent();
  return dbf::TryLockRange(d_->table.Descriptor(), dbf::LockKind::kExclusive,
                           dbf::RecordLockOffset(d_->recNo), 1);
}

bool TTzDbf::ALock() {
  d_->RequireActive();
  if (!dbf::TryLockRange(d_->table.Descriptor(), dbf::LockKind::kExclusive, dbf::kAppendLockOffset,
                         1)) {
    return false;
  }
  d_->ReloadCount();
  d_->holdsAppendLock = true;
  return true;
}

void TTzDbf::UnLock() {
  if (!d_->Active()) return;
  // Clearing both flags makes RecordCount re-read the file again.
  dbf::UnlockRange(d_->table.Descriptor(), dbf::kLockBase, dbf::kFileLockLength);
  d_->holdsFileLock = false;
  d_->holdsAppendLock = false;
}

}  // namespace vorlan

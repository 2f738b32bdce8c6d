// TTzDbf: creating a table and packing it. Both write complete new files under temporary names
// in the table's folder and rename them into place, so a failure leaves the old files as they were.

#include <unistd.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/dbf/byte_order.h"
#include "platform/dbf/byte_range_lock.h"
#include "platform/dbf/dbf_error.h"
#include "platform/dbf/dbf_format.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/tz_dbf.h"
#include "platform/dbf/tz_dbf_impl.h"

namespace vorlan {
namespace dbf {
namespace {

constexpr size_t kPackReadAhead = 1 << 20;
constexpr qsizetype kPackWriteChunk = 1 << 20;

// A temporary file that is removed unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const QString& target)
      : file_(PosixFile::CreateTemporary(target + QStringLiteral(".tmp"))) {}
  ~TemporaryFile() {
    if (!committed_) {
      file_.Close();
      QFile::remove(file_.Path());
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  PosixFile& File() { return file_; }
  void Append(const char* data, qsizetype size) {
    pending_.append(data, size);
    if (pending_.size() >= kPackWriteChunk) Flush();
  }
  void Flush() {
    file_.WriteAt(written_, pending_.constData(), pending_.size());
    written_ += pending_.size();
    pending_.clear();
  }
  int64_t Size() const { return written_ + pending_.size(); }
  /// Flushes to disk and renames over `target`.
  void CommitAs(const QString& target) {
    Flush();
    file_.Sync();
    RenameFile(file_.Path(), target);
    file_.SetPath(target);
    committed_ = true;
  }
  PosixFile Release() { return std::move(file_); }

 private:
  PosixFile file_;
  QByteArray pending_;
  int64_t written_ = 0;
  bool committed_ = false;
};

}  // namespace

QString MemoPathFor(const QString& dbfPath) {
  const QFileInfo info(dbfPath);
  const QString suffix = info.suffix();
  if (suffix.compare(QLatin1String("dbf"), Qt::CaseInsensitive) != 0)
    return dbfPath + QStringLiteral(".dbt");
  const QString memoSuffix =
      suffix == QLatin1String("DBF") ? QStringLiteral("DBT") : QStringLiteral("dbt");
  return dbfPath.left(dbfPath.size() - suffix.size()) + memoSuffix;
}

void CreateTable(const QString& dbfPath, const std::vector<DbfField>& fields,
                 uint8_t languageDriver) {
  const QString name = QFileInfo(dbfPath).fileName();
  ValidateFieldsForCreate(fields, name);
  QByteArray table = BuildDbfHeader(fields, languageDriver, 0, QDate::currentDate());
  table.append(static_cast<char>(kEndOfFile));
  bool hasMemo = false;
  for (const DbfField& field : fields) hasMemo = hasMemo || field.type == 'M';
  if (hasMemo) {
    const QString memoPath = MemoPathFor(dbfPath);
    TemporaryFile memo(memoPath);
    const QByteArray bytes = DbtMemoFile::EmptyFile();
    memo.Append(bytes.constData(), bytes.size());
    memo.CommitAs(memoPath);
  }
  TemporaryFile file(dbfPath);
  file.Append(table.constData(), table.size());
  file.CommitAs(dbfPath);
  SyncFolderOf(dbfPath);
}

}  // namespace dbf

using dbf::Fail;

void TTzDbf::Impl::Pack() {
  RequireActive();
  if (!exclusive) Fail(Name(), QStringLiteral("packing needs the table opened exclusively"));
  if (!table.Writable()) Fail(Name(), QStringLiteral("the file is read-only"));

  const QString memoPath = dbf::MemoPathFor(fileName);
  dbf::TemporaryFile newTable(fileName);
  std::optional<dbf::TemporaryFile> newMemo;
  if (header.hasMemo) {
    newMemo.emplace(memoPath);
    const QByteArray empty = dbf::DbtMemoFile::EmptyFile();
    newMemo->Append(empty.constData(), empty.size());
  }

  // The new files get the old ones' permissions.
  newTable.File().CopyModeFrom(table);
  if (newMemo) newMemo->File().CopyModeFrom(table);

  // The header keeps every byte of the old one except date and count.
  QByteArray head(header.headerLength, '\0');
  if (table.ReadAt(0, head.data(), head.size()) != static_cast<size_t>(head.size())) {
    Fail(Name(), QStringLiteral("truncated header while packing"));
  }
  newTable.Append(head.constData(), head.size());

  const size_t savedWindow = readAhead;
  reader.SetWindow(std::max(savedWindow, dbf::kPackReadAhead));
  memo.SetReadAhead(std::max(savedWindow, dbf::kPackReadAhead));
  uint32_t kept = 0;
  QByteArray copy(header.recordLength, ' ');
  try {
    for (int n = 1; n <= recordCount; ++n) {
      const char* p = RecordBytes(n);
      if (p[0] == dbf::kRecordDeleted) continue;
      std::memcpy(copy.data(), p, header.recordLength);
      for (size_t i = 0; i < header.fields.size(); ++i) {
        if (header.fields[i].type != 'M') continue;
        char* slot = copy.data() + header.offsets[i];
        const uint32_t block = dbf::DecodeMemoBlock(header.fields[i], slot, Name());
        uint32_t newBlock = 0;
        if (block != 0) {
          const QByteArray blocks = dbf::DbtMemoFile::MemoBlocks(memo.Read(block));
          newBlock = static_cast<uint32_t>(newMemo->Size() / dbf::kMemoBlockSize);
          newMemo->Append(blocks.constData(), blocks.size());
        }
        dbf::EncodeMemoBlock(newBlock, slot);
      }
      newTable.Append(copy.constData(), copy.size());
      ++kept;
    }
  } catch (...) {
    reader.SetWindow(savedWindow);
    memo.SetReadAhead(savedWindow);
    throw;
  }
  reader.SetWindow(savedWindow);
  memo.SetReadAhead(savedWindow);
  const char end = static_cast<char>(dbf::kEndOfFile);
  newTable.Append(&end, 1);
  newTable.Flush();
  char dateAndCount[7];
  dbf::PutDateAndCount(dateAndCount, QDate::currentDate(), kept);
  newTable.File().WriteAt(dbf::kDateOffset, dateAndCount, sizeof dateAndCount);
  if (newMemo) {
    newMemo->Flush();
    char next[4];
    dbf::PutU32(next, static_cast<uint32_t>(newMemo->Size() / dbf::kMemoBlockSize));
    newMemo->File().WriteAt(dbf::kMemoNextFreeOffset, next, sizeof next);
  }
  // The new table is locked for exclusive use before its name becomes visible.
  if (!dbf::TryLockRange(newTable.File().Descriptor(), dbf::LockKind::kExclusive,
                         dbf::kOpenLockOffset, 1)) {
    Fail(Name(), QStringLiteral("cannot lock the packed table"));
  }
  if (newMemo) {
    // The old memo file stays reachable under a second name until the new table is in place,
    // so that a failed rename of the table can put it back.
    const QString oldMemo = memoPath + QStringLiteral(".old~");
    QFile::remove(oldMemo);
    const bool kept = ::link(QFile::encodeName(memoPath).constData(),
                             QFile::encodeName(oldMemo).constData()) == 0;
    newMemo->CommitAs(memoPath);
    try {
      newTable.CommitAs(fileName);
    } catch (...) {
      if (kept) dbf::RenameFile(oldMemo, memoPath);
      throw;
    }
    if (kept) QFile::remove(oldMemo);
  } else {
    newTable.CommitAs(fileName);
  }
  dbf::SyncFolderOf(fileName);

  // Keep the already locked descriptor of the new file; the old one's locks go with it.
  table = newTable.Release();
  reader.Attach(&table);
  reader.SetWindow(readAhead);
  if (header.hasMemo) {
    memo.Open(memoPath);
    memo.SetReadAhead(readAhead);
  }
  ReadHeader();
  recordCount = CountOnDisk();
}

void TTzDbf::Pack() {
  d_->Pack();
  First();
}

}  // namespace vorlan

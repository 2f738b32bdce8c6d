// TTzDbf: creating a table and packing it. Both write complete new files through the table's
// FileOps (temporary name in the table's folder, flush, rename), so a failure at any step leaves
// the old files as they were.

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "platform/dbf/byte_range_lock.h"
#include "platform/dbf/dbf_error.h"
#include "platform/dbf/dbf_format.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/tz_dbf.h"
#include "platform/dbf/tz_dbf_impl.h"
#include "platform/files/little_endian.h"
#include "platform/files/safe_file.h"

namespace vorlan {
namespace dbf {
namespace {

constexpr size_t kPackReadAhead = 1 << 20;

/// Raises a DbfError for `file` when a write through FileOps failed.
void FailWrite(const QString& file, const QString& error) {
  Fail(QFileInfo(file).fileName(), error);
}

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
                 uint8_t languageDriver, FileOps& ops) {
  const QString name = QFileInfo(dbfPath).fileName();
  ValidateFieldsForCreate(fields, name);
  QByteArray table = BuildDbfHeader(fields, languageDriver, 0, QDate::currentDate());
  table.append(static_cast<char>(kEndOfFile));
  bool hasMemo = false;
  for (const DbfField& field : fields) hasMemo = hasMemo || field.type == 'M';
  QString error;
  if (hasMemo) {
    const QString memoPath = MemoPathFor(dbfPath);
    if (!WriteFileSafely(memoPath, DbtMemoFile::EmptyFile(), &error, ops)) {
      FailWrite(memoPath, error);
    }
  }
  if (!WriteFileSafely(dbfPath, table, &error, ops)) FailWrite(dbfPath, error);
}

}  // namespace dbf

using dbf::Fail;

void TTzDbf::Impl::Pack() {
  RequireActive();
  if (!exclusive) Fail(Name(), QStringLiteral("packing needs the table opened exclusively"));
  if (!table.Writable()) Fail(Name(), QStringLiteral("the file is read-only"));

  const QString memoPath = dbf::MemoPathFor(fileName);
  QByteArray newTable;
  QByteArray newMemo;
  if (header.hasMemo) {
    newMemo = dbf::DbtMemoFile::EmptyFile();
    newMemo.reserve(QFileInfo(memoPath).size());  // at most the old file's size
  }

  // The header keeps every byte of the old one except date and count.
  QByteArray head(header.headerLength, '\0');
  if (table.ReadAt(0, head.data(), head.size()) != static_cast<size_t>(head.size())) {
    Fail(Name(), QStringLiteral("truncated header while packing"));
  }
  newTable.reserve(head.size() + static_cast<qsizetype>(recordCount) * header.recordLength + 1);
  newTable.append(head);

  const size_t savedWindow = readAhead;
  reader.SetWindow(std::max(savedWindow, dbf::kPackReadAhead));
  memo.SetReadAhead(std::max(savedWindow, dbf::kPackReadAhead));
  uint32_t kept = 0;
  QByteArray copy(header.recordLength, ' ');
  QByteArray scratch;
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
          // The memo text, its end mark and zeros up to the next block.
          newBlock = static_cast<uint32_t>(newMemo.size() / dbf::kMemoBlockSize);
          const QByteArrayView text = memo.ReadView(block, scratch);
          newMemo.append(text.data(), text.size());
          newMemo.append(dbf::kMemoTerminatorSize, static_cast<char>(dbf::kMemoEnd));
          const qsizetype rest = newMemo.size() % dbf::kMemoBlockSize;
          if (rest != 0) newMemo.append(dbf::kMemoBlockSize - rest, '\0');
        }
        dbf::EncodeMemoBlock(newBlock, slot);
      }
      newTable.append(copy);
      ++kept;
    }
  } catch (...) {
    reader.SetWindow(savedWindow);
    memo.SetReadAhead(savedWindow);
    throw;
  }
  reader.SetWindow(savedWindow);
  memo.SetReadAhead(savedWindow);
  newTable.append(static_cast<char>(dbf::kEndOfFile));
  dbf::PutDateAndCount(newTable.data() + dbf::kDateOffset, QDate::currentDate(), kept);
  if (header.hasMemo) {
    le::PutU32(newMemo.data() + dbf::kMemoNextFreeOffset,
               static_cast<uint32_t>(newMemo.size() / dbf::kMemoBlockSize));
  }

  // Both files are replaced together: after a failure the old pair is still whole. A failed
  // flush of the folder after both renames leaves the new pair in place and counts as done.
  // The new files keep the old ones' permissions (the writer copies the target's mode).
  if (header.hasMemo) {
    const PairReplacement replacement =
        ReplaceFilePair({fileName, newTable}, {memoPath, newMemo}, *fileOps);
    if (!replacement.replaced) Fail(Name(), replacement.error);
  } else {
    SafeFileWriter writer(fileName, *fileOps);
    if (!writer.Open() ||
        !writer.Append({reinterpret_cast<const uint8_t*>(newTable.constData()),
                        static_cast<size_t>(newTable.size())}) ||
        !writer.Finish() || !writer.Place()) {
      Fail(Name(), writer.error());
    }
    QString ignored;
    fileOps->SyncFolderOf(fileName, ignored);
  }

  // Open the new files; the old descriptors and their locks go.
  dbf::PosixFile packed = dbf::PosixFile::Open(fileName);
  if (!dbf::TryLockRange(packed.Descriptor(), dbf::LockKind::kExclusive, dbf::kOpenLockOffset, 1)) {
    Fail(Name(), QStringLiteral("cannot lock the packed table"));
  }
  table = std::move(packed);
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

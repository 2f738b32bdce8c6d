/*
 * Converts a legacy code-page table and its tree file to UTF-8. ConvertLegacyTable copies each
 * record of the exclusively opened source into a temporary table opened with the UTF-8 language
 * driver, then renames the temporary files over the originals. TempTableFiles removes the
 * temporaries when anything throws first. ConvertLegacyTreeFile decodes the tree file from code
 * page 1252 and rewrites it through WriteFileSafely.
 */
#include "kb/legacy_conversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "kb/kb_errors.h"
#include "kb/tree_file.h"
#include "platform/dbf/code_page.h"
#include "platform/dbf/tz_dbf.h"
#include "platform/files/safe_file.h"

namespace vorlan {

namespace {

constexpr CodePage kLegacyTreeCodePage = 1252;

QString MemoPathOf(const QString& dbfPath) {
  return ChangeFileExt(dbfPath, QStringLiteral(".dbt"));
}

/// Removes the files of a half-written converted table unless released.
class TempTableFiles {
 public:
  // Removing on construction clears leftovers of an earlier interrupted conversion before the new
  // table is created.
  explicit TempTableFiles(QString dbfPath) : dbfPath_(std::move(dbfPath)) { Remove(); }
  ~TempTableFiles() {
    if (!released_) Remove();
  }
  TempTableFiles(const TempTableFiles&) = delete;
  TempTableFiles& operator=(const TempTableFiles&) = delete;

  const QString& DbfPath() const { return dbfPath_; }
  void Release() { released_ = true; }

 private:
  void Remove() {
    QFile::remove(dbfPath_);
    QFile::remove(MemoPathOf(dbfPath_));
  }
  QString dbfPath_;
  bool released_ = false;
};

/// Renames `from` over `to` (POSIX rename replaces the target in one step).
void RenameOver(const QString& from, const QString& to) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
    throw EInOutError(QStringLiteral("Unable to replace %1 with its converted copy").arg(to));
  }
}

/// Copies the current record of `source` into the buffer of `target`.
void CopyRecord(TTzDbf& source, TTzDbf& target, const QString& tableName) {
  target.ClearRecord();
  for (const DbfField& field : source.Fields()) {
    // Memo text has no record width to fit, so it is copied without the byte check.
    if (field.type == 'M') {
      target.SetMField(field.name, source.GetMField(field.name));
      continue;
    }
    const QString value = source.GetField(field.name);
    // Only character fields have a fixed byte width, and text can grow in UTF-8: a 10-character
    // name with 3 accented letters needs 13 bytes and fails a width of 10.
    if (field.type == 'C') {
      const qsizetype bytes = value.toUtf8().size();
      if (bytes > field.width) {
        throw EConvertError(
            QStringLiteral("Cannot convert %1 to UTF-8: record %2, field %3 would need %4 bytes, "
                           "the field holds %5")
                .arg(tableName)
                .arg(source.RecNo())
                .arg(field.name)
                .arg(bytes)
                .arg(field.width));
      }
    }
    target.SetField(field.name, value);
  }
}

}  // namespace

bool IsLegacyTable(const QString& dbfPath) {
  if (!QFileInfo::exists(dbfPath)) return false;
  TTzDbf table;
  table.SetFileName(dbfPath);
  table.SetAutoFixRecCount(true);  // a table cut short by a crash is repaired when opened
  table.Open();
  const bool legacy = table.LanguageDriver() != kUtf8LanguageDriver;
  table.Close();
  return legacy;
}

bool ConvertLegacyTable(const QString& dbfPath) {
  const QString tableName = QFileInfo(dbfPath).fileName();
  TTzDbf source;
  source.SetFileName(dbfPath);
  source.SetAutoFixRecCount(true);
  source.SetExclusive(true);
  source.Open();
  // Returns before any temporary file exists, so an already converted table is left untouched.
  if (source.LanguageDriver() == kUtf8LanguageDriver) return false;

  // Noted before the copy so that an old memo the new table does not replace can be removed
  // afterwards.
  const bool hasMemo = QFileInfo::exists(MemoPathOf(dbfPath));
  TempTableFiles temp(ChangeFileExt(dbfPath, QStringLiteral(".utf8~.dbf")));
  {
    TTzDbf target;
    target.SetFileName(temp.DbfPath());
    target.SetDbfFields(source.Fields());
    target.SetExclusive(true);
    target.Open(kUtf8LanguageDriver);
    const int count = source.RecordCount();
    // Records are appended in number order from 1, deleted ones included, so each keeps its record
    // number.
    for (int recNo = 1; recNo <= count; ++recNo) {
      source.Go(recNo);
      CopyRecord(source, target, tableName);
      target.AppendRec();
      // The deletion mark applies to target's current record, so it can only be set after the
      // append.
      if (source.IsDeleted()) {
        target.DeleteRec();
      }
    }
    target.CommitDbf();
    target.Close();
  }
  source.Close();

  const QString tempMemo = MemoPathOf(temp.DbfPath());
  // A new memo replaces the old one; when the new table made none, the old memo is removed so no
  // stale memo stays beside the converted table.
  if (QFileInfo::exists(tempMemo)) {
    RenameOver(tempMemo, MemoPathOf(dbfPath));
  } else if (hasMemo) {
    QFile::remove(MemoPathOf(dbfPath));
  }
  RenameOver(temp.DbfPath(), dbfPath);
  // Released only after both renames, so a failure before then leaves the temporary files to be
  // removed.
  temp.Release();
  return true;
}

void ConvertLegacyTreeFile(const QString& vnkPath) {
  QFile in(vnkPath);
  if (!in.open(QIODevice::ReadOnly)) {
    throw EInOutError(
        QStringLiteral("Unable to read tree file %1: %2").arg(vnkPath, in.errorString()));
  }
  // The whole file is decoded from code page 1252 and re-encoded as UTF-8 in memory before it is
  // written back.
  const QByteArray utf8 = DecodeCodePage(in.readAll(), kLegacyTreeCodePage).toUtf8();
  in.close();
  WriteOptions options;
  options.durable = false;  // a working file
  QString error;
  if (!WriteFileSafely(vnkPath, utf8, &error, PosixFileOps(), options)) {
    throw EInOutError(QStringLiteral("Unable to write tree file %1: %2").arg(vnkPath, error));
  }
}

bool ConvertLegacyDatabase(const QString& dbfPath, const QString& vnkPath) {
  // When the table is already UTF-8, the tree file is left alone as well.
  if (!IsLegacyTable(dbfPath)) return false;
  ConvertLegacyTable(dbfPath);
  if (QFileInfo::exists(vnkPath)) ConvertLegacyTreeFile(vnkPath);
  return true;
}

}  // namespace vorlan

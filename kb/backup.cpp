/*
 * Makes the .bak copy of a database's combined file and decides when to offer one. BackupDatabase
 * saves the tree and has the database copy its combined file. It then compares the CRC-32 of the
 * original and the copy. BackupQuestion weighs the modification times of the combined file and its
 * backup to choose between the "not backed up" question and the "last backed up on" question.
 */
#include "kb/backup.h"

#include <QFileInfo>

#include "kb/database.h"
#include "kb/file_crc.h"
#include "kb/member_files.h"

namespace vorlan {

QString BackupFileName(const QString& combinedFile) { return WithExtension(combinedFile, ".bak"); }

BackupResult BackupDatabase(Database& db) {
  BackupResult result;
  const QString combined = db.CurrentDatabaseName();
  // A closed database, or one with no combined file on disk, gives kNothing rather than kFailed,
  // so ok() stays true and callers do not report an error.
  if (!db.IsOpen() || combined.isEmpty() || !QFileInfo(combined).isFile()) return result;
  const QString backup = BackupFileName(combined);
  if (!db.SaveTree() || !db.CopyDatabaseTo(backup)) {
    result.outcome = BackupResult::Outcome::kFailed;
    result.error =
        QStringLiteral("Cannot back up %1 to %2: %3")
            .arg(combined, backup,
                 db.LastError().isEmpty() ? QStringLiteral("the copy failed") : db.LastError());
    return result;
  }
  // A copy that was reported as written but does not read back the same still counts as kFailed.
  if (!SameFileCrc(combined, backup)) {
    result.outcome = BackupResult::Outcome::kFailed;
    result.error = QStringLiteral("The backup %1 does not read back equal to %2 (CRC-32 differs)")
                       .arg(backup, combined);
    return result;
  }
  result.outcome = BackupResult::Outcome::kBackedUp;
  return result;
}

QString BackupQuestion(const QString& combinedFile, const BackupRules& rules,
                       const QLocale& locale) {
  const QFileInfo database(combinedFile);
  if (!rules.prompt || combinedFile.isEmpty() || !database.isFile()) return {};
  const QString backup = BackupFileName(combinedFile);
  const QFileInfo backupInfo(backup);
  const QDateTime dbTime = database.lastModified();
  // Without a backup, its time counts as 30 days after the database's.
  const QDateTime backupTime = backupInfo.isFile() ? backupInfo.lastModified() : dbTime.addDays(30);
  const QString name = database.fileName();
  // Here the backup is newer than the database, or missing (its time then lies 30 days ahead), so
  // only the not-backed-up question can apply.
  if (backupTime > dbTime) {
    if (rules.notBackedUp && !SameFileCrc(combinedFile, backup)) {
      return QStringLiteral("Do you want to backup '") + name + QStringLiteral("' now?");
    }
    return {};
  }
  constexpr qint64 kMillisecondsPerDay = 24LL * 60 * 60 * 1000;
  // The milliseconds by which the backup trails the database. With days 7, a backup 6.5 days older
  // gives 561,600,000 ms, which is below 604,800,000 ms, so no question is asked.
  const qint64 age = backupTime.msecsTo(dbTime);
  if (rules.olderThan && age >= rules.days * kMillisecondsPerDay) {
    return QStringLiteral("'") + name + QStringLiteral("' was last backed up on ") +
           locale.toString(backupTime.date(), QLocale::ShortFormat) + QStringLiteral(".") +
           QStringLiteral("\n") + QStringLiteral("Do you want to back it up now?");
  }
  return {};
}

}  // namespace vorlan

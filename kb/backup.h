#pragma once

// Backups of a database: the byte copy of its combined file beside it as NAME.bak, and the rules
// that decide when the program offers to make one.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace vorlan {

class Database;

/// The backup of `combinedFile`: the same name with the extension ".bak", in the same folder.
QString BackupFileName(const QString& combinedFile);

/// What BackupDatabase did.
struct BackupResult {
  enum class Outcome {
    kBackedUp,  // the .bak holds a copy whose CRC-32 equals the combined file's
    kNothing,   // no database open, or its combined file is missing: nothing was copied
    kFailed,    // the previous .bak (if any) is whole; `error` says why
  };
  Outcome outcome = Outcome::kNothing;
  QString error;

  bool ok() const { return outcome != Outcome::kFailed; }
};

/// The backup command: writes the tree file, saves the database and copies the combined file
/// over its backup (crash-safely, keeping the combined file's modification time), then compares
/// the CRC-32 of both. A copy that does not read back equal counts as a failure.
BackupResult BackupDatabase(Database& db);

/// The backup options the prompt follows.
struct BackupRules {
  bool prompt = true;       // ask at all
  bool notBackedUp = true;  // ask when there is no up-to-date backup
  bool olderThan = true;    // ask when the backup is `days` days older than the database
  int days = 7;             // 1..60
};

/// The question the backup prompt asks before `combinedFile` is closed, or an empty text when
/// none is due. Nothing when prompting is off or the file is missing. When the backup is missing
/// or newer than the database but not equal to it (CRC-32), and `notBackedUp` is set: "Do you
/// want to backup 'NAME' now?". When the backup is at least `days` days (fractions count) older
/// than the database and `olderThan` is set: "'NAME' was last backed up on DATE.\nDo you want to
/// back it up now?", DATE in the locale's short format. NAME is the file name without folder.
QString BackupQuestion(const QString& combinedFile, const BackupRules& rules,
                       const QLocale& locale = QLocale::system());

}  // namespace vorlan

/*
 * Keeps the text of an unsaved topic in an owner-only file under the recovery folder and, on a
 * later call, hands back the kept files not yet reported. A file's prefix records whether it was
 * reported: KeepUnsavedTopic writes it with the first prefix and TakeUnannouncedTopics renames it
 * to the second, so each renamed file is returned once.
 */
#include "app/topic_recovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/files/private_folder.h"
#include "platform/files/safe_file.h"
#include "platform/registry/user_hive.h"

namespace vorlan {

namespace {

constexpr char kUnannounced[] = "unsaved-";
constexpr char kAnnounced[] = "kept-";

}  // namespace

QString RecoveryFolder() {
  // The folder lies beside the settings file and ends in a slash, so file names are appended
  // directly.
  return QFileInfo(UserRegistryFilePath()).absolutePath() + QStringLiteral("/recovered/");
}

QString KeepUnsavedTopic(const TUnsavedTopic& topic, QString* error) {
  const QString folder = RecoveryFolder();
  // A failure in either step returns an empty path; only EnsurePrivateFolder is given `error`.
  if (!QDir().mkpath(QFileInfo(folder).absolutePath()) || !EnsurePrivateFolder(folder, error)) {
    return QString();
  }
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString path = folder + QLatin1String(kUnannounced) + stamp + QStringLiteral(".txt");
  // The stamp is to the second; another file in the same second becomes "<stamp>-2.txt", then "-3"
  // and so on, so no kept file is overwritten.
  for (int n = 2; QFileInfo::exists(path); ++n) {
    path = folder + QLatin1String(kUnannounced) + stamp + QStringLiteral("-%1.txt").arg(n);
  }
  // Header lines, a blank line, then the topic text, written as UTF-8.
  const QString text =
      QStringLiteral("Database: %1\nTopic: %2\nKeywords: %3\nSyntax: %4\n\n%5\n")
          .arg(topic.database, topic.name, topic.keywords, topic.syntax, topic.text);
  WriteOptions options;
  options.ownerOnly = true;
  return WriteFileSafely(path, text.toUtf8(), error, PosixFileOps(), options) ? path : QString();
}

QStringList TakeUnannouncedTopics() {
  const QDir folder(RecoveryFolder());
  QStringList announced;
  for (const QString& name : folder.entryList({QLatin1String(kUnannounced) + QStringLiteral("*")},
                                              QDir::Files, QDir::Name)) {
    const QString kept =
        QString(name).replace(0, int(qstrlen(kUnannounced)), QLatin1String(kAnnounced));
    // Only renamed files are returned; a file that cannot be renamed keeps its prefix and is
    // offered again on the next call.
    if (QFile::rename(folder.filePath(name), folder.filePath(kept))) {
      announced << folder.filePath(kept);
    }
  }
  return announced;
}

}  // namespace vorlan

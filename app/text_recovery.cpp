/*
 * Saves unsaved text into files in a private folder beside the settings hive, and hands them out
 * once at the next start. New files get the prefix "unsaved-". TakeUnannouncedTexts renames each
 * one to "kept-", and that rename is the only record that a file has been announced.
 */
#include "app/text_recovery.h"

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
// A label is cut so that the kept file's name stays well inside the file system's limit.
constexpr int kLongestLabel = 80;

/// The label as a part of a file name: "/" and control characters become "_".
QString FileNamePart(const QString& label) {
  // The label is cut to 80 characters before replacing, so "a/b" becomes "a_b".
  QString part = label.left(kLongestLabel);
  for (QChar& c : part) {
    if (c == QLatin1Char('/') || c.unicode() < 0x20) c = QLatin1Char('_');
  }
  return part;
}

}  // namespace

QString RecoveryFolder() {
  // The path ends in "/", so file names are appended directly, and
  // QFileInfo(folder).absolutePath() yields the folder itself.
  return QFileInfo(UserRegistryFilePath()).absolutePath() + QStringLiteral("/recovered/");
}

QString KeepUnsavedText(const TKeptText& kept, QString* error) {
  const QString folder = RecoveryFolder();
  // The parent path is made first, then EnsurePrivateFolder makes or checks the folder itself;
  // either failing returns empty.
  if (!QDir().mkpath(QFileInfo(folder).absolutePath()) || !EnsurePrivateFolder(folder, error)) {
    return QString();
  }
  QString base = folder + QLatin1String(kUnannounced) +
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  if (!kept.label.isEmpty()) base += QLatin1Char('-') + FileNamePart(kept.label);
  QString path = base + QStringLiteral(".txt");
  // A file with the same second and label gets a counter from 2: "...-notes.txt", then
  // "...-notes-2.txt", then "...-notes-3.txt".
  for (int n = 2; QFileInfo::exists(path); ++n) path = base + QStringLiteral("-%1.txt").arg(n);
  // Header lines are joined by LF and followed by a blank line before the text.
  const QString text = kept.header.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + kept.text;
  WriteOptions options;
  options.ownerOnly = true;
  return WriteFileSafely(path, text.toUtf8(), error, PosixFileOps(), options) ? path : QString();
}

QString KeepUnsavedTopic(const TUnsavedTopic& topic, QString* error) {
  // The topic text gets a final line end, and the label is empty, so the file name carries only
  // the date and time.
  return KeepUnsavedText(
      {{QStringLiteral("Database: ") + topic.database, QStringLiteral("Topic: ") + topic.name,
        QStringLiteral("Keywords: ") + topic.keywords, QStringLiteral("Syntax: ") + topic.syntax},
       topic.text + QLatin1Char('\n'),
       QString()},
      error);
}

QString KeepUnsavedFileText(const QString& pageName, const QString& text, QString* error) {
  // The label is the page's file name without its folder: "/src/hello.cpp" gives "hello.cpp".
  return KeepUnsavedText(
      {{QStringLiteral("File: ") + pageName}, text, QFileInfo(pageName).fileName()}, error);
}

QStringList TakeUnannouncedTexts() {
  const QDir folder(RecoveryFolder());
  QStringList announced;
  for (const QString& name : folder.entryList({QLatin1String(kUnannounced) + QStringLiteral("*")},
                                              QDir::Files, QDir::Name)) {
    const QString kept =
        QString(name).replace(0, int(qstrlen(kUnannounced)), QLatin1String(kAnnounced));
    // A file that cannot be renamed is left out and stays unannounced, so a later start tries it
    // again.
    if (QFile::rename(folder.filePath(name), folder.filePath(kept))) {
      announced << folder.filePath(kept);
    }
  }
  return announced;
}

}  // namespace vorlan

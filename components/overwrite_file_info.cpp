/*
 * Turns file attributes into the overwrite prompt's texts and flags. ReadFileAttributes reads what
 * this platform offers, and DescribeFile combines those attributes with the file's size and time.
 * The attribute-based overload needs no real file, so the rules can run on any set of flags.
 */
#include "components/overwrite_file_info.h"

#include <QFileInfo>

namespace vorlan {

QString AttributeText(const TFileAttributes& a) {
  // A folder shows only "Folder", whatever other flags it has.
  if (a.directory) return QStringLiteral("Folder");
  QString text;
  // Each set flag adds a space and its letter in a fixed order; for example, hidden and archive
  // give " h a", and no flags give an empty string.
  if (a.hidden) text += QStringLiteral(" h");
  if (a.system) text += QStringLiteral(" s");
  if (a.readOnly) text += QStringLiteral(" r");
  if (a.archive) text += QStringLiteral(" a");
  return text;
}

QString CautionText(const TFileAttributes& a) {
  // Checks run in priority order and only the first message is returned, so a read-only folder
  // reports read-only.
  if (a.readOnly) return QStringLiteral("Cannot overwrite a read only file.");
  if (a.directory) return QStringLiteral("Cannot overwrite a folder.");
  if (a.hidden && a.system) return QStringLiteral("This is a hidden system file.");
  if (a.hidden) return QStringLiteral("This is a hidden file.");
  if (a.system) return QStringLiteral("This is a system file.");
  return QString();
}

TOverwriteFileInfo DescribeFile(const TFileAttributes& a, qint64 size, const QDateTime& modified) {
  TOverwriteFileInfo info;
  info.found = true;
  info.sizeText = QString::number(size) + QStringLiteral(" bytes");
  info.modified = modified;
  info.attrText = AttributeText(a);
  info.cannotOverwrite = a.readOnly || a.directory;
  // caution is true exactly when cautionText is non-empty, since both rest on the same four flags.
  info.caution = info.cannotOverwrite || a.hidden || a.system;
  info.cautionText = CautionText(a);
  return info;
}

TFileAttributes ReadFileAttributes(const QString& path) {
  const QFileInfo fi(path);
  TFileAttributes a;
  a.directory = fi.isDir();
  a.hidden = fi.isHidden();
  // A folder is never marked read-only, so it is reported by the folder rule alone; system and
  // archive stay false.
  a.readOnly = !a.directory && !fi.isWritable();
  return a;
}

TOverwriteFileInfo DescribeFile(const QString& path) {
  const QFileInfo fi(path);
  // An empty path or a missing file gives the default description, with found false and empty
  // texts.
  if (path.isEmpty() || !fi.exists()) return TOverwriteFileInfo{};
  // A folder's size is passed as 0, so it shows "0 bytes".
  return DescribeFile(ReadFileAttributes(path), fi.isDir() ? 0 : fi.size(), fi.lastModified());
}

}  // namespace vorlan

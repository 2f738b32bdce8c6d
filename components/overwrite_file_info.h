#pragma once

// What the overwrite prompt says about its file, without a window.

#include <QDateTime>
#include <QString>

namespace vorlan {

struct TFileAttributes {
  bool readOnly = false;
  bool hidden = false;
  bool system = false;
  bool archive = false;
  bool directory = false;
};

struct TOverwriteFileInfo {
  bool found = false;
  QString sizeText;  // "1234567 bytes"
  QDateTime modified;
  QString attrText;  // "Folder" or e.g. " h s a"
  QString cautionText;
  bool cannotOverwrite = false;  // read-only or folder: only No and Cancel stay enabled
  bool caution = false;          // a caution line is shown (taller prompt)
};

/// The attribute text: "Folder" for a folder, else " h", " s", " r", " a" for those set.
QString AttributeText(const TFileAttributes& attributes);
/// The first caution that fits, or empty.
QString CautionText(const TFileAttributes& attributes);
/// The description of an existing file with these attributes.
TOverwriteFileInfo DescribeFile(const TFileAttributes& attributes, qint64 size,
                                const QDateTime& modified);

/// The attributes of a file as this platform has them: read-only when it cannot be written,
/// hidden when the platform calls it hidden (a leading "." on Unix); system and archive exist
/// only on Windows file systems and are false here.
TFileAttributes ReadFileAttributes(const QString& path);
/// Looks the file up; not found gives found = false and empty texts (the caller disables Yes).
TOverwriteFileInfo DescribeFile(const QString& path);

}  // namespace vorlan

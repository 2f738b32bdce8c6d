/*
 * Reads, saves and stamps the source files of the file pages, and carries their caret and
 * bookmarks, with no window involved. ReadSourceFile is the one gate for a file's bytes: it
 * returns a reason that is empty on success, and its bytes are empty whenever it refuses.
 * LoadSourceFile touches the source only after that gate has passed. StoreFileStamp records size,
 * permissions and modification time, and FileChangedOnDisk compares a fresh stamp with a stored
 * one. FilePositionOf and ApplyFilePosition convert between a page and a FilePositionRecord, which
 * SaveFilePosition and RestoreFilePosition move through the bookmark store for named files only.
 */
#include "app/file_page_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstring>

#include "platform/files/input_file.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "settings/breggy.h"

namespace vorlan {

QString UntitledName(int count) { return QStringLiteral("Untitled") + QString::number(count); }

QString ReadSourceFile(const QString& fileName, QByteArray& bytes) {
  // Cleared first, so every early return below leaves `bytes` empty.
  bytes.clear();
  const QFileInfo info(fileName);
  // Existence and folder are checked before InputFileProblem, so each of these cases gets its own
  // message.
  if (!info.exists()) return QStringLiteral("File not found:\n '%1'").arg(fileName);
  if (info.isDir()) return QStringLiteral("'%1' is a folder, not a file.").arg(fileName);
  // A FIFO or a device would hold the read until something writes to it.
  if (const QString problem = InputFileProblem(fileName); !problem.isEmpty()) return problem;
  // Sizes are whole megabytes, rounded down: 70,000,000 bytes reads "66 MB (at most 64 MB)".
  const auto tooLarge = [&](qint64 size) {
    return QStringLiteral("'%1' is too large to edit: %2 MB (at most %3 MB).")
        .arg(fileName)
        .arg(size / (1024 * 1024))
        .arg(kLargestSourceFile / (1024 * 1024));
  };
  // The size on disk is checked before opening, so an oversize file is never read into memory.
  if (info.size() > kLargestSourceFile) return tooLarge(info.size());
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    return QStringLiteral("Cannot open file '%1': %2").arg(fileName, file.errorString());
  }
  bytes = file.readAll();
  QString refusal;
  if (file.error() != QFileDevice::NoError) {
    refusal = QStringLiteral("Cannot read file '%1': %2").arg(fileName, file.errorString());
  } else if (bytes.size() > kLargestSourceFile) {  // it grew since its size was asked
    refusal = tooLarge(bytes.size());
  } else if (std::memchr(bytes.constData(), 0, static_cast<size_t>(bytes.size())) != nullptr) {
    // A NUL byte anywhere means the file is not text.
    refusal = QStringLiteral("'%1' is not a text file (it holds NUL bytes) and is not opened.")
                  .arg(fileName);
  }
  // Any refusal drops what was read, so a caller never loads part of a refused file.
  if (!refusal.isEmpty()) bytes.clear();
  return refusal;
}

bool LoadSourceFile(TMemoSource& source, const QString& fileName, QString& error) {
  QByteArray bytes;
  error = ReadSourceFile(fileName, bytes);
  if (!error.isEmpty()) return false;
  // Reached only after a successful read, which is why a refused file leaves the source unchanged.
  source.LoadFromBytes(fileName, bytes);
  return true;
}

bool SaveSourceFile(TMemoSource& source, const QString& fileName, QString& error) {
  const QFileInfo info(fileName);
  // Writable neither by its owner nor by this user: never made writable behind the user's back.
  if (info.exists() && (!info.isWritable() || !info.permission(QFileDevice::WriteOwner))) {
    error = QStringLiteral("Cannot save file '%1': the file is read-only.").arg(fileName);
    return false;
  }
  return source.SaveToFile(fileName, &error);
}

QString EncodingText(const TMemoSource& source) {
  // A source that is not UTF-8 shows "Windows-1252" whatever its byte order mark says.
  const QString encoding = !source.IsUtf8()            ? QStringLiteral("Windows-1252")
                           : source.HasByteOrderMark() ? QStringLiteral("UTF-8 BOM")
                                                       : QStringLiteral("UTF-8");
  // LF is the default, so any line break other than CRLF or CR shows as LF.
  QString lineBreak = QStringLiteral("LF");
  if (source.LineBreak() == TLineBreak::kCrLf) lineBreak = QStringLiteral("CRLF");
  if (source.LineBreak() == TLineBreak::kCr) lineBreak = QStringLiteral("CR");
  return encoding + QStringLiteral("  ") + lineBreak;
}

TFileStamp StoreFileStamp(const QString& fileName) {
  TFileStamp stamp;
  // Without a name or a file, the stamp keeps its defaults, with `found` false.
  if (fileName.isEmpty()) return stamp;
  const QFileInfo info(fileName);
  if (!info.exists()) return stamp;
  stamp.found = true;
  stamp.size = info.size();
  stamp.permissions = static_cast<int>(info.permissions());
  stamp.modified = info.lastModified();
  return stamp;
}

TDiskChange FileChangedOnDisk(const QString& fileName, const TFileStamp& stored) {
  if (fileName.isEmpty()) return TDiskChange::kNone;
  const TFileStamp now = StoreFileStamp(fileName);
  // A file already missing when the stamp was taken (the user chose to keep its page) is not
  // reported again until it comes back.
  if (!now.found) return stored.found ? TDiskChange::kGone : TDiskChange::kNone;
  // The defaulted == compares all four fields, so a change of permissions alone counts as
  // kChanged.
  return now == stored ? TDiskChange::kNone : TDiskChange::kChanged;
}

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo first(a);
  const QFileInfo second(b);
  if (first.exists() && second.exists()) {
    // Canonical paths are compared only when both files exist.
    return first.canonicalFilePath() == second.canonicalFilePath();
  }
  // Otherwise the paths are made absolute and cleaned, so "/a/b/../c.txt" and "/a/c.txt" match.
  return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

int OpenFilterIndexFor(const QString& filter, const QString& focusedFile) {
  // Descriptions sit at even indexes and masks at odd ones. With "Text|*.txt|Any|*.*", "x.txt"
  // returns 1 and "y.md" returns 2. A trailing description without masks is skipped by `i + 1 <
  // size`.
  const QStringList parts = filter.split(QLatin1Char('|'));
  const QString name = QFileInfo(focusedFile).fileName();
  int everyFile = 0;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const int entry = static_cast<int>(i / 2) + 1;
    const QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (masks.contains(QStringLiteral("*.*")) || masks.contains(QStringLiteral("*"))) {
      if (everyFile == 0) everyFile = entry;
      continue;
    }
    // With no focused file name, only the entries for every file are looked at.
    if (name.isEmpty()) continue;
    for (const QString& mask : masks) {
      // Each mask is trimmed, then matched against the whole name, ignoring case.
      if (QRegularExpression::fromWildcard(mask.trimmed(), Qt::CaseInsensitive)
              .match(name)
              .hasMatch()) {
        return entry;
      }
    }
  }
  return everyFile > 0 ? everyFile : 1;
}

QString SaveAsStart(const QString& fileName, const QString& caption, const QString& lastFolder) {
  if (!fileName.isEmpty()) return fileName;
  const QString folder =
      !lastFolder.isEmpty() && QFileInfo(lastFolder).isDir() ? lastFolder : QDir::homePath();
  // Trimming drops the two leading spaces of InfoCaption: "  Untitled1" becomes "Untitled1".
  return QDir(folder).filePath(caption.trimmed());
}

FilePositionRecord FilePositionOf(const TMemoSource& source, const TDCMemo& memo, double now) {
  FilePositionRecord record;
  for (int n = 1; n <= fileposition::kBookmarkCount; ++n) {
    record.bookmarks[static_cast<size_t>(n - 1)] = source.BookmarkLine(n);
  }
  record.lineCount = source.LineCount();
  int line = 0;
  int column = 0;
  memo.getCursorPosition(&line, &column);
  record.caretLine = line;
  record.caretColumn = column;
  record.savedAt = now;
  return record;
}

void ApplyFilePosition(const FilePositionRecord& record, TMemoSource& source, TDCMemo& memo) {
  // The modified flag is read before and restored at the end, so setting bookmarks or the caret
  // never leaves the page marked as changed.
  const bool modified = source.Modified();
  const int lines = source.LineCount();
  for (int n = 1; n <= fileposition::kBookmarkCount; ++n) {
    const int line = record.bookmarks[static_cast<size_t>(n - 1)];
    if (line >= 0 && line < lines) source.SetBookmark(n, line);
  }
  int caretLine = 0;
  int caretColumn = 0;
  // The current caret line is the fallback when the stored line is out of range. The column is not
  // restored: the caret always goes to column 0.
  memo.getCursorPosition(&caretLine, &caretColumn);
  if (record.caretLine >= 0 && record.caretLine < lines) caretLine = record.caretLine;
  memo.setCursorPosition(caretLine, 0);
  memo.ensureLineVisible(caretLine);
  if (source.Modified() != modified) source.SetModified(modified);
}

void SaveFilePosition(const TMemoSource& source, const TDCMemo& memo) {
  if (source.FileName().isEmpty()) return;
  WriteFileBookmarks(source.FileName(),
                     FilePositionOf(source, memo, ToDayNumber(QDateTime::currentDateTime())));
}

void RestoreFilePosition(TMemoSource& source, TDCMemo& memo) {
  if (source.FileName().isEmpty()) return;
  FilePositionRecord record;
  if (ReadFileBookmarks(source.FileName(), record)) {
    ApplyFilePosition(record, source, memo);
  } else {
    // A record that cannot be read is deleted rather than kept.
    DeleteFileBookmarks(source.FileName());
  }
}

}  // namespace vorlan

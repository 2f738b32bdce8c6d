#pragma once

// The rules of the file pages that need no window: the name of an untitled page, reading a
// source file (refusing what is no text or too large), saving it, the file stamp that tells
// outside changes, whether two names are one file, and the remembered caret and bookmarks.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

#include "settings/file_position_record.h"

namespace vorlan {

class TMemoSource;
class TDCMemo;

/// "Untitled" followed by `count` in decimal.
QString UntitledName(int count);

/// The largest file a page opens: beyond it the editor grows slow and memory-hungry.
inline constexpr qint64 kLargestSourceFile = 64LL * 1024 * 1024;

/// Reads `fileName` once for a page: its bytes in `bytes`, or why it cannot be opened (empty
/// when it can): a missing or unreadable file, a file larger than kLargestSourceFile, or one
/// holding NUL bytes (not text).
QString ReadSourceFile(const QString& fileName, QByteArray& bytes);

/// Reads `fileName` (ReadSourceFile) and loads it into `source`: encoding and line breaks are
/// kept for the next save. False with the reason in `error`; the source is unchanged then.
bool LoadSourceFile(TMemoSource& source, const QString& fileName, QString& error);

/// Writes the source's text to `fileName` through the safe save path (temporary file beside it,
/// flushed, renamed, folder flushed), keeping the file's permissions. A read-only file is
/// refused. On failure the text, the modified flag and the file on disk stay as they were, and
/// `error` says why.
bool SaveSourceFile(TMemoSource& source, const QString& fileName, QString& error);

/// The encoding and the line break of a page's text as the status bar shows them:
/// "UTF-8", "UTF-8 BOM" or "Windows-1252", then "CRLF", "LF" or "CR" (for example
/// "Windows-1252  CRLF").
QString EncodingText(const TMemoSource& source);

/// Size, permissions and modification time of a file when it was last read or written.
struct TFileStamp {
  bool found = false;
  qint64 size = 0;
  int permissions = 0;
  QDateTime modified;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

/// The stamp of `fileName` now (`found` false without a name or file).
TFileStamp StoreFileStamp(const QString& fileName);

enum class TDiskChange { kNone, kChanged, kGone };
/// What happened to `fileName` since `stored` was taken: nothing without a name, nor for a file
/// that was already missing then.
TDiskChange FileChangedOnDisk(const QString& fileName, const TFileStamp& stored);

/// Whether the two names stand for one file: the same file when both exist (links and ".."
/// resolved), otherwise the same absolute path. Letter case counts: on this file system
/// "a.txt" and "A.txt" are two files.
bool SameFile(const QString& a, const QString& b);

/// The entry (counted from 1) of the open dialog's `filter` ("Name|*.a;*.b|Any|*.*") that the
/// dialog starts on: the first entry whose masks take the name `focusedFile` (the file of the
/// focused page), not counting the entries for every file; else the first entry for every file
/// ("*.*" or "*"); else 1.
int OpenFilterIndexFor(const QString& filter, const QString& focusedFile);

/// Where Save File As starts for a page: its own file when it has one, else `caption` (the
/// untitled page's name) in `lastFolder` (the folder of the file last opened or saved) when
/// that folder exists, else in the home folder.
QString SaveAsStart(const QString& fileName, const QString& caption, const QString& lastFolder);

/// The record written when a page closes: bookmarks 1..10 of `source`, its line count, the
/// caret of `memo` and `now` (a day number, see ToDayNumber).
FilePositionRecord FilePositionOf(const TMemoSource& source, const TDCMemo& memo, double now);

/// Applies a stored record to a freshly loaded page: bookmarks on lines that still exist are
/// set again, the caret goes to the stored line when it exists, column 0. The source's modified
/// flag is left as it was.
void ApplyFilePosition(const FilePositionRecord& record, TMemoSource& source, TDCMemo& memo);

/// `SaveFilePosition`: writes the record for a named file; nothing for an untitled page.
void SaveFilePosition(const TMemoSource& source, const TDCMemo& memo);
/// `RestoreFilePosition`: applies the stored record of a named file, or deletes a stale one.
void RestoreFilePosition(TMemoSource& source, TDCMemo& memo);

}  // namespace vorlan

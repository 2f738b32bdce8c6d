#pragma once

// The bookmarks of the topic editor, kept per topic (`TopicBookmarks`), and their file (".bmk").
//
// An entry is "key=b1|b2|...|b10|n|": the topic identifier, the 0-based lines of bookmarks 1 to
// 10 (-1 for an unset one) and the topic's line count when the entry was made, in plain
// decimal. Entries are kept sorted (by their text) and written in that order, one per line,
// ended by CR LF. See docs/file-format.md.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vorlan {

/// Bookmarks 1 to 10 (index 0 to 9) as 0-based lines, -1 when unset.
using BookmarkLines = std::array<int, 10>;

class TopicBookmarks {
 public:
  /// `CaptureTopicBookmarks`: replaces the entry of `key` (a topic identifier) by the given
  /// bookmarks and line count; no entry when no bookmark is set. Nothing for key <= 0.
  void Capture(int key, const BookmarkLines& lines, int lineCount);
  /// `RestoreTopicBookmarks`' rule: the bookmarks of `key` to set in a text of `lineCount`
  /// lines. A bookmark past the end of the text now is left unset (-1). An entry with a bad
  /// field is removed and nothing is restored.
  std::optional<BookmarkLines> Restore(int key, int lineCount);
  /// `DropTopicBookmarks`: forgets the bookmarks kept for topic `key`.
  void Drop(int key);
  void Clear() { entries_.clear(); }

  bool Empty() const { return entries_.isEmpty(); }
  const QStringList& Entries() const { return entries_; }
  /// The entry text of `key`, or empty.
  QString EntryOf(int key) const;

  /// The ".bmk" file text (empty for no entries).
  QByteArray FileText() const;
  /// `LoadBookmarkFile`'s reading: replaces the entries by the valid lines of `fileName`
  /// (damaged, over-long and repeated lines are skipped). False when it cannot be read.
  bool Load(const QString& fileName);

 private:
  int Find(int key) const;
  void Insert(const QString& entry);

  QStringList entries_;  // sorted
};

/// The entry text for `key`; empty when no bookmark is set.
QString BookmarkEntry(int key, const BookmarkLines& lines, int lineCount);

/// Parses an entry: the key and the eleven values (bookmarks then the line count). Nothing when
/// the text has no "key=" prefix with a positive decimal key, or when a field is empty, not a
/// number, or -10 or less.
struct ParsedBookmarkEntry {
  int key = 0;
  BookmarkLines lines{};
  int lineCount = 0;
};
std::optional<ParsedBookmarkEntry> ParseBookmarkEntry(const QString& entry);

}  // namespace vorlan

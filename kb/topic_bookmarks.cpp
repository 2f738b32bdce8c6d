/*
 * Keeps bookmark entries as sorted text and parses an entry only when it is restored or loaded.
 * Capture rebuilds an entry and inserts it at its sorted place. Restore parses on demand and
 * removes an entry it cannot parse. Load keeps only the first valid line for each key, then sorts.
 * Find matches by the "key=" prefix.
 */
#include "kb/topic_bookmarks.h"

#include <QSet>
#include <algorithm>

#include "kb/bounded_lines.h"

namespace vorlan {
namespace {

// Because -1 means an unset bookmark, the parser accepts values above this one and rejects
// kBadField itself.
constexpr int kBadField = -10;
constexpr int kFieldCount = 11;  // ten bookmarks and the line count

/// A plain decimal number (an optional minus, digits); kBadField when not one.
int FieldValue(QStringView field) {
  // Eleven characters allow a sign and ten digits. toInt reports a value that overflows int as not
  // ok.
  if (field.isEmpty() || field.size() > 11) return kBadField;
  bool ok = false;
  const int value = field.toInt(&ok);
  return ok ? value : kBadField;
}

// The '=' keeps key 1 from matching the entry of key 12.
QString KeyPrefix(int key) { return QString::number(key) + QLatin1Char('='); }

}  // namespace

QString BookmarkEntry(int key, const BookmarkLines& lines, int lineCount) {
  if (std::all_of(lines.begin(), lines.end(), [](int line) { return line < 0; })) return {};
  QString entry = KeyPrefix(key);
  for (const int line : lines) entry += QString::number(line < 0 ? -1 : line) + QLatin1Char('|');
  entry += QString::number(lineCount) + QLatin1Char('|');
  return entry;
}

std::optional<ParsedBookmarkEntry> ParseBookmarkEntry(const QString& entry) {
  const qsizetype equals = entry.indexOf(QLatin1Char('='));
  // The key must be 1 to 11 characters long. Only digits are allowed, so a minus sign is rejected,
  // and a key of 0 is refused below.
  if (equals <= 0 || equals > 11) return std::nullopt;
  ParsedBookmarkEntry parsed;
  const QStringView keyText = QStringView(entry).left(equals);
  if (!std::all_of(keyText.begin(), keyText.end(), [](QChar c) { return c.isDigit(); })) {
    return std::nullopt;
  }
  parsed.key = FieldValue(keyText);
  if (parsed.key <= 0) return std::nullopt;
  const QList<QStringView> fields = QStringView(entry).mid(equals + 1).split(QLatin1Char('|'));
  // The trailing '|' produces an empty last field. Only the first eleven fields are read.
  if (fields.size() < kFieldCount) return std::nullopt;
  for (int i = 0; i < kFieldCount; ++i) {
    const int value = FieldValue(fields[i]);
    if (value <= kBadField) return std::nullopt;
    if (i < 10) {
      parsed.lines[static_cast<size_t>(i)] = value;
    } else {
      parsed.lineCount = value;
    }
  }
  return parsed;
}

int TopicBookmarks::Find(int key) const {
  const QString prefix = KeyPrefix(key);
  for (int i = 0; i < entries_.size(); ++i) {
    if (entries_[i].startsWith(prefix)) return i;
  }
  return -1;
}

void TopicBookmarks::Insert(const QString& entry) {
  // Order is by text, so "12=" sorts before "7=".
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), entry);
  entries_.insert(at, entry);
}

QString TopicBookmarks::EntryOf(int key) const {
  const int index = Find(key);
  return index < 0 ? QString() : entries_[index];
}

void TopicBookmarks::Capture(int key, const BookmarkLines& lines, int lineCount) {
  if (key <= 0) return;
  Drop(key);
  const QString entry = BookmarkEntry(key, lines, lineCount);
  if (!entry.isEmpty()) Insert(entry);
}

std::optional<BookmarkLines> TopicBookmarks::Restore(int key, int lineCount) {
  if (key <= 0) return std::nullopt;
  const int index = Find(key);
  if (index < 0) return std::nullopt;
  const std::optional<ParsedBookmarkEntry> parsed = ParseBookmarkEntry(entries_[index]);
  if (!parsed) {
    entries_.removeAt(index);
    return std::nullopt;
  }
  BookmarkLines lines = parsed->lines;
  for (int& line : lines) {
    // A bookmark at or past the current last line is left unset.
    if (line < 0 || line >= lineCount) line = -1;
  }
  return lines;
}

void TopicBookmarks::Drop(int key) {
  const int index = Find(key);
  if (index >= 0) entries_.removeAt(index);
}

QByteArray TopicBookmarks::FileText() const {
  QByteArray text;
  for (const QString& entry : entries_) {
    // Entries from Capture contain only digits, '=', '|' and '-'. Loaded lines came from
    // fromLatin1, so they convert back byte for byte.
    text += entry.toLatin1();
    text += "\r\n";
  }
  return text;
}

bool TopicBookmarks::Load(const QString& fileName) {
  entries_.clear();
  // An entry is at most "45000=" and eleven 11-character fields; one topic at most once.
  const LineBounds bounds{256, 200'000};
  QSet<int> keys;
  const bool read = ReadBoundedLines(fileName, bounds, [&](const QByteArray& line) {
    const QString entry = QString::fromLatin1(line);
    const std::optional<ParsedBookmarkEntry> parsed = ParseBookmarkEntry(entry);
    // A repeated key keeps its first valid line.
    if (parsed && !keys.contains(parsed->key)) {
      keys.insert(parsed->key);
      entries_.append(entry);
    }
    return true;
  });
  // File order is not trusted, so entries are sorted here to restore the rule Find and Insert
  // depend on.
  std::sort(entries_.begin(), entries_.end());
  return read;
}

}  // namespace vorlan

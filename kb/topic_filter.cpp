/*
 * Builds one folded UTF-8 text per live topic: name, keywords and memo separated by newlines.
 * Refresh rebuilds only when the listed files' write times or sizes differ from the last build.
 * Match splits the query into folded words and keeps the topics whose text contains every word.
 * When the new query extends the previous one, it checks only the previous matches. Match returns
 * ids_, which stays valid until the next Match, Build or Clear.
 */
#include "kb/topic_filter.h"

#include <QFile>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string_view>

#include "kb/text_fold.h"
#include "kb/topic_table_format.h"

namespace vorlan {

namespace tt = topic_table;

namespace {

/// Appends the folded form of `text` (decoded) in UTF-8.
void AppendFolded(std::string& to, const QString& text) {
  const QByteArray folded = FoldForFilter(text).toUtf8();
  to.append(folded.constData(), static_cast<size_t>(folded.size()));
}

// Two values are recorded per file. A file that cannot be read gives -1, -1, so it compares equal
// for as long as it stays unreadable.
std::vector<qint64> StampsOf(const QStringList& files) {
  std::vector<qint64> stamps;
  for (const QString& file : files) {
    const std::filesystem::path path(QFile::encodeName(file).toStdString());
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    const auto size = error ? 0 : std::filesystem::file_size(path, error);
    if (error) {
      stamps.insert(stamps.end(), {-1, -1});
      continue;
    }
    stamps.push_back(static_cast<qint64>(time.time_since_epoch().count()));
    stamps.push_back(static_cast<qint64>(size));
  }
  return stamps;
}

// word must be non-empty; the words from Match come from a split that skips empty parts. memchr
// finds each position of the first byte up to `last`, the final possible start. Example: text
// "abc" and word "bc" give a last of 1, the 'b' is found there, and "c" matches.
bool Contains(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  const char first = word.front();
  const char* p = text.data();
  const char* const last = text.data() + text.size() - word.size();
  while (p <= last) {
    p = static_cast<const char*>(std::memchr(p, first, static_cast<size_t>(last - p) + 1));
    if (p == nullptr) return false;
    if (std::memcmp(p + 1, word.data() + 1, word.size() - 1) == 0) return true;
    ++p;
  }
  return false;
}

}  // namespace

void TopicFilterIndex::Clear() {
  entries_.clear();
  stamps_.clear();
  built_ = false;
  lastQuery_.clear();
  lastEntries_.clear();
  ids_.clear();
}

void TopicFilterIndex::Build(TopicTable& topics) {
  Clear();
  // Set even for an empty table or a missing id field, so Refresh does not rebuild until the
  // stamps change.
  built_ = true;
  TTzDbf& table = topics.Table();
  if (table.RecordCount() == 0) return;
  TopicTable::Scan scan(topics);
  const int count = table.RecordCount();
  const int idIndex = table.FieldIndex(tt::kTopicId);
  const int nameIndex = table.FieldIndex(tt::kTopicStr);
  const int keywordsIndex = table.FieldIndex(tt::kKeywords);
  const int memoIndex = table.FieldIndex(tt::kTopicMemo);
  const int deletedIndex = table.FieldIndex(tt::kDeleted);
  if (idIndex < 0) return;
  const bool utf8 = table.LanguageDriver() == kUtf8LanguageDriver;
  QByteArray folded;
  entries_.reserve(static_cast<size_t>(count));
  // Records are numbered from 1. Ids outside the topic range and deleted records are skipped.
  for (int recNo = 1; recNo <= count; ++recNo) {
    bool ok = false;
    const int id = table.Peek(idIndex, recNo).trimmed().toInt(&ok);
    if (!ok || id < tt::kFirstTopicId || id > tt::kMaxId) continue;
    if (deletedIndex >= 0 && table.Peek(deletedIndex, recNo) == QLatin1String("T")) continue;
    Entry entry{id, {}};
    if (nameIndex >= 0) AppendFolded(entry.text, table.Peek(nameIndex, recNo));
    // A query word never contains a newline, because simplified turns it into a space, so no word
    // can match across two fields.
    entry.text.push_back('\n');
    if (keywordsIndex >= 0) AppendFolded(entry.text, table.Peek(keywordsIndex, recNo));
    entry.text.push_back('\n');
    if (memoIndex >= 0) {
      try {
        const QByteArrayView stored = table.PeekMemoBytes(memoIndex, recNo);
        // Pure ASCII UTF-8 bytes are folded without decoding; FoldForFilter would give the same
        // bytes for them.
        if (utf8 && FoldAsciiBytes(stored, folded)) {
          entry.text.append(folded.constData(), static_cast<size_t>(folded.size()));
        } else {
          AppendFolded(entry.text, table.DecodeText(stored));
        }
      } catch (const std::exception&) {
        // a text that cannot be read is found by its name and keywords only
      }
    }
    entries_.push_back(std::move(entry));
  }
}

bool TopicFilterIndex::Refresh(TopicTable& topics, const QStringList& files) {
  std::vector<qint64> stamps = StampsOf(files);
  // Returns whether the index was rebuilt.
  if (built_ && stamps == stamps_) return false;
  Build(topics);
  stamps_ = std::move(stamps);
  return true;
}

const std::vector<int>& TopicFilterIndex::Match(const QString& query) {
  std::vector<std::string> words;
  for (const QString& word :
       FoldForFilter(query.simplified()).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    words.push_back(word.toStdString());
  }
  // The topics the previous query matched hold every word of a query that extends it.
  const bool narrowing = !lastQuery_.isEmpty() && query.startsWith(lastQuery_);
  std::vector<size_t> matched;
  auto consider = [&](size_t index) {
    const std::string_view text = entries_[index].text;
    for (const std::string& word : words) {
      if (!Contains(text, word)) return;
    }
    matched.push_back(index);
  };
  if (narrowing) {
    for (const size_t index : lastEntries_) consider(index);
  } else {
    for (size_t index = 0; index < entries_.size(); ++index) consider(index);
  }
  lastQuery_ = query;
  lastEntries_ = std::move(matched);
  ids_.clear();
  ids_.reserve(lastEntries_.size());
  // lastEntries_ is in index order, so the ids follow the table's record order.
  for (const size_t index : lastEntries_) ids_.push_back(entries_[index].id);
  return ids_;
}

}  // namespace vorlan

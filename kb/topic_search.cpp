/*
 * Walks the tree forward or backward from a start node and tests each topic's caption, keywords
 * and memo text with a TopicTextMatcher. SearchTopics first reads the identifier column once into
 * a table indexed by identifier, then visits nodes; an ordinary search stops at its first hit,
 * while selectAll keeps every candidate and reads the deferred memos afterwards in record order.
 * The matcher folds the needle once and each haystack into buffers it reuses; for UTF-8 memos it
 * runs a byte search first and decodes only when it must. The search history keeps recent strings
 * without case-insensitive repeats.
 */
#include "kb/topic_search.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <string_view>

#include "kb/text_fold.h"
#include "kb/topic_table_format.h"
#include "kb/topic_table_text.h"
#include "platform/tree/tree_order.h"

namespace vorlan {

namespace tt = topic_table;

// --- walking the tree ---

TreeNode* NextTreeNode(const Tree& tree, const TreeNode* node) {
  // Pre-order successor: the first child, otherwise the next sibling of the nearest ancestor that
  // has one; null after the last node.
  if (node == nullptr) return nullptr;
  if (node->ChildCount() > 0) return node->Child(0);
  for (const TreeNode* up = node; up != nullptr; up = up->Parent()) {
    const int index = tree.IndexOf(up);
    if (index + 1 < tree.SiblingCount(up->Parent())) return tree.Sibling(up->Parent(), index + 1);
  }
  return nullptr;
}

namespace {

// The last node in pre-order of the subtree: the last child, repeated until a leaf.
TreeNode* LastDescendant(TreeNode* node) {
  while (node != nullptr && node->ChildCount() > 0) node = node->Child(node->ChildCount() - 1);
  return node;
}

// The start of a backward search with no start node.
TreeNode* LastTreeNode(const Tree& tree) {
  if (tree.Empty()) return nullptr;
  return LastDescendant(tree.TopLevel(tree.TopLevelCount() - 1));
}

}  // namespace

// Pre-order predecessor: the deepest last node under the previous sibling, or the parent when
// there is none (null for the first top-level node).
TreeNode* PreviousTreeNode(const Tree& tree, const TreeNode* node) {
  if (node == nullptr) return nullptr;
  const int index = tree.IndexOf(node);
  if (index > 0) return LastDescendant(tree.Sibling(node->Parent(), index - 1));
  return node->Parent();
}

// --- matching ---

TopicTextMatcher::TopicTextMatcher(const QString& text, bool caseSensitive, bool wholeWords)
    : text_(caseSensitive ? text : FoldCase(text)),
      needle_(text_.toUtf8()),
      caseSensitive_(caseSensitive),
      wholeWords_(wholeWords) {}

// text_ was already folded in the constructor; the haystack is folded into folded_, which is
// reused between calls.
int TopicTextMatcher::Find(QStringView s) {
  if (caseSensitive_) return FindTopicText(s, text_, wholeWords_);
  FoldCaseInto(s, folded_);
  return FindTopicText(folded_, text_, wholeWords_);
}

// offset is written only when the needle is found.
bool TopicTextMatcher::OccursIn(QByteArrayView bytes, qsizetype& offset) const {
  const std::string_view haystack(bytes.data(), static_cast<size_t>(bytes.size()));
  const std::string_view needle(needle_.constData(), static_cast<size_t>(needle_.size()));
  // An empty needle or one longer than the bytes never matches.
  if (needle.empty() || needle.size() > haystack.size()) return false;
  // Look for the first byte with memchr, then compare the rest: memchr covers many bytes per
  // step, and texts seldom hold a long run of near misses.
  const char first = needle.front();
  const char* p = haystack.data();
  // last is the final start where the needle still fits: a haystack of 10 bytes and a needle of 3
  // give last at byte 7 and a memchr length of 8.
  const char* const last = haystack.data() + haystack.size() - needle.size();
  while (p <= last) {
    p = static_cast<const char*>(std::memchr(p, first, static_cast<size_t>(last - p) + 1));
    if (p == nullptr) return false;
    // The first byte is already known to match, so only the remaining bytes are compared.
    if (std::memcmp(p + 1, needle.data() + 1, needle.size() - 1) == 0) {
      offset = p - haystack.data();
      return true;
    }
    // After a near miss the search resumes one byte on, so overlapping matches are not missed.
    ++p;
  }
  return false;
}

TopicMatch TopicTextMatcher::FromOffset(QStringView text, qsizetype offset) const {
  int line = 0;
  qsizetype lineStart = 0;
  for (qsizetype i = 0; i < offset; ++i) {
    const QChar c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    if (c == u'\r' || c == u'\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return {TopicMatchKind::kContent, static_cast<int>(offset - lineStart), TextLength(), line};
}

// The column is inside the line that matched; an empty TopicMatch means no line matched.
TopicMatch TopicTextMatcher::FindInLines(const QStringList& lines) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const int at = Find(lines[i]);
    if (at >= 0) return {TopicMatchKind::kContent, at, TextLength(), static_cast<int>(i)};
  }
  return {};
}

TopicMatch TopicTextMatcher::FindInMemo(QByteArrayView stored, uint8_t languageDriver,
                                        const TTzDbf& table) {
  return FindInMemo(stored, languageDriver, table, true);
}

TopicMatch TopicTextMatcher::FindInMemo(QByteArrayView stored, uint8_t languageDriver,
                                        const TTzDbf& table, bool locate) {
  // An empty memo or an empty needle matches nothing.
  if (stored.isEmpty() || text_.isEmpty()) return {};
  const bool utf8 = languageDriver == kUtf8LanguageDriver;
  qsizetype offset = 0;
  if (utf8) {
    // The quick test on the stored bytes: most texts do not hold the needle at all.
    QByteArrayView bytes = stored;
    if (!caseSensitive_) {
      // When FoldAsciiBytes succeeds, its folded copy in bytes_ is searched; otherwise the byte
      // test is skipped and the text is folded after decoding.
      if (FoldAsciiBytes(stored, bytes_)) {
        bytes = bytes_;
      } else {
        bytes = QByteArrayView();  // folded below as text
      }
    }
    if (!bytes.isNull()) {
      if (!OccursIn(bytes, offset)) return {};
      // Without locating and without whole words, a byte hit is the whole answer, so no decoding
      // is done; column and line stay -1.
      if (!locate && !wholeWords_) return {TopicMatchKind::kContent, -1, TextLength(), -1};
    }
    decoded_ = QString::fromUtf8(stored);
  } else {
    // Other drivers are decoded by the table and always take the text path.
    decoded_ = table.DecodeText(stored);
  }
  // Whole words are matched line by line through FindTopicText.
  if (wholeWords_) {
    SplitMemoLines(decoded_, lines_);
    return FindInLines(lines_);
  }
  QStringView haystack = decoded_;
  if (!caseSensitive_) {
    FoldCaseInto(decoded_, folded_);
    haystack = folded_;
  }
  const qsizetype at = haystack.indexOf(text_);
  if (at < 0) return {};
  if (!locate) return {TopicMatchKind::kContent, -1, TextLength(), -1};
  return FromOffset(decoded_, at);
}

// --- the search ---

namespace {

/// What the table says about one topic identifier: the keywords and the record number of the
/// first record that carries it (0: none).
struct TopicRecord {
  // The record's keywords, filled only when keywords are searched.
  QString keywords;
  // The record number of the first record with the identifier; 0 means none.
  int recNo = 0;
};

// One slot per possible identifier, so a node's record is found by index; identifiers outside 0 to
// kMaxId are skipped.
std::vector<TopicRecord> ScanTopicRecords(TopicTable& topics, bool withKeywords) {
  std::vector<TopicRecord> records(static_cast<size_t>(tt::kMaxId) + 1);
  TTzDbf& table = topics.Table();
  if (table.RecordCount() == 0) return records;
  TopicTable::Scan scan(topics);
  topics.LockTopicTable(tt::kLockRetries);
  const int count = table.RecordCount();
  const int idIndex = table.FieldIndex(tt::kTopicId);
  const int keywordsIndex = table.FieldIndex(tt::kKeywords);
  // Without an identifier column every slot stays empty and no keywords or memo are searched.
  if (idIndex < 0) return records;
  for (int recNo = 1; recNo <= count; ++recNo) {
    bool ok = false;
    const int id = table.Peek(idIndex, recNo).trimmed().toInt(&ok);
    if (!ok || id < 0 || id > tt::kMaxId) continue;
    TopicRecord& record = records[static_cast<size_t>(id)];
    if (record.recNo != 0) continue;  // the first record with the identifier counts
    record.recNo = recNo;
    if (withKeywords && keywordsIndex >= 0) record.keywords = table.Peek(keywordsIndex, recNo);
  }
  return records;
}

}  // namespace

TopicSearchResult SearchTopics(Tree& tree, TopicTable& topics, const TopicSearchOptions& options,
                               const QString& scopeFolder, const TreeNode* start, bool selectAll,
                               bool locateAll) {
  TopicSearchResult result;
  // An empty search text returns an empty result at once.
  if (options.text.isEmpty()) return result;
  TopicTextMatcher matcher(options.text, options.caseSensitive, options.wholeWords);
  std::vector<TopicRecord> records;
  // Without keyword or content search the records stay empty, and recordOf then returns null for
  // every node.
  if (options.keywords || options.content) records = ScanTopicRecords(topics, options.keywords);
  TTzDbf& table = topics.Table();
  // The field index is -1 and the driver value is unused when content is not searched.
  const int memoIndex = options.content ? table.FieldIndex(tt::kTopicMemo) : -1;
  const uint8_t driver = options.content ? table.LanguageDriver() : kUtf8LanguageDriver;
  auto searchText = [&](int recNo, bool locate) -> TopicMatch {
    try {
      return matcher.FindInMemo(table.PeekMemoBytes(memoIndex, recNo), driver, table, locate);
    } catch (const std::exception&) {
      QStringList lines;  // the text standing in for a memo that cannot be read
      topics.ReadTopicMemo(recNo, lines);
      return matcher.FindInLines(lines);
    }
  };
  // Null when the node's data is outside the table or no record carries it.
  auto recordOf = [&](const TreeNode* node) -> const TopicRecord* {
    if (node->data < 0 || node->data > tt::kMaxId || records.empty()) return nullptr;
    const TopicRecord& record = records[static_cast<size_t>(node->data)];
    return record.recNo > 0 ? &record : nullptr;
  };

  // Every hit, and with selectAll every topic whose text is still to be read, in walk order.
  struct Candidate {
    // The topic node reached by the walk.
    TreeNode* node;
    // The hit found so far; empty while the memo is still to be read.
    TopicMatch match;
    int recNo;  // > 0: the text is to be read
  };
  std::vector<Candidate> candidates;
  auto step = [&](const TreeNode* node) {
    return options.forward ? NextTreeNode(tree, node) : PreviousTreeNode(tree, node);
  };
  // The start node itself is not tested; the walk begins at its neighbour in the search direction.
  TreeNode* node = start != nullptr  ? step(start)
                   : options.forward ? tree.FirstNode()
                                     : LastTreeNode(tree);
  for (; node != nullptr; node = step(node)) {
    if (!IsTopicNode(node)) continue;
    // break, not continue: the search stops at the first topic outside the scope folder, so only
    // the run of topics reached from the start is searched.
    if (!scopeFolder.isEmpty() && FolderPathOf(node) != scopeFolder) break;
    TopicMatch match;
    // Title, then keywords, then content: the first kind that matches is kept and the later ones
    // are not tried.
    if (options.titles) {
      const int at = matcher.Find(node->caption);
      if (at >= 0) match = {TopicMatchKind::kTitle, at, matcher.TextLength(), -1};
    }
    const TopicRecord* record = recordOf(node);
    if (match.kind == TopicMatchKind::kNothing && options.keywords && record != nullptr) {
      const int at = matcher.Find(record->keywords);
      if (at >= 0) match = {TopicMatchKind::kKeywords, at, matcher.TextLength(), -1};
    }
    if (match.kind == TopicMatchKind::kNothing && options.content && record != nullptr) {
      // With selectAll the memo read is deferred so all texts can be read later in record order.
      if (selectAll) {
        candidates.push_back({node, match, record->recNo});
        continue;
      }
      match = searchText(record->recNo, true);
    }
    if (match.kind == TopicMatchKind::kNothing) continue;
    candidates.push_back({node, match, 0});
    // An ordinary search ends at its first hit.
    if (!selectAll) break;
  }

  if (selectAll && options.content) {
    // The texts in record order: the memo file is read front to back, each text once.
    std::vector<Candidate*> toRead;
    for (Candidate& c : candidates) {
      if (c.recNo > 0) toRead.push_back(&c);
    }
    std::sort(toRead.begin(), toRead.end(),
              [](const Candidate* a, const Candidate* b) { return a->recNo < b->recNo; });
    if (!toRead.empty()) {
      TopicTable::Scan scan(topics);
      // Without locateAll a byte hit is enough and its column and line stay -1.
      for (Candidate* c : toRead) c->match = searchText(c->recNo, locateAll);
    }
  }
  // Walk order is kept; deferred candidates whose text did not match are dropped here.
  for (const Candidate& c : candidates) {
    if (c.match.kind != TopicMatchKind::kNothing) result.hits.push_back({c.node, c.match});
  }
  if (!result.hits.empty()) result.first = result.hits.front();
  return result;
}

// Matching ignores case: ["abc","x"] with "ABC" becomes ["ABC","x"]. The new text goes first and
// the oldest entries go past `maximum`.
void AddToSearchHistory(QStringList& history, const QString& text, int maximum) {
  if (text.isEmpty()) return;
  history.removeIf(
      [&text](const QString& entry) { return entry.compare(text, Qt::CaseInsensitive) == 0; });
  history.prepend(text);
  while (history.size() > maximum) history.removeLast();
}

}  // namespace vorlan

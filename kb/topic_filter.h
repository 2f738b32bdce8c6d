#pragma once

// The index behind the tree's filter as you type: the name, keywords and text of every topic,
// folded once (case and accents removed, kb/text_fold.h FoldForFilter) and kept as UTF-8. A query
// is a list of words separated by blanks; a topic matches when its folded texts hold every word,
// in any order. Typing on (a query that extends the previous one) looks only at the topics the
// previous query matched.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "kb/topic_table.h"

namespace vorlan {

class TopicFilterIndex {
 public:
  /// Reads every record with a topic identifier (5 and up, deleted ones left out) in one scan
  /// of the table.
  void Build(TopicTable& topics);
  /// Builds again when the files in `files` (the table and its memo) changed since the last
  /// build (modification time or size), or when nothing was built yet. True when it built.
  bool Refresh(TopicTable& topics, const QStringList& files);
  /// Forgets every topic (the database was closed).
  void Clear();

  /// The identifiers, in record order, of the topics matching every word of `query`. An empty
  /// query (only blanks) matches every topic.
  const std::vector<int>& Match(const QString& query);

  int TopicCount() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    int id;
    std::string text;  // name, keywords and text, folded, separated by line feeds
  };
  std::vector<Entry> entries_;
  std::vector<qint64> stamps_;  // modification time and size of each file at the last build
  bool built_ = false;
  QString lastQuery_;
  std::vector<size_t> lastEntries_;  // the entries that matched lastQuery_
  std::vector<int> ids_;
};

}  // namespace vorlan

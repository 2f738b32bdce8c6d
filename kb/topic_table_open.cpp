/*
 * Sets up the topic table before it is opened and runs the checks that follow each open. Those
 * checks append a blank record under a table lock, repair the reserved record, empty the
 * identifier cache and build the keyword list.
 */
#include "kb/topic_table_open.h"

#include "kb/keyword_list.h"
#include "kb/topic_table_format.h"

namespace vorlan {

std::vector<DbfField> TopicTableFields() { return ParseFieldList(topic_table::FieldListLines()); }

void ConfigureTopicTable(TTzDbf& table, const QString& dbfPath) {
  table.SetFileName(dbfPath);
  table.SetDbfFields(TopicTableFields());
  table.SetAutoFixRecCount(true);
  table.SetExclusive(false);
}

QStringList CheckTopicTableAfterOpen(TopicTable& topics, const QLocale& locale) {
  TTzDbf& table = topics.Table();
  // The lock is tried only for a table of at most one record; when ALock returns false the append
  // is skipped and the remaining checks still run.
  if (table.RecordCount() <= 1 && table.ALock()) {
    // The guard unlocks on every way out of this block, including when a call inside it throws.
    struct Unlock {
      TTzDbf& table;
      ~Unlock() { table.UnLock(); }
    } unlock{table};
    const int recNo = table.RecNo();
    table.AppendBlank();
    table.CommitDbf();
    // Goes back to the record that was current before the append, when there was one (RecNo 1 or
    // more).
    if (recNo >= 1) table.Go(recNo);
  }
  if (!topics.HasReservedRecord() || !topics.ReservedRecordValid()) topics.WriteReservedRecord();
  topics.ResetTopicIdCache();
  return SortedUniqueKeywords(topics.BuildKeywordList(false), locale);
}

}  // namespace vorlan

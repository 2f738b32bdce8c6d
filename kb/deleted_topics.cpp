/*
 * Lists and packs the deleted topics of the topic table. Both scans hold a TopicTable::Scan and
 * lock the table while walking it from First to Eof. PackDeletedTopics first gives old deleted
 * topics the dBase deletion mark; only if any were marked does it reopen the table exclusively to
 * pack it, then reopens it shared and leaves the cursor on the first record.
 */
#include "kb/deleted_topics.h"

#include "kb/topic_table_dates.h"
#include "kb/topic_table_format.h"

namespace vorlan {

namespace tt = topic_table;

std::vector<DeletedTopic> ListDeletedTopics(TopicTable& topics, const QLocale& locale) {
  std::vector<DeletedTopic> list;
  TTzDbf& table = topics.Table();
  if (table.RecordCount() == 0) return list;
  TopicTable::Scan scan(topics);
  topics.LockTopicTable(tt::kLockRetries);
  for (table.First(); !table.Eof(); table.Skip(1)) {
    if (!table.GetBool(tt::kDeleted)) continue;
    DeletedTopic topic;
    topic.recNo = table.RecNo();
    bool ok = false;
    // A TOPIC_ID that does not parse as a decimal integer gives id 0.
    topic.id = table.GetField(tt::kTopicId).trimmed().toInt(&ok, 10);
    if (!ok) topic.id = 0;
    topic.name = table.GetField(tt::kTopicStr);
    topic.keywords = table.GetField(tt::kKeywords);
    const QString delDate = table.GetField(tt::kDelDate).trimmed();
    // The trimmed DEL_DATE is kept both as text formatted for the locale and as a parsed date.
    topic.deletionDate = FormatDeletionDate(delDate, locale);
    topic.deletedOn = ParseDeletionDate(delDate);
    list.push_back(topic);
  }
  return list;
}

namespace {

/// Gives the dBase deletion mark to every deleted topic old enough; returns how many.
int MarkOldDeletedTopics(TopicTable& topics, int days, const QDate& today) {
  TTzDbf& table = topics.Table();
  if (table.RecordCount() == 0) return 0;
  TopicTable::Scan scan(topics);
  topics.LockTopicTable(tt::kLockRetries);
  const QDate cutOff = today.addDays(-days);
  int marked = 0;
  for (table.First(); !table.Eof(); table.Skip(1)) {
    if (!table.GetBool(tt::kDeleted)) continue;
    QDate deletedOn = ParseDeletionDate(table.GetField(tt::kDelDate).trimmed());
    // A missing or unreadable date is treated as one day older than the cut-off: with days 30 it
    // counts as deleted 31 days ago, so it is always marked.
    if (!deletedOn.isValid()) deletedOn = today.addDays(-(days + 1));
    // The cut-off day itself is included: a topic deleted exactly `days` days ago is marked.
    if (deletedOn <= cutOff) {
      // DeleteRec only marks the record; the record is removed by the pack.
      table.DeleteRec();
      ++marked;
    }
  }
  return marked;
}

/// Closes the table and opens it again exclusively; false when the engine refuses.
bool ReopenExclusive(TTzDbf& table) {
  table.Close();
  table.SetExclusive(true);
  try {
    table.Open();
  } catch (const DbfError&) {
    return false;
  }
  // Both an Open that throws and a table left inactive count as refused.
  return table.Active();
}

/// Closes the table and opens it again for shared use; the engine's error reaches the caller.
void ReopenShared(TTzDbf& table) {
  table.Close();
  table.SetExclusive(false);
  table.Open();
}

}  // namespace

PackResult PackDeletedTopics(TopicTable& topics, int days, const QDate& today) {
  TTzDbf& table = topics.Table();
  PackResult result;
  result.removed = MarkOldDeletedTopics(topics, days, today);
  if (result.removed > 0) {
    if (ReopenExclusive(table)) {
      try {
        table.Pack();
      } catch (...) {
        // The table is reopened shared before the pack's error reaches the caller.
        ReopenShared(table);
        throw;
      }
      result.outcome = PackResult::Outcome::kPacked;
    } else {
      topics.Host().ShowError(QStringLiteral("Error"), QStringLiteral("Unable to pack database."));
      result.outcome = PackResult::Outcome::kExclusiveRefused;
    }
    // Reached after a pack or a refusal; after a refusal the marked records keep their mark.
    ReopenShared(table);
  }
  // The cursor ends on the first record whenever the table is open and not empty.
  if (table.Active() && table.RecordCount() > 0) table.First();
  return result;
}

}  // namespace vorlan

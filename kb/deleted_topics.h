#pragma once

// Logically deleted topics: listing them for the undelete dialog and packing them away.

#include <QDate>
#include <QLocale>
#include <QString>
#include <vector>

#include "kb/topic_table.h"

namespace vorlan {

/// One logically deleted topic.
struct DeletedTopic {
  int recNo = 0;
  int id = 0;
  QString name;
  QString keywords;
  QString deletionDate;  // FormatDeletionDate of DEL_DATE ("err" when it is not a date)
  QDate deletedOn;       // DEL_DATE read as a date; invalid when it is not one
};

/// Every record whose DELETED is true, in file order. Holds the table lock while it reads;
/// restores the table position. Throws EInOutError when the table cannot be locked.
std::vector<DeletedTopic> ListDeletedTopics(TopicTable& topics,
                                            const QLocale& locale = QLocale::system());

/// What PackDeletedTopics did.
struct PackResult {
  enum class Outcome {
    kNothingToPack,     // no deleted topic was old enough; the table was not reopened
    kPacked,            // the marked records are gone; the table is open shared again
    kExclusiveRefused,  // another program has the table open; records stay marked
  };
  Outcome outcome = Outcome::kNothingToPack;
  int removed = 0;  // records given the dBase deletion mark
};

/// Removes the deleted topics whose deletion day is `days` or more days before `today` (every
/// deleted topic for 0; a DEL_DATE that is not a date counts as old enough). Marks them under
/// the table lock, then reopens the table exclusively, packs it and reopens it shared. When the
/// exclusive open is refused, reports "Unable to pack database." through the host, reopens the
/// table shared and leaves the records marked. Ends on the first record. The caller saves the
/// database afterwards. Throws EInOutError when the table cannot be locked.
PackResult PackDeletedTopics(TopicTable& topics, int days,
                             const QDate& today = QDate::currentDate());

}  // namespace vorlan

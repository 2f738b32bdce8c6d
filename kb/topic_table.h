#pragma once

// The topic table operations: identifiers, reading and writing topics, the reserved record.
//
// A TopicTable works on an open TTzDbf (the topic table of the open database) and owns the free
// identifier cache of that table session. Record numbers are the engine's physical, 1-based
// numbers. Every operation saves the table's current record and restores it before returning,
// except ReadTopic, which leaves the table on the topic it read. Closing and reopening the table
// or packing it moves and renumbers records, so a caller that rewrites a topic passes WriteTopic
// the number FindTopicRecord gives at that moment.
//
// Texts are stored as the table's code page demands (UTF-8 for every table this program
// creates). A text that does not fit its field is refused with an EConvertError; nothing is cut.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <vector>

#include "kb/topic_table_format.h"
#include "kb/topic_table_host.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan {

/// The fields of one topic record, as ReadTopic gives them.
struct TopicContent {
  QString name;
  QString keywords;
  QString syntax;
  bool deleted = false;
  QString deletionDate;  // "mm/dd/yyyy", or "" when not deleted
};

/// One item of BuildKeywordList: the keyword text (or "id=keywords") and its record number.
struct KeywordItem {
  QString text;
  int recNo = 0;
};

class TopicTable {
 public:
  /// `table` and `host` (when given) must outlive this object. Without a host, lock waits
  /// process nothing and errors go to standard error.
  explicit TopicTable(TTzDbf& table, TopicTableHost* host = nullptr);
  TopicTable(const TopicTable&) = delete;
  TopicTable& operator=(const TopicTable&) = delete;

  TTzDbf& Table() const { return table_; }
  TopicTableHost& Host() const;

  /// True while a whole-table scan runs (the data-aware controls are disabled then; the
  /// database must not be saved).
  bool ScanInProgress() const { return scanDepth_ > 0; }

  /// Pause between two attempts to take the table file lock (50 ms by default).
  void SetLockRetryPause(std::chrono::milliseconds pause) { lockRetryPause_ = pause; }

  /// File-locks the table, trying at most retries + 1 times while the table is open and the
  /// application is not terminating. Throws EInOutError "Unable to lock database" when the lock
  /// is not obtained. The caller releases it with UnLock.
  bool LockTopicTable(int retries);

  /// The next free identifier in 5..10000, or -1 when none is free; 5 for an empty table.
  /// Identifiers in use are those of every record, logically deleted ones included.
  int NewTopicId();

  /// Empties the free identifier cache (done whenever a database is opened).
  void ResetTopicIdCache();

  /// The lowest record number whose TOPIC_ID equals `id`, deleted topics included; -1 for a
  /// negative identifier, an empty table, a table without TOPIC_ID, or no match.
  int FindTopicRecord(int id);

  /// Sets DELETED and DEL_DATE ("mm/dd/yyyy" of `today`, or blank) of record `recNo`. False when
  /// the record number is outside 1..record count or the record lock is refused.
  bool SetTopicDeleted(int recNo, bool deleted, const QDate& today = QDate::currentDate());

  /// Writes a whole topic record: replaces record `recNo` when it is in 1..record count,
  /// appends a new record otherwise. The new record is not deleted. Throws ERangeError for an
  /// identifier outside 0..10000 and EConvertError for an empty name or a text too long for its
  /// field. False when the record or append lock is refused.
  bool WriteTopic(int recNo, int id, const QString& name, const QString& keywords,
                  const QString& syntax, const QStringList& lines);

  /// Reads the topic with identifier `id` and leaves the table on its record. Fills `lines` when
  /// given; a memo that cannot be read becomes a short text holding the error. False when no
  /// record carries the identifier. Throws ERangeError for an identifier outside 0..10000.
  bool ReadTopic(int id, TopicContent& topic, QStringList* lines = nullptr);

  /// Reads the memo of record `recNo` into `lines`. False outside 1..record count.
  bool ReadTopicMemo(int recNo, QStringList& lines);

  /// Duplicates topic `id` (everything except the deletion state) under a new identifier, which
  /// is returned through `id`. When no identifier is free, reports "Unable to get new topic
  /// identifier." through the host and returns false.
  bool CopyTopicToNewId(int& id);

  /// Replaces the name of topic `id`. False when the topic does not exist or the record lock is
  /// refused; throws EConvertError for an empty or too long name.
  bool RenameTopic(const QString& name, int id);

  /// The keyword text of every record with keywords, in record order. With `withIds` each text
  /// reads "<identifier>=<keywords>".
  std::vector<KeywordItem> BuildKeywordList(bool withIds);

  /// True when a record carries identifier 1.
  bool HasReservedRecord();

  /// True when the reserved record's memo is exactly the four reserved lines.
  bool ReservedRecordValid();

  /// Writes the reserved record over the record with identifier 1, or appends it. False (and
  /// nothing written) for a table without records or when the lock is refused.
  bool WriteReservedRecord();

  /// A whole-table scan: raises the scan flag, remembers the current record and turns the
  /// read-ahead buffer on; the destructor turns it off, restores the record, lowers the flag and
  /// releases the table's locks, whatever happened in between.
  class Scan {
   public:
    explicit Scan(TopicTable& table);
    ~Scan();
    Scan(const Scan&) = delete;
    Scan& operator=(const Scan&) = delete;

   private:
    TopicTable& owner_;
    int savedRecNo_;
  };

 private:
  struct RecordValues;
  bool WriteRecord(int recNo, const RecordValues& values);
  void CheckFits(const QString& what, const QString& text, int width) const;
  bool ReplaceCurrentRecord();

  TTzDbf& table_;
  TopicTableHost* host_;
  std::array<int, topic_table::kIdCacheSize> idCache_{};
  int scanDepth_ = 0;
  std::chrono::milliseconds lockRetryPause_{50};
};

}  // namespace vorlan

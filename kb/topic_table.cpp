/*
 * Carries out the TopicTable operations on a TTzDbf: handing out free identifiers, finding records
 * by TOPIC_ID, writing and renaming topics, reading memos and keeping the reserved record. Passes
 * over the whole table (NewTopicId, FindTopicRecord, BuildKeywordList) open a Scan, take the file
 * lock and read each record through PeekFieldBytes by record number. Scan's destructor then puts
 * the cursor back and releases the lock. Edits of one record go through CursorGuard, and the
 * record or append lock they take is released by UnlockGuard. A memo that cannot be read turns
 * into a short error text, so callers still get lines.
 */
#include "kb/topic_table.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <iterator>
#include <thread>
#include <utility>

#include "kb/kb_errors.h"
#include "kb/topic_table_text.h"
#include "platform/dbf/code_page.h"

namespace vorlan {

namespace tt = topic_table;

namespace {

// Used when the TopicTable was given no host; as a function-local static it is built on first use
// and shared by every table.
TopicTableHost& DefaultHost() {
  static TopicTableHost host;
  return host;
}

/// TOPIC_ID text as an integer; `fallback` when it is not a decimal number.
int IdFromText(const QString& text, int fallback) {
  // Plain digits, as numeric fields read back, need no general number parsing.
  const qsizetype size = text.size();
  // Fast path for one to nine plain digits, which always fit an int; "42" gives 4 * 10 + 2 = 42. A
  // blank, a sign or a tenth digit leaves the loop early and falls through to general parsing.
  if (size > 0 && size <= 9) {
    int value = 0;
    qsizetype i = 0;
    for (; i < size; ++i) {
      const char16_t c = text.at(i).unicode();
      if (c < u'0' || c > u'9') break;
      value = value * 10 + (c - u'0');
    }
    if (i == size) return value;
  }
  // General parse of the trimmed text in base 10: " 42 " gives 42 and "-3" gives -3, while "4x" or
  // an empty text gives `fallback`.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  return ok ? value : fallback;
}

/// TOPIC_ID stored bytes (trailing blanks removed) as an integer; `fallback` when they are not a
/// decimal number. The same rule as IdFromText, without decoding the field to text.
int IdFromBytes(QByteArrayView bytes, int fallback) {
  // Leading blanks and control bytes (any byte up to 32) are skipped, such as the padding before a
  // right-aligned number.
  qsizetype begin = 0;
  while (begin < bytes.size() && static_cast<uint8_t>(bytes[begin]) <= 32) ++begin;
  const qsizetype size = bytes.size() - begin;
  if (size > 0 && size <= 9) {
    int value = 0;
    qsizetype i = begin;
    // The value counts only when every remaining byte is a digit; the first other byte ends the
    // loop short of the end.
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
      value = value * 10 + (bytes[i] - '0');
    }
    if (i == bytes.size()) return value;
  }
  // Anything else, such as a sign, a decimal point, an inner blank, more than nine digits or
  // nothing left after the blanks, is read as Latin-1 and parsed again by IdFromText.
  return IdFromText(QString::fromLatin1(bytes.sliced(begin)), fallback);
}

void CheckIdRange(int id) {
  // The bounds are 0..10000, wider than the 5..10000 that NewTopicId hands out, so the reserved
  // identifier 1 passes.
  if (id < tt::kMinId || id > tt::kMaxId) {
    throw ERangeError(RangeErrorMessage(id, tt::kMinId, tt::kMaxId));
  }
}

/// Puts the table back on the record it was on, whatever happens in between.
class CursorGuard {
 public:
  explicit CursorGuard(TTzDbf& table) : table_(table), saved_(table.RecNo()) {}
  ~CursorGuard() { Restore(table_, saved_); }
  CursorGuard(const CursorGuard&) = delete;
  CursorGuard& operator=(const CursorGuard&) = delete;

  // Static so that Scan's destructor can reuse it. Nothing moves when the table is closed, when
  // `recNo` is outside 1..record count (0 from an empty table, for example) or when the table is
  // already there.
  static void Restore(TTzDbf& table, int recNo) {
    try {
      if (table.Active() && recNo >= 1 && recNo <= table.RecordCount() && table.RecNo() != recNo) {
        table.Go(recNo);
      }
    } catch (const std::exception&) {
      // The position is a convenience; a failure to restore it must not hide the real outcome.
    }
  }

 private:
  TTzDbf& table_;
  int saved_;
};

/// Releases every lock of the table when it goes out of scope.
class UnlockGuard {
 public:
  explicit UnlockGuard(TTzDbf& table) : table_(table) {}
  ~UnlockGuard() { table_.UnLock(); }
  UnlockGuard(const UnlockGuard&) = delete;
  UnlockGuard& operator=(const UnlockGuard&) = delete;

 private:
  TTzDbf& table_;
};

/// The text standing in for a memo that cannot be read: a line break, five blanks, the error
/// text and a line break.
QString UnreadableMemoText(const std::exception& e) {
  // The line breaks on either side keep the error text on a line of its own once the text is split
  // into lines.
  return QStringLiteral("\r\n     ") + ErrorText(e) + QStringLiteral("\r\n");
}

/// The memo of the current record as lines (see UnreadableMemoText).
void ReadMemoLines(TTzDbf& table, QStringList& lines) {
  QString text;
  try {
    // Reads from the current record; a failure becomes the error text instead of leaving this
    // function.
    text = table.GetMField(tt::kTopicMemo);
  } catch (const std::exception& e) {
    text = UnreadableMemoText(e);
  }
  SplitMemoLines(text, lines);
}

/// The memo of record `recNo` as lines, read without moving the table (see UnreadableMemoText).
void PeekMemoLines(TTzDbf& table, int recNo, QStringList& lines) {
  QString text;
  try {
    const int index = table.FieldIndex(tt::kTopicMemo);
    // Reads the stored bytes of record `recNo` without moving the cursor. For a UTF-8 table
    // SplitAsciiMemoLines may split them directly; when it returns false they are decoded with
    // DecodeText and split like any other text.
    const QByteArrayView stored = table.PeekMemoBytes(index, recNo);
    if (table.LanguageDriver() == kUtf8LanguageDriver && SplitAsciiMemoLines(stored, lines)) return;
    text = table.DecodeText(stored);
  } catch (const std::exception& e) {
    text = UnreadableMemoText(e);
  }
  SplitMemoLines(text, lines);
}

}  // namespace

// --- Scan ---

TopicTable::Scan::Scan(TopicTable& owner) : owner_(owner), savedRecNo_(owner.table_.RecNo()) {
  // The read-ahead buffer stays on for the whole pass. Because scanDepth_ is a counter, nested
  // Scans keep ScanInProgress true until the outermost one ends.
  owner_.table_.SetReadAhead(tt::kScanReadAhead);
  ++owner_.scanDepth_;
}

// Each cleanup step has its own try so that one failure cannot skip the rest and the destructor
// never throws. The read-ahead is turned off, the record restored, the depth lowered, and then
// every lock of the table is released.
TopicTable::Scan::~Scan() {
  TTzDbf& table = owner_.table_;
  try {
    if (table.Active()) table.SetReadAhead(0);
  } catch (const std::exception&) {
  }
  CursorGuard::Restore(table, savedRecNo_);
  --owner_.scanDepth_;
  try {
    table.UnLock();
  } catch (const std::exception&) {
  }
}

// --- TopicTable ---

struct TopicTable::RecordValues {
  int id;
  QString name;
  QString keywords;
  QString syntax;
  QString memo;
};

TopicTable::TopicTable(TTzDbf& table, TopicTableHost* host) : table_(table), host_(host) {}

TopicTableHost& TopicTable::Host() const { return host_ != nullptr ? *host_ : DefaultHost(); }

// After each attempt pending events are processed, so the user interface keeps running while the
// lock is awaited. With kLockRetries (20) there are up to 21 attempts and 20 pauses, about one
// second at 50 ms. A closed table or a terminating host stops early. Failure throws, so the value
// returned is always true.
bool TopicTable::LockTopicTable(int retries) {
  bool locked = false;
  for (;;) {
    locked = table_.FLock();
    Host().ProcessPendingEvents();
    if (locked) break;
    --retries;
    if (retries < 0 || !table_.Active() || Host().Terminating()) break;
    if (lockRetryPause_.count() > 0) std::this_thread::sleep_for(lockRetryPause_);
  }
  if (!locked) throw EInOutError(UnableToLockDatabaseMessage());
  return true;
}

// 0 marks an empty slot; real cached identifiers are at least kFirstTopicId (5).
void TopicTable::ResetTopicIdCache() { idCache_.fill(0); }

int TopicTable::NewTopicId() {
  // An empty table gets 5 at once, without a scan and without touching the cache.
  if (table_.RecordCount() == 0) return tt::kFirstTopicId;

  // The first cached identifier is handed out and its slot cleared, so it is never given twice
  // from the cache.
  for (int& entry : idCache_) {
    if (entry >= tt::kFirstTopicId) {
      const int id = entry;
      entry = 0;
      return id;
    }
  }

  if (!table_.HasField(tt::kTopicId)) return -1;
  // Indexed directly by identifier, 0..10000. TOPIC_ID values that cannot be read count as 0, and
  // out-of-range values are ignored.
  std::vector<bool> used(tt::kMaxId + 1, false);
  {
    // Block scope: the Scan ends here, so the lock is released and the cursor restored before the
    // cache is refilled.
    Scan scan(*this);
    LockTopicTable(tt::kLockRetries);
    const int count = table_.RecordCount();
    const int idIndex = table_.FieldIndex(tt::kTopicId);
    for (int recNo = 1; recNo <= count; ++recNo) {
      const int id = IdFromBytes(table_.PeekFieldBytes(idIndex, recNo), 0);
      if (id >= tt::kMinId && id <= tt::kMaxId) used[id] = true;
    }
  }
  ResetTopicIdCache();
  size_t filled = 0;
  // The cache is refilled with the lowest free identifiers in ascending order, at most 24. With 5,
  // 6 and 8 in use it holds 7, 9, 10 and so on.
  for (int id = tt::kFirstTopicId; id <= tt::kMaxId && filled < idCache_.size(); ++id) {
    if (!used[id]) idCache_[filled++] = id;
  }

  // With no identifier free every slot stays 0 and -1 is returned.
  if (idCache_[0] >= tt::kFirstTopicId) {
    const int id = idCache_[0];
    idCache_[0] = 0;
    return id;
  }
  return -1;
}

int TopicTable::FindTopicRecord(int id) {
  if (id < 0 || table_.RecordCount() == 0 || !table_.HasField(tt::kTopicId)) return -1;
  Scan scan(*this);
  LockTopicTable(tt::kLockRetries);
  const int count = table_.RecordCount();
  const int idIndex = table_.FieldIndex(tt::kTopicId);
  for (int recNo = 1; recNo <= count; ++recNo) {
    // The ascending loop gives the lowest matching record. The fallback of -1 means a TOPIC_ID
    // that cannot be read never matches a non-negative `id`.
    if (IdFromBytes(table_.PeekFieldBytes(idIndex, recNo), -1) == id) return recNo;
  }
  return -1;
}

bool TopicTable::SetTopicDeleted(int recNo, bool deleted, const QDate& today) {
  if (recNo < 1 || recNo > table_.RecordCount()) return false;
  CursorGuard cursor(table_);
  table_.Go(recNo);
  table_.SetBool(tt::kDeleted, deleted);
  // A deletion date is written in MM/dd/yyyy form; undeleting writes an empty text.
  table_.SetField(tt::kDelDate, deleted ? today.toString(tt::kDeletionDateFormat) : QString());
  return ReplaceCurrentRecord();
}

bool TopicTable::ReplaceCurrentRecord() {
  // When the record lock is refused nothing is written. UnlockGuard releases the lock even if
  // ReplaceRec throws.
  if (!table_.RLock()) return false;
  UnlockGuard unlock(table_);
  table_.ReplaceRec();
  return true;
}

// Measures the text in the bytes it takes in the table's own encoding: "é" takes 2 bytes in UTF-8
// and 1 in a single-byte code page. It throws when a character cannot be encoded or when the byte
// count exceeds `width`.
void TopicTable::CheckFits(const QString& what, const QString& text, int width) const {
  const uint8_t driver = table_.LanguageDriver();
  qsizetype bytes = 0;
  if (driver == kUtf8LanguageDriver) {
    bytes = text.toUtf8().size();
  } else {
    QByteArray encoded;
    if (!EncodeCodePage(text, CodePageForLanguageDriver(driver), encoded)) {
      throw EConvertError(
          QStringLiteral("%1 holds characters that the table's code page cannot store").arg(what));
    }
    bytes = encoded.size();
  }
  if (bytes > width) throw EConvertError(TextTooLongMessage(what, bytes, width));
}

bool TopicTable::WriteRecord(int recNo, const RecordValues& values) {
  CursorGuard cursor(table_);
  const bool replace = recNo >= 1 && recNo <= table_.RecordCount();
  if (replace) table_.Go(recNo);
  // The record buffer is cleared before the fields are set; DELETED and DEL_DATE are not set here.
  table_.ClearRecord();
  table_.SetField(tt::kTopicId, QString::number(values.id));
  table_.SetField(tt::kTopicStr, values.name);
  table_.SetField(tt::kKeywords, values.keywords);
  table_.SetField(tt::kSyntax, values.syntax);
  table_.SetMField(tt::kTopicMemo, values.memo);

  if (replace) return ReplaceCurrentRecord();
  // Appending takes the append lock; AppendRec is followed by CommitDbf, and the lock is released
  // afterwards.
  if (!table_.ALock()) return false;
  UnlockGuard unlock(table_);
  table_.AppendRec();
  table_.CommitDbf();
  return true;
}

bool TopicTable::WriteTopic(int recNo, int id, const QString& name, const QString& keywords,
                            const QString& syntax, const QStringList& lines) {
  // Every check runs before anything is written. The trimmed texts are measured against 254, 254
  // and 30 bytes.
  CheckIdRange(id);
  if (name.isEmpty()) throw EConvertError(InvalidTopicNameMessage(name));
  // Character fields read back without trailing blanks and control characters; dropping them
  // here keeps them from counting against the field width.
  const RecordValues values{id, TrimRightControl(name), TrimRightControl(keywords),
                            TrimRightControl(syntax), JoinMemoLines(lines)};
  CheckFits(QStringLiteral("Topic name"), values.name, tt::kTopicStrWidth);
  CheckFits(QStringLiteral("Keywords"), values.keywords, tt::kKeywordsWidth);
  CheckFits(QStringLiteral("Syntax name"), values.syntax, tt::kSyntaxWidth);
  return WriteRecord(recNo, values);
}

bool TopicTable::ReadTopic(int id, TopicContent& topic, QStringList* lines) {
  CheckIdRange(id);
  // FindTopicRecord's Scan puts the cursor back, so the Go below is what leaves the table on this
  // topic.
  const int recNo = FindTopicRecord(id);
  if (recNo < 1 || recNo > table_.RecordCount()) return false;
  if (table_.RecNo() != recNo) table_.Go(recNo);
  topic.name = table_.GetField(tt::kTopicStr);
  topic.keywords = table_.GetField(tt::kKeywords);
  topic.syntax = table_.GetField(tt::kSyntax);
  if (lines != nullptr) ReadMemoLines(table_, *lines);
  topic.deleted = table_.GetBool(tt::kDeleted);
  topic.deletionDate = table_.GetField(tt::kDelDate).trimmed();
  return true;
}

bool TopicTable::ReadTopicMemo(int recNo, QStringList& lines) {
  if (!table_.HasRecord(recNo)) return false;
  PeekMemoLines(table_, recNo, lines);  // the table stays where it is
  return true;
}

bool TopicTable::CopyTopicToNewId(int& id) {
  // Puts back the record that ReadTopic moved the table to.
  CursorGuard cursor(table_);
  TopicContent topic;
  QStringList lines;
  if (!ReadTopic(id, topic, &lines)) return false;
  const int newId = NewTopicId();
  if (newId == id || newId < 0 || newId > tt::kMaxId) {
    Host().ShowError(QStringLiteral("Error"),
                     QStringLiteral("Unable to get new topic identifier."));
    return false;
  }
  // A record number of -1 makes WriteRecord append. `id` receives the new identifier even when the
  // write returns false.
  const bool written = WriteTopic(-1, newId, topic.name, topic.keywords, topic.syntax, lines);
  id = newId;
  return written;
}

bool TopicTable::RenameTopic(const QString& name, int id) {
  // A missing topic returns false before the name is checked.
  const int recNo = FindTopicRecord(id);
  if (recNo < 1 || recNo > tt::kMaxId) return false;
  if (name.isEmpty()) throw EConvertError(InvalidTopicNameMessage(name));
  const QString stored = TrimRightControl(name);
  CheckFits(QStringLiteral("Topic name"), stored, tt::kTopicStrWidth);
  CursorGuard cursor(table_);
  table_.Go(recNo);
  table_.SetField(tt::kTopicStr, stored);
  return ReplaceCurrentRecord();
}

std::vector<KeywordItem> TopicTable::BuildKeywordList(bool withIds) {
  std::vector<KeywordItem> items;
  if (table_.RecordCount() == 0) return items;
  Scan scan(*this);
  LockTopicTable(tt::kLockRetries);
  const int count = table_.RecordCount();
  const int keywordsIndex = table_.FieldIndex(tt::kKeywords);
  const int idIndex = withIds ? table_.FieldIndex(tt::kTopicId) : -1;
  const bool utf8 = table_.LanguageDriver() == kUtf8LanguageDriver;
  // Character fields decode from their stored bytes; a table of other make goes through Peek.
  const bool character = table_.Fields()[static_cast<size_t>(keywordsIndex)].type == 'C';
  char digits[16];
  for (int recNo = 1; recNo <= count; ++recNo) {
    // "<id>=" first: the view of the keywords is good until the next read.
    QLatin1StringView prefix;
    if (withIds) {
      const int id = IdFromBytes(table_.PeekFieldBytes(idIndex, recNo), 0);
      // to_chars may write at most 15 characters, so the '=' always fits in the 16-byte buffer;
      // identifier 42 gives "42=".
      char* end = std::to_chars(std::begin(digits), std::end(digits) - 1, id).ptr;
      *end++ = '=';
      prefix = QLatin1StringView(digits, end);
    }
    QString text;
    if (character) {
      const QByteArrayView stored = table_.PeekFieldBytes(keywordsIndex, recNo);
      // Records without keywords produce no item, in both branches.
      if (stored.isEmpty()) continue;
      if (utf8) text = AsciiText(prefix, stored);  // most keywords are plain ASCII
      // A null result from AsciiText sends the bytes through DecodeText.
      if (text.isNull()) text = prefix + table_.DecodeText(stored);
    } else {
      text = table_.Peek(keywordsIndex, recNo);
      if (text.isEmpty()) continue;
      text.prepend(prefix);
    }
    items.push_back({std::move(text), recNo});
  }
  return items;
}

bool TopicTable::HasReservedRecord() {
  const int recNo = FindTopicRecord(tt::kReservedId);
  return recNo >= 1 && recNo <= table_.RecordCount();
}

bool TopicTable::ReservedRecordValid() {
  const int recNo = FindTopicRecord(tt::kReservedId);
  QStringList lines;
  if (!ReadTopicMemo(recNo, lines)) return false;
  // The first and last lines, which should be blanks, are not compared; only the line count and
  // the two middle lines are.
  return lines.size() == 4 && lines[1] == tt::kReservedNotice && lines[2] == tt::kReservedRights;
}

bool TopicTable::WriteReservedRecord() {
  if (table_.RecordCount() == 0) return false;
  const RecordValues values{tt::kReservedId, tt::kReservedText, tt::kReservedText, QString(),
                            JoinMemoLines(tt::ReservedMemoLines())};
  // When no record carries identifier 1, FindTopicRecord gives -1 and WriteRecord appends the
  // reserved record.
  return WriteRecord(FindTopicRecord(tt::kReservedId), values);
}

}  // namespace vorlan

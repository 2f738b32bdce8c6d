/*
 * Exercises TopicTable over the fixture's TTzDbf: handing out identifiers, writes with their range
 * and size checks, reads of names and memo text, deletion, copy, rename, keyword lists, and the
 * reserved record that CheckTopicTableAfterOpen adds or repairs. On a new table that check puts a
 * blank record 1 and the reserved record 2 (identifier 1) ahead of any topic, so in tests that
 * call it first the topics start at record 3. Several tests pin down where the current record is
 * left: ReadTopic stays on the record it found, and the other calls shown put the position back.
 * Child processes write to the same files or hold file and record locks, to show that reads see
 * changes made elsewhere and that lock failures throw or return false.
 */
#include "kb/topic_table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <optional>

#include "kb/kb_errors.h"
#include "kb/topic_table_format.h"
#include "kb/topic_table_open.h"
#include "kb/topic_table_text.h"
#include "topic_table_fixture.h"

namespace vorlan {
namespace {

namespace tt = topic_table;

using TopicTableTest = TopicTableFixture;

// The blank record 1 has an empty identifier, and record 2 holds identifier 1 with the reserved
// text in both name and keywords. The first identifiers handed out after them are 5, 6 and 7.
TEST_F(TopicTableTest, NewTableGetsBlankAndReservedRecordThenIds5To7) {
  CheckTopicTableAfterOpen(topics);
  ASSERT_EQ(dbf.RecordCount(), 2);
  EXPECT_EQ(dbf.Peek(tt::kTopicId, 1), "");
  EXPECT_EQ(dbf.Peek(tt::kTopicId, 2), "1");
  EXPECT_EQ(dbf.Peek(tt::kTopicStr, 2), tt::kReservedText);
  EXPECT_EQ(dbf.Peek(tt::kKeywords, 2), tt::kReservedText);
  EXPECT_TRUE(topics.HasReservedRecord());
  EXPECT_TRUE(topics.ReservedRecordValid());

  for (int expected : {5, 6, 7}) {
    const int id = topics.NewTopicId();
    EXPECT_EQ(id, expected);
    AddTopic(id, QStringLiteral("Topic %1").arg(id));
  }

  // A second open changes nothing.
  dbf.Close();
  dbf.Open();
  CheckTopicTableAfterOpen(topics);
  EXPECT_EQ(dbf.RecordCount(), 5);
}

// Without CheckTopicTableAfterOpen the table is empty. Nothing is written between the calls, so
// both give 5.
TEST_F(TopicTableTest, EmptyTableGives5WithoutScanning) {
  EXPECT_EQ(topics.NewTopicId(), 5);
  EXPECT_EQ(topics.NewTopicId(), 5);
}

// 5, 6 and 8 are taken, so 7 fills the gap. 7 is then remembered as handed out, so the next calls
// give 9 and 10 although 7 was never written.
TEST_F(TopicTableTest, FreeIdsFillGapsAndSkipReservedRange) {
  CheckTopicTableAfterOpen(topics);
  AddTopic(2, "two");  // 2..4 are never handed out even when a record carries one
  for (int id : {5, 6, 8}) AddTopic(id, "t");
  EXPECT_EQ(topics.NewTopicId(), 7);
  EXPECT_EQ(topics.NewTopicId(), 9);
  EXPECT_EQ(topics.NewTopicId(), 10);
}

// ResetTopicIdCache forgets identifiers handed out but not written, so 5 is free again.
TEST_F(TopicTableTest, HandedOutButUnwrittenIdIsFreeAfterReset) {
  CheckTopicTableAfterOpen(topics);
  EXPECT_EQ(topics.NewTopicId(), 5);
  topics.ResetTopicIdCache();
  EXPECT_EQ(topics.NewTopicId(), 5);
}

// Every identifier from kFirstTopicId to kMaxId is appended directly under one table lock,
// bypassing WriteTopic so no memo text is written.
TEST_F(TopicTableTest, NoFreeIdGivesMinusOneAndCopyReportsIt) {
  // 9996 topics, appended without memo text so that building the table stays fast.
  CheckTopicTableAfterOpen(topics);
  ASSERT_TRUE(dbf.ALock());
  for (int id = tt::kFirstTopicId; id <= tt::kMaxId; ++id) {
    dbf.ClearRecord();
    dbf.SetField(tt::kTopicId, QString::number(id));
    dbf.SetField(tt::kTopicStr, QStringLiteral("t"));
    dbf.AppendRec();
  }
  dbf.CommitDbf();
  dbf.UnLock();
  EXPECT_EQ(topics.NewTopicId(), -1);

  // With no free identifier the copy fails, leaves the caller's id at 5 and reports exactly one
  // error through the host.
  int id = 5;
  EXPECT_FALSE(topics.CopyTopicToNewId(id));
  EXPECT_EQ(id, 5);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "Error: Unable to get new topic identifier.");
}

// An identifier and name that WriteTopic must refuse, the exception type expected and its exact
// message.
struct WriteErrorCase {
  int id;
  const char* name;
  bool rangeError;  // else EConvertError
  const char* message;
};

void PrintTo(const WriteErrorCase& c, std::ostream* os) { *os << c.message; }

class WriteTopicErrorTest : public TopicTableFixture,
                            public ::testing::WithParamInterface<WriteErrorCase> {};

// Either exception type may arrive, and the case's flag says which one is right. A refused write
// must append no record.
TEST_P(WriteTopicErrorTest, IsRefusedWithItsMessage) {
  const WriteErrorCase& c = GetParam();
  const QString name = QString::fromUtf8(c.name);
  try {
    topics.WriteTopic(-1, c.id, name, "", "", {});
    FAIL() << "no exception";
  } catch (const ERangeError& e) {
    EXPECT_TRUE(c.rangeError);
    EXPECT_STREQ(e.what(), c.message);
  } catch (const EConvertError& e) {
    EXPECT_FALSE(c.rangeError);
    EXPECT_STREQ(e.what(), c.message);
  }
  EXPECT_EQ(dbf.RecordCount(), 0);
}

// 255 one-byte characters, one byte over the 254-byte limit on names.
const std::string kLongName(255, 'n');
// The limit counts encoded bytes, not characters: 128 characters of two bytes each come to 256
// bytes and are refused.
const std::string kLongUtf8Name = [] {
  std::string s;
  for (int i = 0; i < 128; ++i) s += "\xC3\xA9";  // 128 characters, 256 bytes
  return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteTopicErrorTest,
    ::testing::Values(WriteErrorCase{10001, "n", true,
                                     "10001 is not within the valid range of 0..10000"},
                      WriteErrorCase{-1, "n", true, "-1 is not within the valid range of 0..10000"},
                      WriteErrorCase{5, "", false, " is not a valid topic name"},
                      WriteErrorCase{5, kLongName.c_str(), false,
                                     "Topic name is too long (255 bytes, at most 254)"},
                      WriteErrorCase{5, kLongUtf8Name.c_str(), false,
                                     "Topic name is too long (256 bytes, at most 254)"}));

// Keywords of 255 characters exceed 254, and a syntax of 31 exceeds 30. Both throw EConvertError
// and write nothing.
TEST_F(TopicTableTest, TooLongKeywordsAndSyntaxAreRefused) {
  EXPECT_THROW(topics.WriteTopic(-1, 5, "n", QString(255, 'k'), "", {}), EConvertError);
  EXPECT_THROW(topics.WriteTopic(-1, 5, "n", "", QString(31, 's'), {}), EConvertError);
  EXPECT_EQ(dbf.RecordCount(), 0);
}

// Each field sits exactly at its limit: 127 two-byte characters make a 254-byte name. Empty and
// indented lines and non-ASCII text must come back unchanged.
TEST_F(TopicTableTest, TextsThatJustFitRoundTrip) {
  const QString name = QString(127, QChar(0xE9));  // 254 bytes
  const QString keywords = QString(254, 'k');
  const QString syntax = QString(30, 's');
  const QStringList lines = {"first", "", "  indented", QString::fromUtf8("ünïcödé €")};
  ASSERT_TRUE(topics.WriteTopic(-1, 5, name, keywords, syntax, lines));
  TopicContent topic;
  QStringList read;
  ASSERT_TRUE(topics.ReadTopic(5, topic, &read));
  EXPECT_EQ(topic.name, name);
  EXPECT_EQ(topic.keywords, keywords);
  EXPECT_EQ(topic.syntax, syntax);
  EXPECT_EQ(read, lines);
  EXPECT_FALSE(topic.deleted);
  EXPECT_EQ(topic.deletionDate, "");
}

// Trailing blanks and tabs are dropped from name and keywords, and leading blanks stay.
TEST_F(TopicTableTest, TrailingBlanksAreDroppedLeadingKept) {
  AddTopic(5, "  Name \t ", "  key  ");
  TopicContent topic;
  ASSERT_TRUE(topics.ReadTopic(5, topic));
  EXPECT_EQ(topic.name, "  Name");
  EXPECT_EQ(topic.keywords, "  key");
}

// After Go(1), each of these calls must leave the table on record 1. ReadTopic instead stays on
// the record it found.
TEST_F(TopicTableTest, ReadTopicLeavesTableOnItsRecordOthersRestore) {
  CheckTopicTableAfterOpen(topics);
  AddTopic(5, "five");
  const int six = AddTopic(6, "six");
  dbf.Go(1);
  EXPECT_EQ(topics.FindTopicRecord(6), six);
  EXPECT_EQ(topics.NewTopicId(), 7);
  topics.BuildKeywordList(true);
  ASSERT_TRUE(topics.WriteTopic(-1, 7, "seven", "", "", {}));
  ASSERT_TRUE(topics.WriteTopic(six, 6, "six again", "", "", {}));
  QStringList lines;
  ASSERT_TRUE(topics.ReadTopicMemo(six, lines));
  ASSERT_TRUE(topics.SetTopicDeleted(six, true));
  EXPECT_EQ(dbf.RecNo(), 1);
  EXPECT_FALSE(topics.ScanInProgress());

  TopicContent topic;
  ASSERT_TRUE(topics.ReadTopic(6, topic));
  EXPECT_EQ(dbf.RecNo(), six);
  EXPECT_EQ(topic.name, "six again");
}

// Identifier -1, 0 (the blank record) and an unknown 99 all miss. Only an identifier past 10000
// throws. Memo reads of record 0 or past the end return false.
TEST_F(TopicTableTest, FindAndReadMisses) {
  CheckTopicTableAfterOpen(topics);
  EXPECT_EQ(topics.FindTopicRecord(-1), -1);
  EXPECT_EQ(topics.FindTopicRecord(0), -1) << "the blank record never matches";
  EXPECT_EQ(topics.FindTopicRecord(99), -1);
  TopicContent topic;
  EXPECT_FALSE(topics.ReadTopic(99, topic));
  EXPECT_THROW(topics.ReadTopic(10001, topic), ERangeError);
  QStringList lines;
  EXPECT_FALSE(topics.ReadTopicMemo(0, lines));
  EXPECT_FALSE(topics.ReadTopicMemo(dbf.RecordCount() + 1, lines));
}

// The table sits on record 2 while memos of records 1 to 3 are read, once outside and once inside
// a Scan, and it must stay on 2 both during and after the scan.
TEST_F(TopicTableTest, ReadTopicMemoDecodesSplitsAndStaysPut) {
  AddTopic(5, "five", "", {"plain", "", "ascii"});
  AddTopic(6, "six", "", {QString::fromUtf8("Grüße"), "zwei"});
  AddTopic(7, "seven");
  QStringList lines = {"stale", "lines", "from", "before"};
  for (const bool inScan : {false, true}) {
    dbf.Go(2);
    {
      std::optional<TopicTable::Scan> scan;
      if (inScan) scan.emplace(topics);
      ASSERT_TRUE(topics.ReadTopicMemo(1, lines));
      EXPECT_EQ(lines, QStringList({"plain", "", "ascii"}));
      ASSERT_TRUE(topics.ReadTopicMemo(2, lines));
      EXPECT_EQ(lines, QStringList({QString::fromUtf8("Grüße"), "zwei"}));
      // A topic without text must replace the stale lines with an empty list.
      ASSERT_TRUE(topics.ReadTopicMemo(3, lines));
      EXPECT_EQ(lines, QStringList());
      EXPECT_EQ(dbf.RecNo(), 2);
    }
    EXPECT_EQ(dbf.RecNo(), 2);
  }
  // Skipping past the end puts the table at Eof, and a memo read must not move it off.
  dbf.Skip(5);
  ASSERT_TRUE(dbf.Eof());
  ASSERT_TRUE(topics.ReadTopicMemo(1, lines));
  EXPECT_TRUE(dbf.Eof()) << "the table stays at its end";
}

// A second TTzDbf on the same files appends record 2, and the first table reads it without being
// reopened.
TEST_F(TopicTableTest, ReadTopicMemoSeesRecordsAppendedElsewhere) {
  AddTopic(5, "five", "", {"one"});
  TTzDbf other;
  ConfigureTopicTable(other, path);
  other.Open();
  TopicTable otherTopics(other);
  QStringList lines;
  EXPECT_FALSE(topics.ReadTopicMemo(2, lines));
  ASSERT_TRUE(otherTopics.WriteTopic(-1, 6, "six", "", "", {"two"}));
  ASSERT_TRUE(topics.ReadTopicMemo(2, lines));
  EXPECT_EQ(lines, QStringList({"two"}));
}

// What another process writes between two reads of ours is what the second read gives, inside
// scans and outside them: texts rewritten in their blocks, texts moved to new blocks far past the
// end of the memo file as it was, and new records.
struct OtherWriterCase {
  const char* name;
  int lines;    // the new text has this many lines (times the round with `grows`)
  bool grows;   // each round's text needs more blocks than the last
  bool append;  // a new record instead of a rewritten one
};

class OtherWriterTest : public TopicTableFixture,
                        public ::testing::WithParamInterface<OtherWriterCase> {
 protected:
  // The optional Scan lives until the function returns, so in scan mode the read runs inside the
  // scan with the table locked.
  bool Read(bool inScan, int recNo, QStringList& lines) {
    std::optional<TopicTable::Scan> scan;
    if (inScan) {
      scan.emplace(topics);
      topics.LockTopicTable(0);
    }
    return topics.ReadTopicMemo(recNo, lines);
  }
};

// Each round reads both records first so the reader's state is current, lets a child process
// write, then reads again. Round 1 writes "Changed" and round 2 "changed", so stale text from
// round 1 cannot pass.
TEST_P(OtherWriterTest, NextReadSeesIt) {
  const OtherWriterCase& c = GetParam();
  const int five = AddTopic(5, "five", "", {"before", "the", "change"});
  const int six = AddTopic(6, "six", "", {"neighbour"});
  int round = 0;
  for (const bool inScan : {false, true}) {
    SCOPED_TRACE(inScan ? "in scans" : "outside scans");
    ++round;
    // With grows set the text is lines × round lines, e.g. 260000 and then 520000.
    const QStringList text(c.lines * (c.grows ? round : 1),
                           round == 1 ? QStringLiteral("Changed") : QStringLiteral("changed"));
    QStringList lines;
    ASSERT_TRUE(Read(inScan, five, lines));
    ASSERT_TRUE(Read(inScan, six, lines));
    const int count = dbf.RecordCount();
    ASSERT_TRUE(InOtherProcess(path, [&](TopicTable& other) {
      // A new record gets identifier 6 + round and lands at the old record count + 1.
      if (c.append) return other.WriteTopic(-1, 6 + round, "new", "", "", text);
      return other.WriteTopic(five, 5, "five", "", "", text);
    }));
    ASSERT_TRUE(Read(inScan, c.append ? count + 1 : five, lines));
    EXPECT_EQ(lines.size(), text.size());
    EXPECT_TRUE(lines == text);
    // The neighbouring record must be untouched by the other process's write.
    ASSERT_TRUE(Read(inScan, six, lines));
    EXPECT_EQ(lines, QStringList({"neighbour"}));
  }
}

// Each case's name becomes the test's name suffix.
INSTANTIATE_TEST_SUITE_P(
    Writes, OtherWriterTest,
    ::testing::Values(OtherWriterCase{"InPlace", 3, false, false},
                      // 2.3 MB and then 4.7 MB: beyond any room kept past the end of the file.
                      OtherWriterCase{"MovedFarPastTheEnd", 260000, true, false},
                      OtherWriterCase{"Appended", 2, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// No check runs first, so the three topics are records 1 to 3. Topic 6 has no keywords and is left
// out. With ids, each entry becomes "id=keywords".
TEST_F(TopicTableTest, KeywordListWithIds) {
  AddTopic(5, "five", "alpha beta");
  AddTopic(6, "six");
  AddTopic(1234, "many", QString::fromUtf8("grün"));
  const std::vector<KeywordItem> plain = topics.BuildKeywordList(false);
  const std::vector<KeywordItem> withIds = topics.BuildKeywordList(true);
  ASSERT_EQ(plain.size(), 2u);
  ASSERT_EQ(withIds.size(), 2u);
  EXPECT_EQ(plain[0].text, "alpha beta");
  EXPECT_EQ(withIds[0].text, "5=alpha beta");
  EXPECT_EQ(withIds[1].text, QString::fromUtf8("1234=grün"));
  EXPECT_EQ(withIds[1].recNo, 3);
}

// With two records holding identifier 5, the first in record order is found.
TEST_F(TopicTableTest, FindGivesTheFirstOfDuplicates) {
  AddTopic(5, "a");
  AddTopic(5, "b");
  EXPECT_EQ(topics.FindTopicRecord(5), 1);
}

// Record 0 and the record past the last are refused. The deletion date reads month/day/year: 9
// February 2024 gives "02/09/2024". Undeleting clears it.
TEST_F(TopicTableTest, DeletionStateAndDate) {
  const int rec = AddTopic(5, "five");
  EXPECT_FALSE(topics.SetTopicDeleted(0, true));
  EXPECT_FALSE(topics.SetTopicDeleted(rec + 1, true));
  ASSERT_TRUE(topics.SetTopicDeleted(rec, true, QDate(2024, 2, 9)));
  TopicContent topic;
  ASSERT_TRUE(topics.ReadTopic(5, topic));
  EXPECT_TRUE(topic.deleted);
  EXPECT_EQ(topic.deletionDate, "02/09/2024");
  ASSERT_TRUE(topics.SetTopicDeleted(rec, false));
  ASSERT_TRUE(topics.ReadTopic(5, topic));
  EXPECT_FALSE(topic.deleted);
  EXPECT_EQ(topic.deletionDate, "");
}

// A deleted record still holds identifier 5, so the next free identifier is 7, not 5.
TEST_F(TopicTableTest, DeletedTopicKeepsItsIdUntilPacked) {
  CheckTopicTableAfterOpen(topics);
  const int rec = AddTopic(5, "five");
  AddTopic(6, "six");
  ASSERT_TRUE(topics.SetTopicDeleted(rec, true));
  EXPECT_EQ(topics.NewTopicId(), 7);
}

// Rewriting the deleted record in place clears the deleted flag and appends nothing.
TEST_F(TopicTableTest, RewritingADeletedTopicUndeletesIt) {
  const int rec = AddTopic(5, "five");
  ASSERT_TRUE(topics.SetTopicDeleted(rec, true));
  ASSERT_TRUE(topics.WriteTopic(rec, 5, "five", "", "", {"text"}));
  TopicContent topic;
  ASSERT_TRUE(topics.ReadTopic(5, topic));
  EXPECT_FALSE(topic.deleted);
  EXPECT_EQ(dbf.RecordCount(), 1);
}

// The copy of deleted topic 5 gets the next free identifier, 6. It keeps name, keywords, syntax
// ("C++" from AddTopic) and text, is not deleted, and the table returns to record 1.
TEST_F(TopicTableTest, CopyTopicToNewId) {
  CheckTopicTableAfterOpen(topics);
  const int rec = AddTopic(5, "five", "kw", {"line 1", "line 2"});
  ASSERT_TRUE(topics.SetTopicDeleted(rec, true));
  dbf.Go(1);
  int id = 5;
  ASSERT_TRUE(topics.CopyTopicToNewId(id));
  EXPECT_EQ(id, 6);
  EXPECT_EQ(dbf.RecNo(), 1);
  TopicContent copy;
  QStringList lines;
  ASSERT_TRUE(topics.ReadTopic(6, copy, &lines));
  EXPECT_EQ(copy.name, "five");
  EXPECT_EQ(copy.keywords, "kw");
  EXPECT_EQ(copy.syntax, "C++");
  EXPECT_EQ(lines, QStringList({"line 1", "line 2"}));
  EXPECT_FALSE(copy.deleted);

  // Copying an unknown topic returns false and keeps the caller's id. Unlike the
  // no-free-identifier case, no error reaches the host.
  int missing = 77;
  EXPECT_FALSE(topics.CopyTopicToNewId(missing));
  EXPECT_EQ(missing, 77);
  EXPECT_TRUE(host.errors.empty());
}

// Renaming drops the trailing blank, keeps the leading one and leaves keywords and text alone.
TEST_F(TopicTableTest, RenameTopic) {
  CheckTopicTableAfterOpen(topics);
  AddTopic(5, "five", "kw", {"text"});
  ASSERT_TRUE(topics.RenameTopic(" new name ", 5));
  TopicContent topic;
  QStringList lines;
  ASSERT_TRUE(topics.ReadTopic(5, topic, &lines));
  EXPECT_EQ(topic.name, " new name");
  EXPECT_EQ(topic.keywords, "kw");
  EXPECT_EQ(lines, QStringList({"text"}));

  // An unknown identifier returns false. An empty or 300-character name throws and leaves the
  // stored name as it was.
  EXPECT_FALSE(topics.RenameTopic("x", 6));
  EXPECT_THROW(topics.RenameTopic("", 5), EConvertError);
  EXPECT_THROW(topics.RenameTopic(QString(300, 'x'), 5), EConvertError);
  ASSERT_TRUE(topics.ReadTopic(5, topic));
  EXPECT_EQ(topic.name, " new name");
}

// The list skips the blank record and topic 7's empty keywords, but keeps the reserved record 2
// and the deleted topic 12 at record 5.
TEST_F(TopicTableTest, KeywordListWithAndWithoutIds) {
  CheckTopicTableAfterOpen(topics);  // records 1 (blank) and 2 (reserved, has keywords)
  AddTopic(5, "a", "alpha");
  AddTopic(7, "b", "");
  const int rec = AddTopic(12, "c", "beta gamma");
  ASSERT_TRUE(topics.SetTopicDeleted(rec, true));

  const std::vector<KeywordItem> plain = topics.BuildKeywordList(false);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0].text, tt::kReservedText);
  EXPECT_EQ(plain[0].recNo, 2);
  EXPECT_EQ(plain[1].text, "alpha");
  EXPECT_EQ(plain[1].recNo, 3);
  EXPECT_EQ(plain[2].text, "beta gamma");
  EXPECT_EQ(plain[2].recNo, 5);

  const std::vector<KeywordItem> withIds = topics.BuildKeywordList(true);
  ASSERT_EQ(withIds.size(), 3u);
  EXPECT_EQ(withIds[1].text, "5=alpha");
  EXPECT_EQ(withIds[2].text, "12=beta gamma");
}

// No check ran before these four records. The returned keywords are sorted with one entry per
// word, case ignored: "Alpha" and "alpha" give one entry, and "beta" appears once.
TEST_F(TopicTableTest, OpenChecksReturnSortedUniqueKeywords) {
  AddTopic(5, "a", "beta");
  AddTopic(6, "b", "Alpha");
  AddTopic(7, "c", "alpha");
  AddTopic(8, "d", "beta");
  const QStringList keywords =
      CheckTopicTableAfterOpen(topics, QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(keywords, QStringList({"Alpha", "beta", tt::kReservedText}));
  // A table with more than one record gets no blank record, and the reserved record is appended as
  // record 5 with identifier 1.
  EXPECT_EQ(dbf.RecordCount(), 5) << "more than one record: no blank record, reserved appended";
  EXPECT_EQ(topics.FindTopicRecord(1), 5);
}

// The reserved record's memo is replaced by different text. HasReservedRecord still holds, but
// ReservedRecordValid fails.
TEST_F(TopicTableTest, ChangedReservedRecordIsRepairedInPlace) {
  CheckTopicTableAfterOpen(topics);
  AddTopic(5, "five", "k", {"text of five"});
  dbf.Go(2);
  dbf.SetMField(tt::kTopicMemo, " \r\nSomething else\r\n" + tt::kReservedRights + "\r\n ");
  dbf.ReplaceRec();
  EXPECT_TRUE(topics.HasReservedRecord());
  EXPECT_FALSE(topics.ReservedRecordValid());

  // The repair rewrites record 2 in place: the record count stays 3, identifier 1 stays at record
  // 2, and topic 5's text is untouched.
  CheckTopicTableAfterOpen(topics);
  EXPECT_EQ(dbf.RecordCount(), 3);
  EXPECT_EQ(topics.FindTopicRecord(1), 2);
  EXPECT_TRUE(topics.ReservedRecordValid());
  TopicContent topic;
  QStringList lines;
  ASSERT_TRUE(topics.ReadTopic(5, topic, &lines));
  EXPECT_EQ(lines, QStringList({"text of five"}));
}

// A reserved memo of three lines is invalid even with the expected notice and rights texts.
TEST_F(TopicTableTest, ReservedRecordNeedsExactlyFourLines) {
  CheckTopicTableAfterOpen(topics);
  dbf.Go(2);
  dbf.SetMField(tt::kTopicMemo, JoinMemoLines({" ", tt::kReservedNotice, tt::kReservedRights}));
  dbf.ReplaceRec();
  EXPECT_FALSE(topics.ReservedRecordValid());
}

// A table without the topic identifier field gets no identifiers and finds no topics.
TEST_F(TopicTableTest, TableWithoutTopicIdIsNotOurs) {
  TTzDbf other;
  other.SetFileName(dir.filePath("OTHER.dbf"));
  other.SetDbfFields(ParseFieldList({"name, C, 10, 0"}));
  other.Open();
  other.AppendBlank();
  TopicTable foreign(other, &host);
  EXPECT_EQ(foreign.NewTopicId(), -1);
  EXPECT_EQ(foreign.FindTopicRecord(1), -1);
  EXPECT_FALSE(foreign.HasReservedRecord());
}

// "€" cannot be stored in the legacy code page and throws, while "Grüße" can. In that code page
// the name limit counts one byte per character, so 254 'ü' fit, where UTF-8 would take 508 bytes.
TEST_F(TopicTableTest, LegacyTableRefusesCharactersItsCodePageLacks) {
  TTzDbf legacy;
  ConfigureTopicTable(legacy, dir.filePath("LEGACY.dbf"));
  legacy.Open(0x01);  // code page 437
  TopicTable legacyTopics(legacy, &host);
  EXPECT_THROW(legacyTopics.WriteTopic(-1, 5, QString::fromUtf8("price €"), "", "", {}),
               EConvertError);
  ASSERT_TRUE(legacyTopics.WriteTopic(-1, 5, QString::fromUtf8("Grüße"), "", "", {}));
  EXPECT_EQ(legacy.RecordCount(), 1);
  // 254 characters of one byte each fit in code page 437.
  EXPECT_TRUE(legacyTopics.WriteTopic(-1, 6, QString(254, QChar(0xFC)), "", "", {}));
}

// Without any records no reserved record is written and none is appended.
TEST_F(TopicTableTest, WriteReservedRecordNeedsRecords) {
  EXPECT_FALSE(topics.WriteReservedRecord());
  EXPECT_EQ(dbf.RecordCount(), 0);
}

// While the other process holds the file lock, the lookup retries without pausing (the fixture
// sets a zero pause) and then throws. The table stays on record 2 and no scan is left open.
TEST_F(TopicTableTest, LockHeldByAnotherProcessRaisesAfterRetries) {
  CheckTopicTableAfterOpen(topics);
  AddTopic(5, "five");
  dbf.Go(2);
  {
    OtherProcess other(path, [](TTzDbf& table) { return table.FLock(); });
    ASSERT_TRUE(other.held());
    try {
      topics.FindTopicRecord(5);
      FAIL() << "no exception";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), "Unable to lock database");
    }
    EXPECT_EQ(dbf.RecNo(), 2);
    EXPECT_FALSE(topics.ScanInProgress());
    EXPECT_THROW(topics.LockTopicTable(2), EInOutError);
  }
  // When the guard ends the lock is released and the lookup finds topic 5 at record 3.
  EXPECT_EQ(topics.FindTopicRecord(5), 3);
}

// A host that reports it is terminating ends the retries after a single ProcessPendingEvents call,
// and the lock throws.
TEST_F(TopicTableTest, LockRetriesStopWhenTerminating) {
  struct EndingHost : TopicTableHost {
    void ProcessPendingEvents() override { ++calls; }
    bool Terminating() const override { return true; }
    int calls = 0;
  } terminating;
  TopicTable withHost(dbf, &terminating);
  OtherProcess other(path, [](TTzDbf& table) { return table.FLock(); });
  ASSERT_TRUE(other.held());
  EXPECT_THROW(withHost.LockTopicTable(20), EInOutError);
  EXPECT_EQ(terminating.calls, 1);
}

// While another process locks the record, the write and the deletion return false instead of
// throwing. After release the old name is still there.
TEST_F(TopicTableTest, RecordLockedElsewhereMakesWritesFail) {
  const int rec = AddTopic(5, "five");
  OtherProcess other(path, [rec](TTzDbf& table) {
    table.Go(rec);
    return table.RLock();
  });
  ASSERT_TRUE(other.held());
  EXPECT_FALSE(topics.WriteTopic(rec, 5, "changed", "", "", {}));
  EXPECT_FALSE(topics.SetTopicDeleted(rec, true));
  other.Release();
  TopicContent topic;
  ASSERT_TRUE(topics.ReadTopic(5, topic));
  EXPECT_EQ(topic.name, "five");
}

// Cutting the memo file to 512 bytes removes the topic's block. ReadTopic still succeeds and
// returns an empty line followed by an indented, non-empty message line.
TEST_F(TopicTableTest, UnreadableMemoBecomesAnErrorText) {
  AddTopic(5, "five", "", {"some text that lives in the memo file"});
  dbf.Close();
  QFile memo(dir.filePath("ABCD1234.dbt"));
  ASSERT_TRUE(memo.resize(512));  // the memo block is gone
  dbf.Open();
  TopicContent topic;
  QStringList lines;
  ASSERT_TRUE(topics.ReadTopic(5, topic, &lines));
  ASSERT_EQ(lines.size(), 2) << lines.join("|").toStdString();
  EXPECT_EQ(lines[0], "");
  EXPECT_TRUE(lines[1].startsWith("     ")) << lines[1].toStdString();
  EXPECT_GT(lines[1].trimmed().size(), 0);
}

}  // namespace
}  // namespace vorlan

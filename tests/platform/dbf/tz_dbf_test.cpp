// Round trips of every field type, the record buffer, navigation, deletion mark, memo handling,
// Pack and AutoFixRecCount.

#include "platform/dbf/tz_dbf.h"

#include <gtest/gtest.h>

#include "dbf_test_support.h"
#include "platform/files/safe_file_fault_injection.h"

namespace vorlan {
namespace {

using dbf_test::DbfTest;
using dbf_test::FileSize;
using dbf_test::ReadAll;
using dbf_test::WriteAll;

class TzDbfTest : public DbfTest {};

// The expected sizes follow from the field widths used throughout this file. The header is 32
// bytes plus seven 32-byte field descriptors plus the 0x0D terminator, which gives 257. One more
// byte, 0x1A, ends a file with no records. Bytes 8–9 hold that header length little-endian. Bytes
// 10–11 hold the record length: 1 deletion byte plus 20+254+254+10+30+1+8 = 578. A fresh memo file
// is a single 512-byte header block whose first four bytes are little-endian 1.
TEST_F(TzDbfTest, CreatesGenuineDbaseThreeFiles) {
  TTzDbf table;
  OpenTopicTable(table);
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.RecNo(), 0);
  table.Close();

  const QByteArray dbf = ReadAll(Path("topics.dbf"));
  ASSERT_EQ(dbf.size(), 32 + 7 * 32 + 1 + 1);
  EXPECT_EQ(uint8_t(dbf[0]), 0x83);
  EXPECT_EQ(uint8_t(dbf[8]) | (uint8_t(dbf[9]) << 8), 32 + 7 * 32 + 1);
  EXPECT_EQ(uint8_t(dbf[10]) | (uint8_t(dbf[11]) << 8), 1 + 20 + 254 + 254 + 10 + 30 + 1 + 8);
  EXPECT_EQ(uint8_t(dbf[29]), 0xF0);
  EXPECT_EQ(dbf.mid(32, 9), QByteArray("TOPIC_ID\0", 9));
  EXPECT_EQ(dbf[32 + 11], 'N');
  EXPECT_EQ(uint8_t(dbf[32 + 7 * 32]), 0x0D);
  EXPECT_EQ(uint8_t(dbf[dbf.size() - 1]), 0x1A);

  const QByteArray dbt = ReadAll(Path("topics.dbt"));
  ASSERT_EQ(dbt.size(), 512);
  EXPECT_EQ(dbt.left(4), QByteArray("\x01\0\0\0", 4));
}

// Field names are matched without regard to case, as "topic_id" shows. On read, trailing blanks of
// a character field are dropped while leading ones stay. A logical reads back as "T". A date given
// as 7/4/2026 comes back zero-padded as 07/04/2026, so input is month/day/year. GetField on a memo
// field returns the memo text itself.
TEST_F(TzDbfTest, EveryFieldTypeRoundTrips) {
  TTzDbf table;
  OpenTopicTable(table);
  table.ClearRecord();
  table.SetField("topic_id", "42");
  table.SetField("TOPIC_STR", QString::fromUtf8("  Grüße, 世界  "));
  table.SetField("KEYWORDS", "");
  table.SetMField("TOPIC_MEMO", QString::fromUtf8("line one\r\nline two ✓\r\n"));
  table.SetField("SYNTAX", "C++");
  table.SetBool("DELETED", true);
  table.SetField("DEL_DATE", "7/4/2026");
  table.AppendRec();
  table.CommitDbf();
  table.Close();

  OpenTopicTable(table);
  ASSERT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.GetField("TOPIC_ID"), "42");
  EXPECT_EQ(table.GetField("TOPIC_STR"), QString::fromUtf8("  Grüße, 世界"));
  EXPECT_EQ(table.GetField("KEYWORDS"), "");
  EXPECT_EQ(table.GetMField("TOPIC_MEMO"), QString::fromUtf8("line one\r\nline two ✓\r\n"));
  EXPECT_EQ(table.GetField("TOPIC_MEMO"), table.GetMField("TOPIC_MEMO"));
  EXPECT_EQ(table.GetField("SYNTAX"), "C++");
  EXPECT_EQ(table.GetField("DELETED"), "T");
  EXPECT_TRUE(table.GetBool("DELETED"));
  EXPECT_EQ(table.GetField("DEL_DATE"), "07/04/2026");
  EXPECT_EQ(table.Peek("DEL_DATE", 1), "07/04/2026");

  // Stored forms: number right-aligned, date YYYYMMDD, memo block as ten digits.
  const QByteArray dbf = ReadAll(Path("topics.dbf"));
  // Records start right after the 257-byte header, and offset +1 skips the deletion byte. The memo
  // field sits at 1+20+254+254 = 529 within the record and names block 1, the first block after
  // the memo header. The date sits at 529+10+30+1 = 570.
  const int record = 32 + 7 * 32 + 1;
  EXPECT_EQ(dbf.mid(record + 1, 20), QByteArray(18, ' ') + "42");
  EXPECT_EQ(dbf.mid(record + 1 + 20 + 254 + 254, 10), QByteArray("         1"));
  EXPECT_EQ(dbf.mid(record + 1 + 20 + 254 + 254 + 10 + 30 + 1, 8), QByteArray("20260704"));
}

// After AppendBlank, every field reads as empty text, including the numeric, logical, date and
// memo fields. An empty logical counts as false.
TEST_F(TzDbfTest, BlankRecordReadsBlank) {
  TTzDbf table;
  OpenTopicTable(table);
  table.AppendBlank();
  for (const char* name : {"TOPIC_ID", "TOPIC_STR", "TOPIC_MEMO", "DELETED", "DEL_DATE"}) {
    EXPECT_EQ(table.Peek(name, 1), "") << name;
  }
  EXPECT_FALSE(table.GetBool("DELETED"));
}

// The message part is the fragment that the DbfError text must contain. The field name must appear
// in that text as well.
struct RefusedValue {
  const char* field;
  QString value;
  const char* messagePart;
};

class RefusedValueTest : public DbfTest, public ::testing::WithParamInterface<RefusedValue> {};

TEST_P(RefusedValueTest, IsRefusedWithAClearMessage) {
  TTzDbf table;
  OpenTopicTable(table);
  table.ClearRecord();
  // Reaching FAIL means SetField accepted a value it should have refused. Any other exception type
  // escapes the catch and fails the test too.
  try {
    table.SetField(GetParam().field, GetParam().value);
    FAIL() << "accepted";
  } catch (const DbfError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().messagePart), std::string::npos)
        << error.what();
    EXPECT_NE(std::string(error.what()).find(GetParam().field), std::string::npos) << error.what();
  }
}

// Widths are counted in UTF-8 bytes, not characters. U+4E16 takes 3 bytes, so 11 of them need 33
// against SYNTAX's 30. TOPIC_ID is 20 wide, so 21 digits are too many. Month 13 and the year-first
// form are both refused as dates.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValueTest,
    ::testing::Values(
        RefusedValue{"SYNTAX", QString(31, 'x'), "needs 31 bytes, the field holds 30"},
        // 10 three-byte characters are 30 bytes and fit; one more does not.
        RefusedValue{"SYNTAX", QString(11, QChar(0x4E16)), "needs 33 bytes, the field holds 30"},
        RefusedValue{"TOPIC_ID", "12a", "not a number"},
        RefusedValue{"TOPIC_ID", QString(21, '1'), "needs 21 bytes"},
        RefusedValue{"DEL_DATE", "13/01/2026", "not a date"},
        RefusedValue{"DEL_DATE", "2026-01-01", "not a date"},
        RefusedValue{"DELETED", "maybe", "not a logical"}));

// 10 characters of 3 bytes each fill the 30-byte field exactly, and the value comes back uncut.
TEST_F(TzDbfTest, WidthExactlyFilledIsKept) {
  TTzDbf table;
  OpenTopicTable(table);
  table.ClearRecord();
  table.SetField("SYNTAX", QString(10, QChar(0x4E16)));
  table.AppendRec();
  EXPECT_EQ(table.Peek("SYNTAX", 1), QString(10, QChar(0x4E16)));
}

// Skipping past the last record sets Eof, where every field reads empty. Skip(-1) from there lands
// on the last record, 3. Skip(-5) stops at record 1 and sets Bof. Go and Peek accept only records
// 1 to 3, and Peek accepts only known field names.
TEST_F(TzDbfTest, NavigationFollowsTheRecords) {
  TTzDbf table;
  OpenTopicTable(table);
  for (int id = 5; id <= 7; ++id) AppendTopic(table, id, QString("t%1").arg(id), "");
  table.First();
  EXPECT_FALSE(table.Bof());
  EXPECT_EQ(table.RecNo(), 1);
  QStringList seen;
  while (!table.Eof()) {
    seen << table.GetField("TOPIC_STR");
    table.Skip(1);
  }
  EXPECT_EQ(seen, QStringList({"t5", "t6", "t7"}));
  EXPECT_EQ(table.GetField("TOPIC_STR"), "");
  table.Skip(-1);
  EXPECT_EQ(table.RecNo(), 3);
  table.Skip(-5);
  EXPECT_TRUE(table.Bof());
  EXPECT_EQ(table.RecNo(), 1);
  table.Go(2);
  EXPECT_EQ(table.GetField("TOPIC_ID"), "6");
  EXPECT_THROW(table.Go(4), DbfError);
  EXPECT_THROW(table.Go(0), DbfError);
  EXPECT_THROW(table.Peek("TOPIC_ID", 4), DbfError);
  EXPECT_THROW(table.Peek("NO_SUCH", 1), DbfError);
}

// FieldIndex is case-insensitive and returns a zero-based index into Fields(). Peek by index or by
// record never moves the cursor, so RecNo stays 1. Valid indexes run from 0 to 6 for the seven
// fields. PeekMemoBytes returns the raw stored bytes, empty for an empty memo, and refuses fields
// that are not memos.
TEST_F(TzDbfTest, ReadsByFieldIndexWithoutMoving) {
  TTzDbf table;
  OpenTopicTable(table);
  AppendTopic(table, 5, "five", "memo five");
  AppendTopic(table, 6, "six", "");
  table.Go(1);
  const int id = table.FieldIndex("topic_id");
  const int memo = table.FieldIndex("TOPIC_MEMO");
  EXPECT_EQ(table.Fields()[id].name, "TOPIC_ID");
  EXPECT_EQ(table.Peek(id, 2), "6");
  EXPECT_EQ(table.Peek(memo, 1), "memo five");
  EXPECT_EQ(table.PeekMemoBytes(memo, 1), QByteArrayView("memo five"));
  EXPECT_TRUE(table.PeekMemoBytes(memo, 2).isEmpty());
  EXPECT_EQ(table.DecodeText(QByteArrayView("Gr\xc3\xbc\xc3\x9f")), QString::fromUtf8("Grüß"));
  EXPECT_EQ(table.RecNo(), 1);
  EXPECT_THROW(table.FieldIndex("NO_SUCH"), DbfError);
  EXPECT_THROW(table.Peek(-1, 1), DbfError);
  EXPECT_THROW(table.Peek(7, 1), DbfError);
  EXPECT_THROW(table.Peek(id, 3), DbfError);
  EXPECT_THROW(table.PeekMemoBytes(id, 1), DbfError) << "not a memo field";
  EXPECT_TRUE(table.HasRecord(2));
  EXPECT_FALSE(table.HasRecord(0));
  EXPECT_FALSE(table.HasRecord(3));
}

// HasRecord and Peek look at the file as it stands now. A record appended through a second object
// on the same files, memo included, becomes visible to the first object without reopening it.
TEST_F(TzDbfTest, HasRecordSeesAnotherObjectsAppend) {
  TTzDbf table;
  OpenTopicTable(table);
  AppendTopic(table, 5, "five", "memo five");
  TTzDbf other;
  OpenTopicTable(other);
  EXPECT_FALSE(table.HasRecord(2));
  AppendTopic(other, 6, "six", "memo six");
  EXPECT_TRUE(table.HasRecord(2));
  EXPECT_EQ(table.Peek(table.FieldIndex("TOPIC_MEMO"), 2), "memo six");
}

// The 20003-byte memo spans many 512-byte blocks. It must come back whole both with read-ahead off
// (window 0) and with a 45000-byte window. The memo of record 2 follows it in the file and must
// not pick up any of its bytes.
TEST_F(TzDbfTest, LongMemoAcrossReadsKeepsEveryByte) {
  TTzDbf table;
  OpenTopicTable(table);
  const QString longText = QString(20000, 'x') + QStringLiteral("end");
  AppendTopic(table, 5, "five", longText);
  AppendTopic(table, 6, "six", "short");
  const int memo = table.FieldIndex("TOPIC_MEMO");
  for (int window : {0, 45000}) {
    table.SetReadAhead(window);
    EXPECT_EQ(table.Peek(memo, 1), longText) << window;
    EXPECT_EQ(table.PeekMemoBytes(memo, 2), QByteArrayView("short")) << window;
    EXPECT_EQ(table.PeekMemoBytes(memo, 1).size(), longText.size()) << window;
  }
}

// ReplaceRec leaves a memo that was not set again with its old text. DeleteRec and RecallRec write
// the mark to disk at once. Record 2's deletion byte is at offset 257 + 578 = 835. A marked record
// stays readable until Pack.
TEST_F(TzDbfTest, ReplaceAndDeletionMark) {
  TTzDbf table;
  OpenTopicTable(table);
  AppendTopic(table, 5, "five", "memo five");
  AppendTopic(table, 6, "six", "memo six");
  table.Go(1);
  table.SetField("TOPIC_STR", "FIVE");
  table.ReplaceRec();
  EXPECT_EQ(table.Peek("TOPIC_STR", 1), "FIVE");
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 1), "memo five");

  table.Go(2);
  table.DeleteRec();
  EXPECT_TRUE(table.IsDeleted());
  table.Go(1);
  EXPECT_FALSE(table.IsDeleted());
  table.Go(2);
  EXPECT_TRUE(table.IsDeleted());
  EXPECT_EQ(table.GetField("TOPIC_STR"), "six");  // still readable
  const int record2 = 32 + 7 * 32 + 1 + 578;
  EXPECT_EQ(ReadAll(Path("topics.dbf"))[record2], '*');
  table.RecallRec();
  EXPECT_FALSE(table.IsDeleted());
  EXPECT_EQ(ReadAll(Path("topics.dbf"))[record2], ' ');
}

TEST_F(TzDbfTest, ReplacedMemoReusesItsBlocksWhenItFits) {
  TTzDbf table;
  OpenTopicTable(table);
  AppendTopic(table, 5, "five", QString(1500, 'a'));  // 3 blocks
  AppendTopic(table, 6, "six", "short");
  const qint64 before = FileSize(Path("topics.dbt"));
  table.Go(1);
  table.SetMField("TOPIC_MEMO", QString(1000, 'b'));  // 2 blocks: fits
  table.ReplaceRec();
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 1), QString(1000, 'b'));
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 2), "short");
  // The memo file did not grow, so the 2-block text went into the 3 blocks already held.
  EXPECT_EQ(FileSize(Path("topics.dbt")), before);

  table.SetMField("TOPIC_MEMO", QString(2000, 'c'));  // 4 blocks: new space
  table.ReplaceRec();
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 1), QString(2000, 'c'));
  // 2000 bytes need 4 blocks, more than the 3 held, so the text goes to the end of the memo file.
  // The file grows by exactly 4 blocks.
  EXPECT_EQ(FileSize(Path("topics.dbt")), before + 4 * 512);
}

// After the append, record 2 is given a new memo. Record 1 still reads "original", so the two
// records never pointed at the same blocks.
TEST_F(TzDbfTest, AppendingACopyNeverSharesMemoBlocks) {
  TTzDbf table;
  OpenTopicTable(table);
  AppendTopic(table, 5, "five", "original");
  table.Go(1);
  table.SetField("TOPIC_ID", "6");
  table.AppendRec();  // the buffer still names record 1's memo block
  table.Go(2);
  table.SetMField("TOPIC_MEMO", "changed");
  table.ReplaceRec();
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 1), "original");
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 2), "changed");
}

// Passing true as the third argument is what lets Pack run, as PackNeedsExclusiveUse shows. Each
// 3000-byte memo takes 6 blocks. Deleting records 2, 4, 5 and 9 removes ids 6, 8, 9 and 13. Giving
// record 1 a 6000-byte (12-block) memo leaves its old 6 blocks unused, and Pack drops them.
TEST_F(TzDbfTest, PackRemovesMarkedRecordsAndShrinksTheMemoFile) {
  TTzDbf table;
  OpenTopicTable(table, "topics.dbf", true);
  for (int id = 5; id < 15; ++id)
    AppendTopic(table, id, QString::number(id), QString(3000, QChar('a' + id - 5)));
  for (int r : {2, 4, 5, 9}) {
    table.Go(r);
    table.DeleteRec();
  }
  // Dead space from a replaced memo is reclaimed too.
  table.Go(1);
  table.SetMField("TOPIC_MEMO", QString(6000, 'z'));
  table.ReplaceRec();
  const qint64 memoBefore = FileSize(Path("topics.dbt"));
  table.Pack();
  EXPECT_EQ(table.RecordCount(), 6);
  EXPECT_EQ(table.RecNo(), 1);
  QStringList ids;
  for (int r = 1; r <= 6; ++r) ids << table.Peek("TOPIC_ID", r);
  EXPECT_EQ(ids, QStringList({"5", "7", "10", "11", "12", "14"}));
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 1), QString(6000, 'z'));
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 6), QString(3000, 'j'));
  // 1 header block + 12 blocks for the 6000-byte memo + 5 memos of 6 blocks.
  EXPECT_EQ(FileSize(Path("topics.dbt")), 512 * (1 + 12 + 5 * 6));
  EXPECT_LT(FileSize(Path("topics.dbt")), memoBefore);
  // The packed table file is the 257-byte header, six 578-byte records and the end byte.
  EXPECT_EQ(FileSize(Path("topics.dbf")), 32 + 7 * 32 + 1 + 6 * 578 + 1);
  table.Close();
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2);  // no temporary files left

  // After reopening, record 2 is id 7, whose memo letter is 'a'+2 = 'c'. Record 6 is id 14, with
  // 'j'.
  OpenTopicTable(table);
  EXPECT_EQ(table.RecordCount(), 6);
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 2), QString(3000, 'c'));
  AppendTopic(table, 20, "after pack", "new memo");  // allocation continues after the packed memos
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 7), "new memo");
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 6), QString(3000, 'j'));
}

// Without the exclusive flag, Pack throws before changing anything, and the memo still reads back.
TEST_F(TzDbfTest, PackNeedsExclusiveUse) {
  TTzDbf table;
  OpenTopicTable(table);
  AppendTopic(table, 5, "five", "x");
  EXPECT_THROW(table.Pack(), DbfError);
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 1), "x");
}

// Record 2's memo pointer is overwritten with block 9999, past the end of the memo file. Pack then
// fails partway through copying memos. Both files must stay byte-for-byte as they were, with no
// leftover files.
TEST_F(TzDbfTest, FailedPackLeavesTheTableIntact) {
  TTzDbf table;
  OpenTopicTable(table, "topics.dbf", true);
  AppendTopic(table, 5, "five", "memo");
  AppendTopic(table, 6, "six", "memo");
  table.Go(1);
  table.DeleteRec();
  table.Close();
  // Record 2 names a memo block past the end of the memo file.
  QByteArray dbf = ReadAll(Path("topics.dbf"));
  // The offset is the 257-byte header, then all 578 bytes of record 1, then the deletion byte and
  // 528 bytes of earlier fields in record 2.
  const int memoField = 32 + 7 * 32 + 1 + 578 + 1 + 20 + 254 + 254;
  dbf.replace(memoField, 10, "      9999");
  WriteAll(Path("topics.dbf"), dbf);
  const QByteArray dbt = ReadAll(Path("topics.dbt"));

  OpenTopicTable(table, "topics.dbf", true);
  EXPECT_THROW(table.Pack(), DbfError);
  table.Close();
  EXPECT_EQ(ReadAll(Path("topics.dbf")), dbf);
  EXPECT_EQ(ReadAll(Path("topics.dbt")), dbt);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2);
}

// Pack rewrites two files. Whichever single file operation fails (create, write, flush, close,
// link, rename, folder flush), the table and memo on disk are afterwards either both the old
// ones or both the packed ones, and no temporary file is left.
TEST_F(TzDbfTest, AFailureAtAnyStepOfAPackLeavesTheOldPairOrTheNewPair) {
  // Six 700-byte memos take 2 blocks each, and records 2 and 5 are marked. A first Pack through a
  // counting FileOps records the packed bytes and how many operations a Pack takes. It must
  // include "link", so the pair-replacement path is exercised. Each later run starts again from
  // the old files and fails the operation at index failAt.
  TTzDbf table;
  OpenTopicTable(table, "topics.dbf", true);
  for (int id = 5; id < 11; ++id)
    AppendTopic(table, id, QString::number(id), QString(700, QChar('a' + id - 5)));
  for (int r : {2, 5}) {
    table.Go(r);
    table.DeleteRec();
  }
  table.Close();
  const QByteArray oldDbf = ReadAll(Path("topics.dbf"));
  const QByteArray oldDbt = ReadAll(Path("topics.dbt"));

  FaultInjectingFileOps counting;
  OpenTopicTable(table, "topics.dbf", true);
  table.SetFileOps(counting);
  table.Pack();
  table.Close();
  const QByteArray newDbf = ReadAll(Path("topics.dbf"));
  const QByteArray newDbt = ReadAll(Path("topics.dbt"));
  ASSERT_NE(newDbt, oldDbt);
  ASSERT_TRUE(counting.log().contains("link")) << counting.log().join(",").toStdString();

  for (int failAt = 0; failAt < counting.operations(); ++failAt) {
    SCOPED_TRACE(counting.log()[failAt].toStdString() + " #" + std::to_string(failAt));
    WriteAll(Path("topics.dbf"), oldDbf);
    WriteAll(Path("topics.dbt"), oldDbt);
    FaultInjectingFileOps failing(failAt);
    OpenTopicTable(table, "topics.dbf", true);
    table.SetFileOps(failing);
    bool packed = true;
    try {
      table.Pack();
    } catch (const DbfError&) {
      packed = false;
    }
    table.Close();
    const QByteArray dbf = ReadAll(Path("topics.dbf"));
    const QByteArray dbt = ReadAll(Path("topics.dbt"));
    const bool oldPair = dbf == oldDbf && dbt == oldDbt;
    const bool newPair = dbf == newDbf && dbt == newDbt;
    EXPECT_TRUE(oldPair || newPair);
    // Pack returns normally exactly when the new pair is on disk. A thrown DbfError means the old
    // pair is still there.
    EXPECT_EQ(newPair, packed);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    OpenTopicTable(table);
    // The packed table keeps ids 5, 7, 8 and 10, so record 3 is id 8 with memo 'd'. Unpacked,
    // record 3 is id 7 with 'c'.
    EXPECT_EQ(table.RecordCount(), packed ? 4 : 6);
    EXPECT_EQ(table.Peek("TOPIC_MEMO", 3), QString(700, packed ? 'd' : 'c'));
    table.Close();
  }
}

// Byte 4 is the low byte of the stored record count, set here both too low (1) and too high (200).
// With the option on, Open takes the count from the file size, which is 3 records. CommitDbf then
// writes that count back into the header.
TEST_F(TzDbfTest, AutoFixRecCountTrustsTheFileSize) {
  TTzDbf table;
  OpenTopicTable(table);
  for (int id = 5; id < 8; ++id) AppendTopic(table, id, "t", "");
  table.Close();
  for (uint8_t wrong : {uint8_t{1}, uint8_t{200}}) {
    QByteArray dbf = ReadAll(Path("topics.dbf"));
    dbf[4] = static_cast<char>(wrong);
    WriteAll(Path("topics.dbf"), dbf);

    table.SetAutoFixRecCount(true);
    table.Open();
    EXPECT_EQ(table.RecordCount(), 3) << int(wrong);
    EXPECT_EQ(table.Peek("TOPIC_ID", 3), "7");
    table.CommitDbf();
    table.Close();
    EXPECT_EQ(uint8_t(ReadAll(Path("topics.dbf"))[4]), 3);
  }
  // Without the option a count beyond the file is an error, not a read past the end.
  QByteArray dbf = ReadAll(Path("topics.dbf"));
  // Nine records claimed, but the file holds three. Without the option, Open must throw and leave
  // the table inactive.
  dbf[4] = 9;
  WriteAll(Path("topics.dbf"), dbf);
  table.SetAutoFixRecCount(false);
  EXPECT_THROW(table.Open(), DbfError);
  EXPECT_FALSE(table.Active());
}

// With a 45000-byte read-ahead window, a forward scan of 200 records must see each one. A
// ReplaceRec made while the window is in use must show on the next Peek, not a cached old copy.
TEST_F(TzDbfTest, ReadAheadScanSeesEveryRecordAndLaterWrites) {
  TTzDbf table;
  OpenTopicTable(table);
  for (int id = 5; id < 205; ++id)
    AppendTopic(table, id, QString("t%1").arg(id), QString("m%1").arg(id));
  table.SetReadAhead(45000);
  for (int r = 1; r <= table.RecordCount(); ++r) {
    ASSERT_EQ(table.Peek("TOPIC_ID", r), QString::number(r + 4));
    ASSERT_EQ(table.Peek("TOPIC_MEMO", r), QString("m%1").arg(r + 4));
  }
  table.Go(3);
  table.SetField("TOPIC_STR", "changed");
  table.ReplaceRec();
  EXPECT_EQ(table.Peek("TOPIC_STR", 3), "changed");
  table.SetReadAhead(0);
  EXPECT_EQ(table.Peek("TOPIC_STR", 200), "t204");
}

// 0x1A is the same byte that ends the table file. A memo text containing it is refused when set.
TEST_F(TzDbfTest, MemoRefusesTheEndMarkCharacter) {
  TTzDbf table;
  OpenTopicTable(table);
  table.ClearRecord();
  EXPECT_THROW(table.SetMField("TOPIC_MEMO", QString("a") + QChar(0x1A) + "b"), DbfError);
}

// Each line is name, type, width, decimals. Blank lines are skipped, spaces are trimmed, and both
// name and type are upper-cased. The refused lines are, in order: only three parts, an unknown
// type, a non-numeric width, a 14-character name, a character width of 300, a date width other
// than 8, and a name starting with a digit. Names that differ only in case count as duplicates.
TEST(ParseFieldListTest, ParsesAndRefuses) {
  const auto fields = ParseFieldList({"topic_id, N, 20, 0", "", "  memo ,m,10,0"});
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].name, "TOPIC_ID");
  EXPECT_EQ(fields[0].type, 'N');
  EXPECT_EQ(fields[0].width, 20);
  EXPECT_EQ(fields[1].type, 'M');
  for (const char* bad : {"a, C, 10", "a, X, 10, 0", "a, C, wide, 0", "waytoolongname, C, 5, 0",
                          "a, C, 300, 0", "a, D, 10, 0", "1a, C, 5, 0"}) {
    EXPECT_THROW(ParseFieldList({bad}), DbfError) << bad;
  }
  EXPECT_THROW(ParseFieldList({"a, C, 5, 0", "A, N, 5, 0"}), DbfError);
}

}  // namespace
}  // namespace vorlan

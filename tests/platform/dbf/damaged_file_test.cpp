// Damaged tables and memo files give a DbfError naming the file and the fault, never a crash or
// a read outside the file.

#include <gtest/gtest.h>

#include <functional>

#include "dbf_test_support.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan {
namespace {

// A tiny table: N(3) "ID" and M "NOTE", record length 14, two records, memo of record 1 at
// block 1 ("hello"), record 2 without memo.
QByteArray SmallTable() {
  QByteArray bytes(32, '\0');
  bytes[0] = char(0x83);
  bytes[1] = 126;
  bytes[2] = 1;
  bytes[3] = 1;
  bytes[4] = 2;            // record count
  // 97 is 32 header bytes plus two 32-byte field descriptors plus one terminator byte, so records
  // start at offset 97.
  bytes[8] = 32 + 64 + 1;  // header length
  // 14 is one deletion-flag byte plus ID's width 3 plus NOTE's width 10.
  bytes[10] = 14;          // record length
  // 0xF0 is the byte CodePageForLanguageDriver maps to kUtf8CodePage.
  bytes[29] = char(0xF0);
  // Each descriptor holds its name from offset 0, the type letter at 11 and the width at 16. The
  // ID descriptor sits at table offset 32, which the damage cases edit.
  QByteArray id(32, '\0');
  id.replace(0, 2, "ID");
  id[11] = 'N';
  id[16] = 3;
  QByteArray note(32, '\0');
  note.replace(0, 4, "NOTE");
  note[11] = 'M';
  note[16] = 10;
  bytes += id + note + '\x0D';
  // Record 1 begins at 97, so its NOTE block number begins at 97 + 1 + 3 = 101, the span the memo
  // block cases overwrite. Record 2's blank NOTE means it has no memo.
  bytes += QByteArray("   7         1");  // deletion flag, ID, NOTE
  bytes += QByteArray("   8          ");
  // With this end mark the file is 97 + 2 × 14 + 1 = 126 bytes. Chopping 5 bytes leaves record 2
  // four bytes short.
  bytes += '\x1A';
  return bytes;
}

QByteArray SmallMemo() {
  QByteArray bytes(512, '\0');
  bytes[0] = 2;
  bytes[16] = 3;
  QByteArray block(512, '\0');
  // Block 1 starts at byte 512 of the memo file, after the 512-byte header block, and its text
  // ends at the two 0x1A bytes.
  block.replace(0, 7, "hello\x1A\x1A");
  return bytes + block;
}

// The damage function edits both images in place before they are written. Setting dbt to a null
// array keeps the memo file from being written at all.
struct DamageCase {
  const char* name;
  std::function<void(QByteArray& dbf, QByteArray& dbt)> damage;
  const char* file;     // the file the message names
  const char* message;  // part of the message
};

class DamagedFileTest : public dbf_test::DbfTest,
                        public ::testing::WithParamInterface<DamageCase> {};

// Opening alone may not reach faults in field data, so every field of every record is peeked.
// Getting through without a DbfError fails the case.
TEST_P(DamagedFileTest, GivesAClearError) {
  QByteArray dbf = SmallTable();
  QByteArray dbt = SmallMemo();
  GetParam().damage(dbf, dbt);
  dbf_test::WriteAll(Path("t.dbf"), dbf);
  // The check is isNull, not isEmpty. EmptyMemoFile's QByteArray("") is empty but not null, so an
  // empty t.dbt is still written, while MemoFileMissing's QByteArray() leaves no file.
  if (!dbt.isNull()) dbf_test::WriteAll(Path("t.dbt"), dbt);

  TTzDbf table;
  table.SetFileName(Path("t.dbf"));
  try {
    table.Open();
    for (int r = 1; r <= table.RecordCount(); ++r) {
      for (const DbfField& field : table.Fields()) table.Peek(field.name, r);
    }
    FAIL() << "no error";
  } catch (const DbfError& error) {
    const std::string message = error.what();
    // rfind from position 0 checks a prefix: the message must begin with the bare file name and ":
    // ".
    EXPECT_EQ(message.rfind(std::string(GetParam().file) + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
  }
}

// Stores a 16-bit value low byte first, the layout of the header's length fields.
void SetU16(QByteArray& bytes, int offset, int value) {
  bytes[offset] = char(value & 0xFF);
  bytes[offset + 1] = char(value >> 8);
}

// Some numbers behind the cases: truncating to 60 leaves the file short of the 97-byte header. A
// header length of 80 holds one descriptor plus 16 bytes of the second, while 96 covers both
// descriptors but not the terminator. Offsets 48 and 43 are ID's width and type. A record length
// of 40 differs from the fields' sum of 14. A count of 3 needs 97 + 42 bytes in a 126-byte file.
// The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(
        DamageCase{"ZeroLength", [](QByteArray& dbf, QByteArray&) { dbf.clear(); }, "t.dbf",
                   "empty file"},
        DamageCase{"TruncatedHeader", [](QByteArray& dbf, QByteArray&) { dbf.truncate(20); },
                   "t.dbf", "truncated header"},
        DamageCase{"HeaderLongerThanFile", [](QByteArray& dbf, QByteArray&) { dbf.truncate(60); },
                   "t.dbf", "truncated header"},
        DamageCase{"HeaderLengthTooSmall", [](QByteArray& dbf, QByteArray&) { SetU16(dbf, 8, 20); },
                   "t.dbf", "too small"},
        DamageCase{"DescriptorOverrunsHeader",
                   [](QByteArray& dbf, QByteArray&) { SetU16(dbf, 8, 32 + 32 + 16); }, "t.dbf",
                   "overruns the header"},
        DamageCase{"NoTerminator", [](QByteArray& dbf, QByteArray&) { dbf[96] = 'X'; }, "t.dbf",
                   "overruns the header"},
        DamageCase{"HeaderEndsWithoutTerminator",
                   [](QByteArray& dbf, QByteArray&) { SetU16(dbf, 8, 96); }, "t.dbf",
                   "no terminator"},
        DamageCase{"FieldOverrunsRecord", [](QByteArray& dbf, QByteArray&) { dbf[32 + 16] = 200; },
                   "t.dbf", "overruns the record"},
        DamageCase{"RecordLengthDisagrees",
                   [](QByteArray& dbf, QByteArray&) { SetU16(dbf, 10, 40); }, "t.dbf",
                   "disagrees with the fields"},
        DamageCase{"NotDbaseThree", [](QByteArray& dbf, QByteArray&) { dbf[0] = 0x30; }, "t.dbf",
                   "not a dBase III table"},
        DamageCase{"UnsupportedType", [](QByteArray& dbf, QByteArray&) { dbf[32 + 11] = 'Q'; },
                   "t.dbf", "unsupported type"},
        DamageCase{"LogicalTooWide", [](QByteArray& dbf, QByteArray&) { dbf[32 + 11] = 'L'; },
                   "t.dbf", "logical width 3"},
        DamageCase{"NoFields", [](QByteArray& dbf, QByteArray&) { dbf[32] = 0x0D; }, "t.dbf",
                   "no fields"},
        DamageCase{"CountBeyondFile", [](QByteArray& dbf, QByteArray&) { dbf[4] = 3; }, "t.dbf",
                   "exceeds"},
        DamageCase{"RecordCutShort", [](QByteArray& dbf, QByteArray&) { dbf.chop(5); }, "t.dbf",
                   "exceeds"},
        DamageCase{"MemoFileMissing", [](QByteArray&, QByteArray& dbt) { dbt = QByteArray(); },
                   "t.dbt", "missing"},
        DamageCase{"MemoBlockPastEnd",
                   [](QByteArray& dbf, QByteArray&) { dbf.replace(97 + 4, 10, "       777"); },
                   "t.dbt", "past the end"},
        DamageCase{"MemoBlockNotANumber",
                   [](QByteArray& dbf, QByteArray&) { dbf.replace(97 + 4, 10, "   12ab   "); },
                   "t.dbf", "not a memo block number"},
        DamageCase{"MemoWithoutEndMark",
                   [](QByteArray&, QByteArray& dbt) { dbt = dbt.left(512) + "hello, no end"; },
                   "t.dbt", "no end mark"},
        DamageCase{"EmptyMemoFile", [](QByteArray&, QByteArray& dbt) { dbt = QByteArray(""); },
                   "t.dbt", "past the end"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// The undamaged images pass through the same steps, so each failing case comes from its own
// damage. Record 2's NOTE reads as empty.
TEST_F(DamagedFileTest, TheSmallTableItselfIsValid) {
  dbf_test::WriteAll(Path("t.dbf"), SmallTable());
  dbf_test::WriteAll(Path("t.dbt"), SmallMemo());
  TTzDbf table;
  table.SetFileName(Path("t.dbf"));
  table.Open();
  ASSERT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(table.Peek("ID", 1), "7");
  EXPECT_EQ(table.Peek("NOTE", 1), "hello");
  EXPECT_EQ(table.Peek("ID", 2), "8");
  EXPECT_EQ(table.Peek("NOTE", 2), "");
}

}  // namespace
}  // namespace vorlan

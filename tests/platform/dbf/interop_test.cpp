// Other dBase tools read what we write and we read what they write: Debian's python3-dbfread and
// python3-dbf, run through /usr/bin/python3.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "dbf_test_support.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan {
namespace {

using dbf_test::PythonHasModule;
using dbf_test::RunPython;

// Prints {"records": [...], "deleted": n} with every live record as an object.
constexpr const char* kDbfreadDump = R"(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1], encoding='utf-8', char_decode_errors='strict', load=True)
def plain(v):
    return v.isoformat() if hasattr(v, 'isoformat') else v
print(json.dumps({'records': [{k: plain(v) for k, v in r.items()} for r in t.records],
                  'deleted': len(t.deleted)}, ensure_ascii=False))
)";

// Prints {"records": [...], "codepage": "..."} as python-dbf reads the table.
constexpr const char* kDbfDump = R"(
import sys, json, dbf
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_ONLY)
def plain(v):
    if v is None: return None
    if hasattr(v, 'isoformat'): return v.isoformat()
    if isinstance(v, (bool, int, float)): return v
    return str(v)
rows = [{n: plain(r[n]) for n in t.field_names} for r in t]
print(json.dumps({'records': rows, 'codepage': t.codepage.name}, ensure_ascii=False))
t.close()
)";

// Writes a dBase III table with a memo field in the code page given as argument 2.
constexpr const char* kDbfWrite = R"(
import sys, datetime, dbf
t = dbf.Table(sys.argv[1], 'name C(20); num N(6,0); ok L; day D; notes M', dbf_type='db3',
              codepage=sys.argv[2])
t.open(dbf.READ_WRITE)
t.append((sys.argv[3], 42, True, datetime.date(2026, 7, 4), sys.argv[4]))
t.append(('second', 7, False, None, ''))
t.append(('third', -3, None, datetime.date(1999, 12, 31), 'x' * 3000))
t.close()
)";

// The output is the script's stdout, with stderr appended on a nonzero exit, so a Python error
// shows in the failure message. Output that is not JSON gives an empty object, and the checks that
// follow fail on missing keys.
QJsonObject ParseJson(const dbf_test::PythonResult& result) {
  EXPECT_TRUE(result.ran);
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  return QJsonDocument::fromJson(result.output.toUtf8()).object();
}

class InteropTest : public dbf_test::DbfTest {
 protected:
  // Writes the table both readers check.
  void WriteSampleTable() {
    // Four records result: a full one, a blank one, one marked deleted and a short one.
    TTzDbf table;
    OpenTopicTable(table);
    table.ClearRecord();
    table.SetField("TOPIC_ID", "5");
    table.SetField("TOPIC_STR", QString::fromUtf8("Grüße ✓ 世界"));
    table.SetField("KEYWORDS", "alpha beta");
    // Mixes non-ASCII lines with 5000 plain characters, so the readers must decode UTF-8 and
    // follow a memo of over 5000 bytes.
    table.SetMField("TOPIC_MEMO",
                    QString::fromUtf8("first line\r\nzweite Zeile äöü\r\n") + QString(5000, 'm'));
    table.SetField("SYNTAX", "Pascal");
    // DELETED is an ordinary logical field of the topic table, separate from the record's deletion
    // flag that DeleteRec sets.
    table.SetBool("DELETED", true);
    // Given as MM/DD/YYYY, the form Peek returns; the readers see it as the ISO date 2025-12-31.
    table.SetField("DEL_DATE", "12/31/2025");
    table.AppendRec();
    // This is a blank record, so dbfread reads both its number and its date as null.
    table.AppendBlank();
    AppendTopic(table, 7, "gone", "marked");
    // Marks the record AppendTopic just wrote. dbfread leaves it out of records and counts it
    // under deleted, so its live list has three entries.
    table.DeleteRec();
    AppendTopic(table, 8, "short memo", "tiny");
    table.CommitDbf();
  }
};

// The test is skipped when the module is missing, so the suite still passes without
// python3-dbfread.
TEST_F(InteropTest, DbfreadReadsOurTable) {
  if (!PythonHasModule("dbfread"))
    GTEST_SKIP() << "python3-dbfread is not installed: interop not checked";
  WriteSampleTable();
  const QJsonObject dump = ParseJson(RunPython(kDbfreadDump, {Path("topics.dbf")}));
  const QJsonArray records = dump["records"].toArray();
  ASSERT_EQ(records.size(), 3);
  EXPECT_EQ(dump["deleted"].toInt(), 1);
  const QJsonObject first = records[0].toObject();
  // dbfread keys each record by the upper-case field names stored in the file and gives N fields
  // as numbers.
  EXPECT_EQ(first["TOPIC_ID"].toInt(), 5);
  EXPECT_EQ(first["TOPIC_STR"].toString(), QString::fromUtf8("Grüße ✓ 世界"));
  EXPECT_EQ(first["KEYWORDS"].toString(), "alpha beta");
  EXPECT_EQ(first["TOPIC_MEMO"].toString(),
            QString::fromUtf8("first line\r\nzweite Zeile äöü\r\n") + QString(5000, 'm'));
  EXPECT_EQ(first["SYNTAX"].toString(), "Pascal");
  EXPECT_EQ(first["DELETED"].toBool(), true);
  EXPECT_EQ(first["DEL_DATE"].toString(), "2025-12-31");
  const QJsonObject blank = records[1].toObject();
  EXPECT_TRUE(blank["TOPIC_ID"].isNull());
  EXPECT_TRUE(blank["DEL_DATE"].isNull());
  EXPECT_EQ(records[2].toObject()["TOPIC_MEMO"].toString(), "tiny");
}

TEST_F(InteropTest, PythonDbfReadsOurTable) {
  if (!PythonHasModule("dbf")) GTEST_SKIP() << "python3-dbf is not installed: interop not checked";
  WriteSampleTable();
  const QJsonObject dump = ParseJson(RunPython(kDbfDump, {Path("topics.dbf")}));
  // This is the name python-dbf gives the code page it takes from the table's language driver
  // byte.
  EXPECT_EQ(dump["codepage"].toString(), "utf8");
  const QJsonArray records = dump["records"].toArray();
  ASSERT_EQ(records.size(), 4);  // python-dbf also lists the marked record
  const QJsonObject first = records[0].toObject();
  EXPECT_EQ(first["topic_id"].toInt(), 5);
  // python-dbf returns character fields padded to their width, so the value is trimmed.
  EXPECT_EQ(first["topic_str"].toString().trimmed(), QString::fromUtf8("Grüße ✓ 世界"));
  EXPECT_TRUE(first["topic_memo"].toString().startsWith(
      QString::fromUtf8("first line\r\nzweite Zeile äöü")));
  EXPECT_EQ(first["deleted"].toBool(), true);
  EXPECT_EQ(first["del_date"].toString(), "2025-12-31");
  // This is index 3 here, not 2 as in dbfread, because python-dbf also lists the deleted record.
  EXPECT_EQ(records[3].toObject()["topic_memo"].toString(), "tiny");
}

// Describes one table written by python-dbf in a given code page, with the driver byte it is
// expected to carry and the name and memo texts to round-trip.
struct WrittenByPython {
  const char* codePage;    // python-dbf's name
  uint8_t languageDriver;  // the byte it writes
  const char* name;
  const char* memo;
};

class PythonWrittenTest : public InteropTest,
                          public ::testing::WithParamInterface<WrittenByPython> {};

TEST_P(PythonWrittenTest, WeReadIt) {
  if (!PythonHasModule("dbf")) GTEST_SKIP() << "python3-dbf is not installed: interop not checked";
  const WrittenByPython& c = GetParam();
  // kDbfWrite takes the path, the code page name, the first record's name and that record's memo.
  const auto result = RunPython(kDbfWrite, {Path("made.dbf"), c.codePage, QString::fromUtf8(c.name),
                                            QString::fromUtf8(c.memo)});
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();

  TTzDbf table;
  table.SetFileName(Path("made.dbf"));
  table.Open();
  EXPECT_EQ(table.LanguageDriver(), c.languageDriver);
  ASSERT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(table.Peek("NAME", 1), QString::fromUtf8(c.name));
  EXPECT_EQ(table.Peek("NUM", 1), "42");
  // Logicals come back as T and F, and a None logical comes back as an empty string.
  EXPECT_EQ(table.Peek("OK", 1), "T");
  // Dates come back as MM/DD/YYYY, and a None date comes back as an empty string.
  EXPECT_EQ(table.Peek("DAY", 1), "07/04/2026");
  EXPECT_EQ(table.Peek("NOTES", 1), QString::fromUtf8(c.memo));
  EXPECT_EQ(table.Peek("NUM", 2), "7");
  EXPECT_EQ(table.Peek("OK", 2), "F");
  EXPECT_EQ(table.Peek("DAY", 2), "");
  EXPECT_EQ(table.Peek("NOTES", 2), "");
  EXPECT_EQ(table.Peek("NUM", 3), "-3");
  EXPECT_EQ(table.Peek("OK", 3), "");
  EXPECT_EQ(table.Peek("DAY", 3), "12/31/1999");
  EXPECT_EQ(table.Peek("NOTES", 3), QString(3000, 'x'));

  // We append to their table, and they read the result.
  table.ClearRecord();
  table.SetField("NAME", QString::fromUtf8(c.name));
  table.SetMField("NOTES", QString::fromUtf8(c.memo));
  table.AppendRec();
  // Record 2 had an empty memo. Filling it must not disturb record 3's 3000-character memo, which
  // is checked below.
  table.Go(2);
  table.SetMField("NOTES", "now filled");
  table.ReplaceRec();
  // The table is closed before python-dbf opens the file to read it back.
  table.Close();
  const QJsonObject dump = ParseJson(RunPython(kDbfDump, {Path("made.dbf")}));
  const QJsonArray records = dump["records"].toArray();
  ASSERT_EQ(records.size(), 4);
  EXPECT_EQ(records[1].toObject()["notes"].toString(), "now filled");
  EXPECT_EQ(records[2].toObject()["notes"].toString(), QString(3000, 'x'));
  // Record 4 is ours. Its name must come back through python-dbf's reading in the table's own code
  // page.
  EXPECT_EQ(records[3].toObject()["name"].toString().trimmed(), QString::fromUtf8(c.name));
  EXPECT_EQ(records[3].toObject()["notes"].toString(), QString::fromUtf8(c.memo));
}

// Each driver byte matches the LanguageDriverBytes table: 0xF0 for UTF-8, 0x01 for 437 and 0x03
// for 1252. Each name and memo uses non-ASCII characters that its page can hold.
INSTANTIATE_TEST_SUITE_P(
    CodePages, PythonWrittenTest,
    ::testing::Values(WrittenByPython{"utf8", 0xF0, "Grüße ✓ 世界", "memo ✓\r\nline 2"},
                      WrittenByPython{"cp437", 0x01, "Ça va, ½ ░", "Größe: 5°"},
                      WrittenByPython{"cp1252", 0x03, "Café €", "naïve “quotes” – ok"}));

}  // namespace
}  // namespace vorlan

// vorlan-kb check on damaged databases: one fixture per kind of damage, each made from a whole
// database by breaking one thing, and the problem line that must name it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "combined_file_test_support.h"
#include "kb/cli/kb_commands.h"
#include "kb/combined_file.h"
#include "kb/combined_file_create.h"
#include "kb/combined_file_trailer.h"
#include "kb/database.h"
#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

// The topic table's layout: a 257-byte header, then 578-byte records; record 1 is blank, 2 the
// reserved record, 3 topic "A" (5), 4 topic "B" (6, deleted), 5 topic "C" (7).
constexpr int kHeader = 32 + 7 * 32 + 1;
// Worked from the layout comment: kHeader is 32 + 224 + 1 = 257, and each record is 578 bytes.
constexpr int kRecord = 578;
constexpr int kIdOffset = 1;
// 1 + 20 + 254 + 254 = 529, the offset of the memo field in a record; kIdOffset skips only the
// record's first byte.
constexpr int kMemoOffset = 1 + 20 + 254 + 254;

// Records count from 1: RecordAt(3) = 257 + 2 * 578 = 1413.
int RecordAt(int recNo) { return kHeader + (recNo - 1) * kRecord; }

/// Member files of the fixture: the extracted .vnk, .dbf, .dbt.
struct Members {
  // The path of the .vnk member; Path swaps its last four characters for the extension, so
  // "members/kb.vnk" with ".dbf" gives "members/kb.dbf".
  QString base;
  QString Path(const char* extension) const { return base.chopped(4) + extension; }
  QByteArray Read(const char* extension) const { return ReadBytes(Path(extension)); }
  void Write(const char* extension, const QByteArray& bytes) const {
    // In a void helper, ASSERT returns only from this helper; the failure is still recorded
    // against the test.
    ASSERT_TRUE(WriteBytes(Path(extension), bytes));
  }
};

// Each case below sets one of the two functions; NamesTheDamage applies the member damage and then
// the file damage, as set.
struct DamageCase {
  const char* name;
  // Breaks the members (before they are packed again) ...
  std::function<void(const Members&)> members;
  // ... or the combined file itself.
  std::function<QByteArray(const QByteArray&)> file;
  const char* problem;  // must appear in the report
};

// The replaced span has the length of bytes, so the table keeps its size unless the patch runs
// past its end.
void PatchTable(const Members& m, int offset, const QByteArray& bytes) {
  QByteArray dbf = m.Read(".dbf");
  dbf.replace(offset, bytes.size(), bytes);
  m.Write(".dbf", dbf);
}

// Asserts the text is present, so a change in the tree's layout fails here instead of leaving the
// database undamaged.
void ReplaceInTree(const Members& m, const QByteArray& from, const QByteArray& to) {
  QByteArray tree = m.Read(".vnk");
  ASSERT_TRUE(tree.contains(from)) << tree.toStdString();
  m.Write(".vnk", tree.replace(from, to));
}

class DatabaseCheckFixture : public ::testing::Test {
 protected:
  // VORLAN_TEMP_DIR is redirected to the test's own temp directory, so NamesTheDamage can check
  // that the check leaves no temporary files there; the previous value is saved first.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkpath(Path("work")));
    ASSERT_TRUE(QDir().mkpath(Path("members")));
    savedTemp_ = qgetenv("VORLAN_TEMP_DIR");
    ASSERT_TRUE(QDir().mkpath(Path("temp")));
    qputenv("VORLAN_TEMP_DIR", QFile::encodeName(Path("temp")));
  }
  // An empty saved value is treated as unset, so the variable is removed instead of being set to
  // "".
  void TearDown() override {
    if (savedTemp_.isEmpty()) {
      qunsetenv("VORLAN_TEMP_DIR");
    } else {
      qputenv("VORLAN_TEMP_DIR", savedTemp_);
    }
  }

  QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

  /// A whole database: "A" and "C" in folder "F", "B" deleted.
  QString WholeDatabase() {
    // Starts from a new empty file, opened with "work/" as the working directory for its members.
    const QString file = CreateEmptyCombinedFile(Path("kb.vnb"));
    Database db(Path("work/"));
    EXPECT_TRUE(db.OpenDatabase(file).ok());
    Tree& tree = db.KnowledgeTree();
    TreeNode* folder = tree.AddNode(tree.FirstNode(), "F", kFolderData, kClosedFolderImage);
    // The topics get IDs 5, 6 and 7 in this order, as the layout comment above records.
    for (const QString name : {"A", "B", "C"}) {
      const int id = db.Topics().NewTopicId();
      EXPECT_TRUE(db.Topics().WriteTopic(-1, id, name, "", "", {"text of " + name}));
      if (name == "B") {
        // B keeps its record but is marked deleted and is never added to the tree.
        EXPECT_TRUE(db.Topics().SetTopicDeleted(db.Topics().FindTopicRecord(id), true));
      } else {
        tree.AddNode(folder, name, id, kTopicImage);
      }
    }
    // The database must close without error before it is used; the members are packed back into
    // file here.
    EXPECT_TRUE(db.CloseDatabase());
    return file;
  }

  // Runs "check" as the command line would, with empty input, and captures its output and errors
  // in out_ and err_; the return value is the exit code.
  int Check(const QString& file) {
    QString inText;
    QTextStream in(&inText);
    out_.clear();
    err_.clear();
    QTextStream out(&out_);
    QTextStream err(&err_);
    // The streams are flushed before returning, so out_ and err_ hold everything written.
    const int code = RunKbCommand({"check", file}, in, out, err);
    out.flush();
    err.flush();
    return code;
  }

  QTemporaryDir dir_;
  QByteArray savedTemp_;
  QString out_;
  QString err_;
};

class DatabaseCheckTest : public DatabaseCheckFixture,
                          public ::testing::WithParamInterface<DamageCase> {};

TEST_F(DatabaseCheckTest, AWholeDatabaseHasNoProblems) {
  const QString file = WholeDatabase();
  const QByteArray before = ReadBytes(file);
  EXPECT_EQ(Check(file), 0) << out_.toStdString() << err_.toStdString();
  EXPECT_EQ(out_, file + ": no problems found\n");
  EXPECT_EQ(ReadBytes(file), before);
}

// Member damage is made by extracting the members with key 0, breaking them and packing them
// again; file damage is applied to the packed bytes.
TEST_P(DatabaseCheckTest, NamesTheDamage) {
  const DamageCase& c = GetParam();
  const QString file = WholeDatabase();
  if (c.members) {
    const Members m{Path("members/kb.vnk")};
    ASSERT_TRUE(ReadCombinedFile(file, 0, m.base));
    c.members(m);
    ASSERT_TRUE(WriteCombinedFile(0, m.base, file, Trailer::ForMembers("kb.vnb")));
  }
  if (c.file) {
    ASSERT_TRUE(WriteBytes(file, c.file(ReadBytes(file))));
  }
  const QByteArray damaged = ReadBytes(file);

  // Exit code 1 with a report; the check must neither change the database nor leave files in the
  // redirected temp directory.
  EXPECT_EQ(Check(file), 1);
  EXPECT_TRUE(out_.contains(QString::fromUtf8(c.problem))) << out_.toStdString();
  EXPECT_TRUE(err_.contains("problem(s) found")) << err_.toStdString();
  EXPECT_EQ(ReadBytes(file), damaged) << "check wrote to the database";
  EXPECT_TRUE(QDir(Path("temp")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Worked numbers: the table holds five records (blank, reserved, A, B, C), and cutting 100 bytes
// from the 578-byte last record leaves four whole ones. The tree line "\t\t7_C" is the topic C
// under F, and each tree case rewrites only that line.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DatabaseCheckTest,
    ::testing::Values(
        DamageCase{"shorter_than_a_trailer",
                   {},
                   [](const QByteArray& f) { return f.left(100); },
                   "shorter than the 569-byte trailer"},
        DamageCase{"bad_signature",
                   {},
                   [](QByteArray f) {
                     // Trailer offset 440 lies inside the signature text, which starts at 437 with
                     // its length byte.
                     f[f.size() - 569 + 440] = 'X';
                     return f;
                   },
                   "trailer: not a combined file (bad signature)"},
        DamageCase{"member_cut_short",
                   {},
                   [](const QByteArray& f) { return f.left(64) + f.right(569); },
                   "runs past the end of the file"},
        DamageCase{"bytes_before_the_trailer",
                   {},
                   [](const QByteArray& f) {
                     // Seven bytes between the member region and the trailer belong to no member.
                     return f.left(f.size() - 569) + QByteArray(7, 'x') + f.right(569);
                   },
                   "7 bytes between the last member and the trailer"},
        DamageCase{"record_count_wrong",
                   [](const Members& m) { PatchTable(m, 4, QByteArray("\x09\0", 2)); },
                   {},
                   "record count 9 exceeds the 5 records the file holds"},
        DamageCase{"record_cut_short",
                   [](const Members& m) { m.Write(".dbf", m.Read(".dbf").chopped(100)); },
                   {},
                   "record count 5 exceeds the 4 records the file holds"},
        DamageCase{"memo_block_past_the_end",
                   [](const Members& m) { PatchTable(m, RecordAt(3) + kMemoOffset, "      9999"); },
                   {},
                   "record 3: TOPIC_MEMO"},
        DamageCase{"identifier_not_a_number",
                   [](const Members& m) {
                     // The identifier field is 20 bytes: 17 spaces and "abc" fill it.
                     PatchTable(m, RecordAt(5) + kIdOffset, QByteArray(17, ' ') + "abc");
                   },
                   {},
                   "record 5: TOPIC_ID \"abc\" is not an identifier"},
        DamageCase{"identifier_twice",
                   [](const Members& m) {
                     // 19 spaces and "5" fill the 20-byte field, so record 5 now claims topic 5,
                     // which record 3 already holds.
                     PatchTable(m, RecordAt(5) + kIdOffset, QByteArray(19, ' ') + "5");
                   },
                   {},
                   "record 5: topic 5 is also record 3"},
        DamageCase{"memo_file_missing",
                   [](const Members& m) { QFile::remove(m.Path(".dbt")); },
                   {},
                   "topic table: "},
        DamageCase{"table_missing",
                   [](const Members& m) { QFile::remove(m.Path(".dbf")); },
                   {},
                   "a memo file (.dbt) without its topic table"},
        DamageCase{"tree_names_a_missing_topic",
                   [](const Members& m) { ReplaceInTree(m, "\t\t7_C", "\t\t77_C"); },
                   {},
                   "Vorlan\\F\\C (topic 77) has no record"},
        DamageCase{"tree_names_a_deleted_topic",
                   [](const Members& m) { ReplaceInTree(m, "\t\t7_C", "\t\t6_B"); },
                   {},
                   "Vorlan\\F\\B (topic 6) is deleted in the topic table"},
        DamageCase{"topic_in_no_folder",
                   [](const Members& m) { ReplaceInTree(m, "\t\t7_C", ""); },
                   {},
                   "topic 7 \"C\" is in no folder of the tree"},
        DamageCase{"tree_line_too_deep",
                   [](const Members& m) { ReplaceInTree(m, "\t\t7_C", "\t\t\t\t7_C"); },
                   {},
                   "tree file: line 4: Tree file line 4 is more than one level deeper than the "
                   "line before it."},
        DamageCase{"first_tree_line_indented",
                   [](const Members& m) { ReplaceInTree(m, "-42_Vorlan", "\t-42_Vorlan"); },
                   {},
                   "tree file: line 1: Tree file line 1 is indented, but it is the first line of "
                   "the tree: there is no line before it to hold it."}),
    [](const auto& info) { return std::string(info.param.name); });

/// History and bookmark members of a whole database that the next open reads past.
struct NoteCase {
  const char* name;
  const char* history;    // the .hst member (nullptr: none)
  const char* bookmarks;  // the .bmk member (nullptr: none)
  const char* note;       // the note line; empty: no note at all
  int historyAfterOpen;   // entries the next open keeps
  // Bookmark entries the next open keeps.
  qsizetype bookmarksAfterOpen;
};

class DatabaseCheckNotesTest : public DatabaseCheckFixture,
                               public ::testing::WithParamInterface<NoteCase> {};

// Notes must not turn a whole database into a failing one: the check exits with 0, reports no
// problems and, when there is a note, prints it first.
TEST_P(DatabaseCheckNotesTest, NotesWhatTheNextOpenDropsWithoutFailing) {
  const NoteCase& c = GetParam();
  const QString file = WholeDatabase();
  const Members m{Path("members/kb.vnk")};
  ASSERT_TRUE(ReadCombinedFile(file, 0, m.base));
  if (c.history != nullptr) m.Write(".hst", c.history);
  if (c.bookmarks != nullptr) m.Write(".bmk", c.bookmarks);
  // Repacked with key 0 under the same name, so only the history and bookmarks members differ from
  // a whole database.
  ASSERT_TRUE(WriteCombinedFile(0, m.base, file, Trailer::ForMembers("kb.vnb")));

  EXPECT_EQ(Check(file), 0) << err_.toStdString();
  EXPECT_TRUE(out_.endsWith(file + ": no problems found\n")) << out_.toStdString();
  // An empty note means no "note:" line at all, not an empty one.
  if (*c.note == '\0') {
    EXPECT_FALSE(out_.contains("note:")) << out_.toStdString();
  } else {
    EXPECT_TRUE(out_.startsWith(QStringLiteral("note: ") + c.note + "\n")) << out_.toStdString();
  }
  // The open that follows keeps what the note does not name.
  Database db(Path("work/"));
  // Opening the same file shows that what the note says will be dropped really is dropped.
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  EXPECT_EQ(db.History().Count(), c.historyAfterOpen);
  EXPECT_EQ(db.Bookmarks().Entries().size(), c.bookmarksAfterOpen);
  db.DiscardDatabase();
}

// Pre-order positions of the whole database's tree: 0 the root, 1 "F", 2 "A" (5), 3 "C" (7).
const char* const kBookmark5 = "5=1|-1|-1|-1|-1|-1|-1|-1|-1|-1|3|\r\n";

// History entries are tree positions. In "2,1,99,x,2", 2 is A, 1 is the folder F, 99 lies past the
// tree, x is not a number, and the second 2 repeats one named before, so 1 of 5 is kept.
// Unreadable bookmarks keep 1 of 3, and bookmarks without a history keep none.
INSTANTIATE_TEST_SUITE_P(
    Members, DatabaseCheckNotesTest,
    ::testing::Values(
        NoteCase{"usable_history_and_bookmarks", "2\r\n3\r\n", kBookmark5, "", 2, 1},
        NoteCase{"history_names_no_topic", "2\r\n1\r\n99\r\nx\r\n2\r\n", nullptr,
                 "history: 4 of its 5 entries name no topic of the tree (or one named before) "
                 "and will be dropped at the next open",
                 1, 0},
        NoteCase{"bookmarks_without_history", nullptr, kBookmark5,
                 "bookmarks: all 1 entries will be dropped at the next open (the bookmarks are "
                 "read only together with a history, and there is none)",
                 0, 0},
        NoteCase{"unreadable_bookmarks", "2\r\n",
                 "5=1|-1|-1|-1|-1|-1|-1|-1|-1|-1|3|\r\n7=oops\r\n\x01\x02\r\n",
                 "bookmarks: 2 of its 3 entries cannot be read and will be dropped at the next "
                 "open",
                 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlan

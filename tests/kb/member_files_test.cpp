/*
 * Tests the helpers that name and watch the member files of a database's working copy.
 * SetWorkingFileNames derives the tree, table, memo, history and bookmarks paths from one .vnk
 * base path, and WithExtension swaps or adds an extension. NameWorkingFiles rewrites messages so
 * that working paths read as parts of the user's database. ClearMemberMarks records a stamp for
 * each member, MembersChanged compares the files with those stamps, and racy stamps also carry a
 * CRC of the content.
 */
#include "kb/member_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "tests/kb/combined_file_test_support.h"

namespace vorlan {
namespace {

using testing_support::WriteBytes;

struct ExtensionCase {
  const char* path;
  const char* expected;
};

class WithExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(WithExtensionTest, ReplacesOrAppendsTheExtension) {
  // Only the last extension of the file name is replaced; dots in folder names are ignored, and a
  // trailing dot gets the extension after it.
  EXPECT_EQ(WithExtension(GetParam().path, ".vnb").toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, WithExtensionTest,
                         ::testing::Values(ExtensionCase{"/a/b.vnk", "/a/b.vnb"},
                                           ExtensionCase{"/a/b", "/a/b.vnb"},
                                           ExtensionCase{"/a.d/b", "/a.d/b.vnb"},
                                           ExtensionCase{"/a/b.c.txt", "/a/b.c.vnb"},
                                           ExtensionCase{"b.", "b.vnb"}));

TEST(MemberPaths, MessagesNameWorkingFilesByWhatTheyHold) {
  const MemberPaths members = SetWorkingFileNames("/run/u/Vorlan~tmp/own-1A/004592BF.vnk");
  const QString in = QStringLiteral(" in the working folder /run/u/Vorlan~tmp/own-1A");
  const struct {
    const char* text;
    QString expected;
  } cases[] = {
      {"cannot write /run/u/Vorlan~tmp/own-1A/004592BF.dbf: No space left on device",
       "cannot write the topic table of kb.vnb" + in + ": No space left on device"},
      {"cannot write /run/u/Vorlan~tmp/own-1A/.004592BF.dbt.1A2B3C4D.tmp: Disk quota exceeded",
       "cannot write the topic texts of kb.vnb" + in + ": Disk quota exceeded"},
      {"cannot copy to /run/u/Vorlan~tmp/own-1A/004592BF~save.vnk: x",
       "cannot copy to the tree file of kb.vnb" + in + ": x"},
      {"Unable to write history file /run/u/Vorlan~tmp/own-1A/004592BF.hst: e; and "
       "/run/u/Vorlan~tmp/own-1A/004592bf.BMK",
       "Unable to write history file the history of kb.vnb" + in +
           ": e; and the bookmarks of "
           "kb.vnb" +
           in},
      // Other files, and other working files, are left as they are.
      {"cannot read /home/me/004592BF.dbf", "cannot read /home/me/004592BF.dbf"},
      {"cannot read /run/u/Vorlan~tmp/own-1A/11111111.dbf",
       "cannot read /run/u/Vorlan~tmp/own-1A/11111111.dbf"},
      {"cannot read /run/u/Vorlan~tmp/own-1A/004592BF.txt",
       "cannot read /run/u/Vorlan~tmp/own-1A/004592BF.txt"},
  };
  // A working path becomes "the <part> of kb.vnb" followed by the working folder. A temporary
  // write of a member and the ~save copy of the tree count as that member, and names match
  // ignoring case, as 004592bf.BMK shows.
  for (const auto& c : cases) {
    EXPECT_EQ(NameWorkingFiles(c.text, members, "/data/kb.vnb").toStdString(),
              c.expected.toStdString());
  }
  // With empty member paths nothing is recognised, so the text comes back unchanged.
  EXPECT_EQ(NameWorkingFiles(cases[0].text, MemberPaths(), "/data/kb.vnb"), cases[0].text);
}

TEST(MemberPaths, DerivedFromTheWorkingBasePath) {
  const MemberPaths paths = SetWorkingFileNames("/w/0A1B2C3D.vnk");
  EXPECT_EQ(paths.tree(), "/w/0A1B2C3D.vnk");
  EXPECT_EQ(paths.table(), "/w/0A1B2C3D.dbf");
  EXPECT_EQ(paths.memo(), "/w/0A1B2C3D.dbt");
  EXPECT_EQ(paths.history(), "/w/0A1B2C3D.hst");
  EXPECT_EQ(paths.bookmarks(), "/w/0A1B2C3D.bmk");
  // An empty base path gives empty paths, equal to a default-constructed MemberPaths.
  EXPECT_TRUE(SetWorkingFileNames(QString()).empty());
  EXPECT_EQ(SetWorkingFileNames(QString()), MemberPaths{});
}

class MemberMarksTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // dir is declared before paths, so it is constructed first and its folder exists when this
  // initialiser runs.
  MemberPaths paths = SetWorkingFileNames(dir.filePath("0000ABCD.vnk"));
};

TEST_F(MemberMarksTest, ExistingMembersCountAsChangedUntilMarksAreCleared) {
  EXPECT_FALSE(MembersChanged(paths, MemberMarks{}));  // nothing exists
  ASSERT_TRUE(WriteBytes(paths.table(), "table"));
  // Default marks hold no stamps, so any member that exists counts as changed.
  EXPECT_TRUE(MembersChanged(paths, MemberMarks{}));
  const MemberMarks marks = ClearMemberMarks(paths);
  EXPECT_FALSE(MembersChanged(paths, marks));
}

// A write to any of the first four members is seen; the bookmarks member is not looked at.
TEST_F(MemberMarksTest, AWriteAfterClearingIsSeenForTheFirstFourMembersOnly) {
  for (const QString& member : paths.members) ASSERT_TRUE(WriteBytes(member, "v1"));
  // Each round takes fresh marks, then rewrites one member with content of another length. Only
  // indices below 4 must report the change.
  for (int i = 0; i < combined_file::kMemberCount; ++i) {
    SCOPED_TRACE(paths.members[i].toStdString());
    const MemberMarks marks = ClearMemberMarks(paths);
    ASSERT_FALSE(MembersChanged(paths, marks));
    ASSERT_TRUE(WriteBytes(paths.members[i], "version two"));
    EXPECT_EQ(MembersChanged(paths, marks), i < 4);
  }
}

TEST_F(MemberMarksTest, AMemberCreatedAfterClearingIsAChange) {
  const MemberMarks marks = ClearMemberMarks(paths);
  ASSERT_TRUE(WriteBytes(paths.history(), "new"));
  EXPECT_TRUE(MembersChanged(paths, marks));
}

TEST_F(MemberMarksTest, ADeletedMemberIsNoChange) {
  ASSERT_TRUE(WriteBytes(paths.tree(), "tree"));
  const MemberMarks marks = ClearMemberMarks(paths);
  ASSERT_TRUE(QFile::remove(paths.tree()));
  // A member that existed at the mark but is gone now is not reported.
  EXPECT_FALSE(MembersChanged(paths, marks));
}

// A write in the same clock tick as the marks leaves size and times unchanged; the CRC of a
// racy mark still shows the new content.
TEST_F(MemberMarksTest, ARacyMarkComparesTheContent) {
  ASSERT_TRUE(WriteBytes(paths.table(), "AAAA"));
  MemberMarks marks = ClearMemberMarks(paths);
  ASSERT_TRUE(marks.stamps[1].racy);  // written just now
  EXPECT_FALSE(MembersChanged(paths, marks));
  ASSERT_TRUE(WriteBytes(paths.table(), "BBBB"));
  // Pretend the rewrite happened within the same tick: same stamp as at the mark.
  const MemberMarks afterRewrite = ClearMemberMarks(paths);
  // Copying the stamp taken after the rewrite makes size and times match, as if the rewrite had
  // fallen in the same tick.
  marks.stamps[1] = afterRewrite.stamps[1];
  // Flipping the lowest bit of the current CRC gives a value that cannot equal it, so only the
  // content comparison can see the difference.
  marks.stamps[1].crc = ClearMemberMarks(paths).stamps[1].crc ^ 1;  // the CRC of other content
  EXPECT_TRUE(MembersChanged(paths, marks));
  marks.stamps[1].racy = false;  // without the CRC the same stamp hides the rewrite
  EXPECT_FALSE(MembersChanged(paths, marks));
}

TEST_F(MemberMarksTest, OnlyMembersWrittenJustBeforeTheMarkAreRacy) {
  ASSERT_TRUE(WriteBytes(paths.tree(), "tree"));
  // Sleeping past kRacyWindowNs, with 50 ms to spare, puts the tree write outside the racy window,
  // while the table write just before the mark falls inside it.
  std::this_thread::sleep_for(std::chrono::nanoseconds(kRacyWindowNs) +
                              std::chrono::milliseconds(50));
  ASSERT_TRUE(WriteBytes(paths.table(), "table"));
  const MemberMarks marks = ClearMemberMarks(paths);
  EXPECT_FALSE(marks.stamps[0].racy);
  EXPECT_TRUE(marks.stamps[1].racy);
}

}  // namespace
}  // namespace vorlan

// Watches of files record what the table engine writes, so that a copy can take only those
// stretches: every byte that differs afterwards must lie in a recorded range.

#include "platform/files/written_ranges.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "dbf_test_support.h"

namespace vorlan {
namespace {

using dbf_test::DbfTest;
using dbf_test::ReadAll;

// A ByteRange is an offset and a length, and end() is the first byte past it.
struct MergeCase {
  std::vector<ByteRange> in;
  std::vector<ByteRange> out;
};

class MergeRangesTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeRangesTest, SortsAndJoinsOverlappingAndTouchingRanges) {
  EXPECT_EQ(MergeRanges(GetParam().in), GetParam().out);
}

// The cases cover the empty input and a zero-length range, which is dropped. They also cover
// sorting by offset, touching ranges {0,4} and {4,4} joined into {0,8}, and a chain whose last
// overlap stretches the end to 9+6 = 15.
INSTANTIATE_TEST_SUITE_P(Cases, MergeRangesTest,
                         ::testing::Values(MergeCase{{}, {}}, MergeCase{{{10, 0}}, {}},
                                           MergeCase{{{20, 5}, {0, 4}}, {{0, 4}, {20, 5}}},
                                           MergeCase{{{0, 4}, {4, 4}}, {{0, 8}}},
                                           MergeCase{{{0, 10}, {2, 3}, {9, 6}}, {{0, 15}}}));

/// True when every byte where `after` differs from `before`, and every byte past the end of
/// `before`, lies in one of `ranges`.
::testing::AssertionResult Covers(const std::vector<ByteRange>& ranges, const QByteArray& before,
                                  const QByteArray& after) {
  // Ranges are half-open: a byte at r.end() is not covered.
  auto covered = [&](int64_t at) {
    for (const ByteRange& r : ranges) {
      if (at >= r.offset && at < r.end()) return true;
    }
    return false;
  };
  for (qsizetype at = 0; at < after.size(); ++at) {
    // Bytes beyond the old size count as changed. Bytes of a file that shrank are not checked past
    // its new size.
    const bool changed = at >= before.size() || before[at] != after[at];
    if (changed && !covered(at)) {
      return ::testing::AssertionFailure() << "byte " << at << " changed outside the ranges";
    }
  }
  return ::testing::AssertionSuccess();
}

// The name becomes the suffix of the generated test name.
struct EngineChange {
  const char* name;
  std::function<void(TTzDbf&)> change;
};

class WatchedTableTest : public DbfTest, public ::testing::WithParamInterface<EngineChange> {};

// The 20 topics get memos of 300+40×5 = 500 up to 300+40×24 = 1260 bytes, so they span several
// memo blocks. The snapshots are taken before the watches start. Any byte the change rewrites,
// whether in place or at the end, must then lie in a taken range.
TEST_P(WatchedTableTest, EveryChangedByteOfTableAndMemoIsRecorded) {
  TTzDbf table;
  OpenTopicTable(table);
  for (int id = 5; id < 25; ++id) {
    AppendTopic(table, id, QStringLiteral("Topic %1").arg(id), QString(300 + 40 * id, 'm'));
  }
  const QString dbf = Path("topics.dbf");
  const QString dbt = Path("topics.dbt");
  const QByteArray dbfBefore = ReadAll(dbf);
  const QByteArray dbtBefore = ReadAll(dbt);
  const std::unique_ptr<WatchedFile> dbfWatch = WatchedFile::Start(dbf);
  const std::unique_ptr<WatchedFile> dbtWatch = WatchedFile::Start(dbt);
  ASSERT_TRUE(dbfWatch && dbtWatch);
  EXPECT_FALSE(dbfWatch->Written());

  GetParam().change(table);

  // Every change in the cases writes to the table file. The memo file is only required to have
  // covered changes.
  EXPECT_TRUE(dbfWatch->Written());
  EXPECT_TRUE(Covers(dbfWatch->Take(), dbfBefore, ReadAll(dbf)));
  EXPECT_TRUE(Covers(dbtWatch->Take(), dbtBefore, ReadAll(dbt)));
  EXPECT_FALSE(dbfWatch->Written()) << "Take starts recording from empty";
  EXPECT_TRUE(dbfWatch->StillAt(dbf));
}

// The cases are a shorter memo that fits in its old blocks, a 5000-byte memo that needs new blocks
// at the end, a committed append, and a one-byte deletion mark.
INSTANTIATE_TEST_SUITE_P(Cases, WatchedTableTest,
                         ::testing::Values(EngineChange{"ReplaceWithShorterMemo",
                                                        [](TTzDbf& t) {
                                                          t.Go(7);
                                                          t.SetField("TOPIC_STR", "Renamed");
                                                          t.SetMField("TOPIC_MEMO", "short");
                                                          t.ReplaceRec();
                                                        }},
                                           EngineChange{"ReplaceWithLongerMemo",
                                                        [](TTzDbf& t) {
                                                          t.Go(3);
                                                          t.SetMField("TOPIC_MEMO",
                                                                      QString(5000, 'L'));
                                                          t.ReplaceRec();
                                                        }},
                                           EngineChange{"Append",
                                                        [](TTzDbf& t) {
                                                          t.ClearRecord();
                                                          t.SetField("TOPIC_ID", "99");
                                                          t.SetMField("TOPIC_MEMO", "appended");
                                                          t.AppendRec();
                                                          t.CommitDbf();
                                                        }},
                                           EngineChange{"DeletionMark",
                                                        [](TTzDbf& t) {
                                                          t.Go(2);
                                                          t.DeleteRec();
                                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file replaced by another under its name (as a crash-safe write does) is no longer the
// watched one, and writes to other files are not recorded.
TEST_F(DbfTest, AWatchFollowsItsFileNotItsName) {
  // Appends to the topic files must not show up on this watch. After a.bin is removed and another
  // file is renamed into its place, StillAt reports that the path no longer names the watched
  // file.
  const QString path = Path("a.bin");
  dbf_test::WriteAll(path, QByteArray(100, 'a'));
  const std::unique_ptr<WatchedFile> watch = WatchedFile::Start(path);
  ASSERT_TRUE(watch);
  EXPECT_EQ(watch->Size(), 100);
  {
    TTzDbf other;
    OpenTopicTable(other);
    AppendTopic(other, 5, QStringLiteral("elsewhere"), QStringLiteral("text"));
  }
  EXPECT_FALSE(watch->Written());
  const QString replacement = Path("b.bin");
  dbf_test::WriteAll(replacement, QByteArray(10, 'b'));
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::rename(replacement, path));
  EXPECT_FALSE(watch->StillAt(path));
}

}  // namespace
}  // namespace vorlan

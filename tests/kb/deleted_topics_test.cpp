/*
 * Tests listing and packing of deleted topics in a topic table, using the dbf, topics, host, dir
 * and path that TopicTableFixture supplies. AddDeleted adds a topic and marks it deleted on a date
 * counted back from kToday, and RemainingIds reads back the ids of the topics that are left. The
 * tests cover the list's contents, order and date text, and how many days old a deletion must be
 * before a pack removes it. They also check the nothing-to-pack and exclusive-refused outcomes,
 * and that each call leaves the table open, shared and on record 1.
 */
#include "kb/deleted_topics.h"

#include <gtest/gtest.h>

#include "kb/topic_table_format.h"
#include "topic_table_fixture.h"

namespace vorlan {
namespace {

namespace tt = topic_table;

const QDate kToday(2024, 3, 15);
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

class DeletedTopicsTest : public TopicTableFixture {
 protected:
  void SetUp() override {
    TopicTableFixture::SetUp();
    CheckTopicTableAfterOpen(topics);
  }

  /// Adds topic `id` deleted `daysAgo` days before kToday (-1: not deleted, -2: blank date).
  void AddDeleted(int id, int daysAgo) {
    const int rec =
        AddTopic(id, QStringLiteral("topic %1").arg(id), QStringLiteral("kw%1").arg(id));
    if (daysAgo == -1) return;
    // For -2 the clamp gives today's date, and the blank is written over it below.
    ASSERT_TRUE(topics.SetTopicDeleted(rec, true, kToday.addDays(-std::max(daysAgo, 0))));
    if (daysAgo == -2) {
      // The blank date is written straight into the record, bypassing SetTopicDeleted, so the list
      // and pack code meet a deleted topic that has no date.
      dbf.Go(rec);
      dbf.SetField(tt::kDelDate, "");
      dbf.ReplaceRec();
    }
  }

  std::vector<int> RemainingIds() {
    std::vector<int> ids;
    for (int rec = 1; rec <= dbf.RecordCount(); ++rec) {
      const QString id = dbf.Peek(tt::kTopicId, rec);
      // Records whose id is below tt::kFirstTopicId are left out, so only topics added by
      // AddDeleted are counted.
      if (id.toInt() >= tt::kFirstTopicId) ids.push_back(id.toInt());
    }
    return ids;
  }
};

TEST_F(DeletedTopicsTest, ListHoldsDeletedTopicsInFileOrder) {
  AddDeleted(5, 3);
  AddDeleted(6, -1);
  AddDeleted(7, -2);
  dbf.Go(1);
  const std::vector<DeletedTopic> list = ListDeletedTopics(topics, kUs);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].recNo, 3);
  EXPECT_EQ(list[0].id, 5);
  EXPECT_EQ(list[0].name, "topic 5");
  EXPECT_EQ(list[0].keywords, "kw5");
  // Three days before 2024-03-15 is 2024-03-12, shown in the given locale's short format.
  EXPECT_EQ(list[0].deletionDate, kUs.toString(QDate(2024, 3, 12), QLocale::ShortFormat));
  EXPECT_EQ(list[1].id, 7);
  // A blank deletion date is listed as "err" instead of a date.
  EXPECT_EQ(list[1].deletionDate, "err");
  // Listing must put the cursor back where it was and end its scan.
  EXPECT_EQ(dbf.RecNo(), 1);
  EXPECT_FALSE(topics.ScanInProgress());
}

TEST_F(DeletedTopicsTest, ListOfEmptyTableIsEmpty) {
  TTzDbf empty;
  ConfigureTopicTable(empty, dir.filePath("EMPTY.dbf"));
  empty.Open();
  TopicTable emptyTopics(empty, &host);
  EXPECT_TRUE(ListDeletedTopics(emptyTopics).empty());
}

struct PackCase {
  int days;
  std::vector<int> remaining;
};

void PrintTo(const PackCase& c, std::ostream* os) { *os << c.days << " days"; }

class PackDeletedTopicsTest : public DeletedTopicsTest,
                              public ::testing::WithParamInterface<PackCase> {};

// A topic is removed when its deletion is at least `days` old; topic 9, with no date, is removed
// at every setting, and topic 7 is never removed.
TEST_P(PackDeletedTopicsTest, RemovesTopicsDeletedLongEnoughAgo) {
  AddDeleted(5, 0);   // today
  AddDeleted(6, 1);   // yesterday
  AddDeleted(7, -1);  // not deleted
  AddDeleted(8, 30);
  AddDeleted(9, -2);  // blank date: always old enough
  AddDeleted(10, 29);
  const PackResult result = PackDeletedTopics(topics, GetParam().days, kToday);
  EXPECT_EQ(result.outcome, PackResult::Outcome::kPacked);
  EXPECT_EQ(RemainingIds(), GetParam().remaining);
  // Six topics are added, so with days 1 the result is 6 - 2 = 4 removed.
  EXPECT_EQ(result.removed, 6 - static_cast<int>(GetParam().remaining.size()));
  EXPECT_TRUE(dbf.Active());
  EXPECT_FALSE(dbf.Exclusive());
  EXPECT_EQ(dbf.RecNo(), 1);
  EXPECT_TRUE(topics.ReservedRecordValid());
}

// With days 30, topics 8 (30 days) and 9 go, while 5, 6 and 10 (29 days) stay; with days 365, only
// topic 9 goes.
INSTANTIATE_TEST_SUITE_P(Days, PackDeletedTopicsTest,
                         ::testing::Values(PackCase{0, {7}}, PackCase{1, {5, 7}},
                                           PackCase{30, {5, 6, 7, 10}},
                                           PackCase{365, {5, 6, 7, 8, 10}}));

TEST_F(DeletedTopicsTest, PackedIdIsFreeAgainAfterTheNextScan) {
  AddDeleted(5, 0);
  AddDeleted(6, -1);
  // Ids 5 and 6 are in use, so 7 is the next free id.
  EXPECT_EQ(topics.NewTopicId(), 7);
  PackDeletedTopics(topics, 0, kToday);
  // The next id is cached, so the freed id 5 is only offered again after the cache is reset.
  topics.ResetTopicIdCache();
  EXPECT_EQ(topics.NewTopicId(), 5);
}

TEST_F(DeletedTopicsTest, NothingToPackLeavesTableOpen) {
  AddDeleted(5, 0);
  AddDeleted(6, -1);
  // Topic 5 was deleted today, which is younger than one day, so nothing qualifies.
  const PackResult result = PackDeletedTopics(topics, 1, kToday);
  EXPECT_EQ(result.outcome, PackResult::Outcome::kNothingToPack);
  EXPECT_EQ(result.removed, 0);
  EXPECT_EQ(RemainingIds(), std::vector<int>({5, 6}));
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(DeletedTopicsTest, TableOpenElsewhereIsNotPackedAndRecordsStayDeleted) {
  AddDeleted(5, 0);
  AddDeleted(6, -1);
  {
    // The other holder keeps the table open, so the pack cannot get exclusive access.
    OtherProcess other(path, [](TTzDbf&) { return true; });
    ASSERT_TRUE(other.held());
    const PackResult result = PackDeletedTopics(topics, 0, kToday);
    EXPECT_EQ(result.outcome, PackResult::Outcome::kExclusiveRefused);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0], "Error: Unable to pack database.");
    EXPECT_TRUE(dbf.Active());
    EXPECT_FALSE(dbf.Exclusive());
    EXPECT_EQ(RemainingIds(), std::vector<int>({5, 6}));
    // The refused pack leaves topic 5 still marked deleted.
    ASSERT_EQ(ListDeletedTopics(topics).size(), 1u);
  }
  // Once the other holder is gone at the end of the scope, the same pack succeeds.
  EXPECT_EQ(PackDeletedTopics(topics, 0, kToday).outcome, PackResult::Outcome::kPacked);
  EXPECT_EQ(RemainingIds(), std::vector<int>({6}));
}

}  // namespace
}  // namespace vorlan

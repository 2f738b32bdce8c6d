// Locks and shared/exclusive opening exclude a second process (a forked child).

#include <gtest/gtest.h>

#include "dbf_test_support.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan {
namespace {

using dbf_test::InChild;

// Before each test this creates the table with three records, ids 5 to 7. Each test then opens its
// own handle on it.
class LockTest : public dbf_test::DbfTest {
 protected:
  void SetUp() override {
    TTzDbf table;
    OpenTopicTable(table);
    for (int id = 5; id < 8; ++id) AppendTopic(table, id, "t", "m");
  }

  // In the child: opens the table shared; result bit 0 FLock, bit 1 RLock of record `rec`,
  // bit 2 ALock obtained; 200 when opening failed.
  std::function<int()> ChildLocks(int rec) {
    const QString path = Path("topics.dbf");
    // This runs in the child, so each attempt competes only with the locks the parent holds.
    return [path, rec] {
      TTzDbf other;
      other.SetFileName(path);
      try {
        other.Open();
      } catch (const DbfError&) {
        return 200;
      }
      int result = 0;
      if (other.FLock()) result |= 1;
      // Each lock is released before the next is tried, so every bit reports one lock on its own.
      other.UnLock();
      other.Go(rec);
      if (other.RLock()) result |= 2;
      other.UnLock();
      if (other.ALock()) result |= 4;
      other.UnLock();
      return result;
    };
  }
};

TEST_F(LockTest, FileLockExcludesEveryOtherLock) {
  TTzDbf table;
  OpenTopicTable(table);
  EXPECT_EQ(InChild(ChildLocks(1)), 7);  // nothing held: everything granted
  ASSERT_TRUE(table.FLock());
  // While the parent holds the file lock, the child gets no lock at all, giving result 0.
  EXPECT_EQ(InChild(ChildLocks(1)), 0);
  table.UnLock();
  EXPECT_EQ(InChild(ChildLocks(1)), 7);
}

TEST_F(LockTest, RecordLockExcludesThatRecordAndTheFileLock) {
  TTzDbf table;
  OpenTopicTable(table);
  table.Go(2);
  ASSERT_TRUE(table.RLock());
  EXPECT_EQ(InChild(ChildLocks(2)), 4);      // only appending is possible
  EXPECT_EQ(InChild(ChildLocks(3)), 2 | 4);  // another record is free
  table.UnLock();
}

TEST_F(LockTest, AppendLockExcludesAppendAndFileLock) {
  TTzDbf table;
  OpenTopicTable(table);
  ASSERT_TRUE(table.ALock());
  // Result 2 means the child gets only the record lock: the parent's append lock blocks both FLock
  // and a second ALock.
  EXPECT_EQ(InChild(ChildLocks(1)), 2);
  table.UnLock();
}

TEST_F(LockTest, ExclusiveOpenIsRefusedWhileAnotherProcessHasTheTable) {
  TTzDbf table;
  OpenTopicTable(table);
  const QString path = Path("topics.dbf");
  const auto openExclusive = [path] {
    TTzDbf other;
    other.SetFileName(path);
    other.SetExclusive(true);
    try {
      other.Open();
    } catch (const DbfError& error) {
      // Returns 1 for the expected refusal, 2 for any other DbfError, and 0 when the open
      // succeeded.
      return std::string(error.what()).find("exclusive use refused") != std::string::npos ? 1 : 2;
    }
    return 0;
  };
  EXPECT_EQ(InChild(openExclusive), 1);
  table.Close();
  // Once the parent has closed the table, the exclusive open goes through.
  EXPECT_EQ(InChild(openExclusive), 0);

  OpenTopicTable(table, "topics.dbf", true);
  EXPECT_EQ(InChild(ChildLocks(1)), 200);  // a shared open is refused too
  table.Close();
}

TEST_F(LockTest, AnotherProcessSeesAppendsAndAppendsAfterThem) {
  TTzDbf table;
  OpenTopicTable(table);
  ASSERT_EQ(table.RecordCount(), 3);
  const QString path = Path("topics.dbf");
  const int child = InChild([path] {
    TTzDbf other;
    other.SetFileName(path);
    other.Open();
    if (!other.ALock()) return 1;
    other.ClearRecord();
    other.SetField("TOPIC_ID", "99");
    other.SetMField("TOPIC_MEMO", "from the child");
    other.AppendRec();
    other.CommitDbf();
    other.UnLock();
    return 0;
  });
  ASSERT_EQ(child, 0);
  // The same open handle reports 4 records after the child's write, without reopening.
  EXPECT_EQ(table.RecordCount(), 4);
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 4), "from the child");
  ASSERT_TRUE(table.ALock());
  // Under its own append lock the parent's record goes after the child's, as record 5, leaving
  // record 4 as the child wrote it.
  AppendTopic(table, 100, "parent", "from the parent");
  table.UnLock();
  EXPECT_EQ(table.RecordCount(), 5);
  EXPECT_EQ(table.Peek("TOPIC_ID", 4), "99");
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 4), "from the child");
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 5), "from the parent");
}

}  // namespace
}  // namespace vorlan

/*
 * Tests for the recently-used records: bookmark positions per file, the last open node per
 * database and the topic search history. Touch creates an empty file in the temp directory,
 * because bookmarks are kept or pruned depending on whether their file exists. Values lists the
 * value names under a key, or nothing if the key cannot be opened, so a test can check exactly
 * which slots remain. Saved builds a position record with fixed fields and a chosen save time,
 * given as a day number.
 */
#include <QFile>

#include "settings/breggy.h"
#include "tests/settings/settings_fixture.h"

namespace vorlan {
namespace {

class MruTest : public testing::SettingsTest {
 protected:
  // Opening with WriteOnly creates the file; the QFile closes it when it goes out of scope.
  QString Touch(const QString& name) {
    const QString path = TempFile(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return path;
  }
  static QStringList Values(const QString& suffix) {
    Registry reg = Hive();
    return reg.OpenKey(Key(suffix), false) ? reg.GetValueNames() : QStringList();
  }
  // Only the first bookmark is set; the other nine keep the record's default.
  static FilePositionRecord Saved(double day) {
    FilePositionRecord r;
    r.bookmarks[0] = 4;
    r.lineCount = 100;
    r.caretLine = 7;
    r.caretColumn = 3;
    r.savedAt = day;
    return r;
  }
};

TEST_F(MruTest, FilePositionsRoundTripByFullPath) {
  const QString file = Touch("unit.pas");
  WriteFileBookmarks(file, Saved(45000.5));
  FilePositionRecord record;
  ASSERT_TRUE(ReadFileBookmarks(file, record));
  EXPECT_EQ(record, Saved(45000.5));
  // The value is named by the file's full path, and it is the only value under the key.
  EXPECT_EQ(Values("\\MRU\\Bookmarks"), QStringList({file}));
  EXPECT_TRUE(DeleteFileBookmarks(file));
  EXPECT_FALSE(ReadFileBookmarks(file, record));
}

// Pruning is given the day number for "now". The cutoff is inclusive: a record exactly 30.0 days
// old stays, while one 30.001 days old goes. "deleted.pas" is never created, so its record is
// dropped even though it is the newest.
TEST_F(MruTest, PruningDropsMissingFilesAndRecordsOlderThanThirtyDays) {
  const double now = 46000.25;
  const QString exact = Touch("exact.pas");
  const QString older = Touch("older.pas");
  const QString fresh = Touch("fresh.pas");
  WriteFileBookmarks(exact, Saved(now - 30.0));
  WriteFileBookmarks(older, Saved(now - 30.001));
  WriteFileBookmarks(fresh, Saved(now - 1));
  WriteFileBookmarks(TempFile("deleted.pas"), Saved(now));
  PurgeFileBookmarks(now);
  EXPECT_EQ(Values("\\MRU\\Bookmarks"), QStringList({exact, fresh}));
}

TEST_F(MruTest, LastNodeBelongsToExactlyOneDatabasePath) {
  // Only one path is stored, as "Vorlan", next to "Index". The path comparison is exact and
  // case-sensitive, so "notes.vnb" and any other path read as -1.
  WriteLastNode("/home/u/Notes.vnb", 12);
  EXPECT_EQ(ReadLastNode("/home/u/Notes.vnb"), 12);
  EXPECT_EQ(ReadLastNode("/home/u/notes.vnb"), -1);
  EXPECT_EQ(ReadLastNode("/home/u/Other.vnb"), -1);
  Registry reg = Hive();
  ASSERT_TRUE(reg.OpenKey(Key("\\MRU\\Node"), false));
  EXPECT_EQ(reg.ReadString("Vorlan"), "/home/u/Notes.vnb");
  EXPECT_EQ(reg.ReadInteger("Index"), 12);
}

// Writing three entries after ten must remove the old slots "3" to "9", not just overwrite "0" to
// "2".
TEST_F(MruTest, ShorterSearchHistoryLeavesOnlyItsSlots) {
  QStringList ten;
  for (int i = 0; i < 10; ++i) ten.append(QString("text %1").arg(i));
  WriteTopicSearchHistory(ten);
  EXPECT_EQ(ReadTopicSearchHistory(), ten);
  WriteTopicSearchHistory({"a", "b", "c"});
  EXPECT_EQ(Values("\\History\\TopicSearch"), QStringList({"0", "1", "2"}));
  EXPECT_EQ(ReadTopicSearchHistory(), QStringList({"a", "b", "c"}));
}

// Twenty entries go in, with index 2 empty. Only the first fourteen slots are used, and the empty
// one is not written, so thirteen values remain.
TEST_F(MruTest, SearchHistoryHasFourteenSlotsAndSkipsHoles) {
  QStringList many;
  for (int i = 0; i < 20; ++i) many.append(i == 2 ? QString() : QString::number(i * 10));
  WriteTopicSearchHistory(many);
  EXPECT_EQ(Values("\\History\\TopicSearch").size(), 13);
  QStringList expected = many.mid(0, 14);
  expected.removeAt(2);
  EXPECT_EQ(ReadTopicSearchHistory(), expected);
  {
    Registry reg = Hive();
    reg.OpenKey(Key("\\History\\TopicSearch"), false);
    // An empty string stored in a slot is also skipped on reading, so the list simply closes up
    // around it.
    reg.WriteString("1", "");
    reg.Close();
  }
  expected.removeAt(1);
  EXPECT_EQ(ReadTopicSearchHistory(), expected);
}

}  // namespace
}  // namespace vorlan

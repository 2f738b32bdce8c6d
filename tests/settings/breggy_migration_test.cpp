/*
 * Tests for MigrateOldSettings, which copies keys from the old "Software\Vorlan" tree into the new
 * settings root. Put and Get are the fixture's one-value helpers: Put opens its key with creation
 * allowed, so any missing path is made, and Get returns "<missing>" when the key or the value is
 * absent, so an absent value is never mistaken for a stored empty string. The cases cover three
 * situations: there is no old tree; a copy fills in only the keys not yet present; and a new root
 * that already exists stops migration altogether.
 */
#include "settings/breggy.h"
#include "tests/settings/settings_fixture.h"

namespace vorlan {
namespace {

class MigrationTest : public testing::SettingsTest {
 protected:
  static void Put(const QString& key, const QString& name, const QString& text) {
    Registry reg = Hive();
    reg.OpenKey(key, true);
    reg.WriteString(name, text);
    reg.Close();
  }
  static QString Get(const QString& key, const QString& name) {
    Registry reg = Hive();
    if (!reg.OpenKey(key, false) || !reg.ValueExists(name)) return "<missing>";
    return reg.ReadString(name);
  }
  // Builds a path in the old tree from the same suffixes that Key takes, so a test can write one
  // suffix to both trees and compare them.
  static QString Old(const QString& suffix) { return "Software\\Vorlan" + suffix; }
};

// With nothing to copy, migration still leaves an existing but empty root, with no subkeys.
TEST_F(MigrationTest, WithoutAnOldLocationOnlyTheRootIsCreated) {
  MigrateOldSettings();
  Registry reg = Hive();
  EXPECT_TRUE(reg.KeyExists(Key("")));
  EXPECT_TRUE(reg.OpenKey(Key(""), false));
  EXPECT_TRUE(reg.GetKeyNames().isEmpty());
}

// The old "\Options\BkUp" is copied first, which creates the new "\Options"; so the old
// "\Options" itself is no longer missing and its values stay behind.
TEST_F(MigrationTest, CopiesOnlyMissingKeysSoAParentWithACopiedChildKeepsItsDefaults) {
  // Seeds old keys at several depths, including a parent ("\Options") that is copied after its own
  // child ("\Options\BkUp").
  Put(Old("\\Options"), "NewTopicSyntax", "Java");
  Put(Old("\\Options\\BkUp"), "Prompt", "old prompt");
  Put(Old("\\History\\TopicSearch"), "0", "needle");
  Put(Old("\\Win"), "Pos", "1.2.3.4.5.6");
  Put(Old("\\User Tools\\003"), "Name", "grep");
  Put(Old("\\Editor\\Options\\Deeper"), "x", "y");
  MigrateOldSettings();
  EXPECT_EQ(Get(Key("\\Options\\BkUp"), "Prompt"), "old prompt");
  EXPECT_EQ(Get(Key("\\Options"), "NewTopicSyntax"), "<missing>");
  // The old value was not copied, so the reader falls back to its default.
  EXPECT_EQ(ReadNewTopicSyntax(), "Delphi");
  EXPECT_EQ(Get(Key("\\History\\TopicSearch"), "0"), "needle");
  EXPECT_EQ(Get(Key("\\Win"), "Pos"), "1.2.3.4.5.6");
  EXPECT_EQ(Get(Key("\\User Tools\\003"), "Name"), "grep");
  EXPECT_EQ(Get(Key("\\Editor\\Options\\Deeper"), "x"), "y");  // copied with its subtree
  EXPECT_EQ(Get(Old("\\Options"), "NewTopicSyntax"), "Java");  // the old tree stays
}

// Here nothing creates the new "\Options" before its turn comes, so it counts as missing and is
// copied with its value.
TEST_F(MigrationTest, AParentWithoutCopiedChildrenIsCopiedWithItsValues) {
  Put(Old("\\Options"), "NewTopicSyntax", "Java");
  MigrateOldSettings();
  EXPECT_EQ(ReadNewTopicSyntax(), "Java");
}

TEST_F(MigrationTest, RunsOnlyWhileTheNewRootIsMissing) {
  // Writing under Key creates the new root first, so the old tree is ignored entirely and even
  // "\Win", which has no new counterpart, is not copied.
  Put(Key("\\Options"), "NewTopicSyntax", "Perl");
  Put(Old("\\Options"), "NewTopicSyntax", "Java");
  Put(Old("\\Win"), "Pos", "1.2.3.4.5.6");
  MigrateOldSettings();
  EXPECT_EQ(ReadNewTopicSyntax(), "Perl");
  EXPECT_EQ(Get(Key("\\Win"), "Pos"), "<missing>");
}

}  // namespace
}  // namespace vorlan

/*
 * Tests how editor configurations are stored in the settings hive. Each named EditorConfigRecord
 * is kept as a binary value under Editor\Configurations, together with one name in force for
 * topics and one for files. Writes go through WriteEditorConfig and reads through ReadEditorConfig
 * and ReadCurrentEditorConfig. The tests also open the key directly with Registry to check value
 * types, sizes and names. Records shorter than the 728-byte encoding read with the missing fields
 * zero, and longer ones raise ERegistryException.
 */
#include "platform/registry/registry_error.h"
#include "settings/breggy.h"
#include "tests/settings/settings_fixture.h"

namespace vorlan {
namespace {

class EditorConfigTest : public testing::SettingsTest {
 protected:
  // The colour and font size vary with seed, so records built from different seeds compare
  // unequal.
  static EditorConfigRecord Sample(int seed) {
    EditorConfigRecord r;
    r.editorColor = 0x80000005u + seed;
    r.fontName = "Courier New";
    r.fontSize = 10 + seed;
    r.tabStops = "9,17";
    r.keyMapping = "Default";
    r.editorPicture = "VORLAN";
    r.autoIndent = true;
    r.undoLimit = 32000;
    return r;
  }
  // Stores raw bytes under a name, bypassing EncodeEditorConfig, so that tests can plant short or
  // oversized records.
  static void PutBinary(const QString& name, const QByteArray& bytes) {
    Registry reg = Hive();
    reg.OpenKey(Key("\\Editor\\Configurations"), true);
    reg.WriteBinaryData(name, bytes);
    reg.Close();
  }
};

TEST_F(EditorConfigTest, WritesTheRecordAndTheNameInForce) {
  // true writes the topic configuration and false the file configuration, as the value names
  // TopicEditorConfigName and FileEditorConfigName show.
  WriteEditorConfig(true, "Topics", Sample(1));
  WriteEditorConfig(false, "Files", Sample(2));
  QString name;
  EditorConfigRecord record;
  ASSERT_TRUE(ReadCurrentEditorConfig(true, name, record));
  EXPECT_EQ(name, "Topics");
  EXPECT_EQ(record, Sample(1));
  ASSERT_TRUE(ReadCurrentEditorConfig(false, name, record));
  EXPECT_EQ(name, "Files");
  EXPECT_EQ(record, Sample(2));
  // The lookup ignores case, so "topics" finds the record stored as "Topics".
  ASSERT_TRUE(ReadEditorConfig("topics", record));
  EXPECT_EQ(record, Sample(1));

  Registry reg = Hive();
  ASSERT_TRUE(reg.OpenKey(Key("\\Editor\\Configurations"), false));
  EXPECT_EQ(reg.GetDataType("Topics"), kRegBinary);
  EXPECT_EQ(reg.GetDataSize("Topics"), 728);
  EXPECT_EQ(reg.ReadString("TopicEditorConfigName"), "Topics");
  // The list holds every value name under the key in the order written, the name-in-force entries
  // included.
  EXPECT_EQ(ListEditorConfigs(),
            QStringList({"Topics", "TopicEditorConfigName", "Files", "FileEditorConfigName"}));
}

TEST_F(EditorConfigTest, AnEmptyNameOnlyClearsTheNameInForce) {
  WriteEditorConfig(false, "Files", Sample(2));
  // An empty name stores no record and makes the name in force empty, so the later read fails and
  // returns an empty name.
  WriteEditorConfig(false, "", Sample(3));
  EXPECT_EQ(ListEditorConfigs(), QStringList({"Files", "FileEditorConfigName"}));
  QString name = "x";
  EditorConfigRecord record;
  EXPECT_FALSE(ReadCurrentEditorConfig(false, name, record));
  EXPECT_EQ(name, "");
}

TEST_F(EditorConfigTest, ANameInForceWithoutItsRecordGivesTheNameAndFalse) {
  WriteEditorConfig(true, "Gone", Sample(1));
  // Deleting succeeds once and then reports false. The name in force stays "Gone", so the read
  // returns that name together with false.
  EXPECT_TRUE(DeleteEditorConfig("Gone"));
  EXPECT_FALSE(DeleteEditorConfig("Gone"));
  QString name;
  EditorConfigRecord record;
  EXPECT_FALSE(ReadCurrentEditorConfig(true, name, record));
  EXPECT_EQ(name, "Gone");
}

TEST_F(EditorConfigTest, AShortRecordReadsWithTheRestZero) {
  const EditorConfigBytes full = EncodeEditorConfig(Sample(4));
  // Only the first 100 bytes of the encoding are stored. They still cover editorColor and
  // autoIndent.
  PutBinary("Short", QByteArray(reinterpret_cast<const char*>(full.data()), 100));
  // Pre-filling with Sample(9) shows that fields past the stored bytes are zeroed, not kept.
  EditorConfigRecord record = Sample(9);
  ASSERT_TRUE(ReadEditorConfig("Short", record));
  EXPECT_EQ(record.editorColor, Sample(4).editorColor);
  EXPECT_TRUE(record.autoIndent);
  EXPECT_EQ(record.fontName, "");
  EXPECT_EQ(record.fontSize, 0);
  EXPECT_EQ(record.undoLimit, 0);
}

TEST_F(EditorConfigTest, ARecordLargerThan728BytesFailsWithItsName) {
  // 729 bytes is one more than the full encoding.
  PutBinary("Huge", QByteArray(729, '\0'));
  EditorConfigRecord record;
  try {
    ReadEditorConfig("Huge", record);
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    // The exception message names the value that failed.
    EXPECT_STREQ(e.what(), "Invalid data type for 'Huge'");
  }
}

}  // namespace
}  // namespace vorlan

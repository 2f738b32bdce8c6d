// Every reader on a hive without the settings tree: the defaults, and nothing is written.
#include <functional>

#include "settings/breggy.h"
#include "tests/settings/settings_fixture.h"

namespace vorlan {
namespace {

// Each case pairs a label, used as the test name, with a check that calls one reader on the hive
// without the settings tree.
struct DefaultCase {
  const char* label;
  std::function<void()> check;
};

// Makes gtest print a case as its label instead of raw bytes.
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.label; }

class ReaderDefaults : public testing::SettingsTest,
                       public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(ReaderDefaults, GiveTheDefaultAndChangeNothing) {
  GetParam().check();
  // After each call the hive file must still be absent, so no reader or call here creates keys.
  EXPECT_FALSE(HiveFileExists());
}

// ReadSchemesPath appends "syntaxschemes/" to the given folder. SetSchemeExtensions and
// PurgeFileBookmarks must change nothing when there is nothing to change.
const DefaultCase kDefaultCases[] = {
    {"NewTopicSyntax", [] { EXPECT_EQ(ReadNewTopicSyntax(), "Delphi"); }},
    {"UseToolTips", [] { EXPECT_TRUE(ReadUseToolTips()); }},
    {"TreeWidth", [] { EXPECT_EQ(RestoreTreeWidth(200), 200); }},
    {"BackupOptions",
     [] {
       EXPECT_EQ(ReadBackupOptions(), (BackupOptions{true, true, true, 7}));
     }},
    {"LineBreak",
     [] {
       EXPECT_EQ(ReadLineBreakOptions(), (LineBreakOptions{true, 80}));
     }},
    {"LastNode", [] { EXPECT_EQ(ReadLastNode("/db.vnb"), -1); }},
    {"TopicSearch", [] { EXPECT_TRUE(ReadTopicSearchHistory().isEmpty()); }},
    {"ToolList", [] { EXPECT_TRUE(LoadToolList().empty()); }},
    {"ListEditorConfigs", [] { EXPECT_TRUE(ListEditorConfigs().isEmpty()); }},
    {"ReadEditorConfig",
     [] {
       EditorConfigRecord record;
       // The record is pre-filled so that the test can show a failed read leaves it untouched.
       record.fontSize = 9;
       EXPECT_FALSE(ReadEditorConfig("Mine", record));
       EXPECT_EQ(record.fontSize, 9);
     }},
    {"CurrentEditorConfig",
     [] {
       // The name is preset so that the test can show a failed read still clears it to empty.
       QString name = "stale";
       EditorConfigRecord record;
       EXPECT_FALSE(ReadCurrentEditorConfig(true, name, record));
       EXPECT_EQ(name, "");
     }},
    {"FileBookmarks",
     [] {
       FilePositionRecord record;
       EXPECT_FALSE(ReadFileBookmarks("/x.pas", record));
     }},
    {"DeleteFileBookmarks", [] { EXPECT_FALSE(DeleteFileBookmarks("/x.pas")); }},
    {"DeleteEditorConfig", [] { EXPECT_FALSE(DeleteEditorConfig("Mine")); }},
    {"PurgeFileBookmarks", [] { PurgeFileBookmarks(); }},
    {"SchemesPath",
     [] { EXPECT_EQ(ReadSchemesPath("/opt/vorlan"), "/opt/vorlan/syntaxschemes/"); }},
    {"SetSchemeExtensions", [] { SetSchemeExtensions("Perl", ".PL"); }},
};

// The name generator uses each label, so every instance is named after its reader.
INSTANTIATE_TEST_SUITE_P(Readers, ReaderDefaults, ::testing::ValuesIn(kDefaultCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vorlan

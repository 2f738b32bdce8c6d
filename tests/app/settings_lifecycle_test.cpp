// The settings the main window reads and writes over its life (creation, first paint,
// destruction), on a registry file of its own that each test prepares before the window exists.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "app_test_support.h"
#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"
#include "settings/breggy.h"
#include "settings/settings_keys.h"

namespace vorlan {
namespace {

class SettingsLifecycleTest : public testing::MainWindowTest {
 protected:
  // The window is made by Create(), once the test has prepared the registry.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("VORLAN_REGISTRY_FILE", HivePath().toUtf8());
    QDir(dir.path()).mkpath("work");
    QDir(dir.path()).mkpath("check");
  }

  void Create() {
    window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
    window->FirstPaint();
  }

  QString HivePath() const { return dir.filePath("user.reg"); }
  static Registry Hive() { return Registry(OpenUserHive()); }

  // Every string value of a key, name → data.
  static std::map<QString, QString> Strings(const QString& key) {
    std::map<QString, QString> values;
    Registry reg = Hive();
    if (!reg.OpenKey(key, false)) return values;
    for (const QString& name : reg.GetValueNames()) values[name] = reg.ReadString(name);
    return values;
  }

  static std::optional<bool> StoredToolTips() {
    Registry reg = Hive();
    if (!reg.OpenKey(settingskeys::kOptions, false) || !reg.ValueExists("UseToolTips")) {
      return std::nullopt;
    }
    return reg.ReadBool("UseToolTips");
  }

  QString Touch(const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
  }
};

TEST_F(SettingsLifecycleTest, AFreshRegistryGetsTheFileTypesAtCreationAndTheTooltipsAtTheEnd) {
  ASSERT_FALSE(QFileInfo::exists(HivePath()));
  Create();

  const std::map<QString, QString> types = Strings(settingskeys::kFileTypes);
  EXPECT_EQ(types.at(".PAS"), "Delphi");
  EXPECT_EQ(types.at(".SQL"), "PL/SQL");
  EXPECT_EQ(types.at(".HTML"), "HTML");  // extensions of every length
  EXPECT_EQ(types.at(".GO"), "Go");      // and the converted languages' file types
  EXPECT_TRUE(window->OpenDialog1.Filter.startsWith("Any File (*.*)|*.*|C/C+     ("));
  EXPECT_EQ(window->OpenDialog1.Filter.count('|'), 17);
  EXPECT_EQ(StoredToolTips(), std::nullopt);  // written when the window goes

  window.reset();
  EXPECT_EQ(StoredToolTips(), std::optional<bool>(true));
}

TEST_F(SettingsLifecycleTest, CreationKeepsTheUsersFileTypesAndDropsOldFilePositions) {
  const QString kept = Touch("kept.cpp");
  const QString old = Touch("old.cpp");
  const double now = ToDayNumber(QDateTime::currentDateTime());
  FilePositionRecord record;
  record.savedAt = now;
  WriteFileBookmarks(kept, record);
  WriteFileBookmarks(dir.filePath("gone.cpp"), record);
  record.savedAt = now - 31;
  WriteFileBookmarks(old, record);
  {
    Registry reg = Hive();
    reg.OpenKey(settingskeys::kFileTypes, true);
    reg.WriteString(".rs", "Rust");
    reg.Close();
  }
  WriteUseToolTips(false);

  Create();
  const std::map<QString, QString> types = Strings(settingskeys::kFileTypes);
  EXPECT_EQ(types.at(".rs"), "Rust");  // the user's own value as it was
  EXPECT_EQ(types.at(".GO"), "Go");    // the converted languages' file types are added once
  EXPECT_EQ(types.count(".MXT"), 0u);  // but the old default rows are not stored again
  FilePositionRecord read;
  EXPECT_TRUE(ReadFileBookmarks(kept, read));
  EXPECT_FALSE(ReadFileBookmarks(old, read));
  EXPECT_FALSE(ReadFileBookmarks(dir.filePath("gone.cpp"), read));
  EXPECT_FALSE(window->Menus.TreeToolTips1->isChecked());

  window.reset();
  EXPECT_EQ(StoredToolTips(), std::optional<bool>(false));
}

// Whether the window is closed first or only destroyed (the program ending without a close),
// the node selected in the open database is remembered for that database.
TEST_F(SettingsLifecycleTest, TheSelectedNodeIsRememberedAtTheEnd) {
  for (const bool closeFirst : {true, false}) {
    SCOPED_TRACE(closeFirst ? "closed, then destroyed" : "destroyed only");
    Create();
    const QString path = OpenNew(closeFirst ? "closed.vnb" : "destroyed.vnb");
    TreeNode* first = AddFolder("First");
    AddFolder("Second");
    window->DCTree->Select(first);
    const int index = AbsoluteIndex(window->Db().KnowledgeTree(), first);
    ASSERT_GT(index, 0);
    ASSERT_EQ(ReadLastNode(path), -1);
    if (closeFirst) {
      window->show();
      prompter.answers.push_back(QMessageBox::No);  // no backup (asked: there is none yet)
      ASSERT_TRUE(window->close());
    }
    window.reset();
    EXPECT_EQ(ReadLastNode(path), index);
  }
}

}  // namespace
}  // namespace vorlan

#include <gtest/gtest.h>

#include "app_test_support.h"

namespace vorlan::testing {
namespace {

using DatabaseInUseTest = MainWindowTest;

// Two windows (two copies of the program) on one database: the second says so and leaves it
// alone, so that neither overwrites what the other saved.
TEST_F(DatabaseInUseTest, ASecondWindowOnTheSameDatabaseSaysItIsInUse) {
  const QString path = OpenNew("shared.vnb");
  AddTopic("First", "the first window's text");

  QDir(dir.path()).mkpath("work2");
  TFakePrompter prompter2;
  TVorlan_Editor second(dir.filePath("work2") + "/", &prompter2);
  second.FirstPaint();
  second.OpenDatabaseFile(path);
  EXPECT_FALSE(second.Db().IsOpen());
  ASSERT_EQ(prompter2.messages.size(), 1u);
  EXPECT_TRUE(prompter2.messages[0].text.contains("in use"))
      << prompter2.messages[0].text.toStdString();

  AddTopic("Second", "more");
  window.reset();                                // the first window closes and saves
  const TStoredDatabase stored = ReadNow(path);  // no window left to wait for
  ASSERT_TRUE(stored.opened);
  EXPECT_EQ(stored.topics.size(), 2u);

  second.OpenDatabaseFile(path);  // now free
  EXPECT_TRUE(second.Db().IsOpen());
}

}  // namespace
}  // namespace vorlan::testing

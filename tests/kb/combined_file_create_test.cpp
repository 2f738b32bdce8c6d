/*
 * Tests creating combined files in a temporary folder: an empty file at a given name, an untitled
 * file under the first free UntitledN name, and the suggested name for a new database.
 */
#include "kb/combined_file_create.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "kb/combined_file.h"
#include "tests/kb/combined_file_test_support.h"

namespace vorlan {
namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

class CreateCombinedFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.path() + "/" + name; }

  QTemporaryDir dir;
};

TEST_F(CreateCombinedFileTest, EmptyFileOverwritesAnExistingOne) {
  ASSERT_TRUE(WriteBytes(Path("Notes.vnb"), "something else"));
  EXPECT_EQ(CreateEmptyCombinedFile(Path("Notes.vnb")), Path("Notes.vnb"));
  EXPECT_EQ(ReadBytes(Path("Notes.vnb")), EmptyCombinedFileBytes("Notes.vnb"));
}

// A file named UntitledN with any extension, or none, takes N, so with 1, 2 and 4 taken the result
// is Untitled3.vnb.
TEST_F(CreateCombinedFileTest, UntitledTakesTheFirstNumberWithoutAnyFileOfThatName) {
  ASSERT_TRUE(WriteBytes(Path("Untitled1.txt"), "x"));
  ASSERT_TRUE(WriteBytes(Path("Untitled2"), "x"));
  ASSERT_TRUE(WriteBytes(Path("Untitled4.vnb"), "x"));
  const QString created = CreateUntitledCombinedFile(dir.path());
  EXPECT_EQ(created, Path("Untitled3.vnb"));
  // Set to 1 so the peek has to overwrite it; a new file is expected to report key 0.
  uint32_t key = 1;
  EXPECT_TRUE(PeekCombinedFile(created, key));
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(ReadTrailer(created)->fileName, "Untitled3.*");
}

// With Untitled1 to Untitled100 taken, creation returns an empty path and an error, as it does for
// a missing folder.
TEST_F(CreateCombinedFileTest, UntitledGivesUpAfterOneHundred) {
  for (int n = 1; n <= 100; ++n)
    ASSERT_TRUE(WriteBytes(Path(QStringLiteral("Untitled%1.vnb").arg(n)), "x"));
  QString error;
  EXPECT_EQ(CreateUntitledCombinedFile(dir.path(), &error), QString());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(CreateUntitledCombinedFile(Path("missing"), &error), QString());
}

// The first suggestion has no number, later ones count from 2, and once Untitled201.vnb exists
// nothing is suggested.
TEST_F(CreateCombinedFileTest, SuggestedNameCountsFromTwoAndEndsAt201) {
  EXPECT_EQ(SuggestNewDatabaseName(dir.path()), Path("Untitled.vnb"));
  ASSERT_TRUE(WriteBytes(Path("Untitled.vnb"), "x"));
  ASSERT_TRUE(WriteBytes(Path("Untitled2.vnb"), "x"));
  EXPECT_EQ(SuggestNewDatabaseName(dir.path()), Path("Untitled3.vnb"));
  for (int n = 3; n <= 201; ++n)
    ASSERT_TRUE(WriteBytes(Path(QStringLiteral("Untitled%1.vnb").arg(n)), "x"));
  EXPECT_EQ(SuggestNewDatabaseName(dir.path()), QString());
}

}  // namespace
}  // namespace vorlan

/*
 * Tests FileCrc32 and SameFileCrc on files written into a temporary folder. The parameterised
 * cases compare FileCrc32 with fixed CRC-32 values and check that a readable file clears the
 * read-error flag. The other tests cover a missing file, and show that SameFileCrc is true only
 * when both files exist and their contents match.
 */
#include "kb/file_crc.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/kb/combined_file_test_support.h"

namespace vorlan {
namespace {

using testing_support::WriteBytes;

struct CrcCase {
  const char* name;
  QByteArray content;
  uint32_t crc;
};

class FileCrcTest : public ::testing::TestWithParam<CrcCase> {
 protected:
  QTemporaryDir dir;
};

TEST_P(FileCrcTest, IsTheStandardCrc32) {
  const QString path = dir.filePath("file");
  ASSERT_TRUE(WriteBytes(path, GetParam().content));
  // The flag starts out true so that the test shows FileCrc32 clears it on success.
  bool readError = true;
  EXPECT_EQ(FileCrc32(path, readError), GetParam().crc);
  EXPECT_FALSE(readError);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FileCrcTest,
    ::testing::Values(CrcCase{"check", QByteArray("123456789"), 0xCBF43926u},
                      CrcCase{"empty", QByteArray(), 0u},
                      CrcCase{"oneZero", QByteArray(1, '\0'), 0xD202EF8Du},
                      // Longer than one read chunk: the value must not depend on chunking.
                      CrcCase{"twoChunks", QByteArray(100000, 'a'), 0x1BE2FA87u}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileCrc, MissingFileSetsTheFlagAndGivesZero) {
  QTemporaryDir dir;
  bool readError = false;
  EXPECT_EQ(FileCrc32(dir.filePath("missing"), readError), 0u);
  EXPECT_TRUE(readError);
}

TEST(FileCrc, SameFileCrcNeedsBothFilesAndEqualContent) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a");
  const QString b = dir.filePath("b");
  ASSERT_TRUE(WriteBytes(a, "same bytes"));
  ASSERT_TRUE(WriteBytes(b, "same bytes"));
  EXPECT_TRUE(SameFileCrc(a, b));
  ASSERT_TRUE(WriteBytes(b, "other bytes"));
  EXPECT_FALSE(SameFileCrc(a, b));
  EXPECT_FALSE(SameFileCrc(a, dir.filePath("missing")));
  // Two missing files count as different, even though both would give zero.
  EXPECT_FALSE(SameFileCrc(dir.filePath("missing"), dir.filePath("missing too")));
}

}  // namespace
}  // namespace vorlan

#include "platform/files/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/files/safe_file_fault_injection.h"
#include "tests/kb/combined_file_test_support.h"

namespace vorlan {
namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

std::span<const uint8_t> Span(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

class SafeFileTest : public ::testing::Test {
 protected:
  QStringList FolderEntries() {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QTemporaryDir dir;
  QString target = dir.filePath("target.bin");
};

TEST_F(SafeFileTest, WritesANewFileAndLeavesNoTemporaryFile) {
  QString error;
  ASSERT_TRUE(WriteFileSafely(target, Span("hello"), &error)) << error.toStdString();
  EXPECT_EQ(ReadBytes(target), "hello");
  EXPECT_EQ(FolderEntries(), QStringList{"target.bin"});
}

TEST_F(SafeFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  ASSERT_TRUE(WriteBytes(target, "old"));
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
  ASSERT_TRUE(WriteFileSafely(target, Span("new")));
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SafeFileTest, RefusesAReadOnlyTarget) {
  ASSERT_TRUE(WriteBytes(target, "old"));
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
  QString error;
  EXPECT_FALSE(WriteFileSafely(target, Span("new"), &error));
  EXPECT_TRUE(error.contains("read-only")) << error.toStdString();
  EXPECT_EQ(ReadBytes(target), "old");
}

TEST_F(SafeFileTest, ASymbolicLinkStaysALinkToTheReplacedFile) {
  ASSERT_TRUE(WriteBytes(target, "old"));
  const QString link = dir.filePath("link.bin");
  ASSERT_TRUE(QFile::link(target, link));
  ASSERT_TRUE(WriteFileSafely(link, Span("new")));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadBytes(target), "new");
}

TEST_F(SafeFileTest, DestroyingAnUncommittedWriterLeavesTheTargetAlone) {
  ASSERT_TRUE(WriteBytes(target, "old"));
  {
    SafeFileWriter writer(target);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Append(Span("new content")));
  }
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(FolderEntries(), QStringList{"target.bin"});
}

// Every operation of a save is made to fail in turn: before the rename the old bytes must
// survive untouched; from the rename on the new bytes are complete. No temporary file stays.
TEST_F(SafeFileTest, FailureAtAnyOperationNeverLeavesAHalfWrittenTarget) {
  const QByteArray oldBytes = "the previous content";
  const QByteArray newBytes = "the new content, a little longer";
  FaultInjectingFileOps clean;
  ASSERT_TRUE(WriteFileSafely(dir.filePath("probe"), Span(newBytes), nullptr, clean));
  const int renameAt = static_cast<int>(clean.log().indexOf("rename"));
  ASSERT_GT(renameAt, 0);
  for (int failAt = 0; failAt < clean.operations(); ++failAt) {
    SCOPED_TRACE(clean.log()[failAt].toStdString());
    ASSERT_TRUE(WriteBytes(target, oldBytes));
    FaultInjectingFileOps ops(failAt);
    QString error;
    EXPECT_FALSE(WriteFileSafely(target, Span(newBytes), &error, ops));
    EXPECT_TRUE(error.contains("injected failure")) << error.toStdString();
    EXPECT_EQ(ReadBytes(target), failAt <= renameAt ? oldBytes : newBytes);
    EXPECT_EQ(FolderEntries(), (QStringList{"probe", "target.bin"}));
  }
}

}  // namespace
}  // namespace vorlan

/*
 * Tests the crash-safe writing functions. Bytes go to a temporary file beside the target, which
 * replaces the target only on commit. The replacement keeps the old file's mode and writes through
 * a symbolic link, while a read-only target is refused. The fault tests first run a clean
 * operation through FaultInjectingFileOps to log and count its file operations. They then repeat
 * it with each operation index failing in turn and check that the target is wholly old or wholly
 * new, with no temporary left. Other tests cover reserved files filled out of order from two
 * threads, two-file pair replacement and AppendFrom copying from an open descriptor.
 */
#include "platform/files/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <thread>

#include "platform/files/safe_file_fault_injection.h"
#include "tests/kb/combined_file_test_support.h"

namespace vorlan {
namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

// The span views the bytes without copying, so the QByteArray must outlive it. A temporary made
// from a literal lives to the end of the full expression.
std::span<const uint8_t> Span(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

// dir is declared before target, so it is built first and target's initializer can use its path.
class SafeFileTest : public ::testing::Test {
 protected:
  // Hidden is included so that dot-named temporary files are counted.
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

// A reserved file is filled in pieces out of order, from two threads at once; it replaces the
// target only when committed, and a failed reservation (a full disk) leaves the target as it was.
TEST_F(SafeFileTest, AReservedFileIsFilledOutOfOrderFromTwoThreads) {
  // The 256 KiB pattern splits into 64 pieces of 4096 bytes. The main thread writes the even
  // pieces and the other thread the odd ones, so the writes arrive out of order. The target keeps
  // "old" until Commit.
  ASSERT_TRUE(WriteBytes(target, "old"));
  QByteArray expected(256 * 1024, '\0');
  for (int i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>('a' + i % 26);
  {
    SafeFileWriter writer(target);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Reserve(static_cast<uint64_t>(expected.size())));
    constexpr int kPiece = 4096;
    const auto fill = [&](int parity, QString& reason) {
      for (int at = parity * kPiece; at < expected.size(); at += 2 * kPiece) {
        if (!writer.WriteAt(static_cast<uint64_t>(at), Span(expected.mid(at, kPiece)), reason)) {
          return false;
        }
      }
      return true;
    };
    QString otherReason;
    bool otherOk = false;
    std::thread other([&] { otherOk = fill(1, otherReason); });
    QString reason;
    EXPECT_TRUE(fill(0, reason)) << reason.toStdString();
    other.join();
    EXPECT_TRUE(otherOk) << otherReason.toStdString();
    EXPECT_EQ(ReadBytes(target), "old");
    ASSERT_TRUE(writer.Commit()) << writer.error().toStdString();
  }
  EXPECT_EQ(ReadBytes(target), expected);

  ASSERT_TRUE(WriteBytes(target, "old"));
  FaultInjectingFileOps clean;
  {
    SafeFileWriter probe(dir.filePath("probe"), clean);
    ASSERT_TRUE(probe.Open());
    ASSERT_TRUE(probe.Reserve(10));
  }
  // The uncommitted probe leaves no file, and its log gives the index of the reserve operation.
  // Failing exactly that index makes Reserve fail, like a full disk would.
  const int reserveAt = static_cast<int>(clean.log().indexOf("reserve"));
  ASSERT_GE(reserveAt, 0);
  FaultInjectingFileOps ops(reserveAt);
  SafeFileWriter writer(target, ops);
  ASSERT_TRUE(writer.Open());
  EXPECT_FALSE(writer.Reserve(10));
  EXPECT_TRUE(writer.error().contains("injected failure of reserve"))
      << writer.error().toStdString();
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(FolderEntries(), QStringList{"target.bin"});
}

// Every operation of a save is made to fail in turn: before the rename the old bytes must
// survive untouched; from the rename on the new bytes are complete. No temporary file stays.
TEST_F(SafeFileTest, FailureAtAnyOperationNeverLeavesAHalfWrittenTarget) {
  // The probe run finds where the rename falls among the operations. Failing any operation up to
  // and including the rename keeps the old bytes. Failing a later operation still returns false,
  // but the new bytes are already in place. The probe file from the clean run stays in the folder.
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

// Two files that belong together: whichever single operation fails, both keep their old bytes
// or both hold the new ones; with no second file before, a failure leaves none.
TEST_F(SafeFileTest, AFilePairIsReplacedWholeOrNotAtAll) {
  // Each case is run both with and without an existing second file. "link" appears in the log only
  // when there was an old second file to replace. result.replaced decides which pair must be on
  // disk. With no second file before, a failure must leave none behind.
  const QString first = dir.filePath("pair.dbf");
  const QString second = dir.filePath("pair.dbt");
  for (const bool secondExists : {true, false}) {
    SCOPED_TRACE(secondExists ? "second file exists" : "no second file");
    auto reset = [&] {
      QFile::remove(second);
      ASSERT_TRUE(WriteBytes(first, "old first"));
      if (secondExists) {
        ASSERT_TRUE(WriteBytes(second, "old second"));
      }
    };
    reset();
    FaultInjectingFileOps clean;
    ASSERT_TRUE(ReplaceFilePair({first, "new first"}, {second, "new second"}, clean).replaced);
    EXPECT_EQ(clean.log().contains("link"), secondExists);
    for (int failAt = 0; failAt < clean.operations(); ++failAt) {
      SCOPED_TRACE(clean.log()[failAt].toStdString() + " #" + std::to_string(failAt));
      reset();
      FaultInjectingFileOps ops(failAt);
      const PairReplacement result =
          ReplaceFilePair({first, "new first"}, {second, "new second"}, ops);
      EXPECT_TRUE(result.error.contains("injected failure")) << result.error.toStdString();
      const QByteArray a = ReadBytes(first);
      const bool secondThere = QFileInfo::exists(second);
      if (result.replaced) {
        EXPECT_EQ(a, "new first");
        EXPECT_EQ(ReadBytes(second), "new second");
      } else {
        EXPECT_EQ(a, "old first");
        EXPECT_EQ(secondThere, secondExists);
        if (secondThere) {
          EXPECT_EQ(ReadBytes(second), "old second");
        }
      }
      // No temporary file and no ".old~" name is left.
      EXPECT_EQ(FolderEntries().size(), secondThere ? 2 : 1)
          << FolderEntries().join(' ').toStdString();
    }
  }
}

}  // namespace
}  // namespace vorlan

namespace vorlan {
namespace {

// Pieces of another open file are copied inside the kernel where the two file systems allow it
// and through a buffer where they do not; the bytes are the same either way.
class AppendFromTest : public ::testing::TestWithParam<const char*> {};

// "" puts the source under the system temporary folder, where the target folder also lives.
// "/dev/shm" puts it in a memory file system and is skipped when absent. The 300000-byte pattern
// i*7 % 251 makes misplaced bytes show up. The target must hold bytes 1000 to 70999, then "--",
// then the whole source.
TEST_P(AppendFromTest, CopiesTheRangeOfTheOpenSource) {
  QTemporaryDir targetDir;
  const QString folder = QString::fromUtf8(GetParam());
  if (!folder.isEmpty() && !QFileInfo(folder).isDir()) GTEST_SKIP() << "no " << GetParam();
  QTemporaryDir sourceDir(folder.isEmpty() ? QDir::tempPath() + "/src-XXXXXX"
                                           : folder + "/vorlan-src-XXXXXX");
  ASSERT_TRUE(sourceDir.isValid());
  QByteArray bytes(300000, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 % 251);
  const QString source = sourceDir.filePath("source.bin");
  ASSERT_TRUE(testing_support::WriteBytes(source, bytes));
  QFile in(source);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));

  const QString target = targetDir.filePath("target.bin");
  SafeFileWriter writer(target);
  ASSERT_TRUE(writer.Open());
  ASSERT_TRUE(writer.AppendFrom(in.handle(), 1000, 70000)) << writer.error().toStdString();
  ASSERT_TRUE(writer.Append(Span("--")));
  ASSERT_TRUE(writer.AppendFrom(in.handle(), 0, bytes.size())) << writer.error().toStdString();
  ASSERT_TRUE(writer.Commit()) << writer.error().toStdString();
  EXPECT_EQ(testing_support::ReadBytes(target), bytes.mid(1000, 70000) + "--" + bytes);

  SafeFileWriter pastTheEnd(targetDir.filePath("other.bin"));
  ASSERT_TRUE(pastTheEnd.Open());
  // The range runs 10 bytes past the end of the source, so the copy fails. The writer was never
  // committed, so other.bin never appears.
  EXPECT_FALSE(pastTheEnd.AppendFrom(in.handle(), bytes.size() - 10, 20));
  EXPECT_FALSE(QFileInfo::exists(targetDir.filePath("other.bin")));
}

INSTANTIATE_TEST_SUITE_P(Folders, AppendFromTest, ::testing::Values("", "/dev/shm"),
                         [](const auto& info) {
                           // The index picks the instance name, so the skipped memory case is easy
                           // to identify.
                           return std::string(info.index == 0 ? "SameFileSystem" : "Memory");
                         });

}  // namespace
}  // namespace vorlan

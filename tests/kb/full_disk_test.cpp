// A working folder on a file system that fills up: every write is checked, a write that failed
// never replaces anything, and the command stops with the cause. The file system is a small
// tmpfs mounted in a mount namespace of the test's own (unshare), filled to a different level
// on each run, with the real vorlan-kb working in it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "combined_file_test_support.h"
#include "kb_program.h"

namespace vorlan {
namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

const QString& kProgram = testing_support::kKbProgram;
constexpr int kFileSystemKiB = 256;
/// The name of a working file ("004592BF.dbf", "001EC982~save.vnk", or a temporary of one).
const QRegularExpression kWorkingFileName(
    QStringLiteral("[0-9A-F]{8}(~\\w+)?\\.(vnk|dbf|dbt|hst|bmk)"));

using Outcome = testing_support::ProcessOutcome;
using testing_support::RunProcess;

TEST(FullWorkingFolder, ACommandStopsWithTheCauseAndTheDatabaseStaysWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcessEnvironment normal = QProcessEnvironment::systemEnvironment();
  normal.insert("VORLAN_TEMP_DIR", dir.filePath("temp"));
  ASSERT_TRUE(QDir().mkpath(dir.filePath("temp")));
  const QString db = dir.filePath("kb.vnb");
  ASSERT_EQ(RunProcess(kProgram, {"new", db}, normal).exitCode, 0);
  for (int i = 0; i < 16; ++i) {
    ASSERT_EQ(RunProcess(kProgram,
                         {"add", db, "--folder", QStringLiteral("F%1\\Sub").arg(i % 3), "--name",
                          QStringLiteral("Topic %1").arg(i)},
                         normal, QByteArray(1500, char('a' + i)))
                  .exitCode,
              0);
  }
  const QByteArray original = ReadBytes(db);
  // What the command gives with room enough.
  ASSERT_EQ(RunProcess(kProgram, {"rm", db, "5"}, normal).exitCode, 0);
  const Outcome roomy = RunProcess(kProgram, {"list", db}, normal);
  ASSERT_EQ(roomy.exitCode, 0);
  const QString expected = roomy.out;
  ASSERT_TRUE(expected.contains("deleted"));

  const QString run = dir.filePath("run");
  ASSERT_TRUE(QDir().mkpath(run));
  QProcessEnvironment full = QProcessEnvironment::systemEnvironment();
  full.remove("VORLAN_TEMP_DIR");
  full.insert("RUN", run);
  full.insert("KB", kProgram);
  full.insert("DB", db);
  const QString script =
      QStringLiteral(
          "mount -t tmpfs -o size=%1k,mode=0700 tmpfs \"$RUN\" || exit 97\n"
          "dd if=/dev/zero of=\"$RUN/filler\" bs=1024 count=\"$FILL\" 2>/dev/null\n"
          "XDG_RUNTIME_DIR=\"$RUN\" exec \"$KB\" rm \"$DB\" 5\n")
          .arg(kFileSystemKiB);

  int failures = 0;
  int successes = 0;
  for (int free = 0; free <= 96; free += 4) {
    SCOPED_TRACE("free KiB: " + std::to_string(free));
    ASSERT_TRUE(WriteBytes(db, original));
    full.insert("FILL", QString::number(kFileSystemKiB - free));
    const Outcome removed = RunProcess("unshare", {"-rm", "sh", "-c", script}, full);
    if (removed.exitCode == 97 || (removed.exitCode != 0 && removed.err.contains("unshare"))) {
      GTEST_SKIP() << "no tmpfs in a mount namespace here: " << removed.err.toStdString();
    }
    if (removed.exitCode == 0) {
      ++successes;
      const Outcome after = RunProcess(kProgram, {"list", db}, normal);
      ASSERT_EQ(after.exitCode, 0) << after.err.toStdString();
      EXPECT_EQ(after.out.toStdString(), expected.toStdString())
          << "the saved database lost part of its tree or table";
    } else {
      ++failures;
      EXPECT_EQ(removed.exitCode, 1) << removed.err.toStdString();
      EXPECT_TRUE(removed.err.contains("No space left on device")) << removed.err.toStdString();
      EXPECT_EQ(removed.err.count('\n'), 1) << removed.err.toStdString();
      // The database and what failed in it, not the names of working files.
      EXPECT_FALSE(removed.err.contains(kWorkingFileName)) << removed.err.toStdString();
      EXPECT_TRUE(removed.err.contains(QRegularExpression(
          "the (tree file|topic table|topic texts|history|bookmarks) of kb\\.vnb in the working "
          "folder ")))
          << removed.err.toStdString();
      EXPECT_EQ(ReadBytes(db), original) << "a failed command changed the database";
    }
    EXPECT_TRUE(QDir(dir.path()).entryList({".kb.vnb.*"}, QDir::Files | QDir::Hidden).isEmpty());
  }
  EXPECT_GT(failures, 0) << "the file system never filled up: make it smaller";
  EXPECT_GT(successes, 0) << "no run had room enough: give the file system more";
}

// check extracts the members into its working folder: when that is full (at any level) or
// not writable, the database could not be checked, which says nothing about it (exit 2), and
// it is never reported as damaged.
TEST(FullWorkingFolder, CheckSaysTheDatabaseCouldNotBeChecked) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcessEnvironment normal = QProcessEnvironment::systemEnvironment();
  normal.insert("VORLAN_TEMP_DIR", dir.filePath("temp"));
  ASSERT_TRUE(QDir().mkpath(dir.filePath("temp")));
  const QString db = dir.filePath("kb.vnb");
  ASSERT_EQ(RunProcess(kProgram, {"new", db}, normal).exitCode, 0);
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(RunProcess(kProgram, {"add", db, "--name", QStringLiteral("Topic %1").arg(i)}, normal,
                         QByteArray(2000, char('a' + i)))
                  .exitCode,
              0);
  }
  const QByteArray original = ReadBytes(db);
  ASSERT_EQ(RunProcess(kProgram, {"check", db}, normal).exitCode, 0);

  const QString run = dir.filePath("run");
  ASSERT_TRUE(QDir().mkpath(run));
  QProcessEnvironment full = QProcessEnvironment::systemEnvironment();
  full.insert("RUN", run);
  full.insert("KB", kProgram);
  full.insert("DB", db);
  // The working folder below VORLAN_TEMP_DIR, on a small tmpfs filled to $FILL KiB, or
  // mounted read-only ($OPTIONS "ro"), where not even root can write.
  const QString script =
      QStringLiteral(
          "mount -t tmpfs -o size=%1k,mode=0700 tmpfs \"$RUN\" || exit 97\n"
          "dd if=/dev/zero of=\"$RUN/filler\" bs=1024 count=\"$FILL\" 2>/dev/null\n"
          "[ -z \"$OPTIONS\" ] || mount -o remount,\"$OPTIONS\" \"$RUN\" || exit 97\n"
          "VORLAN_TEMP_DIR=\"$RUN\" exec \"$KB\" check \"$DB\"\n")
          .arg(kFileSystemKiB);

  int notChecked = 0;
  int checked = 0;
  struct Run {
    int freeKiB;
    const char* options;
  };
  std::vector<Run> runs;
  for (int free = 0; free <= 96; free += 8) runs.push_back({free, ""});
  runs.push_back({kFileSystemKiB, "ro"});
  for (const Run& r : runs) {
    SCOPED_TRACE("free KiB: " + std::to_string(r.freeKiB) + " " + r.options);
    full.insert("FILL", QString::number(kFileSystemKiB - r.freeKiB));
    full.insert("OPTIONS", r.options);
    const Outcome outcome = RunProcess("unshare", {"-rm", "sh", "-c", script}, full);
    if (outcome.exitCode == 97 || (outcome.exitCode != 0 && outcome.err.contains("unshare"))) {
      GTEST_SKIP() << "no tmpfs in a mount namespace here: " << outcome.err.toStdString();
    }
    EXPECT_FALSE(outcome.out.contains("problem(s)")) << outcome.out.toStdString();
    EXPECT_FALSE(outcome.err.contains("problem(s)")) << outcome.err.toStdString();
    if (outcome.exitCode == 0) {
      ++checked;
      EXPECT_EQ(outcome.out, db + ": no problems found\n");
    } else {
      ++notChecked;
      EXPECT_EQ(outcome.exitCode, 2) << outcome.out.toStdString() << outcome.err.toStdString();
      EXPECT_TRUE(outcome.err.startsWith("vorlan-kb: " + db + " could not be checked: "))
          << outcome.err.toStdString();
      EXPECT_TRUE(outcome.err.contains(*r.options == '\0' ? "No space left on device"
                                                          : "Read-only file system"))
          << outcome.err.toStdString();
      EXPECT_EQ(outcome.err.count('\n'), 1) << outcome.err.toStdString();
      EXPECT_FALSE(outcome.err.contains(kWorkingFileName)) << outcome.err.toStdString();
    }
    EXPECT_EQ(ReadBytes(db), original);
  }
  EXPECT_GT(notChecked, 1) << "the file system never filled up: make it smaller";
  EXPECT_GT(checked, 0) << "no run had room enough: give the file system more";
}

}  // namespace
}  // namespace vorlan

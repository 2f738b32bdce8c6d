/*
 * Tests the working folder, which must be private to the user. A runtime folder is used directly
 * only when its mode is 0700; otherwise a per-user Greyhollow folder is made under the temporary
 * base. Every level gets mode 0700, and symbolic links, plain files and folders owned by another
 * user are refused with an error text. Other tests cover unique eight-hex-digit names built from a
 * tick source, and cleaning that deletes only files with member extensions.
 */
#include "kb/working_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/kb/combined_file_test_support.h"

namespace vorlan {
namespace {

using testing_support::WriteBytes;

// lstat reports the link itself rather than its target; the mask keeps permission and special
// bits, and 0 means the path is missing.
mode_t ModeOf(const QString& path) {
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

class WorkingFolderTest : public ::testing::Test {
 protected:
  QString UserBase() const {
    // The base name carries the effective user id, so users sharing one temporary folder get
    // separate trees.
    return dir.filePath(QStringLiteral("Greyhollow-%1").arg(::geteuid()));
  }

  QTemporaryDir dir;
};

TEST_F(WorkingFolderTest, CreatedBelowAPerUserFolderWithMode0700) {
  QString error;
  const QString folder = GetWorkingFolderIn(QString(), dir.path(), &error);
  ASSERT_EQ(folder, UserBase() + "/Greyhollow/Vorlan~tmp/") << error.toStdString();
  for (const QString& level :
       {UserBase(), UserBase() + "/Greyhollow", UserBase() + "/Greyhollow/Vorlan~tmp"}) {
    EXPECT_EQ(ModeOf(level), 0700u) << level.toStdString();
  }
  // A second call finds the levels already in place and returns the same path; the error argument
  // may be omitted.
  EXPECT_EQ(GetWorkingFolderIn(QString(), dir.path()), folder);  // existing: accepted again
}

TEST_F(WorkingFolderTest, UsesAPrivateRuntimeFolderDirectly) {
  const QString runtime = dir.filePath("run");
  ASSERT_TRUE(QDir().mkdir(runtime));
  ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
  // A private runtime folder wins, and the temporary base is not used.
  EXPECT_EQ(GetWorkingFolderIn(runtime, dir.filePath("tmp")), runtime + "/Greyhollow/Vorlan~tmp/");
}

TEST_F(WorkingFolderTest, ARuntimeFolderOthersCanEnterIsNotUsed) {
  const QString runtime = dir.filePath("run");
  ASSERT_TRUE(QDir().mkdir(runtime));
  ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
  // Mode 0755 lets others enter, so the call falls back to the per-user folder under the temporary
  // base.
  EXPECT_EQ(GetWorkingFolderIn(runtime, dir.path()), UserBase() + "/Greyhollow/Vorlan~tmp/");
}

TEST_F(WorkingFolderTest, AWiderModeOfOurOwnFolderIsNarrowedTo0700) {
  ASSERT_TRUE(QDir().mkpath(UserBase() + "/Greyhollow"));
  // A folder already owned by the user with a wide mode is narrowed, not refused.
  ASSERT_EQ(::chmod(QFile::encodeName(UserBase() + "/Greyhollow").constData(), 0777), 0);
  ASSERT_FALSE(GetWorkingFolderIn(QString(), dir.path()).isEmpty());
  EXPECT_EQ(ModeOf(UserBase() + "/Greyhollow"), 0700u);
}

TEST_F(WorkingFolderTest, SymbolicLinkAtAnyLevelIsRefused) {
  const QString elsewhere = dir.filePath("elsewhere");
  ASSERT_TRUE(QDir().mkdir(elsewhere));
  for (const QString& link : {UserBase(), UserBase() + "/Greyhollow"}) {
    SCOPED_TRACE(link.toStdString());
    // Each round starts clean; in the second round the base is a real folder, so only the inner
    // level is a link.
    QDir(UserBase()).removeRecursively();
    if (link != UserBase()) {
      ASSERT_TRUE(QDir().mkdir(UserBase()));
    }
    ASSERT_TRUE(QFile::link(elsewhere, link));
    QString error;
    EXPECT_TRUE(GetWorkingFolderIn(QString(), dir.path(), &error).isEmpty());
    EXPECT_TRUE(error.contains("symbolic link")) << error.toStdString();
    QFile::remove(link);
  }
}

TEST_F(WorkingFolderTest, AFileInThePlaceOfTheFolderIsRefused) {
  ASSERT_TRUE(WriteBytes(UserBase(), "not a folder"));
  QString error;
  EXPECT_TRUE(GetWorkingFolderIn(QString(), dir.path(), &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(WorkingFolderTest, AFolderOfAnotherUserIsRefused) {
  // Giving a folder to another user needs root, so the test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  ASSERT_TRUE(QDir().mkdir(UserBase()));
  ASSERT_EQ(::chown(QFile::encodeName(UserBase()).constData(), 4242, 4242), 0);
  QString error;
  EXPECT_TRUE(GetWorkingFolderIn(QString(), dir.path(), &error).isEmpty());
  EXPECT_TRUE(error.contains("another user")) << error.toStdString();
}

TEST_F(WorkingFolderTest, EnvironmentOverrideReplacesTheTemporaryFolder) {
  // The variable is restored afterwards, and isNull tells an unset variable apart from an empty
  // one.
  const QByteArray saved = qgetenv("VORLAN_TEMP_DIR");
  qputenv("VORLAN_TEMP_DIR", QFile::encodeName(dir.path()));
  const QString folder = GetWorkingFolder();
  if (saved.isNull()) {
    qunsetenv("VORLAN_TEMP_DIR");
  } else {
    qputenv("VORLAN_TEMP_DIR", saved);
  }
  EXPECT_EQ(folder, UserBase() + "/Greyhollow/Vorlan~tmp/");
}

// --- UniqueWorkingName ---

TEST_F(WorkingFolderTest, UniqueNameIsTheTickCountInEightHexDigits) {
  // A tick of 0x00ABCDEF is zero-padded to eight upper-case digits; 200 is the limit on tries.
  EXPECT_EQ(UniqueWorkingName(dir.path() + "/", 200, [] { return 0x00ABCDEFu; }), "00ABCDEF");
}

TEST_F(WorkingFolderTest, UniqueNameSkipsNamesTakenWithAnyExtension) {
  const QString folder = dir.path() + "/";
  for (const char* taken : {"00001000.vnk", "00001001.txt", "00001002"}) {
    ASSERT_TRUE(WriteBytes(folder + taken, "x"));
  }
  // 1000, 1001 and 1002 are taken whatever their extension, or with none, so 1003 is returned.
  EXPECT_EQ(UniqueWorkingName(folder, 200, [] { return 0x1000u; }), "00001003");
}

TEST_F(WorkingFolderTest, UniqueNameRereadsTheClockEveryTwentyTries) {
  const QString folder = dir.path() + "/";
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(
        WriteBytes(folder + QStringLiteral("%1.dbf").arg(0x100 + i, 8, 16, QChar('0')), "x"));
  }
  uint32_t now = 0x100;
  // Only the first call gives 0x100; names 0x100 to 0x113 are taken, so after twenty tries the
  // clock is read again and the try count is added to the new tick.
  auto ticks = [&now] { return now++ == 0x100 ? 0x100u : 0x5000u; };
  EXPECT_EQ(UniqueWorkingName(folder, 200, ticks), "00005014");  // 0x5000 + 20
}

TEST_F(WorkingFolderTest, UniqueNameWrapsAroundAndIsEmptyWhenEveryTryIsTaken) {
  const QString folder = dir.path() + "/";
  for (const char* taken : {"FFFFFFFE.vnk", "FFFFFFFF.vnk", "00000000.vnk", "00000001.vnk"}) {
    ASSERT_TRUE(WriteBytes(folder + taken, "x"));
  }
  // Tries 0 to maxTries + 1 are made.
  EXPECT_EQ(UniqueWorkingName(folder, 2, [] { return 0xFFFFFFFEu; }), "");
  EXPECT_EQ(UniqueWorkingName(folder, 3, [] { return 0xFFFFFFFEu; }), "00000002");
}

// --- CleanWorkingFolder ---

TEST_F(WorkingFolderTest, CleaningRemovesOnlyMemberExtensionsInAnyCase) {
  const QString folder = dir.path() + "/";
  const QStringList removed = {"A.vnk", "A.dbf", "A.dbt", "A.hst", "A.bmk", "B.VNK", "C.Dbf"};
  // Matching is on the exact last extension, so .vnkx, .dbf.bak, no extension and a bare "vnk" all
  // stay.
  const QStringList kept = {"A.vnb", "A.txt", "A.vnkx", "A", "vnk", "A.dbf.bak"};
  for (const QString& name : removed + kept) ASSERT_TRUE(WriteBytes(folder + name, "x"));
  ASSERT_TRUE(QDir().mkdir(folder + "D.dbf"));  // a folder is not a member file
  EXPECT_TRUE(CleanWorkingFolder(folder));
  // Only files are listed, so the D.dbf folder stays out of this comparison and is checked
  // separately below.
  QStringList left = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  QStringList expected = kept;
  expected.sort();
  EXPECT_EQ(left, expected);
  EXPECT_TRUE(QFileInfo(folder + "D.dbf").isDir());
}

}  // namespace
}  // namespace vorlan

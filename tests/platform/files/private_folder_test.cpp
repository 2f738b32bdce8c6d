/*
 * Tests EnsurePrivateFolder, which creates a folder with mode 0700 or tightens an existing folder
 * to it. It refuses a symbolic link, a plain file or a path whose parent is missing, and puts the
 * reason in the error text. Tests IsPrivateRuntimeFolder, which accepts only an absolute path to a
 * real folder whose mode is exactly 0700, with or without a trailing slash.
 */
#include "platform/files/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vorlan {
namespace {

// lstat reads the entry itself, so a link's own mode is seen rather than its target's. The 07777
// mask keeps the permission and special bits and drops the file-type bits.
int Mode(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
  return st.st_mode & 07777;
}

TEST(PrivateFolderTest, CreatesOrTightensAFolderAndRefusesEverythingElse) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fresh = dir.filePath("fresh");
  EXPECT_TRUE(EnsurePrivateFolder(fresh + "/"));
  EXPECT_EQ(Mode(fresh), 0700);

  const QString open = dir.filePath("open");
  ASSERT_TRUE(QDir().mkdir(open));
  ::chmod(QFile::encodeName(open).constData(), 0777);
  EXPECT_TRUE(EnsurePrivateFolder(open));
  EXPECT_EQ(Mode(open), 0700);

  struct Refused {
    const char* name;
    const char* reason;
  };
  const QString link = dir.filePath("link");
  ASSERT_EQ(::symlink(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()),
            0);
  QFile file(dir.filePath("file"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // "missing/child" fails because its parent does not exist; parents are not created along the
  // way.
  for (const Refused& r :
       {Refused{"link", "is a symbolic link"}, Refused{"file", "is not a folder"},
        Refused{"missing/child", "cannot create"}}) {
    QString error;
    EXPECT_FALSE(EnsurePrivateFolder(dir.filePath(r.name), &error)) << r.name;
    EXPECT_TRUE(error.contains(r.reason)) << error.toStdString();
  }
  // Refusing the link did not chmod the folder it points to.
  EXPECT_EQ(Mode(fresh), 0700) << "the link's target is left alone";
}

TEST(PrivateFolderTest, RuntimeFolderMustBeAbsolutePrivateAndReal) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString mine = dir.filePath("mine");
  ASSERT_TRUE(EnsurePrivateFolder(mine));
  EXPECT_TRUE(IsPrivateRuntimeFolder(mine));
  EXPECT_TRUE(IsPrivateRuntimeFolder(mine + "/"));
  // The empty, relative, 0750 and symbolic-link cases are each refused.
  EXPECT_FALSE(IsPrivateRuntimeFolder(QString()));
  EXPECT_FALSE(IsPrivateRuntimeFolder("relative/path"));
  ::chmod(QFile::encodeName(mine).constData(), 0750);
  EXPECT_FALSE(IsPrivateRuntimeFolder(mine));
  const QString link = dir.filePath("link");
  ::chmod(QFile::encodeName(mine).constData(), 0700);
  ASSERT_EQ(::symlink(QFile::encodeName(mine).constData(), QFile::encodeName(link).constData()), 0);
  EXPECT_FALSE(IsPrivateRuntimeFolder(link));
}

}  // namespace
}  // namespace vorlan

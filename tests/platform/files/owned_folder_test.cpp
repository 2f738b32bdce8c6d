#include "platform/files/owned_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/files/safe_file.h"
#include "platform/files/writer_lock.h"
#include "tests/support/holder_process.h"

namespace vorlan {
namespace {

using testing_support::HolderProcess;

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Copies of the program share the parent folder: clean-up at start-up removes what dead
// processes left and never touches the files of a live one.
TEST(OwnedFolder, CleaningRemovesOnlyWhatDeadOwnersLeft) {
  QTemporaryDir parent;
  HolderProcess live;
  HolderProcess dead;
  ASSERT_TRUE(live.Start({"folder", parent.path(), "A.dbf", "A.dbt"}));
  ASSERT_TRUE(dead.Start({"folder", parent.path(), "B.dbf"}));
  dead.Kill();
  // The private folder of a run from before folders had owners.
  ASSERT_TRUE(QDir(parent.path()).mkdir("kb-Ab12Cd"));
  ASSERT_TRUE(WriteFile(parent.path() + "/kb-Ab12Cd/x.dbf", "plain topics"));
  const std::unique_ptr<OwnedFolder> mine = OwnedFolder::Create(parent.path());
  ASSERT_TRUE(mine);
  ASSERT_TRUE(WriteFile(mine->Path() + "C.vnk", "tree"));

  EXPECT_EQ(RemoveAbandonedFolders(parent.path()), 2);

  EXPECT_TRUE(QFileInfo::exists(live.Said() + "A.dbf"));
  EXPECT_TRUE(QFileInfo::exists(live.Said() + "A.dbt"));
  EXPECT_TRUE(QFileInfo::exists(mine->Path() + "C.vnk"));
  EXPECT_FALSE(QFileInfo::exists(dead.Said()));
  EXPECT_FALSE(QFileInfo::exists(parent.path() + "/kb-Ab12Cd"));
  // What is left: the two live folders and their lock files.
  EXPECT_EQ(Entries(parent.path()).size(), 4) << Entries(parent.path()).join(' ').toStdString();

  // An owner that ends with files left (a save that failed) leaves them to the next clean-up.
  live.Stop();
  EXPECT_TRUE(QFileInfo::exists(live.Said() + "A.dbf"));
  EXPECT_EQ(RemoveAbandonedFolders(parent.path()), 1);
  EXPECT_FALSE(QFileInfo::exists(live.Said()));
}

TEST(OwnedFolder, AnEmptyFolderGoesWithItsOwner) {
  QTemporaryDir parent;
  QString path;
  {
    const std::unique_ptr<OwnedFolder> owned = OwnedFolder::Create(parent.path());
    ASSERT_TRUE(owned);
    path = owned->Path();
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
  }
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(Entries(parent.path()).isEmpty());
}

// A save killed half-way leaves its temporary file beside the target; the next save of that
// target removes it, but never the temporary of a save still running.
TEST(SafeFileTemporaries, TheNextSaveRemovesWhatAKilledSaveLeft) {
  QTemporaryDir dir;
  const QString target = dir.filePath("kb.vnb");
  ASSERT_TRUE(WriteFile(target, "old"));
  HolderProcess killed;
  HolderProcess running;
  ASSERT_TRUE(running.Start({"save", target}));
  ASSERT_TRUE(killed.Start({"save", target}));
  killed.Kill();
  ASSERT_EQ(Entries(dir.path()).size(), 3);  // the target and two temporaries

  QString error;
  ASSERT_TRUE(WriteFileSafely(target, QByteArray("new"), &error)) << error.toStdString();
  const QStringList left = Entries(dir.path());
  EXPECT_EQ(left.size(), 2) << left.join(' ').toStdString();
  running.Stop();
  EXPECT_EQ(RemoveAbandonedTemporaries(target), 0) << "the running save removes its own";
  EXPECT_EQ(Entries(dir.path()), QStringList{"kb.vnb"});
  // Files that only look alike are not touched.
  ASSERT_TRUE(WriteFile(dir.filePath(".kb.vnb.notes.tmp"), "mine"));
  ASSERT_TRUE(WriteFile(dir.filePath(".other.vnb.1234ABCD.tmp"), "mine"));
  EXPECT_EQ(RemoveAbandonedTemporaries(target), 0);
}

TEST(WriterLock, OneWriterAtATimeUntilItEnds) {
  QTemporaryDir dir;
  const QString file = dir.filePath("kb.vnb");
  ASSERT_TRUE(WriteFile(file, "db"));
  HolderProcess holder;
  ASSERT_TRUE(holder.Start({"lock", file}));
  EXPECT_TRUE(WriterLock::IsLocked(file));
  std::unique_ptr<WriterLock> lock;
  QString error;
  EXPECT_EQ(WriterLock::Acquire(file, 100, lock, &error), WriterLock::Outcome::kInUse);
  EXPECT_TRUE(error.contains("in use")) << error.toStdString();
  EXPECT_FALSE(lock);

  holder.Kill();  // the kernel lets go of a dead holder's lock
  ASSERT_EQ(WriterLock::Acquire(file, 0, lock, &error), WriterLock::Outcome::kLocked);
  EXPECT_TRUE(WriterLock::IsLocked(file));
  std::unique_ptr<WriterLock> second;
  EXPECT_EQ(WriterLock::Acquire(file, 0, second), WriterLock::Outcome::kInUse);
  lock.reset();
  EXPECT_FALSE(WriterLock::IsLocked(file));
  EXPECT_FALSE(QFileInfo::exists(WriterLock::LockFileOf(file)));
  EXPECT_EQ(WriterLock::Acquire(file, 0, second), WriterLock::Outcome::kLocked);
}

}  // namespace
}  // namespace vorlan

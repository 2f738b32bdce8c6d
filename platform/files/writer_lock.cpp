/*
 * Implements the per-file writer lock with flock on a hidden lock file beside the target. Acquire
 * loops: it opens or creates the lock file, tries a non-blocking exclusive lock, and keeps the
 * lock only when that file is still named at the path. On contention it sleeps 25 ms and retries
 * until the wait runs out. The destructor unlinks the lock file before closing it, which is why a
 * new holder must check that its file is still named.
 */
#include "platform/files/writer_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>

#include "platform/files/file_identity.h"

namespace vorlan {

namespace {

constexpr int kRetryMilliseconds = 25;

}  // namespace

QString WriterLock::LockFileOf(const QString& file) {
  const QFileInfo info(file);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

WriterLock::Outcome WriterLock::Acquire(const QString& file, int waitMilliseconds,
                                        std::unique_ptr<WriterLock>& lock, QString* error) {
  lock.reset();
  const QString lockPath = LockFileOf(file);
  const QByteArray name = QFile::encodeName(lockPath);
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Permission denied or read-only: a WriterLock with no path and fd -1 is returned as
      // kLocked, and its destructor returns at once.
      if (errno == EACCES || errno == EROFS) {
        lock.reset(new WriterLock(QString(), -1));
        return Outcome::kLocked;
      }
      if (error) {
        *error = QStringLiteral("cannot create the lock file %1: %2")
                     .arg(lockPath, QString::fromLocal8Bit(std::strerror(errno)));
      }
      return Outcome::kFailed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The previous holder removes the lock file as it lets go; a lock on a removed file
      // excludes nobody, so take the one that is there now.
      if (StillNamed(fd, name)) {
        lock.reset(new WriterLock(lockPath, fd));
        return Outcome::kLocked;
      }
      ::close(fd);
      continue;
    }
    const int cause = errno;
    ::close(fd);
    // Only contention (EWOULDBLOCK) is retried; any other flock error ends the attempt with
    // kFailed.
    if (cause != EWOULDBLOCK) {
      if (error) {
        *error = QStringLiteral("cannot lock %1: %2")
                     .arg(lockPath, QString::fromLocal8Bit(std::strerror(cause)));
      }
      return Outcome::kFailed;
    }
    // The elapsed time is checked only after a failed try, so a wait of 0 still makes exactly one
    // attempt.
    if (waited.elapsed() >= waitMilliseconds) {
      if (error) {
        *error = QStringLiteral("%1 is in use by another Vorlan window or vorlan-kb")
                     .arg(QFileInfo(file).fileName());
      }
      return Outcome::kInUse;
    }
    QThread::msleep(kRetryMilliseconds);
  }
}

bool WriterLock::IsLocked(const QString& file) {
  const QByteArray name = QFile::encodeName(LockFileOf(file));
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // A non-blocking shared lock fails with EWOULDBLOCK only while an exclusive lock is held. A
  // missing lock file, or a shared lock that succeeds and is released by the close, counts as not
  // held.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

WriterLock::~WriterLock() {
  // The name is removed while the lock is still held. A waiter that opened the old name then wins
  // a lock on an unnamed file, fails StillNamed and retries.
  if (fd_ < 0) return;
  ::unlink(QFile::encodeName(lockPath_).constData());
  ::close(fd_);
}

}  // namespace vorlan

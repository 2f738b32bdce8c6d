#include "platform/files/owned_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#include "platform/files/file_identity.h"

namespace vorlan {

namespace {

constexpr char kLockSuffix[] = ".lock";
constexpr int kCreateTries = 100;

QString WithSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool Fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

// True when a live process holds the lock file `lockPath`. A lock file that cannot be opened or
// locked for another reason counts as held, so that nothing is removed on a doubt. When the
// lock is free it is taken and its descriptor returned in `fd` (to be closed by the caller).
bool LockHeld(const QByteArray& lockPath, int& fd) {
  fd = ::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno != ENOENT;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return false;
  ::close(fd);
  fd = -1;
  return true;
}

}  // namespace

OwnedFolder::OwnedFolder(QString path, QString lockPath, int lockFd)
    : path_(std::move(path)), lockPath_(std::move(lockPath)), lockFd_(lockFd) {}

std::unique_ptr<OwnedFolder> OwnedFolder::Create(const QString& parent, QString* error) {
  const QString base = WithSlash(parent);
  for (int attempt = 0; attempt < kCreateTries; ++attempt) {
    const QString name = QStringLiteral("own-") +
                         QStringLiteral("%1")
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                             .toUpper();
    const QByteArray lockPath = QFile::encodeName(base + name + QLatin1String(kLockSuffix));
    const int fd =
        ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      Fail(error, QStringLiteral("cannot create %1: %2")
                      .arg(QFile::decodeName(lockPath), QString::fromLocal8Bit(strerror(errno))));
      return nullptr;
    }
    // Another process's clean-up may have taken the fresh lock file for abandoned and removed
    // it before the lock was set: then start again under another name.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillNamed(fd, lockPath)) {
      ::close(fd);
      continue;
    }
    const QByteArray folder = QFile::encodeName(base + name);
    if (::mkdir(folder.constData(), 0700) != 0) {
      const int cause = errno;
      ::unlink(lockPath.constData());
      ::close(fd);
      if (cause == EEXIST) continue;  // the folder of a dead owner whose lock file went
      Fail(error, QStringLiteral("cannot create %1: %2")
                      .arg(QFile::decodeName(folder), QString::fromLocal8Bit(strerror(cause))));
      return nullptr;
    }
    return std::unique_ptr<OwnedFolder>(
        new OwnedFolder(base + name + QLatin1Char('/'), QFile::decodeName(lockPath), fd));
  }
  Fail(error, QStringLiteral("cannot find a free folder name in %1").arg(base));
  return nullptr;
}

OwnedFolder::~OwnedFolder() {
  QDir().rmdir(path_);  // only when empty
  ::unlink(QFile::encodeName(lockPath_).constData());
  ::close(lockFd_);
}

int RemoveAbandonedFolders(const QString& parent) {
  const QString base = WithSlash(parent);
  const QDir dir(base);
  int removed = 0;
  const QFileInfoList entries =
      dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System |
                        QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& entry : entries) {
    const QString name = entry.fileName();
    if (entry.isDir()) {
      int fd = -1;
      if (LockHeld(QFile::encodeName(base + name + QLatin1String(kLockSuffix)), fd)) continue;
      // Holding the dead owner's lock (or with no lock file at all): nobody else removes it or
      // takes it over meanwhile.
      if (QDir(base + name).removeRecursively()) ++removed;
      if (fd >= 0) {
        ::unlink(QFile::encodeName(base + name + QLatin1String(kLockSuffix)).constData());
        ::close(fd);
      }
    } else if (name.endsWith(QLatin1String(kLockSuffix)) &&
               !QFileInfo(base + name.chopped(int(std::strlen(kLockSuffix)))).exists()) {
      int fd = -1;
      const QByteArray lockPath = QFile::encodeName(base + name);
      if (LockHeld(lockPath, fd)) continue;
      if (fd >= 0) {
        if (StillNamed(fd, lockPath)) ::unlink(lockPath.constData());
        ::close(fd);
      }
    }
  }
  return removed;
}

}  // namespace vorlan

/*
 * Creates or checks folders that only the current user may enter. EnsurePrivateFolder makes the
 * folder if needed, then opens it without following a link and does its owner check and chmod
 * through that descriptor, so a link put in place after mkdir is never acted on.
 * IsPrivateRuntimeFolder only looks, with lstat and access, and changes nothing.
 */
#include "platform/files/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace vorlan {

namespace {

bool Fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The path without trailing "/", so that a symbolic link is seen as one and not followed.
QString WithoutSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

}  // namespace

bool EnsurePrivateFolder(const QString& folder, QString* error) {
  const QString path = WithoutSlash(folder);
  const QByteArray name = QFile::encodeName(path);
  // EEXIST lets any existing entry through, a file or a link included, to be judged after the open
  // below.
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
    return Fail(error, QStringLiteral("cannot create %1: %2").arg(path, ErrnoText()));
  }
  // Open without following a link, then check and fix what was opened.
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // O_NOFOLLOW on a link gives ELOOP and O_DIRECTORY on a non-folder gives ENOTDIR; lstat tells
    // them apart for the message.
    if (errno == ELOOP || errno == ENOTDIR) {
      struct stat st;
      if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        return Fail(error, QStringLiteral("%1 is a symbolic link").arg(path));
      }
      return Fail(error, QStringLiteral("%1 is not a folder").arg(path));
    }
    return Fail(error, QStringLiteral("cannot open %1: %2").arg(path, ErrnoText()));
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    Fail(error, QStringLiteral("cannot examine %1: %2").arg(path, ErrnoText()));
  } else if (st.st_uid != ::geteuid()) {
    ok = Fail(error, QStringLiteral("%1 belongs to another user").arg(path));
  } else if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
    ok = Fail(error, QStringLiteral("cannot make %1 private: %2").arg(path, ErrnoText()));
  }
  ::close(fd);
  return ok;
}

bool IsPrivateRuntimeFolder(const QString& folder) {
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) return false;
  const QByteArray name = QFile::encodeName(WithoutSlash(folder));
  struct stat st;
  if (::lstat(name.constData(), &st) != 0) return false;
  // Group and others must have no bits at all: 0700 passes, 0710 does not.
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
         ::access(name.constData(), W_OK | X_OK) == 0;
}

}  // namespace vorlan

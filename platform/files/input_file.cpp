/*
 * Checks with stat, which follows symbolic links, whether a path names a regular file, and turns
 * every other outcome into a message for the user.
 */
#include "platform/files/input_file.h"

#include <sys/stat.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace vorlan {

namespace {

QString KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
  return QStringLiteral("a special file");
}

}  // namespace

QString InputFileProblem(const QString& path) {
  struct stat st;
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) {
    // An empty path is reported as not found without calling stat; ENOTDIR means some folder in
    // the path is a file.
    if (path.isEmpty() || errno == ENOENT || errno == ENOTDIR) {
      return QStringLiteral("File not found: ") + path;
    }
    return QStringLiteral("Cannot read %1: %2")
        .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
  }
  if (S_ISREG(st.st_mode)) return QString();
  return QStringLiteral("%1 is not a regular file (%2)").arg(path, KindOf(st.st_mode));
}

}  // namespace vorlan

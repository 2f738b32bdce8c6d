/*
 * Creates or checks a folder that only the current user can enter, and picks such a folder for the
 * instance socket. The runtime folder is used when it passes IsPrivateRuntimeFolder; otherwise a
 * per-uid folder in the temporary folder is used. MakePrivateFolder opens the folder it made or
 * found without following links, then checks the type and owner on the open descriptor and narrows
 * the mode there.
 */
#include "platform/instance/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace vorlan {

namespace {

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// A folder of the current user that nobody else may enter.
bool IsPrivateRuntimeFolder(const QString& folder) {
  // lstat does not follow links, so a symbolic link fails S_ISDIR. The mask 077 covers every group
  // and other permission bit.
  struct stat st {};
  const QByteArray name = QFile::encodeName(folder);
  return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

bool MakePrivateFolder(const QString& folder, QString* error) {
  const QByteArray name = QFile::encodeName(folder);
  // EEXIST is accepted: a folder that already exists goes through the same checks below as a new
  // one.
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
    SetError(error, QStringLiteral("Cannot create folder %1: %2")
                        .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    return false;
  }
  // Open without following a link, then check and fix what was opened.
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, QStringLiteral("Folder %1 is not a private folder").arg(folder));
    return false;
  }
  struct stat st {};
  // The checks run on the descriptor, so they apply to the folder that was actually opened.
  bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
  // 07777 also covers the setuid, setgid and sticky bits, so a mode such as 01700 is reset to 0700
  // as well.
  if (ok && (st.st_mode & 07777) != 0700) ok = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  if (!ok) SetError(error, QStringLiteral("Folder %1 belongs to another user").arg(folder));
  return ok;
}

QString InstanceSocketFolder(QString* error) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateRuntimeFolder(runtime)) {
    const QString folder = QDir(runtime).filePath(QStringLiteral("Greyhollow"));
    // On failure the runtime choice is dropped without an error, and the temporary folder is tried
    // instead.
    if (MakePrivateFolder(folder, nullptr)) return folder;
  }
  const QString folder =
      QDir(QDir::tempPath()).filePath(QStringLiteral("Greyhollow-%1").arg(::getuid()));
  if (!MakePrivateFolder(folder, error)) return QString();
  return folder;
}

}  // namespace vorlan

/*
 * Replaces a file by writing a uniquely named temporary file beside it, flushing it, renaming it
 * over the target and then flushing the folder. PosixOps carries out these steps with POSIX calls,
 * and SafeFileWriter reaches them only through the FileOps interface. SafeFileWriter holds the
 * handle and the temporary path, and removes the temporary when a step fails or when it is
 * destroyed uncommitted. The calls run in the order Open, any number of Append calls, then Commit;
 * WriteFileSafely runs that order once.
 */
#include "kb/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace vorlan {

namespace {

QString SystemError(const QString& what, const QString& path) {
  // Must run right after the failing call, while errno still holds its code.
  return what + " " + path + ": " + QString::fromLocal8Bit(std::strerror(errno));
}

class PosixOps final : public FileOps {
 public:
  bool CreateTemp(const QString& target, Handle& handle, QString& tempPath,
                  QString& error) override {
    const QFileInfo info(target);
    const QByteArray targetName = QFile::encodeName(target);
    mode_t mode = 0666;  // reduced by the umask
    bool keepMode = false;
    struct stat st;
    if (::stat(targetName.constData(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) {
        error = QStringLiteral("%1 is not a regular file").arg(target);
        return false;
      }
      // A target that lacks owner write permission or is not writable by this process is refused
      // instead of being replaced.
      if ((st.st_mode & S_IWUSR) == 0 || ::access(targetName.constData(), W_OK) != 0) {
        error = QStringLiteral("%1 is read-only").arg(target);
        return false;
      }
      // An existing target's permission bits are kept; fchmod reapplies them after the open
      // because the umask may have cleared some.
      mode = st.st_mode & 07777;
      keepMode = true;
    }
    // O_EXCL makes creation fail on a name that exists, so a collision of random numbers retries
    // with a new one, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
      // At most 200 bytes of the target's name, so that the temporary name stays within the
      // file system's limit.
      const QString candidate =
          info.absolutePath() + "/." + info.fileName().left(200) + "." +
          QString::number(QRandomGenerator::global()->generate(), 16).toUpper() + ".tmp";
      const int fd = ::open(QFile::encodeName(candidate).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        error = SystemError(QStringLiteral("cannot create"), candidate);
        return false;
      }
      if (keepMode) (void)::fchmod(fd, mode);
      handle = fd;
      tempPath = candidate;
      return true;
    }
    error = QStringLiteral("cannot find a free temporary name in %1").arg(info.absolutePath());
    return false;
  }

  bool Write(Handle handle, const uint8_t* data, size_t size, QString& error) override {
    // write may accept fewer bytes than asked, so the loop resumes where it stopped; a call
    // interrupted with EINTR is retried.
    while (size > 0) {
      const ssize_t written = ::write(handle, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        error = SystemError(QStringLiteral("cannot write"), QStringLiteral("temporary file"));
        return false;
      }
      data += written;
      size -= static_cast<size_t>(written);
    }
    return true;
  }

  bool Sync(Handle handle, QString& error) override {
    if (::fsync(handle) == 0) return true;
    error = SystemError(QStringLiteral("cannot flush"), QStringLiteral("temporary file"));
    return false;
  }

  bool Close(Handle handle, QString& error) override {
    if (::close(handle) == 0) return true;
    error = SystemError(QStringLiteral("cannot close"), QStringLiteral("temporary file"));
    return false;
  }

  bool Rename(const QString& from, const QString& to, QString& error) override {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
      return true;
    }
    error = SystemError(QStringLiteral("cannot replace"), to);
    return false;
  }

  bool SyncFolderOf(const QString& path, QString& error) override {
    const QString folder = QFileInfo(path).absolutePath();
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      error = SystemError(QStringLiteral("cannot open folder"), folder);
      return false;
    }
    // Some file systems cannot flush a folder; they report EINVAL and need no flush.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok) error = SystemError(QStringLiteral("cannot flush folder"), folder);
    ::close(fd);
    return ok;
  }

  void Remove(const QString& path) override { ::unlink(QFile::encodeName(path).constData()); }
};

}  // namespace

FileOps& PosixFileOps() {
  static PosixOps ops;
  return ops;
}

namespace {

// A symbolic link is followed, so that the file it names is replaced and the link stays.
QString ResolvedTarget(const QString& target) {
  const QFileInfo info(target);
  if (!info.isSymLink()) return target;
  // canonicalFilePath is empty for a dangling link, and the link path itself is then used.
  const QString resolved = info.canonicalFilePath();
  return resolved.isEmpty() ? target : resolved;
}

}  // namespace

SafeFileWriter::SafeFileWriter(const QString& target, FileOps& ops)
    : target_(ResolvedTarget(target)), ops_(ops) {}

SafeFileWriter::~SafeFileWriter() {
  if (!committed_) Discard();
}

bool SafeFileWriter::Open() {
  // Opening again first drops an earlier unfinished temporary.
  Discard();
  committed_ = false;
  return ops_.CreateTemp(target_, handle_, tempPath_, error_);
}

bool SafeFileWriter::Append(std::span<const uint8_t> bytes) {
  if (handle_ < 0) {
    // An earlier failure keeps its own message instead of getting this one.
    if (error_.isEmpty()) error_ = QStringLiteral("%1 is not open for writing").arg(target_);
    return false;
  }
  // An empty span makes no write call; the temporary stays empty and Commit still replaces the
  // target.
  if (bytes.empty()) return true;
  if (ops_.Write(handle_, bytes.data(), bytes.size(), error_)) return true;
  // Discard sets the handle to -1, so later Append and Commit calls fail while this error is kept.
  Discard();
  return false;
}

bool SafeFileWriter::Commit() {
  if (handle_ < 0) {
    if (error_.isEmpty()) error_ = QStringLiteral("%1 is not open for writing").arg(target_);
    return false;
  }
  if (!ops_.Sync(handle_, error_)) {
    Discard();
    return false;
  }
  // The handle is cleared before Close so that Discard cannot close the descriptor a second time
  // when Close fails.
  const FileOps::Handle handle = handle_;
  handle_ = -1;
  if (!ops_.Close(handle, error_)) {
    Discard();
    return false;
  }
  if (!ops_.Rename(tempPath_, target_, error_)) {
    Discard();
    return false;
  }
  // Clearing the path keeps Discard from unlinking what is now the target.
  tempPath_.clear();
  committed_ = true;
  // The target is already replaced, so a failed folder flush returns false while committed_ stays
  // true and the destructor leaves the file alone.
  return ops_.SyncFolderOf(target_, error_);
}

void SafeFileWriter::Discard() {
  if (handle_ >= 0) {
    QString ignored;
    ops_.Close(handle_, ignored);
    handle_ = -1;
  }
  if (!tempPath_.isEmpty()) {
    ops_.Remove(tempPath_);
    tempPath_.clear();
  }
}

bool WriteFileSafely(const QString& target, std::span<const uint8_t> bytes, QString* error,
                     FileOps& ops) {
  SafeFileWriter writer(target, ops);
  const bool ok = writer.Open() && writer.Append(bytes) && writer.Commit();
  // A null error pointer just skips the message.
  if (!ok && error) *error = writer.error();
  return ok;
}

}  // namespace vorlan

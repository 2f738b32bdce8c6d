/*
 * Replaces files whole: the new content goes to a locked temporary beside the target, is flushed
 * when durable, and is renamed over the target, so readers see the old file or the new one.
 * SafeFileWriter runs Open, then the writes, then Commit (Finish closes, Place renames), and a
 * failed step discards the temporary. Every system call goes through a FileOps, with PosixOps
 * doing the real work. The flock on each temporary lets RemoveAbandonedTemporaries delete only
 * those whose writer is gone, and ReplaceFilePair places two files with a way back for the second.
 */
#include "platform/files/safe_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files/file_identity.h"

namespace vorlan {

namespace {

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString SystemError(const QString& what, const QString& path) {
  return what + " " + path + ": " + ErrnoText();
}

// The temporary files of a target are named "." + its name + "." + hexadecimal digits + ".tmp"
// (at most 200 characters of the name, so that the whole stays within a file system's limit).
QString TemporaryPrefix(const QString& target) {
  // For a target "/data/a.dbf" the prefix is ".a.dbf.", and a temporary looks like
  // ".a.dbf.9C04E1.tmp".
  return QStringLiteral(".") + QFileInfo(target).fileName().left(200) + QStringLiteral(".");
}

bool IsTemporaryOf(const QString& entry, const QString& prefix) {
  if (!entry.startsWith(prefix) || !entry.endsWith(QLatin1String(".tmp"))) return false;
  // The characters between the prefix and ".tmp" must be non-empty uppercase hexadecimal, the form
  // CreateTemp gives them, so ".a.dbf.1f.tmp" is not taken.
  const QStringView digits =
      QStringView(entry).mid(prefix.size(), entry.size() - prefix.size() - 4);
  if (digits.isEmpty()) return false;
  for (QChar c : digits) {
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
          (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
      return false;
    }
  }
  return true;
}

// The errors of copy_file_range and sendfile that only mean "not between these two files".
bool CopyRefused(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
         error == EBADF;
}

class PosixOps final : public FileOps {
 public:
  bool CreateTemp(const QString& target, bool ownerOnly, Handle& handle, QString& tempPath,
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
      // A target without the owner's write bit, or one that access() says this user may not write,
      // is refused, since rename would replace it in a writable folder regardless.
      if ((st.st_mode & S_IWUSR) == 0 || ::access(targetName.constData(), W_OK) != 0) {
        error = QStringLiteral("%1 is read-only").arg(target);
        return false;
      }
      // The mode is applied later with fchmod because open's mode is reduced by the umask: a 0664
      // target under umask 022 would otherwise come back as 0644.
      mode = st.st_mode & 07777;
      keepMode = true;
    }
    if (ownerOnly) {
      mode = 0600;
      keepMode = true;
    }
    RemoveAbandonedTemporaries(target);
    const QString prefix = info.absolutePath() + QStringLiteral("/") + TemporaryPrefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
      // A random 32-bit number in unpadded uppercase hexadecimal, e.g. 255 gives "FF"; O_EXCL
      // below proves the name was free, and EEXIST draws another.
      const QString candidate =
          prefix + QString::number(QRandomGenerator::global()->generate(), 16).toUpper() + ".tmp";
      const QByteArray name = QFile::encodeName(candidate);
      const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        error = SystemError(QStringLiteral("cannot create"), candidate);
        return false;
      }
      // The lock tells other writers that this temporary is in use. Another writer's clean-up
      // may have taken the fresh file for abandoned before the lock was set: then try again.
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillNamed(fd, name)) {
        ::close(fd);
        continue;
      }
      if (keepMode && ::fchmod(fd, mode) != 0) {
        error = SystemError(QStringLiteral("cannot set the permissions of"), candidate);
        ::close(fd);
        ::unlink(name.constData());
        // The half-made temporary is removed so that nothing is left for a clean-up to find.
        return false;
      }
      handle = fd;
      tempPath = candidate;
      return true;
    }
    error = QStringLiteral("cannot find a free temporary name in %1").arg(info.absolutePath());
    return false;
  }

  bool Write(Handle handle, const uint8_t* data, size_t size, QString& error) override {
    while (size > 0) {
      const ssize_t written = ::write(handle, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        error = ErrnoText();
        return false;
      }
      data += written;
      size -= static_cast<size_t>(written);
    }
    return true;
  }

  bool CopyFrom(Handle handle, int source, int64_t offset, int64_t size, QString& error) override {
    // The source is read at an explicit offset that the calls advance, while the temporary is
    // written at its own position, so successive appends follow one another.
    off_t at = offset;
    int64_t left = size;
    // Inside one file system the kernel copies (or shares) the blocks; across file systems
    // sendfile still copies without a pass through this process; a buffer is the last resort.
    bool kernel = true;
    bool send = true;
    while (left > 0) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(left, int64_t{1} << 30));
      ssize_t n = -1;
      if (kernel) {
        n = ::copy_file_range(source, &at, handle, nullptr, want, 0);
        // A refused method copied nothing, so continue retries the same range with the next
        // method; EINTR falls through and is retried below with the same one.
        if (n < 0 && errno != EINTR && CopyRefused(errno)) {
          kernel = false;
          continue;
        }
      } else if (send) {
        n = ::sendfile(handle, source, &at, want);
        if (n < 0 && errno != EINTR && CopyRefused(errno)) {
          send = false;
          continue;
        }
      } else {
        char buffer[1 << 16];
        // pread leaves the source's file position alone, like the other two methods, so `at` is
        // advanced by hand.
        n = ::pread(source, buffer, std::min(want, sizeof buffer), at);
        if (n > 0) {
          if (!Write(handle, reinterpret_cast<const uint8_t*>(buffer), size_t(n), error)) {
            return false;
          }
          at += n;
        }
      }
      if (n < 0) {
        if (errno == EINTR) continue;
        error = ErrnoText();
        return false;
      }
      if (n == 0) {
        // E.g. size 100 with only 60 bytes after offset: once 60 are copied, the next call returns
        // 0 and the message reports 40.
        error = QStringLiteral("the source ended %1 bytes early").arg(left);
        return false;
      }
      left -= n;
    }
    return true;
  }

  bool Reserve(Handle handle, int64_t size, QString& error) override {
    // posix_fallocate writes the blocks itself where the file system cannot reserve them.
    int result = EINTR;
    while (result == EINTR) result = ::posix_fallocate(handle, 0, static_cast<off_t>(size));
    if (result == 0) return true;
    error = QString::fromLocal8Bit(std::strerror(result));
    return false;
  }

  bool WriteAt(Handle handle, int64_t offset, const uint8_t* data, size_t size,
               QString& error) override {
    while (size > 0) {
      // pwrite does not move the file position, so WriteAt can fill in earlier bytes, such as a
      // header, between Append calls.
      const ssize_t written = ::pwrite(handle, data, size, static_cast<off_t>(offset));
      if (written < 0) {
        if (errno == EINTR) continue;
        error = ErrnoText();
        return false;
      }
      data += written;
      offset += written;
      size -= static_cast<size_t>(written);
    }
    return true;
  }

  bool Sync(Handle handle, QString& error) override {
    if (::fsync(handle) == 0) return true;
    error = ErrnoText();
    return false;
  }

  bool Close(Handle handle, QString& error) override {
    if (::close(handle) == 0) return true;
    error = ErrnoText();
    return false;
  }

  bool Rename(const QString& from, const QString& to, QString& error) override {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
      return true;
    }
    error = SystemError(QStringLiteral("cannot replace"), to);
    return false;
  }

  bool Link(const QString& existing, const QString& newName, QString& error) override {
    if (::link(QFile::encodeName(existing).constData(), QFile::encodeName(newName).constData()) ==
        0) {
      return true;
    }
    error = SystemError(QStringLiteral("cannot link"), newName);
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

  // Errors are ignored; callers use it for clean-up and for names that may not exist.
  void Remove(const QString& path) override { ::unlink(QFile::encodeName(path).constData()); }
};

}  // namespace

int RemoveAbandonedTemporaries(const QString& target) {
  const QFileInfo info(target);
  const QString prefix = TemporaryPrefix(target);
  const QStringList entries =
      QDir(info.absolutePath())
          .entryList({prefix + QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
  int removed = 0;
  for (const QString& entry : entries) {
    if (!IsTemporaryOf(entry, prefix)) continue;
    const QByteArray path = QFile::encodeName(info.absolutePath() + QStringLiteral("/") + entry);
    // O_NOFOLLOW and O_NONBLOCK keep a link from being followed and a FIFO under such a name from
    // blocking the open.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // Only the user's own regular files whose writer no longer holds them.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path) &&
        ::unlink(path.constData()) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  return removed;
}

bool FileOps::SetPermissions(Handle handle, uint32_t mode, QString& error) {
  if (::fchmod(handle, static_cast<mode_t>(mode)) == 0) return true;
  error = QString::fromLocal8Bit(std::strerror(errno));
  return false;
}

FileOps& PosixFileOps() {
  static PosixOps ops;
  return ops;
}

namespace {

// A symbolic link is followed, so that the file it names is replaced and the link stays.
QString ResolvedTarget(const QString& target) {
  const QFileInfo info(target);
  if (!info.isSymLink()) return target;
  // canonicalFilePath resolves the whole chain of links and is empty when the link points nowhere;
  // the link itself is then replaced by the new file.
  const QString resolved = info.canonicalFilePath();
  return resolved.isEmpty() ? target : resolved;
}

}  // namespace

SafeFileWriter::SafeFileWriter(const QString& target, FileOps& ops, WriteOptions options)
    : target_(ResolvedTarget(target)), ops_(ops), options_(options) {}

SafeFileWriter::~SafeFileWriter() {
  if (!committed_) Discard();
}

bool SafeFileWriter::Open() {
  // Discard drops the temporary of an earlier Open, so a writer can be opened again; committed_ is
  // reset so that the destructor removes an unplaced temporary.
  Discard();
  committed_ = false;
  const bool exactMode = options_.permissions >= 0;
  // An exact mode makes CreateTemp create the file as 0600, and the mode is then set through the
  // handle: permissions 0644 give a 0600 temporary turned to 0644 before any byte is written.
  if (!ops_.CreateTemp(target_, options_.ownerOnly || exactMode, handle_, tempPath_, error_)) {
    return false;
  }
  if (!exactMode) return true;
  QString reason;
  if (ops_.SetPermissions(handle_, static_cast<uint32_t>(options_.permissions) & 07777, reason)) {
    return true;
  }
  error_ = QStringLiteral("cannot set the permissions of %1: %2").arg(target_, reason);
  Discard();
  return false;
}

bool SafeFileWriter::Append(std::span<const uint8_t> bytes) {
  if (handle_ < 0) {
    // An earlier message is kept: after a failed step has discarded the temporary, later calls
    // land here and must not hide the real reason.
    if (error_.isEmpty()) error_ = QStringLiteral("%1 is not open for writing").arg(target_);
    return false;
  }
  if (bytes.empty()) return true;
  QString reason;
  if (ops_.Write(handle_, bytes.data(), bytes.size(), reason)) return true;
  error_ = QStringLiteral("cannot write %1: %2").arg(target_, reason);
  Discard();
  return false;
}

bool SafeFileWriter::AppendFrom(int source, int64_t offset, int64_t size) {
  if (handle_ < 0) {
    if (error_.isEmpty()) error_ = QStringLiteral("%1 is not open for writing").arg(target_);
    return false;
  }
  if (size <= 0) return true;
  QString reason;
  if (ops_.CopyFrom(handle_, source, offset, size, reason)) return true;
  error_ = QStringLiteral("cannot write %1: %2").arg(target_, reason);
  Discard();
  return false;
}

bool SafeFileWriter::Reserve(uint64_t size) {
  if (handle_ < 0) {
    if (error_.isEmpty()) error_ = QStringLiteral("%1 is not open for writing").arg(target_);
    return false;
  }
  if (size == 0) return true;
  QString reason;
  if (ops_.Reserve(handle_, static_cast<int64_t>(size), reason)) return true;
  error_ = QStringLiteral("cannot write %1: %2").arg(target_, reason);
  Discard();
  return false;
}

// Unlike the other writes, it changes neither error_ nor the temporary on failure; the reason goes
// to the caller, who decides whether to discard.
bool SafeFileWriter::WriteAt(uint64_t offset, std::span<const uint8_t> bytes,
                             QString& reason) const {
  if (handle_ < 0) {
    reason = QStringLiteral("%1 is not open for writing").arg(target_);
    return false;
  }
  if (bytes.empty() ||
      ops_.WriteAt(handle_, static_cast<int64_t>(offset), bytes.data(), bytes.size(), reason)) {
    return true;
  }
  reason = QStringLiteral("cannot write %1: %2").arg(target_, reason);
  return false;
}

bool SafeFileWriter::Commit() {
  if (!Finish() || !Place()) return false;
  // The folder flush makes the rename itself survive a crash. If it fails, false is returned
  // although the new file is already in place and committed_ is set.
  return !options_.durable || ops_.SyncFolderOf(target_, error_);
}

bool SafeFileWriter::Finish() {
  if (handle_ < 0) {
    if (error_.isEmpty()) error_ = QStringLiteral("%1 is not open for writing").arg(target_);
    return false;
  }
  QString reason;
  if (options_.durable && !ops_.Sync(handle_, reason)) {
    error_ = QStringLiteral("cannot write %1 to the disk: %2").arg(target_, reason);
    Discard();
    return false;
  }
  // handle_ is cleared before Close, so a failed close is not closed again by Discard, which then
  // only removes the temporary.
  const FileOps::Handle handle = handle_;
  handle_ = -1;
  if (!ops_.Close(handle, reason)) {
    error_ = QStringLiteral("cannot write %1: %2").arg(target_, reason);
    Discard();
    return false;
  }
  return true;
}

bool SafeFileWriter::Place() {
  // Place needs a finished writer: a temporary path but no open handle. An empty path means the
  // writer was never opened, or was already placed or discarded.
  if (tempPath_.isEmpty() || handle_ >= 0) {
    if (error_.isEmpty()) error_ = QStringLiteral("%1 is not ready to be placed").arg(target_);
    return false;
  }
  if (!ops_.Rename(tempPath_, target_, error_)) {
    Discard();
    return false;
  }
  // Clearing the path keeps Discard, and so the destructor, from removing the file now at the
  // target.
  tempPath_.clear();
  committed_ = true;
  return true;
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
                     FileOps& ops, WriteOptions options) {
  SafeFileWriter writer(target, ops, options);
  // The chain stops at the first failing step, and the writer's destructor then removes the
  // temporary.
  const bool ok = writer.Open() && writer.Append(bytes) && writer.Commit();
  if (!ok && error) *error = writer.error();
  return ok;
}

bool WriteFileSafely(const QString& target, const QByteArray& bytes, QString* error, FileOps& ops,
                     WriteOptions options) {
  return WriteFileSafely(
      target,
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                               static_cast<size_t>(bytes.size())),
      error, ops, options);
}

namespace {

std::span<const uint8_t> BytesOf(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

}  // namespace

PairReplacement ReplaceFilePair(const NewFileContent& first, const NewFileContent& second,
                                FileOps& ops, WriteOptions options) {
  PairReplacement result;
  SafeFileWriter firstWriter(first.target, ops, options);
  SafeFileWriter secondWriter(second.target, ops, options);
  // The second file is handled first. Both are written and closed before either is renamed, so a
  // failure while writing leaves both targets as they were.
  const std::pair<SafeFileWriter*, const NewFileContent*> files[] = {{&secondWriter, &second},
                                                                     {&firstWriter, &first}};
  for (const auto& [writer, content] : files) {
    if (!writer->Open() || !writer->Append(BytesOf(content->bytes)) || !writer->Finish()) {
      result.error = writer->error();
      return result;
    }
  }
  // The old second file keeps a second name until the first file is in place.
  const QString kept = secondWriter.target() + QStringLiteral(".old~");
  // A name kept by an earlier run is cleared first, since link fails on an existing name.
  ops.Remove(kept);
  const bool hadSecond = QFileInfo::exists(secondWriter.target());
  // The hard link gives the old second file another name without copying it. If the link fails,
  // nothing is placed yet, and the writers remove both temporaries.
  if (hadSecond && !ops.Link(secondWriter.target(), kept, result.error)) return result;
  if (!secondWriter.Place()) {
    result.error = secondWriter.error();
    ops.Remove(kept);
    return result;
  }
  if (!firstWriter.Place()) {
    result.error = firstWriter.error();
    QString restoreError;
    // The second replacement is undone: with no old second file the new one is removed, otherwise
    // the kept old file is renamed back over it. The first writer's failed Place has already
    // discarded its temporary.
    if (!hadSecond) {
      ops.Remove(secondWriter.target());
    } else if (!ops.Rename(kept, secondWriter.target(), restoreError)) {
      result.error += QStringLiteral("; the old %1 is left as %2: %3")
                          .arg(secondWriter.target(), kept, restoreError);
    }
    return result;
  }
  result.replaced = true;
  ops.Remove(kept);
  // A failed folder flush leaves its reason in error while replaced stays true.
  if (options.durable) ops.SyncFolderOf(firstWriter.target(), result.error);
  return result;
}

}  // namespace vorlan

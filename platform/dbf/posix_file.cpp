/*
 * Wraps one POSIX descriptor for a table or memo file. Open asks for read-write access and falls
 * back to read-only only on a permission or read-only-file-system error, rejects anything that is
 * not a regular file, and records the device and inode it opened. Reads and writes go through
 * pread/pwrite at explicit offsets, resume after short transfers and retry on EINTR, so no shared
 * file position is involved. Every completed write and cut is reported by device and inode to the
 * watches in written_ranges.h. StillAtPath compares that identity with whatever the path names
 * now.
 */
#include "platform/dbf/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <utility>

#include "platform/dbf/dbf_error.h"
#include "platform/files/written_ranges.h"

namespace vorlan::dbf {

PosixFile::~PosixFile() { Close(); }

// The new object starts with fd_ -1, so the Close inside the move assignment closes nothing.
PosixFile::PosixFile(PosixFile&& other) noexcept { *this = std::move(other); }

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept {
  if (this != &other) {
    Close();
    // The source is left holding -1, so its destructor cannot close the descriptor this object now
    // owns.
    fd_ = std::exchange(other.fd_, -1);
    writable_ = other.writable_;
    path_ = std::move(other.path_);
    name_ = std::move(other.name_);
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

PosixFile PosixFile::Open(const QString& path) {
  PosixFile file;
  file.path_ = path;
  file.name_ = QFileInfo(path).fileName();
  const QByteArray native = QFile::encodeName(path);
  file.fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC);
  file.writable_ = file.fd_ >= 0;
  // Any other errno, such as a missing file, skips the read-only attempt and fails with that
  // error.
  if (file.fd_ < 0 && (errno == EACCES || errno == EROFS)) {
    file.fd_ = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
  }
  if (file.fd_ < 0)
    Fail(file.name_, QStringLiteral("cannot open (%1)").arg(SystemErrorText(errno)));
  struct stat info {};
  // Fail throws out of this function, and the local `file` then closes the descriptor in its
  // destructor.
  if (::fstat(file.fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    Fail(file.name_, QStringLiteral("not a regular file"));
  }
  file.device_ = info.st_dev;
  file.inode_ = info.st_ino;
  return file;
}

int64_t PosixFile::Size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    Fail(name_, QStringLiteral("cannot read the file size (%1)").arg(SystemErrorText(errno)));
  }
  return info.st_size;
}

size_t PosixFile::ReadAt(int64_t offset, char* data, size_t size) const {
  ++readCalls_;
  size_t done = 0;
  // A short pread is resumed at the next byte, and n == 0 ends the loop at end of file. For
  // example, 100 bytes asked for when the file holds 60 more returns 60.
  while (done < size) {
    const ssize_t n = ::pread(fd_, data + done, size - done, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(name_,
           QStringLiteral("read failed (offset %1: %2)").arg(offset).arg(SystemErrorText(errno)));
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

void PosixFile::WriteAt(int64_t offset, const char* data, size_t size) {
  if (!writable_) Fail(name_, QStringLiteral("the file is read-only"));
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, data + done, size - done, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(name_,
           QStringLiteral("write failed (offset %1: %2)").arg(offset).arg(SystemErrorText(errno)));
    }
    done += static_cast<size_t>(n);
  }
  // The watches are told only after every byte was written, and they get the whole requested
  // range.
  NoteFileWrite(device_, inode_, offset, static_cast<int64_t>(size));
}

void PosixFile::Sync() {
  if (::fsync(fd_) != 0) {
    Fail(name_, QStringLiteral("flush to disk failed (%1)").arg(SystemErrorText(errno)));
  }
}

void PosixFile::Truncate(int64_t size) {
  if (!writable_) Fail(name_, QStringLiteral("the file is read-only"));
  if (::ftruncate(fd_, size) != 0) {
    Fail(name_, QStringLiteral("cannot cut the file to %1 bytes (%2)")
                    .arg(size)
                    .arg(SystemErrorText(errno)));
  }
  // Reported only after ftruncate succeeded, so a failed cut leaves the watches unchanged.
  NoteFileResize(device_, inode_, size);
}

bool PosixFile::StillAtPath() const {
  struct stat opened {};
  struct stat named {};
  // A failure of either stat, such as a path that was removed, counts as "no longer at the path",
  // so OpenFiles opens the file again.
  if (::fstat(fd_, &opened) != 0) return false;
  if (::stat(QFile::encodeName(path_).constData(), &named) != 0) return false;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Can be called any number of times; after the first call the descriptor is -1 and nothing else is
// closed.
void PosixFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace vorlan::dbf

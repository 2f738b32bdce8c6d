/*
 * Copies a file's current bytes into a new file of mode 0600: a FICLONE extent share first, then
 * copy_file_range, then a plain read/write loop. Both descriptors sit in FileDescriptor holders,
 * so every early return closes them. The target is closed by hand so that an error reported by
 * close is not lost.
 */
#include "platform/files/file_clone.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/files/file_descriptor.h"

namespace vorlan {

namespace {

bool Fail(QString* error, const QString& what, const QString& path) {
  if (error)
    *error =
        QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
  return false;
}

// Copies the rest of `in` to `out` inside the kernel, or through a buffer where that is refused.
bool CopyBytes(int in, int out) {
  for (;;) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t{1} << 30, 0);
    if (n == 0) return true;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    // These errors mean only that the kernel will not copy between these two files. Null offsets
    // make each call advance both file positions, so the buffer loop goes on from where the kernel
    // stopped.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    break;
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer + done, size_t(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += put;
    }
  }
}

}  // namespace

bool CloneFile(const QString& source, const QString& target, QString* error) {
  FileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return Fail(error, QStringLiteral("cannot read"), source);
  FileDescriptor out(::open(QFile::encodeName(target).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.get() < 0) return Fail(error, QStringLiteral("cannot create"), target);
  if (::ioctl(out.get(), FICLONE, in.get()) != 0 && !CopyBytes(in.get(), out.get())) {
    return Fail(error, QStringLiteral("cannot copy to"), target);
  }
  // Released first so that the holder does not close it a second time.
  if (::close(out.release()) != 0) return Fail(error, QStringLiteral("cannot write"), target);
  return true;
}

}  // namespace vorlan

#pragma once

// An open POSIX file descriptor, closed when its holder goes out of scope.

#include <unistd.h>

namespace vorlan {

class FileDescriptor {
 public:
  /// Takes `fd` (negative: holds nothing).
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  /// Gives the descriptor up without closing it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace vorlan

/*
 * Wraps fcntl record locks: a shared or exclusive take that does not wait, an exclusive take that
 * waits, and an unlock. Each works on one range counted from the start of the file, and each call
 * is retried when a signal interrupts it.
 */
#include "platform/dbf/byte_range_lock.h"

#include <fcntl.h>

#include <cerrno>

namespace vorlan::dbf {
namespace {

#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kSetLockWait = F_OFD_SETLKW;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kSetLockWait = F_SETLKW;
#endif

bool Apply(int fd, int command, short type, int64_t start, int64_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  lock.l_pid = 0;  // must be zero for open-file-description locks
  int result;
  do {
    result = ::fcntl(fd, command, &lock);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

bool TryLockRange(int fd, LockKind kind, int64_t start, int64_t length) {
  return Apply(fd, kSetLock, kind == LockKind::kShared ? F_RDLCK : F_WRLCK, start, length);
}

bool WaitLockRange(int fd, int64_t start, int64_t length) {
  return Apply(fd, kSetLockWait, F_WRLCK, start, length);
}

void UnlockRange(int fd, int64_t start, int64_t length) {
  // A failed unlock is not reported to the caller.
  Apply(fd, kSetLock, F_UNLCK, start, length);
}

}  // namespace vorlan::dbf

#pragma once

// POSIX byte-range locks on an open file. On Linux these are open-file-description locks, so
// they also exclude a second descriptor of the same file in this process and are not dropped
// when another descriptor of the file is closed; elsewhere they are classic fcntl locks, which
// exclude other processes only. Both kinds conflict with each other.

#include <cstdint>

namespace vorlan::dbf {

enum class LockKind { kShared, kExclusive };

/// Takes the lock without waiting; false when another holder conflicts.
bool TryLockRange(int fd, LockKind kind, int64_t start, int64_t length);
/// Takes an exclusive lock, waiting for conflicting holders (used for short critical sections).
bool WaitLockRange(int fd, int64_t start, int64_t length);
void UnlockRange(int fd, int64_t start, int64_t length);

}  // namespace vorlan::dbf

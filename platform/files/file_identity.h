#pragma once

// Whether an open file is still the one its name refers to: the check that follows taking a
// lock on a file another process may remove or replace meanwhile.

#include <sys/stat.h>

#include <QByteArray>

namespace vorlan {

/// True when `fd` is still the file named `path` (not removed or replaced since it was opened).
/// A symbolic link at `path` is not followed.
inline bool StillNamed(int fd, const QByteArray& path) {
  struct stat opened;
  struct stat named;
  return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace vorlan

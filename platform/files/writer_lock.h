#pragma once

// One writer per file. A process that will replace a file (a database it has open) holds an
// advisory lock on a hidden lock file beside it, "." + the file's name + ".lock", from the
// moment it opens the file until it is done with it; the kernel drops the lock when the process
// ends, however it ends. Readers take no lock: the file is only ever replaced whole.

#include <QString>
#include <memory>

namespace vorlan {

class WriterLock {
 public:
  enum class Outcome {
    kLocked,  // the lock is ours
    kInUse,   // another process holds it (after waiting)
    kFailed,  // the lock file could not be made (see the error)
  };

  /// Takes the writer lock of `file`, waiting up to `waitMilliseconds` for another holder to
  /// let it go. In a folder where nobody may create files (read-only media) there is nobody to
  /// exclude either, and the lock is given without a lock file.
  static Outcome Acquire(const QString& file, int waitMilliseconds,
                         std::unique_ptr<WriterLock>& lock, QString* error = nullptr);

  /// True when some process holds the writer lock of `file` now.
  static bool IsLocked(const QString& file);

  /// The lock file's name for `file`.
  static QString LockFileOf(const QString& file);

  /// Removes the lock file and releases the lock.
  ~WriterLock();
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  WriterLock(QString lockPath, int fd) : lockPath_(std::move(lockPath)), fd_(fd) {}

  QString lockPath_;
  int fd_;
};

}  // namespace vorlan

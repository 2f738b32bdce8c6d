/*
 * Implements RegistryHive on a .reg file, with one shared state per absolute path for the whole
 * process. A Session holds a process-wide recursive mutex for its whole life, takes the file lock
 * when it is the outermost one for that path, and rereads the file only when its stamp differs
 * from the last reading. All reads and changes go to the shared RegKeyNode tree through TreeHive;
 * RegFileHive marks itself dirty on each change and Flush writes the whole tree, while destroying
 * an object with unflushed changes makes the next session read the file again.
 */
#include "platform/registry/reg_file_hive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/files/safe_file.h"
#include "platform/registry/reg_file.h"
#include "platform/registry/registry_error.h"
#include "platform/registry/tree_hive.h"

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#else
#include <QLockFile>
#endif

namespace vorlan {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void Warn(const QString& text) { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); }

// What identifies one version of the file: every write renames a new file over it, so the
// inode changes even when size and time happen to stay the same.
struct FileStamp {
  bool exists = false;
  qint64 size = 0;
  qint64 inode = 0;
  qint64 modifiedNs = 0;
  qint64 changedNs = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp StampOf(const QString& path) {
  FileStamp stamp;
#if defined(Q_OS_UNIX)
  struct stat st {};
  // A file that cannot be stat'ed counts as missing, with every other field zero.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.size = st.st_size;
  stamp.inode = static_cast<qint64>(st.st_ino);
  stamp.modifiedNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  stamp.changedNs = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
#else
  // Elsewhere only existence, size and the modification time (milliseconds scaled to nanoseconds)
  // are compared; inode and change time stay zero.
  const QFileInfo info(path);
  if (!info.exists()) return stamp;
  stamp.exists = true;
  stamp.size = info.size();
  stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000LL;
#endif
  return stamp;
}

// The lock file beside the hive file, held across a whole read-modify-write.
class FileLock {
 public:
  explicit FileLock(const QString& lockPath) {
#if defined(Q_OS_UNIX)
    // If the lock file cannot be opened, only a warning is given and the session goes on without
    // the lock.
    fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      Warn(QStringLiteral("%1: cannot open the lock file: %2")
               .arg(lockPath, QString::fromLocal8Bit(std::strerror(errno))));
      return;
    }
    // Blocks until the exclusive lock is free; a wait broken by a signal is retried, while any
    // other error leaves the loop without the lock.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
#else
    lock_ = std::make_unique<QLockFile>(lockPath);
    // A lock held longer than 30 seconds counts as stale and may be taken over; lock() waits until
    // it holds the lock or fails.
    lock_->setStaleLockTime(30000);
    if (!lock_->lock()) Warn(QStringLiteral("%1: cannot take the lock").arg(lockPath));
#endif
  }
  ~FileLock() {
#if defined(Q_OS_UNIX)
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
#endif
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
#if defined(Q_OS_UNIX)
  int fd_ = -1;
#else
  std::unique_ptr<QLockFile> lock_;
#endif
};

// What this process knows of one hive file.
struct SharedFile {
  RegKeyNode root;
  bool loaded = false;
  FileStamp stamp;
  bool damaged = false;     // the last reading skipped lines
  bool unreadable = false;  // the file exists but could not be read: never write over it
  int depth = 0;            // open RegFileHive objects
  std::unique_ptr<FileLock> lock;
};

std::recursive_mutex& FilesMutex() {
  // Recursive, so a thread that holds it for an outer session can open an inner one on the same or
  // another file.
  static std::recursive_mutex mutex;
  return mutex;
}

std::map<QString, SharedFile>& Files() {
  // Entries are never erased, and std::map keeps references to its elements valid, so a Session
  // can hold a reference to its entry.
  static std::map<QString, SharedFile> files;
  return files;
}

void EnsureFolder(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  if (QFileInfo::exists(folder)) return;
  // A new folder is made owner-only: read, write and search.
  if (QDir().mkpath(folder)) QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner);
}

}  // namespace

class RegFileHive::Session {
 public:
  // guard_ is declared first, so the mutex is locked before Files() is touched and, being
  // destroyed last, stays locked until the depth count has been updated.
  explicit Session(const QString& path)
      : guard_(FilesMutex()),
        path_(QFileInfo(path).absoluteFilePath()),
        file_(Files()[path_]),
        tree_(&file_.root) {
    // Only the outermost session takes the file lock and refreshes; nested ones use the tree as it
    // stands, including their outer session's unwritten changes.
    if (file_.depth++ == 0) {
      EnsureFolder(path_);
      file_.lock = std::make_unique<FileLock>(path_ + QStringLiteral(".lock"));
      Refresh();
    }
  }

  ~Session() {
    // The lock file stays on disk; only the lock on it is released.
    if (--file_.depth == 0) file_.lock.reset();
  }

  TreeHive& tree() { return tree_; }

  // Forgets changes that were never written, so that the next use reads the file again.
  void Discard() { file_.loaded = false; }

  // Writes the whole tree; the reason of a failure goes to standard error.
  bool Write() {
    if (file_.unreadable) {
      Warn(QStringLiteral("%1: not written, the file could not be read").arg(path_));
      return false;
    }
    // The file whose lines were skipped is copied before being overwritten; an older .damaged copy
    // is removed first because QFile::copy does not overwrite.
    if (file_.damaged && QFileInfo::exists(path_)) {
      const QString keep = path_ + QStringLiteral(".damaged");
      QFile::remove(keep);
      if (QFile::copy(path_, keep)) {
        QFile::setPermissions(keep, kOwnerOnly);
        Warn(QStringLiteral("%1: the unreadable file was kept as %2").arg(path_, keep));
      }
    }
    WriteOptions options;
    options.ownerOnly = true;
    QString error;
    if (!WriteFileSafely(path_, FormatRegFile(file_.root), &error, PosixFileOps(), options)) {
      Warn(QStringLiteral("%1: not written: %2").arg(path_, error));
      // The tree now holds changes that are not in the file, so it is marked unloaded and read
      // again next time.
      file_.loaded = false;
      return false;
    }
    // Taking the new stamp makes this process's own write count as already read, so the next
    // session skips the reread.
    file_.stamp = StampOf(path_);
    file_.damaged = false;
    return true;
  }

 private:
  void Refresh() {
    const FileStamp stamp = StampOf(path_);
    // The tree is reused only when it was loaded and existence, size, inode and both times all
    // match; a rename by another process gives a new inode.
    if (file_.loaded && stamp == file_.stamp) return;
    file_.root = RegKeyNode();
    file_.damaged = false;
    file_.unreadable = false;
    // A missing file gives an empty tree that still counts as loaded, so a later Flush creates the
    // file.
    if (stamp.exists) {
      QFile in(path_);
      if (!in.open(QIODevice::ReadOnly)) {
        Warn(QStringLiteral("%1: cannot read: %2").arg(path_, in.errorString()));
        file_.unreadable = true;
      } else {
        RegFileContents contents = ParseRegFile(in.readAll());
        for (const QString& warning : contents.warnings)
          Warn(path_ + QStringLiteral(": ") + warning);
        file_.root = std::move(contents.root);
        file_.damaged = !contents.warnings.isEmpty();
      }
    }
    file_.stamp = stamp;
    file_.loaded = true;
  }

  std::unique_lock<std::recursive_mutex> guard_;
  QString path_;
  SharedFile& file_;
  TreeHive tree_;
};

RegFileHive::RegFileHive(const QString& path) : session_(std::make_unique<Session>(path)) {}

RegFileHive::~RegFileHive() {
  // The changes already went into the shared tree; without this, an unchanged file stamp would let
  // the next session reuse them as if they had been written.
  if (dirty_) session_->Discard();
}

void RegFileHive::Changed(const QString& failureMessage) {
  // Only the first change's message is kept, for Flush to report.
  if (!dirty_) firstChange_ = failureMessage;
  dirty_ = true;
}

bool RegFileHive::KeyExists(const QString& path) const { return session_->tree().KeyExists(path); }

bool RegFileHive::CreateKey(const QString& path) {
  // An existing key is no change, so it does not make the hive dirty.
  if (session_->tree().KeyExists(path)) return true;
  if (!session_->tree().CreateKey(path)) return false;
  Changed(QStringLiteral("Failed to create key %1").arg(path));
  return true;
}

bool RegFileHive::DeleteKey(const QString& path) {
  if (!session_->tree().DeleteKey(path)) return false;
  Changed(QStringLiteral("Failed to delete key %1").arg(path));
  return true;
}

QStringList RegFileHive::SubKeyNames(const QString& path) const {
  return session_->tree().SubKeyNames(path);
}

QStringList RegFileHive::ValueNames(const QString& path) const {
  return session_->tree().ValueNames(path);
}

std::optional<RegValue> RegFileHive::GetValue(const QString& path, const QString& name) const {
  return session_->tree().GetValue(path, name);
}

bool RegFileHive::SetValue(const QString& path, const QString& name, const RegValue& value) {
  if (!session_->tree().SetValue(path, name, value)) return false;
  Changed(QStringLiteral("Failed to set data for '%1'").arg(name));
  return true;
}

bool RegFileHive::DeleteValue(const QString& path, const QString& name) {
  if (!session_->tree().DeleteValue(path, name)) return false;
  Changed(QStringLiteral("Failed to set data for '%1'").arg(name));
  return true;
}

void RegFileHive::Flush() {
  if (!dirty_) return;
  if (!session_->Write()) {
    // Cleared before the throw, so a later Flush does not report the same changes again.
    dirty_ = false;
    throw ERegistryException(firstChange_.toStdString());
  }
  dirty_ = false;
}

}  // namespace vorlan

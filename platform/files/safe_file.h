#pragma once

// Crash-safe replacement of a file: the new content goes to a temporary file in the target's
// folder, is flushed to disk, renamed over the target, and the folder is flushed. Until the
// rename the target keeps its previous bytes; after it the target holds the complete new ones.
//
// Every file operation goes through a FileOps, so that tests can make any one of them fail
// (see safe_file_fault_injection.h) and check that the previous file survived.
//
// A temporary file carries a lock of the process writing it for as long as that process lives.
// Temporaries of a target whose writer is gone (a killed save) are removed when the next writer
// of that target starts.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vorlan {

/// The file layer under SafeFileWriter. A failing call returns false and sets `error` to a
/// short reason.
class FileOps {
 public:
  using Handle = int;

  virtual ~FileOps() = default;

  /// Creates and opens for writing a new, empty file with a unique name in the folder of
  /// `target`, locked for this process, with the target's permissions when it exists (mode
  /// 0600 when `ownerOnly`). Refuses a read-only target. Removes the temporaries of `target`
  /// left by writers that are gone.
  virtual bool CreateTemp(const QString& target, bool ownerOnly, Handle& handle, QString& tempPath,
                          QString& error) = 0;
  /// Writes all `size` bytes.
  virtual bool Write(Handle handle, const uint8_t* data, size_t size, QString& error) = 0;
  /// Writes the `size` bytes of the open file `source` that start at `offset`, inside the
  /// kernel where it can (no pass through this process's memory).
  virtual bool CopyFrom(Handle handle, int source, int64_t offset, int64_t size,
                        QString& error) = 0;
  /// Gives the empty file `size` zero bytes whose room on the disk is reserved, so that
  /// filling them later cannot run out of space (that is reported here).
  virtual bool Reserve(Handle handle, int64_t size, QString& error) = 0;
  /// Writes all `size` bytes at `offset`, leaving the file position alone (several threads may
  /// write different ranges of one file at once).
  virtual bool WriteAt(Handle handle, int64_t offset, const uint8_t* data, size_t size,
                       QString& error) = 0;
  /// Flushes the file's data to the disk.
  virtual bool Sync(Handle handle, QString& error) = 0;
  virtual bool Close(Handle handle, QString& error) = 0;
  /// Replaces `to` by `from` in one step.
  virtual bool Rename(const QString& from, const QString& to, QString& error) = 0;
  /// Gives the existing file `existing` the second name `newName` (a hard link).
  virtual bool Link(const QString& existing, const QString& newName, QString& error) = 0;
  /// Flushes the folder entry of `path`'s folder (so that a rename survives a power loss).
  virtual bool SyncFolderOf(const QString& path, QString& error) = 0;
  /// Best-effort clean-up of a temporary file; never fails the caller.
  virtual void Remove(const QString& path) = 0;
  /// Gives the open file the permission bits `mode` (not reduced by the umask).
  virtual bool SetPermissions(Handle handle, uint32_t mode, QString& error);
};

/// The real file system (POSIX).
FileOps& PosixFileOps();

/// How a SafeFileWriter writes.
struct WriteOptions {
  /// Flush the file and its folder to the disk. Off for scratch files that need not survive a
  /// power loss (the working copies of an open database).
  bool durable = true;
  /// Readable and writable by the user alone (0600), whatever the target's mode was.
  bool ownerOnly = false;
  /// When 0 or more: exactly these permission bits (a copy takes those of its original, so it
  /// is never readable by more users than the original). The file is created owner-only and
  /// given them before its first byte is written. Wins over `ownerOnly`.
  int permissions = -1;
};

/// Writes one file crash-safely. Use: Open, Append any number of times, Commit. Destroying the
/// writer without a successful Commit removes the temporary file and leaves the target as it
/// was. `ops` must outlive the writer.
class SafeFileWriter {
 public:
  /// A `target` that is a symbolic link stands for the file it names.
  explicit SafeFileWriter(const QString& target, FileOps& ops = PosixFileOps(),
                          WriteOptions options = {});
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  bool Open();
  bool Append(std::span<const uint8_t> bytes);
  /// Appends `size` bytes of the open file `source` from `offset` on (FileOps::CopyFrom).
  bool AppendFrom(int source, int64_t offset, int64_t size);
  /// Right after Open, instead of Append: makes the file `size` zero bytes long, its room
  /// reserved, for WriteAt to fill in any order.
  bool Reserve(uint64_t size);
  /// Writes `bytes` at `offset` of a reserved file. Several threads may call it at once for
  /// different ranges: it changes nothing in the writer, and on failure gives the reason in
  /// `reason` and leaves discarding the file to the caller.
  bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes, QString& reason) const;
  /// Flushes, closes and renames the temporary file over the target, then flushes the folder.
  /// A failure of the last step is reported although the target already holds the new bytes.
  /// The same as Finish, Place and a flush of the folder.
  bool Commit();
  /// Flushes and closes the temporary file; the target is still untouched. For callers that
  /// replace several files together (ReplaceFilePair).
  bool Finish();
  /// After Finish: renames the temporary file over the target (no folder flush).
  bool Place();

  /// Why the last call failed ("cannot write /x/.a.vnb.1A2B3C4D.tmp: No space left on device").
  const QString& error() const { return error_; }
  const QString& target() const { return target_; }

 private:
  void Discard();

  QString target_;
  FileOps& ops_;
  WriteOptions options_;
  FileOps::Handle handle_ = -1;
  QString tempPath_;
  QString error_;
  bool committed_ = false;
};

/// Replaces `target` by `bytes` through a SafeFileWriter. On failure `error` (when given) says
/// why and the target is unchanged (or, when only the final folder flush failed, complete).
bool WriteFileSafely(const QString& target, std::span<const uint8_t> bytes,
                     QString* error = nullptr, FileOps& ops = PosixFileOps(),
                     WriteOptions options = {});
bool WriteFileSafely(const QString& target, const QByteArray& bytes, QString* error = nullptr,
                     FileOps& ops = PosixFileOps(), WriteOptions options = {});

/// One file of a pair and its new bytes.
struct NewFileContent {
  QString target;
  QByteArray bytes;
};

/// What ReplaceFilePair did. `replaced` false: both files keep their old bytes and `error` says
/// why. `replaced` true: both hold the new bytes; `error` is set when only the final flush of the
/// folder failed (the new pair is in place but may not survive a power loss).
struct PairReplacement {
  bool replaced = false;
  QString error;
};

/// Replaces two files that are only valid together (a table and its memo file) so that a
/// failure of any single file operation leaves either both old files or both new ones, never a
/// mix. Both new files are written and flushed under temporary names first; the old `second`
/// stays reachable under a second name (`second.target` + ".old~", a hard link) until `first`
/// has been renamed into place, and is put back when that rename fails. A crash between the two
/// renames leaves the new `second`, the old `first` and the ".old~" link to recover from.
PairReplacement ReplaceFilePair(const NewFileContent& first, const NewFileContent& second,
                                FileOps& ops = PosixFileOps(), WriteOptions options = {});

/// Removes the temporary files of `target` whose writers are gone (killed during a save);
/// returns how many were removed. Temporaries of live writers are left alone.
int RemoveAbandonedTemporaries(const QString& target);

}  // namespace vorlan

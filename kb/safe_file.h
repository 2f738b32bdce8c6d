#pragma once

// Crash-safe replacement of a file: the new content goes to a temporary file in the target's
// folder, is flushed to disk, renamed over the target, and the folder is flushed. Until the
// rename the target keeps its previous bytes; after it the target holds the complete new ones.
//
// Every file operation goes through a FileOps, so that tests can make any one of them fail
// (see safe_file_fault_injection.h) and check that the previous file survived.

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
  /// `target`, with the target's permissions when it exists. Refuses a read-only target.
  virtual bool CreateTemp(const QString& target, Handle& handle, QString& tempPath,
                          QString& error) = 0;
  /// Writes all `size` bytes.
  virtual bool Write(Handle handle, const uint8_t* data, size_t size, QString& error) = 0;
  /// Flushes the file's data to the disk.
  virtual bool Sync(Handle handle, QString& error) = 0;
  virtual bool Close(Handle handle, QString& error) = 0;
  /// Replaces `to` by `from` in one step.
  virtual bool Rename(const QString& from, const QString& to, QString& error) = 0;
  /// Flushes the folder entry of `path`'s folder (so that a rename survives a power loss).
  virtual bool SyncFolderOf(const QString& path, QString& error) = 0;
  /// Best-effort clean-up of a temporary file; never fails the caller.
  virtual void Remove(const QString& path) = 0;
};

/// The real file system (POSIX).
FileOps& PosixFileOps();

/// Writes one file crash-safely. Use: Open, Append any number of times, Commit. Destroying the
/// writer without a successful Commit removes the temporary file and leaves the target as it
/// was. `ops` must outlive the writer.
class SafeFileWriter {
 public:
  /// A `target` that is a symbolic link stands for the file it names.
  explicit SafeFileWriter(const QString& target, FileOps& ops = PosixFileOps());
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  bool Open();
  bool Append(std::span<const uint8_t> bytes);
  /// Flushes, closes and renames the temporary file over the target, then flushes the folder.
  /// A failure of the last step is reported although the target already holds the new bytes.
  bool Commit();

  /// Why the last call failed ("cannot write /x/.a.vnb.1A2B3C4D.tmp: No space left on device").
  const QString& error() const { return error_; }
  const QString& target() const { return target_; }

 private:
  void Discard();

  QString target_;
  FileOps& ops_;
  FileOps::Handle handle_ = -1;
  QString tempPath_;
  QString error_;
  bool committed_ = false;
};

/// Replaces `target` by `bytes` through a SafeFileWriter. On failure `error` (when given) says
/// why and the target is unchanged (or, when only the final folder flush failed, complete).
bool WriteFileSafely(const QString& target, std::span<const uint8_t> bytes,
                     QString* error = nullptr, FileOps& ops = PosixFileOps());

}  // namespace vorlan

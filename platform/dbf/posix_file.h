#pragma once

// A file descriptor owned by one object, with positioned reads and writes that report failures
// as DbfError naming the file.

#include <QString>
#include <cstddef>
#include <cstdint>

namespace vorlan::dbf {

class PosixFile {
 public:
  PosixFile() = default;
  ~PosixFile();
  PosixFile(PosixFile&& other) noexcept;
  PosixFile& operator=(PosixFile&& other) noexcept;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  /// Opens an existing file for reading and writing, or for reading only when it cannot be
  /// written (Writable() tells). Throws DbfError when it cannot be opened at all.
  static PosixFile Open(const QString& path);

  bool IsOpen() const { return fd_ >= 0; }
  bool Writable() const { return writable_; }
  int Descriptor() const { return fd_; }
  const QString& Path() const { return path_; }
  const QString& DisplayName() const { return name_; }

  int64_t Size() const;
  /// Reads up to `size` bytes at `offset`; fewer only at the end of the file.
  size_t ReadAt(int64_t offset, char* data, size_t size) const;
  /// Number of ReadAt calls so far (shows what a read-ahead buffer saves).
  int64_t ReadCalls() const { return readCalls_; }
  /// Writes every byte or throws. Writes and cuts are reported to the file's watches
  /// (written_ranges.h).
  void WriteAt(int64_t offset, const char* data, size_t size);
  void Sync();
  /// Cuts the file to `size` bytes or throws.
  void Truncate(int64_t size);
  /// True when `Path()` still names the file this object has open.
  bool StillAtPath() const;
  void Close();

 private:
  int fd_ = -1;
  bool writable_ = false;
  mutable int64_t readCalls_ = 0;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
  QString path_;
  QString name_;
};

}  // namespace vorlan::dbf

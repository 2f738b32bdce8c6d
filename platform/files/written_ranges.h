#pragma once

// Which bytes of a file this process has written in place since a moment: lets a copy of a large
// file that was mostly left alone take the changed stretches from the file and the rest from an
// earlier copy.
//
// Every writer that changes files in place (the table engine) reports its writes through
// NoteFileWrite; a WatchedFile records those that hit its file. Files replaced whole (a
// temporary file renamed over them) become other files: their watch no longer matches the path.
// Writes by other processes are not seen.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorlan {

/// Bytes [offset, offset + size) of a file.
struct ByteRange {
  int64_t offset = 0;
  int64_t size = 0;

  int64_t end() const { return offset + size; }
  bool operator==(const ByteRange&) const = default;
};

/// Records, for the file named at construction, every in-place write of this process from then
/// on. Holds the file open (read-only), so that its identity cannot pass to a new file while it
/// is watched.
class WatchedFile {
 public:
  /// Starts watching the regular file at `path`; null when it cannot be opened.
  static std::unique_ptr<WatchedFile> Start(const QString& path);
  ~WatchedFile();
  WatchedFile(const WatchedFile&) = delete;
  WatchedFile& operator=(const WatchedFile&) = delete;

  /// True while `path` names the watched file.
  bool StillAt(const QString& path) const;
  /// True when a write was recorded since Start or the last Take.
  bool Written() const;
  /// The ranges written since Start or the last Take, sorted and merged; recording goes on from
  /// empty.
  std::vector<ByteRange> Take();
  /// The watched file, open for reading.
  int Descriptor() const { return fd_; }
  /// Its size now; -1 when it cannot be read.
  int64_t Size() const;

  struct Registry;

 private:
  WatchedFile(int fd, uint64_t device, uint64_t inode);

  int fd_;
  uint64_t device_;
  uint64_t inode_;
};

/// Reports an in-place write of `size` bytes at `offset` into the file (device, inode).
void NoteFileWrite(uint64_t device, uint64_t inode, int64_t offset, int64_t size);
/// Reports that the file (device, inode) was cut or extended to `size` bytes: everything from
/// there on counts as written.
void NoteFileResize(uint64_t device, uint64_t inode, int64_t size);

/// `ranges` sorted by offset, with overlapping and touching ranges joined.
std::vector<ByteRange> MergeRanges(std::vector<ByteRange> ranges);

}  // namespace vorlan

#pragma once

// Reads of an open file through a shared, read-only memory mapping of it.
//
// A shared mapping shows the operating system's cache of the file itself, so every write to the
// file, by this process or another, is seen by the next read: nothing is copied and nothing can
// go stale. Bytes past the end of the file as last seen are never handed out; a read that goes
// further looks at the file size again and widens the mapping when the file grew (the mapping
// reserves some room past the end, so appends rarely need a new mapping).
//
// A file cut by another program while it is mapped would make the next access to a page past
// its new end raise SIGBUS. A process-wide handler turns such a page into zeros and marks the
// mapping as cut; CheckIntact then throws DbfError for the read that met it, and the next read
// maps the file anew. Signals for other addresses go on to the handler that was there before.

#include <cstddef>
#include <cstdint>

#include "platform/dbf/posix_file.h"

namespace vorlan::dbf {

class FileMapping {
 public:
  FileMapping() = default;
  ~FileMapping();
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  /// Reads `file` from now on (it must outlive the mapping or be replaced by another Attach).
  /// The mapping is made at the first read.
  void Attach(const PosixFile* file);
  /// Drops the mapping; the next read maps the file again.
  void Unmap();
  /// This process wrote to the file (or cut it): the next read looks at its size again.
  void Invalidate() { sizeStale_ = true; }
  /// False once the file could not be mapped (no room, a file system without mappings): the
  /// caller reads with ReadAt instead.
  bool Usable() const { return usable_; }

  /// Points at up to `size` bytes at `offset`; `*available` is less than `size` only at the end
  /// of the file. The bytes are valid until the next call. Returns null with `*available` 0 when
  /// the file cannot be mapped (see Usable).
  const char* Read(int64_t offset, size_t size, size_t* available);
  /// Throws DbfError when the file was cut under the mapping since the last read began (the
  /// bytes read since may be zeros).
  void CheckIntact();
  /// Asks the processor to fetch bytes that a forward scan is about to read (only bytes already
  /// known to be in the file; nothing happens when the file is not mapped).
  void Prefetch(int64_t offset, size_t size) const;

 private:
  bool Map(int64_t fileSize);
  void RefreshSize();

  const PosixFile* file_ = nullptr;
  char* base_ = nullptr;
  size_t length_ = 0;      // bytes mapped, at least knownSize_
  int64_t knownSize_ = 0;  // the file size when last looked at
  int slot_ = -1;          // entry in the table the SIGBUS handler looks in
  bool sizeStale_ = true;
  bool usable_ = true;
};

/// Turns mapping on or off for FileMappings that have not mapped yet (on by default); tests
/// use it to run the same reads through ReadAt.
void SetFileMappingEnabled(bool enabled);

}  // namespace vorlan::dbf

#pragma once

// Positioned reads of a table or memo file: through a shared mapping of the file (file_mapping.h)
// where the system allows one, otherwise through a read-ahead window over ReadAt
// (read_ahead_reader.h). Either way every read sees what was written to the file before it,
// by this process or another; the window needs the caller to invalidate it after writing.

#include <cstddef>
#include <cstdint>

#include "platform/dbf/file_mapping.h"
#include "platform/dbf/posix_file.h"
#include "platform/dbf/read_ahead_reader.h"

namespace vorlan::dbf {

class FileReader {
 public:
  /// `file` must outlive the reader or be replaced with another Attach; null detaches.
  void Attach(const PosixFile* file) {
    mapping_.Attach(file);
    window_.Attach(file);
  }
  /// Size of the read-ahead window used when the file is not mapped (0: none).
  void SetWindow(size_t bytes) { window_.SetWindow(bytes); }
  size_t Window() const { return window_.Window(); }
  /// After a write to the file by this process.
  void Invalidate() {
    mapping_.Invalidate();
    window_.Invalidate();
  }
  /// True while reads come from the mapping: the bytes of successive reads then lie side by
  /// side, and a view may span as much of the file as the caller asks for.
  bool Mapped() const { return mapping_.Usable(); }

  /// Points at up to `size` bytes at `offset`; `*available` is less than `size` only at the end
  /// of the file. Valid until the next call.
  const char* Read(int64_t offset, size_t size, size_t* available) {
    if (mapping_.Usable()) {
      const char* p = mapping_.Read(offset, size, available);
      if (mapping_.Usable()) return p;
    }
    return window_.Read(offset, size, available);
  }
  /// Throws DbfError when the bytes handed out since the last Read may have been zeros standing
  /// in for a part of the file that another program cut.
  void CheckIntact() { mapping_.CheckIntact(); }
  /// See FileMapping::Prefetch.
  void Prefetch(int64_t offset, size_t size) const { mapping_.Prefetch(offset, size); }

 private:
  FileMapping mapping_;
  ReadAheadReader window_;
};

}  // namespace vorlan::dbf

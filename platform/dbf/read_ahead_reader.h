#pragma once

// Positioned reads through a window buffer: with a window of W bytes, a read outside the window
// refills it with W bytes from the requested offset, so a forward scan costs one system read per
// W bytes. With a window of 0 every read goes to the file. The caller invalidates the window
// after writing to the file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dbf/posix_file.h"

namespace vorlan::dbf {

class ReadAheadReader {
 public:
  /// `file` must outlive the reader (or be replaced with Attach).
  void Attach(const PosixFile* file);
  void SetWindow(size_t bytes);
  size_t Window() const { return window_; }
  void Invalidate() { cached_ = false; }

  /// Points at up to `size` bytes at `offset`; `*available` is less than `size` only at the end
  /// of the file. The pointer stays valid until the next call.
  const char* Read(int64_t offset, size_t size, size_t* available);

 private:
  const PosixFile* file_ = nullptr;
  size_t window_ = 0;
  std::vector<char> buffer_;
  int64_t start_ = 0;
  size_t length_ = 0;
  bool cached_ = false;
  bool reachesEnd_ = false;
};

}  // namespace vorlan::dbf

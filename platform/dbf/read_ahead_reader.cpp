/*
 * Serves positioned reads from a single buffer that ReadAt fills. A request lying wholly inside
 * the last fill is served without a system call. So is a request that starts inside a fill that
 * hit end of file.
 */
#include "platform/dbf/read_ahead_reader.h"

#include <algorithm>

namespace vorlan::dbf {

void ReadAheadReader::Attach(const PosixFile* file) {
  file_ = file;
  cached_ = false;
}

void ReadAheadReader::SetWindow(size_t bytes) {
  window_ = bytes;
  cached_ = false;
  if (bytes == 0) std::vector<char>().swap(buffer_);
}

const char* ReadAheadReader::Read(int64_t offset, size_t size, size_t* available) {
  if (cached_ && offset >= start_) {
    const auto skip = static_cast<uint64_t>(offset - start_);
    // For example, a 4096-byte fill at offset 0 that got only 1000 bytes sets reachesEnd_, so a
    // read of 200 bytes at 900 is served from the buffer with 100 available.
    if (skip + size <= length_ || (reachesEnd_ && skip <= length_)) {
      *available = std::min<size_t>(size, length_ - skip);
      return buffer_.data() + skip;
    }
  }
  const size_t fill = std::max(size, window_);
  if (buffer_.size() < fill) buffer_.resize(fill);
  length_ = file_->ReadAt(offset, buffer_.data(), fill);
  start_ = offset;
  reachesEnd_ = length_ < fill;
  cached_ = window_ > 0;
  *available = std::min(size, length_);
  return buffer_.data();
}

}  // namespace vorlan::dbf

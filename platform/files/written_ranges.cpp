/*
 * Keeps one process-wide registry of watched files, keyed by device and inode. NoteFileWrite and
 * NoteFileResize append a range to every entry that matches the written file, and each WatchedFile
 * reads or empties only its own entry. Start opens the file, takes its identity and registers it;
 * the destructor unregisters it before closing the descriptor. Ranges pile up unmerged until an
 * entry passes 256 of them or Take swaps them out, and both of these produce sorted, disjoint
 * pieces. The atomic count lets Note return without locking while nothing is registered.
 */
#include "platform/files/written_ranges.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

namespace vorlan {

/// The watches of the process. Writes are few (a record, a memo) next to what they save, so one
/// lock and a short list serve.
struct WatchedFile::Registry {
  // Notes find entries by device and inode, while Written and Take find them by watch pointer. Two
  // watches of one file therefore each get their own copy of every range.
  struct Entry {
    const WatchedFile* watch;
    uint64_t device;
    uint64_t inode;
    std::vector<ByteRange> ranges;
  };

  std::mutex mutex;
  std::vector<Entry> entries;
  std::atomic<int> count{0};  // lets writes skip the lock while nothing is watched

  static Registry& Get() {
    // A function-local static, built once on first use, even when several threads get here
    // together.
    static Registry registry;
    return registry;
  }

  Entry* Find(const WatchedFile* watch) {
    for (Entry& entry : entries) {
      if (entry.watch == watch) return &entry;
    }
    return nullptr;
  }

  void Note(uint64_t device, uint64_t inode, ByteRange range) {
    // Empty or negative sizes are dropped before the mutex is taken.
    if (count.load(std::memory_order_acquire) == 0 || range.size <= 0) return;
    std::lock_guard<std::mutex> lock(mutex);
    for (Entry& entry : entries) {
      if (entry.device != device || entry.inode != inode) continue;
      entry.ranges.push_back(range);
      // Many small writes to the same places (a record rewritten again and again) stay small.
      if (entry.ranges.size() > 256) entry.ranges = MergeRanges(std::move(entry.ranges));
    }
  }
};

std::vector<ByteRange> MergeRanges(std::vector<ByteRange> ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
  std::vector<ByteRange> merged;
  for (const ByteRange& range : ranges) {
    if (range.size <= 0) continue;
    // Touching ranges join as well as overlapping ones. For example {0,10} and {10,5} become
    // {0,15}, while {0,10} and {4,3} stay {0,10} because the end takes the larger value.
    if (!merged.empty() && range.offset <= merged.back().end()) {
      const int64_t end = std::max(merged.back().end(), range.end());
      merged.back().size = end - merged.back().offset;
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

WatchedFile::WatchedFile(int fd, uint64_t device, uint64_t inode)
    : fd_(fd), device_(device), inode_(inode) {}

std::unique_ptr<WatchedFile> WatchedFile::Start(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<WatchedFile> watch(new WatchedFile(fd, st.st_dev, st.st_ino));
  Registry& registry = Registry::Get();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // The entry starts with no ranges, so writes made before Start returns are not part of the
  // watch.
  registry.entries.push_back({watch.get(), watch->device_, watch->inode_, {}});
  registry.count.fetch_add(1, std::memory_order_release);
  return watch;
}

WatchedFile::~WatchedFile() {
  Registry& registry = Registry::Get();
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The entry goes before the descriptor is closed, so no note can reach it once the hold on the
    // inode ends.
    std::erase_if(registry.entries, [this](const Registry::Entry& e) { return e.watch == this; });
    registry.count.fetch_sub(1, std::memory_order_release);
  }
  ::close(fd_);
}

bool WatchedFile::StillAt(const QString& path) const {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  // Compares the path's current identity with the one taken at Start. Here stat follows a symbolic
  // link, while the open in Start refuses one.
  return static_cast<uint64_t>(st.st_dev) == device_ && static_cast<uint64_t>(st.st_ino) == inode_;
}

bool WatchedFile::Written() const {
  Registry& registry = Registry::Get();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const Registry::Entry* entry = registry.Find(this);
  return entry != nullptr && !entry->ranges.empty();
}

std::vector<ByteRange> WatchedFile::Take() {
  Registry& registry = Registry::Get();
  std::vector<ByteRange> ranges;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The swap leaves the entry's list empty, so recording goes on from nothing, and the merge
    // runs outside the lock.
    if (Registry::Entry* entry = registry.Find(this)) ranges.swap(entry->ranges);
  }
  return MergeRanges(std::move(ranges));
}

int64_t WatchedFile::Size() const {
  struct stat st {};
  return ::fstat(fd_, &st) == 0 ? st.st_size : -1;
}

void NoteFileWrite(uint64_t device, uint64_t inode, int64_t offset, int64_t size) {
  WatchedFile::Registry::Get().Note(device, inode, ByteRange{offset, size});
}

void NoteFileResize(uint64_t device, uint64_t inode, int64_t size) {
  // A resize to 1000 records {1000, max − 1000}. Its end is exactly the largest int64, so it
  // covers every later offset without overflow.
  WatchedFile::Registry::Get().Note(device, inode,
                                    ByteRange{size, std::numeric_limits<int64_t>::max() - size});
}

}  // namespace vorlan

#include "platform/dbf/file_mapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "platform/dbf/dbf_error.h"

namespace vorlan::dbf {
namespace {

// The mappings the SIGBUS handler answers for. The handler may run at any moment, so the table
// is a fixed array of atomics that it reads without locks.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<uintptr_t> begin{0};  // 0 while the slot describes no mapping
  std::atomic<uintptr_t> end{0};
  std::atomic<bool> cut{false};
};

constexpr size_t kSlotCount = 256;
std::array<Slot, kSlotCount> g_slots;
struct sigaction g_previous {};
uintptr_t g_pageSize = 4096;
std::once_flag g_installed;
std::atomic<bool> g_enabled{true};

// Room reserved past the end of the file, so that appends seldom need a new mapping.
constexpr int64_t kMinimumRoom = int64_t{1} << 20;

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  for (Slot& slot : g_slots) {
    const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
    if (begin == 0 || address < begin || address >= slot.end.load(std::memory_order_acquire)) {
      continue;
    }
    // The file was cut below this page: from now on the page reads as zeros, and the owner of
    // the mapping learns of it before it trusts what it read.
    void* page = reinterpret_cast<void*>(address & ~(g_pageSize - 1));
    if (mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        MAP_FAILED) {
      slot.cut.store(true, std::memory_order_release);
      return;
    }
    break;
  }
  // Not a mapping of ours: what would have happened without this handler.
  if ((g_previous.sa_flags & SA_SIGINFO) != 0) {
    if (g_previous.sa_sigaction != nullptr) g_previous.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previous.sa_handler == SIG_IGN && info->si_code <= 0) return;  // sent, and ignored
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(signal);
    return;
  }
  // The default action: the signal, blocked while this handler runs, ends the process as soon
  // as the handler returns.
  ::signal(SIGBUS, SIG_DFL);
  raise(SIGBUS);
}

void InstallHandler() {
  g_pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &g_previous);
}

int TakeSlot() {
  for (size_t i = 0; i < kSlotCount; ++i) {
    bool expected = false;
    if (g_slots[i].taken.compare_exchange_strong(expected, true)) return static_cast<int>(i);
  }
  return -1;
}

void Describe(int slot, const char* base, size_t length) {
  Slot& s = g_slots[static_cast<size_t>(slot)];
  s.begin.store(0, std::memory_order_release);
  s.end.store(reinterpret_cast<uintptr_t>(base) + length, std::memory_order_release);
  s.begin.store(reinterpret_cast<uintptr_t>(base), std::memory_order_release);
}

size_t RoundUpToPage(int64_t bytes) {
  const auto size = static_cast<uintptr_t>(bytes);
  return static_cast<size_t>((size + g_pageSize - 1) & ~(g_pageSize - 1));
}

}  // namespace

void SetFileMappingEnabled(bool enabled) { g_enabled.store(enabled); }

FileMapping::~FileMapping() { Unmap(); }

void FileMapping::Attach(const PosixFile* file) {
  Unmap();
  file_ = file;
  usable_ = true;
}

void FileMapping::Unmap() {
  if (slot_ >= 0) {
    Slot& slot = g_slots[static_cast<size_t>(slot_)];
    slot.begin.store(0, std::memory_order_release);  // before the range can hold anything else
    slot.end.store(0, std::memory_order_release);
    slot.cut.store(false, std::memory_order_release);
    slot.taken.store(false, std::memory_order_release);
    slot_ = -1;
  }
  if (base_ != nullptr) munmap(base_, length_);
  base_ = nullptr;
  length_ = 0;
  knownSize_ = 0;
  sizeStale_ = true;
}

bool FileMapping::Map(int64_t fileSize) {
  std::call_once(g_installed, InstallHandler);
  if (!g_enabled.load() || file_ == nullptr || !file_->IsOpen()) return false;
  const size_t length = RoundUpToPage(fileSize + std::max(kMinimumRoom, fileSize / 8));
#if defined(__linux__)
  if (base_ != nullptr) {
    // Growing in place keeps the pages already mapped.
    g_slots[static_cast<size_t>(slot_)].begin.store(0, std::memory_order_release);
    void* grown = mremap(base_, length_, length, MREMAP_MAYMOVE);
    if (grown != MAP_FAILED) {
      base_ = static_cast<char*>(grown);
      length_ = length;
      Describe(slot_, base_, length_);
      return true;
    }
  }
#endif
  Unmap();
  slot_ = TakeSlot();
  if (slot_ < 0) return false;
  void* mapped = mmap(nullptr, length, PROT_READ, MAP_SHARED, file_->Descriptor(), 0);
  if (mapped == MAP_FAILED) {
    Unmap();
    return false;
  }
  base_ = static_cast<char*>(mapped);
  length_ = length;
  Describe(slot_, base_, length_);
  return true;
}

void FileMapping::RefreshSize() {
  const int64_t size = file_->Size();
  if (size > 0 && (base_ == nullptr || static_cast<uint64_t>(size) > length_) && !Map(size)) {
    usable_ = false;
    return;
  }
  knownSize_ = size;
  sizeStale_ = false;
}

const char* FileMapping::Read(int64_t offset, size_t size, size_t* available) {
  *available = 0;
  if (!usable_ || file_ == nullptr) return nullptr;
  // Pages of a mapping that met a cut may read as zeros: start from a fresh one.
  if (slot_ >= 0 && g_slots[static_cast<size_t>(slot_)].cut.load(std::memory_order_acquire)) {
    Unmap();
  }
  const int64_t wanted = static_cast<int64_t>(std::min<uint64_t>(size, INT64_MAX - offset));
  if (sizeStale_ || offset + wanted > knownSize_) RefreshSize();
  if (!usable_) return nullptr;
  if (offset >= knownSize_) return base_;
  *available = static_cast<size_t>(std::min<int64_t>(wanted, knownSize_ - offset));
  return base_ + offset;
}

void FileMapping::Prefetch(int64_t offset, size_t size) const {
  if (base_ == nullptr || offset < 0 || offset >= knownSize_) return;
  const int64_t end = std::min<int64_t>(knownSize_, offset + static_cast<int64_t>(size));
  constexpr int64_t kCacheLine = 64;
  for (int64_t at = offset; at < end; at += kCacheLine) __builtin_prefetch(base_ + at);
}

void FileMapping::CheckIntact() {
  if (slot_ < 0 || !g_slots[static_cast<size_t>(slot_)].cut.load(std::memory_order_acquire)) {
    return;
  }
  Unmap();
  Fail(file_->DisplayName(),
       QStringLiteral("the file was cut by another program while it was being read"));
}

}  // namespace vorlan::dbf

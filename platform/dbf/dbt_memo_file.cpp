/*
 * Reads and writes memo texts in the block-structured memo file. Reads go through the FileReader
 * and stop at the memo's first 0x1A byte. When the file is mapped, the memo is found by searching
 * a growing window of the mapping. Otherwise it is read in 8192-byte chunks and gathered into the
 * caller's scratch buffer only when it spans more than one chunk. A write reuses the old memo's
 * blocks when the new text fits in them; otherwise it appends at the next free block while holding
 * the allocation lock. Every write invalidates the reader so later reads see the new bytes.
 */
#include "platform/dbf/dbt_memo_file.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/byte_range_lock.h"
#include "platform/dbf/dbf_error.h"
#include "platform/dbf/dbf_format.h"
#include "platform/files/little_endian.h"

namespace vorlan::dbf {
namespace {

constexpr size_t kReadChunk = 8192;

// Rounds up to whole blocks: 513 bytes need 2 blocks and 0 bytes need 0.
int64_t BlocksFor(int64_t bytes) { return (bytes + kMemoBlockSize - 1) / kMemoBlockSize; }

// Releases the allocation lock of the memo file when the writer is done.
class AllocationLock {
 public:
  // The destructor unlocks only if the wait reported success, so a failed wait leaves nothing to
  // release.
  explicit AllocationLock(int fd) : fd_(fd) {
    locked_ = WaitLockRange(fd_, kMemoAllocLockOffset, 1);
  }
  ~AllocationLock() {
    if (locked_) UnlockRange(fd_, kMemoAllocLockOffset, 1);
  }
  AllocationLock(const AllocationLock&) = delete;
  AllocationLock& operator=(const AllocationLock&) = delete;

 private:
  int fd_;
  bool locked_;
};

}  // namespace

QByteArray DbtMemoFile::EmptyFile() {
  QByteArray block(kMemoBlockSize, '\0');
  // The next free block starts at 1 because block 0 is the file header itself.
  le::PutU32(block.data() + kMemoNextFreeOffset, 1);
  block[kMemoVersionOffset] = static_cast<char>(kMemoVersion);
  return block;
}

QByteArray DbtMemoFile::MemoBlocks(const QByteArray& text) {
  // The two end bytes are counted before rounding. A 510-byte text fills exactly one block, and a
  // 511-byte text needs two.
  const int64_t used = text.size() + kMemoTerminatorSize;
  QByteArray blocks(BlocksFor(used) * kMemoBlockSize, '\0');
  std::memcpy(blocks.data(), text.constData(), text.size());
  blocks[text.size()] = static_cast<char>(kMemoEnd);
  blocks[text.size() + 1] = static_cast<char>(kMemoEnd);
  return blocks;
}

void DbtMemoFile::Open(const QString& path) {
  file_ = PosixFile::Open(path);
  reader_.Attach(&file_);
}

QByteArray DbtMemoFile::Read(uint32_t block) {
  QByteArray scratch;
  const QByteArrayView bytes = ReadView(block, scratch);
  // A view into `scratch` means the text was already gathered, so the buffer is returned without a
  // second copy. A view into the mapping or read buffer must be copied because it lasts only until
  // the next call.
  if (bytes.data() == scratch.constData()) return scratch;
  return bytes.toByteArray();
}

QByteArrayView DbtMemoFile::ReadView(uint32_t block, QByteArray& scratch) {
  if (block == 0) Fail(file_.DisplayName(), QStringLiteral("memo block 0 is the file header"));
  // `block` is 32-bit, so the product always fits in int64_t.
  const int64_t start = int64_t{block} * kMemoBlockSize;
  if (reader_.Mapped()) {
    // The mapping holds the memo in one piece: look further until its end mark shows.
    size_t searched = 0;
    // The window doubles (8192, 16384, ...) until the end byte or the end of the file is reached.
    for (size_t size = kReadChunk;; size *= 2) {
      size_t available = 0;
      const char* p = reader_.Read(start, size, &available);
      // When the reader stops being mapped, the chunked loop below takes over from the memo's
      // start.
      if (!reader_.Mapped()) break;  // the file could not be mapped after all
      if (available == 0) FailPastEnd(block, start);
      // Only the bytes past those already searched in the smaller window are scanned again.
      const void* end = std::memchr(p + searched, kMemoEnd, available - searched);
      reader_.CheckIntact();
      if (end != nullptr) return QByteArrayView(p, static_cast<const char*>(end) - p);
      // A window shorter than requested means the file ended there with no end byte.
      if (available < size) FailNoEndMark(block, start + static_cast<int64_t>(available));
      searched = available;
    }
  }
  int64_t at = start;
  for (;;) {
    size_t available = 0;
    const char* p = reader_.Read(at, kReadChunk, &available);
    if (available == 0) {
      if (at == start) FailPastEnd(block, start);
      FailNoEndMark(block, at);
    }
    const void* end = std::memchr(p, kMemoEnd, available);
    if (end != nullptr) {
      const auto length = static_cast<const char*>(end) - p;
      // A memo whose end byte lies in the first chunk is returned as a view into the read buffer,
      // with no copy.
      if (at == start) return QByteArrayView(p, length);
      scratch.append(p, length);
      return scratch;
    }
    // Gathering starts on the first chunk that lacks the end byte, so any earlier contents of
    // `scratch` are discarded.
    if (at == start) scratch.resize(0);  // keeps its capacity for the next long memo
    scratch.append(p, static_cast<qsizetype>(available));
    at += static_cast<int64_t>(available);
  }
}

void DbtMemoFile::FailPastEnd(uint32_t block, int64_t start) const {
  Fail(file_.DisplayName(), QStringLiteral("memo block %1 is past the end of the file "
                                           "(offset %2, file size %3)")
                                .arg(block)
                                .arg(start)
                                .arg(file_.Size()));
}

void DbtMemoFile::FailNoEndMark(uint32_t block, int64_t fileEnd) const {
  Fail(file_.DisplayName(),
       QStringLiteral("memo at block %1 has no end mark (file ends at offset %2)")
           .arg(block)
           .arg(fileEnd));
}

uint32_t DbtMemoFile::Write(const QByteArray& text, uint32_t oldBlock) {
  const QByteArray blocks = MemoBlocks(text);
  if (oldBlock != 0) {
    bool fits = false;
    try {
      const QByteArray old = Read(oldBlock);
      // The old capacity is taken from the old text's length. For example, a 600-byte old memo has
      // 2 blocks (1024 bytes), so new text of up to 1022 bytes reuses them.
      fits = BlocksFor(old.size() + kMemoTerminatorSize) * kMemoBlockSize >= blocks.size();
    } catch (const DbfError&) {
      fits = false;  // a damaged old memo is left alone; the text goes to new blocks
    }
    if (fits) {
      file_.WriteAt(int64_t{oldBlock} * kMemoBlockSize, blocks.constData(), blocks.size());
      // The reader may hold the old bytes in its buffer or mapping, so it must drop them before
      // the next read.
      reader_.Invalidate();
      return oldBlock;
    }
  }
  return Append(blocks);
}

uint32_t DbtMemoFile::Append(const QByteArray& blocks) {
  AllocationLock lock(file_.Descriptor());
  char header[4] = {};
  if (file_.ReadAt(kMemoNextFreeOffset, header, sizeof header) != sizeof header) {
    Fail(file_.DisplayName(),
         QStringLiteral("truncated memo file header (size %1)").arg(file_.Size()));
  }
  // Never trust a next-free number that would overwrite existing blocks.
  const int64_t stored = le::GetU32(header);
  // The append start is the largest of the stored number, the blocks already covering the file,
  // and 1. For example, stored 3 with a 2600-byte file gives BlocksFor(2600) = 6, so the append
  // starts at block 6.
  const int64_t first = std::max<int64_t>({stored, BlocksFor(file_.Size()), 1});
  const int64_t next = first + blocks.size() / kMemoBlockSize;
  // The next-free number is stored in four bytes, so it must fit in 32 bits.
  if (next > 0xFFFFFFFFll) Fail(file_.DisplayName(), QStringLiteral("memo file is full"));
  // The data is written before the header. If the header write never happens, the file size still
  // pushes the next append past these blocks.
  file_.WriteAt(first * kMemoBlockSize, blocks.constData(), blocks.size());
  le::PutU32(header, static_cast<uint32_t>(next));
  file_.WriteAt(kMemoNextFreeOffset, header, sizeof header);
  reader_.Invalidate();
  return static_cast<uint32_t>(first);
}

}  // namespace vorlan::dbf

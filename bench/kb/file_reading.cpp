/*
 * Reads, copies and splits files through raw POSIX descriptors in chunks of kChunk bytes, the bare
 * file work against which the storage benchmarks are set. Open, ReadSome and WriteAll are shared
 * by every public function: each retries on EINTR where it reads or writes, and turns any other
 * failure into a std::runtime_error that names the path and strerror(errno). FileDescriptor holds
 * each descriptor; output files that must report a close error are closed through release()
 * instead. CopyWithFlushes goes through a temporary file that is renamed over the target, while
 * SplitFile reads one source front to back.
 */
#include "bench/kb/file_reading.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/files/file_descriptor.h"

namespace vorlan::bench {

namespace {

// Size of every read and of every copy buffer here.
constexpr size_t kChunk = 64 * 1024;

// The message takes errno as it is now, so every caller calls this right after the failing system
// call.
[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

/// Opens `path`, or throws what went wrong.
FileDescriptor Open(const std::filesystem::path& path, int flags, mode_t mode = 0600) {
  // O_CLOEXEC keeps the descriptor out of programs started by exec; `mode` counts only with
  // O_CREAT, and 0600 gives the owner alone read and write.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) Fail("cannot open", path);
  return FileDescriptor(fd);
}

// Returns how many bytes one read gave, which may be fewer than `size`; 0 means end of file.
size_t ReadSome(int fd, char* data, size_t size, const std::filesystem::path& path) {
  for (;;) {
    const ssize_t got = ::read(fd, data, size);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) Fail("cannot read", path);
  }
}

// write may take only part of the bytes, so this loops: with size 65536 and 40000 written, the
// next call writes 25536 bytes from data + 40000.
void WriteAll(int fd, const char* data, size_t size, const std::filesystem::path& path) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", path);
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

}  // namespace

// Each read overwrites the first kChunk bytes of `buffer`, so the content is thrown away and only
// the byte count is kept; the buffer only grows, never shrinks.
uint64_t ReadWholeFile(const std::filesystem::path& path, std::vector<char>& buffer) {
  FileDescriptor file = Open(path, O_RDONLY);
  if (buffer.size() < kChunk) buffer.resize(kChunk);
  uint64_t total = 0;
  for (;;) {
    const size_t got = ReadSome(file.get(), buffer.data(), kChunk, path);
    if (got == 0) return total;
    total += got;
  }
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  FileDescriptor file = Open(path, O_RDONLY);
  // The vector is sized from the file's size before reading, so bytes added later are not read.
  std::vector<uint8_t> bytes(std::filesystem::file_size(path));
  size_t total = 0;
  while (total < bytes.size()) {
    const size_t got = ReadSome(file.get(), reinterpret_cast<char*>(bytes.data()) + total,
                                bytes.size() - total, path);
    if (got == 0) throw std::runtime_error(path.string() + " became shorter while it was read");
    total += got;
  }
  return bytes;
}

void CopyWithFlushes(const std::vector<std::filesystem::path>& paths, size_t tailBytes,
                     const std::filesystem::path& target) {
  // The temporary file sits in the same folder, so the rename below stays on one file system and
  // replaces `target` in one step.
  std::filesystem::path temp = target;
  temp += ".tmp";
  std::vector<char> buffer(kChunk);
  {
    FileDescriptor out = Open(temp, O_WRONLY | O_CREAT | O_TRUNC);
    for (const auto& path : paths) {
      FileDescriptor in = Open(path, O_RDONLY);
      for (;;) {
        const size_t got = ReadSome(in.get(), buffer.data(), kChunk, path);
        if (got == 0) break;
        WriteAll(out.get(), buffer.data(), got, temp);
      }
    }
    std::memset(buffer.data(), 0, buffer.size());
    WriteAll(out.get(), buffer.data(), tailBytes, temp);
    // Flushing before the rename makes the data reach the disk before the name points at it.
    if (::fsync(out.get()) != 0) Fail("cannot flush", temp);
    if (::close(out.release()) != 0) Fail("cannot close", temp);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) Fail("cannot rename to", target);
  FileDescriptor folder = Open(target.parent_path(), O_RDONLY | O_DIRECTORY);
  // Flushing the folder keeps the new name after a crash; EINVAL is passed over because some file
  // systems refuse fsync on a folder.
  if (::fsync(folder.get()) != 0 && errno != EINVAL) Fail("cannot flush", target.parent_path());
}

void CopyAndSync(const std::filesystem::path& source, const std::filesystem::path& target) {
  std::vector<char> buffer(kChunk);
  FileDescriptor in = Open(source, O_RDONLY);
  FileDescriptor out = Open(target, O_WRONLY | O_CREAT | O_TRUNC);
  for (;;) {
    const size_t got = ReadSome(in.get(), buffer.data(), kChunk, source);
    if (got == 0) break;
    WriteAll(out.get(), buffer.data(), got, target);
  }
  if (::fsync(out.get()) != 0) Fail("cannot flush", target);
  if (::close(out.release()) != 0) Fail("cannot close", target);
}

// `sizes[i]` belongs to `paths[i]`; bytes after the last member, such as a trailer, are never
// read. With sizes {100, 70000} the first file gets one read of 100 bytes, the second reads of
// 65536 and 4464.
void SplitFile(const std::filesystem::path& source, const std::vector<std::filesystem::path>& paths,
               const std::vector<uint64_t>& sizes) {
  std::vector<char> buffer(kChunk);
  FileDescriptor in = Open(source, O_RDONLY);
  for (size_t i = 0; i < paths.size(); ++i) {
    FileDescriptor out = Open(paths[i], O_WRONLY | O_CREAT | O_TRUNC);
    uint64_t left = sizes[i];
    while (left > 0) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(left, kChunk));
      const size_t got = ReadSome(in.get(), buffer.data(), want, source);
      if (got == 0) throw std::runtime_error(source.string() + " is shorter than its members");
      WriteAll(out.get(), buffer.data(), got, paths[i]);
      left -= got;
    }
  }
}

}  // namespace vorlan::bench

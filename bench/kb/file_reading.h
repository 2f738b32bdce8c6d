#pragma once

// Plain POSIX file reading and copying: the references the storage benchmarks are set beside.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vorlan::bench {

/// Reads the whole file once, 64 KB at a time into `buffer` (as a streaming reader does), and
/// returns its size. Throws on error.
uint64_t ReadWholeFile(const std::filesystem::path& path, std::vector<char>& buffer);

/// The whole content of a file. Throws on error.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path);

/// Writes `paths` one after the other, then `tailBytes` more bytes, into a new temporary file in
/// the folder of `target`; flushes it to disk, renames it over `target` and flushes the folder:
/// the same file work as a crash-safe save, without anything else. Throws on error.
void CopyWithFlushes(const std::vector<std::filesystem::path>& paths, size_t tailBytes,
                     const std::filesystem::path& target);

/// `cp` + `fsync`: copies `source` to `target` (created or truncated) and flushes the copy to
/// disk. Throws on error.
void CopyAndSync(const std::filesystem::path& source, const std::filesystem::path& target);

/// Splits the first bytes of `source` into the files `paths` of the given `sizes` (each
/// replaced, not flushed): the file work of extracting members. Throws on error.
void SplitFile(const std::filesystem::path& source, const std::vector<std::filesystem::path>& paths,
               const std::vector<uint64_t>& sizes);

}  // namespace vorlan::bench

#pragma once

// The message region of a strong combined file, read on two threads. The calling thread
// deciphers and authenticates the messages; a helper thread reads the enciphered bytes ahead of
// it and writes the plain bytes behind it into the members' temporary files. The two meet in a
// small ring of batches (a run of messages each, with room for its enciphered and its plain
// bytes): while batch n is deciphered, the helper reads batch n + 1 and writes batch n - 1, so
// the disk, the cipher and the member files are all busy at once.
//
// Reading ahead starts when the reader is made, before the key is known, so that an open reads
// the first batches while the key is still being derived.

#include <QFile>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "crypto/secret_stream.h"
#include "kb/combined_file_strong.h"
#include "platform/files/safe_file.h"

namespace vorlan {

/// Where the plain bytes of the region go, in order: `size` bytes to `writer` (already open),
/// or nowhere when `writer` is null.
struct PlainTarget {
  uint64_t size = 0;
  SafeFileWriter* writer = nullptr;
};

class StrongMessageReader {
 public:
  /// Starts reading the messages of `fileName` between the offsets `begin` and `end` ahead.
  /// The targets' writers must outlive the reader; only the helper thread appends to them,
  /// and only while Decipher runs. Commit them after a successful Decipher.
  StrongMessageReader(const QString& fileName, qint64 begin, qint64 end,
                      std::vector<PlainTarget> targets);
  /// Stops the helper thread and wipes the plain bytes it held.
  ~StrongMessageReader();
  StrongMessageReader(const StrongMessageReader&) = delete;
  StrongMessageReader& operator=(const StrongMessageReader&) = delete;

  /// Deciphers every message with `stream` (the last one with `finalData` as additional data
  /// and the final tag, no other one final), checks that the plain bytes add up to the
  /// targets' sizes, and returns when all of them were appended to the writers or at the first
  /// failure: kDamaged (a message does not authenticate, or the sizes differ), kFailed (the
  /// file cannot be read or a writer failed; `error` says why). Call it once.
  ReadOutcome Decipher(SecretStreamReader& stream, std::span<const uint8_t> finalData,
                       QString* error);

 private:
  struct Batch {
    std::unique_ptr<uint8_t[]> cipher;
    std::unique_ptr<uint8_t[]> plain;
    size_t cipherSize = 0;
    size_t plainSize = 0;
  };

  void Helper();
  bool ReadBatch(size_t index);
  bool WriteBatch(size_t index);
  void Stop();
  ReadOutcome Damaged(const QString& where, QString* error);

  QString fileName_;
  QFile file_;  // used by the helper thread alone once it runs
  qint64 begin_;
  qint64 end_;
  std::vector<PlainTarget> targets_;
  size_t currentTarget_ = 0;  // helper thread: the target the next plain byte goes to
  uint64_t targetTotal_ = 0;
  size_t batchCount_ = 0;
  size_t cipherCapacity_ = 0;  // bytes of each batch's buffers
  size_t plainCapacity_ = 0;
  std::vector<Batch> ring_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Batches read, deciphered and written so far; batch n lives in ring slot n % ring size.
  size_t read_ = 0;
  size_t deciphered_ = 0;
  size_t written_ = 0;
  bool stop_ = false;
  bool helperFailed_ = false;
  QString helperError_;
  std::thread helper_;
};

}  // namespace vorlan

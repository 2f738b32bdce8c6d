#pragma once

// The message region of a strong combined file, deciphered on two threads into the member
// files.
//
// As soon as the reader is made, before the key is known, a helper thread makes the members'
// temporary files, each at its final size with its room reserved, sets up the buffers both
// threads decipher in, and collects every message's authenticator. An open does all of that
// while the key is still being derived. Once the key is there the region is cut into runs of
// messages that the calling thread and the helper take in turn: each run starts from the
// stream state that the authenticators before it give (SecretStreamReader::SkipUnchecked), is
// read with one call, authenticated and deciphered message by message into the thread's plain
// buffer, and written with one call per member it falls into, at its place in the member. The
// region counts as read only when every message of every run authenticated, which makes the
// states the runs started from the ones a reading in order reaches.
//
// The buffers are few and reused on purpose: under a virtual machine that keeps its own page
// tables, the first touch of every fresh page costs far more than deciphering into it, so
// mapping the member files, or one buffer per run, is slower than writing through the system.

#include <QString>
#include <atomic>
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

/// Where the plain bytes of the region go, in order: `size` bytes to `writer` (not open yet),
/// or nowhere when `writer` is null.
struct PlainTarget {
  uint64_t size = 0;
  SafeFileWriter* writer = nullptr;
};

class StrongMessageReader {
 public:
  /// Starts preparing the targets and reading the authenticators of the messages of
  /// `fileName` between the offsets `begin` and `end`. The targets' writers must outlive the
  /// reader; the helper thread opens and reserves them, and nothing else may touch them until
  /// Decipher returns. Commit them (Finish, Place) after a successful Decipher.
  StrongMessageReader(const QString& fileName, qint64 begin, qint64 end,
                      std::vector<PlainTarget> targets);
  /// Stops the helper thread and wipes the plain buffers.
  ~StrongMessageReader();
  StrongMessageReader(const StrongMessageReader&) = delete;
  StrongMessageReader& operator=(const StrongMessageReader&) = delete;

  /// Deciphers every message with `stream` (the last one with `finalData` as additional data
  /// and the final tag, every other one an ordinary message) into the targets, and returns
  /// when all of them were deciphered or at the first failure: kDamaged (a message does not
  /// authenticate, or the region does not hold the targets' sizes), kFailed (the file cannot
  /// be read, or a target file cannot be made; `error` says why). Call it once.
  ReadOutcome Decipher(SecretStreamReader& stream, std::span<const uint8_t> finalData,
                       QString* error);

 private:
  /// How deciphering a run ended; the first failing message of the region is reported.
  struct Failure {
    size_t message = SIZE_MAX;
    ReadOutcome outcome = ReadOutcome::kRead;
    QString reason;
  };
  /// One deciphering thread's buffers: a run's enciphered and plain bytes.
  struct Worker {
    std::unique_ptr<uint8_t[]> cipher;
    std::unique_ptr<uint8_t[]> plain;
  };

  void Helper();
  bool Prepare();
  /// Takes runs until none is left or another thread failed.
  void DecipherRuns(Worker& worker, std::span<const uint8_t> finalData);
  bool DecipherRun(size_t run, Worker& worker, std::span<const uint8_t> finalData);
  void Fail(size_t message, ReadOutcome outcome, const QString& reason);
  /// Writes `plain`, from `offset` of the region on, to the members it falls into.
  bool WriteRun(uint64_t offset, std::span<const uint8_t> plain, QString& reason) const;
  qint64 MessageOffset(size_t message) const;
  void Stop();

  QString fileName_;
  int fd_ = -1;
  qint64 begin_;
  qint64 end_;
  size_t messageCount_ = 0;
  bool sizesAddUp_ = false;  // the region holds exactly the targets' plain bytes
  std::vector<PlainTarget> targets_;
  std::vector<uint64_t> targetStarts_;   // plain offset of each target in the region
  Worker workers_[2];                    // the calling thread's and the helper's
  size_t plainCapacity_ = 0;             // bytes of each worker's plain buffer
  std::vector<uint8_t> authenticators_;  // the messages', one after the other
  std::span<const uint8_t> finalData_;
  size_t runCount_ = 0;
  std::vector<std::unique_ptr<SecretStreamReader>> runStarts_;  // the stream at each run

  std::mutex mutex_;
  std::condition_variable changed_;
  bool prepared_ = false;  // the helper made the targets and read the authenticators
  bool started_ = false;   // the run starts are set: the helper deciphers too
  bool helperDone_ = false;
  bool stop_ = false;
  Failure failure_;
  std::atomic<size_t> nextRun_ = 0;
  std::atomic<bool> failed_ = false;
  std::thread helper_;
};

}  // namespace vorlan

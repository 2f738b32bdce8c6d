#include "kb/strong_message_reader.h"

#include <fcntl.h>
#include <sodium.h>

#include <algorithm>

#include "kb/combined_file_strong_format.h"

namespace vorlan {

namespace sf = combined_file::strong;

namespace {

constexpr size_t kFullMessage = sf::kChunkSize + sf::kMessageOverhead;
/// Messages per batch: 256 KiB of plain bytes per write to a member file.
constexpr size_t kMessagesPerBatch = 4;
/// Batches in flight: one being read, one deciphered, one written, and one of slack. The ring
/// stays small (2 MiB) on purpose: every fresh page costs a fault on its first touch, and on a
/// virtual machine the faults of a larger ring cost more than the pipelining wins.
constexpr size_t kRingSize = 4;

}  // namespace

StrongMessageReader::StrongMessageReader(const QString& fileName, qint64 begin, qint64 end,
                                         std::vector<PlainTarget> targets)
    : fileName_(fileName),
      file_(fileName),
      begin_(begin),
      end_(std::max(begin, end)),
      targets_(std::move(targets)) {
  for (const PlainTarget& target : targets_) targetTotal_ += target.size;
  const size_t messages = static_cast<size_t>((end_ - begin_ + kFullMessage - 1) / kFullMessage);
  batchCount_ = (messages + kMessagesPerBatch - 1) / kMessagesPerBatch;
  ring_.resize(std::min(kRingSize, std::max<size_t>(batchCount_, 1)));
  cipherCapacity_ = std::min(kMessagesPerBatch * kFullMessage, static_cast<size_t>(end_ - begin_));
  plainCapacity_ = std::min<size_t>(kMessagesPerBatch * sf::kChunkSize, cipherCapacity_);
  if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !file_.seek(begin_)) {
    helperFailed_ = true;
    helperError_ = QStringLiteral("cannot read %1: %2").arg(fileName_, file_.errorString());
    return;
  }
#if defined(POSIX_FADV_WILLNEED)
  // The kernel fetches the rest of the region while the first batches are deciphered (or the
  // key is still being derived).
  (void)posix_fadvise(file_.handle(), begin_, end_ - begin_, POSIX_FADV_SEQUENTIAL);
  (void)posix_fadvise(file_.handle(), begin_, end_ - begin_, POSIX_FADV_WILLNEED);
#endif
  helper_ = std::thread([this] { Helper(); });
}

StrongMessageReader::~StrongMessageReader() {
  Stop();
  for (Batch& batch : ring_) {
    if (batch.plain) sodium_memzero(batch.plain.get(), plainCapacity_);
  }
}

void StrongMessageReader::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (helper_.joinable()) helper_.join();
}

// The helper thread: reads batches ahead while ring slots are free and writes the deciphered
// ones, keeping at least two batches ready for the cipher before it turns to writing.
void StrongMessageReader::Helper() {
  std::unique_lock lock(mutex_);
  while (written_ < batchCount_) {
    const auto canRead = [this] { return read_ < batchCount_ && read_ - written_ < ring_.size(); };
    const auto canWrite = [this] { return written_ < deciphered_; };
    changed_.wait(lock, [&] { return stop_ || canRead() || canWrite(); });
    if (stop_) return;
    const bool reading = canRead() && (!canWrite() || read_ - deciphered_ < 2);
    const size_t index = reading ? read_ : written_;
    lock.unlock();
    const bool ok = reading ? ReadBatch(index) : WriteBatch(index);
    lock.lock();
    if (!ok) {
      helperFailed_ = true;
      changed_.notify_all();
      return;
    }
    ++(reading ? read_ : written_);
    changed_.notify_all();
  }
}

bool StrongMessageReader::ReadBatch(size_t index) {
  Batch& batch = ring_[index % ring_.size()];
  if (!batch.cipher) {
    batch.cipher.reset(new uint8_t[cipherCapacity_]);
    batch.plain.reset(new uint8_t[plainCapacity_]);
  }
  const qint64 from = begin_ + static_cast<qint64>(index * kMessagesPerBatch * kFullMessage);
  const qint64 to = std::min(end_, from + static_cast<qint64>(kMessagesPerBatch * kFullMessage));
  batch.cipherSize = static_cast<size_t>(to - from);
  size_t got = 0;
  while (got < batch.cipherSize) {
    const qint64 n = file_.read(reinterpret_cast<char*>(batch.cipher.get() + got),
                                static_cast<qint64>(batch.cipherSize - got));
    if (n <= 0) {
      const std::lock_guard lock(mutex_);
      helperError_ = QStringLiteral("cannot read %1 at offset %2: %3")
                         .arg(fileName_)
                         .arg(from + static_cast<qint64>(got))
                         .arg(n < 0 ? file_.errorString() : QStringLiteral("the file ends early"));
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

bool StrongMessageReader::WriteBatch(size_t index) {
  Batch& batch = ring_[index % ring_.size()];
  std::span<const uint8_t> bytes(batch.plain.get(), batch.plainSize);
  while (!bytes.empty() && currentTarget_ < targets_.size()) {
    PlainTarget& target = targets_[currentTarget_];
    const size_t take = static_cast<size_t>(std::min<uint64_t>(bytes.size(), target.size));
    if (target.writer && !target.writer->Append(bytes.first(take))) {
      const std::lock_guard lock(mutex_);
      helperError_ = target.writer->error();
      return false;
    }
    target.size -= take;
    bytes = bytes.subspan(take);
    if (target.size == 0) ++currentTarget_;
  }
  return true;
}

ReadOutcome StrongMessageReader::Damaged(const QString& where, QString* error) {
  Stop();
  if (error) {
    *error = QStringLiteral("%1: the file has been changed or damaged (%2)").arg(fileName_, where);
  }
  return ReadOutcome::kDamaged;
}

ReadOutcome StrongMessageReader::Decipher(SecretStreamReader& stream,
                                          std::span<const uint8_t> finalData, QString* error) {
  const auto helperFailure = [&] {
    Stop();
    if (error) *error = helperError_;
    return ReadOutcome::kFailed;
  };
  const size_t messages = static_cast<size_t>((end_ - begin_ + kFullMessage - 1) / kFullMessage);
  if (messages == 0) return Damaged(QStringLiteral("no message"), error);
  uint64_t plainSeen = 0;
  for (size_t index = 0; index < batchCount_; ++index) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return read_ > index || helperFailed_; });
      if (helperFailed_) {
        lock.unlock();
        return helperFailure();
      }
    }
    Batch& batch = ring_[index % ring_.size()];
    size_t plainSize = 0;
    for (size_t at = 0; at < batch.cipherSize; at += kFullMessage) {
      const size_t message = index * kMessagesPerBatch + at / kFullMessage;
      const size_t length = std::min(kFullMessage, batch.cipherSize - at);
      const bool last = message + 1 == messages;
      bool final = false;
      if (length < sf::kMessageOverhead ||
          !stream.Pull(
              std::span<const uint8_t>(batch.cipher.get() + at, length),
              last ? finalData : std::span<const uint8_t>(),
              std::span<uint8_t>(batch.plain.get() + plainSize, length - sf::kMessageOverhead),
              final) ||
          final != last) {
        return Damaged(QStringLiteral("message at offset %1")
                           .arg(begin_ + static_cast<qint64>(message * kFullMessage)),
                       error);
      }
      plainSize += length - sf::kMessageOverhead;
    }
    batch.plainSize = plainSize;
    plainSeen += plainSize;
    if (plainSeen > targetTotal_) return Damaged(QStringLiteral("member sizes"), error);
    {
      const std::lock_guard lock(mutex_);
      ++deciphered_;
    }
    changed_.notify_all();
  }
  if (plainSeen != targetTotal_) return Damaged(QStringLiteral("member sizes"), error);
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return written_ == batchCount_ || helperFailed_; });
    if (helperFailed_) {
      lock.unlock();
      return helperFailure();
    }
  }
  Stop();
  return ReadOutcome::kRead;
}

}  // namespace vorlan

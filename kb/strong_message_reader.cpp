/*
 * Deciphers one region of a file, made of secret-stream messages, into the member files, using the
 * calling thread and one helper thread. The constructor opens the file and starts Helper, which
 * prepares the writers, the buffers and the authenticators, then sets prepared_. Decipher waits
 * for prepared_ and derives each run's starting stream state from the authenticators. It then sets
 * started_, after which both threads take runs from nextRun_ until none is left or failed_ is set.
 * Fail keeps the failure with the lowest message number, and finish reports it after Stop has
 * joined the helper.
 */
#include "kb/strong_message_reader.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kb/combined_file_strong_format.h"

namespace vorlan {

namespace sf = combined_file::strong;

namespace {

// The on-disk size of every message but the last: a whole chunk of plain bytes plus the
// per-message overhead. The last message may be shorter.
constexpr size_t kFullMessage = sf::kChunkSize + sf::kMessageOverhead;
/// Messages per run: 1 MiB of plain bytes, small enough for the two threads to share the work
/// evenly when one of them is held up, large enough for a read of the file per run.
constexpr size_t kMessagesPerRun = 16;

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Reads `size` bytes at `offset`; an empty reason on success.
QString ReadAt(int fd, uint8_t* into, size_t size, qint64 offset) {
  // pread may return fewer bytes than asked, so the loop continues from where it stopped and
  // retries after EINTR. A return of 0 means the file ended before `size` bytes were read.
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(offset) + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemReason(errno);
    if (n == 0) return QStringLiteral("the file ends early");
    got += static_cast<size_t>(n);
  }
  return QString();
}

}  // namespace

StrongMessageReader::StrongMessageReader(const QString& fileName, qint64 begin, qint64 end,
                                         std::vector<PlainTarget> targets)
    : fileName_(fileName), begin_(begin), end_(std::max(begin, end)), targets_(std::move(targets)) {
  // targetStarts_ holds running sums. For example, sizes 100 and 50 give starts 0 and 100 and a
  // total of 150.
  uint64_t targetTotal = 0;
  for (const PlainTarget& target : targets_) {
    targetStarts_.push_back(targetTotal);
    targetTotal += target.size;
  }
  const auto region = static_cast<uint64_t>(end_ - begin_);
  // Rounds up, so a region of two and a half full messages counts as three messages. The third
  // message is the short last one.
  messageCount_ = static_cast<size_t>((region + kFullMessage - 1) / kFullMessage);
  // The plain bytes the messages hold follow from the region's size alone: the member files
  // are made at their sizes only when they agree (a changed trailer reserves nothing).
  const uint64_t lastMessage = messageCount_ == 0 ? 0 : region - (messageCount_ - 1) * kFullMessage;
  // For N messages the plain size is region minus N times the overhead. For example, targets
  // totalling one chunk plus 10 bytes need a region of two overheads plus a chunk plus 10. That
  // region holds 2 messages, and the last one is overhead plus 10 bytes long.
  sizesAddUp_ = messageCount_ > 0 && lastMessage >= sf::kMessageOverhead &&
                region - messageCount_ * sf::kMessageOverhead == targetTotal;
  // On failure no helper is started. Setting prepared_ and helperDone_ lets both waits in Decipher
  // return at once. Because helper_ stays unjoinable, Stop skips the join.
  fd_ = ::open(QFile::encodeName(fileName_).constData(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    failure_ = Failure{0, ReadOutcome::kFailed,
                       QStringLiteral("cannot read %1: %2").arg(fileName_, SystemReason(errno))};
    prepared_ = helperDone_ = true;
    return;
  }
#if defined(POSIX_FADV_WILLNEED)
  // The kernel fetches the region while the key is still being derived.
  (void)posix_fadvise(fd_, begin_, end_ - begin_, POSIX_FADV_WILLNEED);
#endif
  // Started last, so every field the helper reads is already set.
  helper_ = std::thread([this] { Helper(); });
}

StrongMessageReader::~StrongMessageReader() {
  // Stop comes before the close, so the helper no longer reads fd_. The plain buffers are wiped
  // because they held deciphered bytes. They are null when Prepare never allocated them.
  Stop();
  if (fd_ >= 0) ::close(fd_);
  for (Worker& worker : workers_) {
    if (worker.plain) sodium_memzero(worker.plain.get(), plainCapacity_);
  }
}

void StrongMessageReader::Stop() {
  {
    // stop_ is set under the mutex so that a helper waiting for started_ wakes. Both finish and
    // the destructor call Stop; on the second call the thread is already joined.
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  failed_ = true;  // a run in progress ends at its next message
  changed_.notify_all();
  if (helper_.joinable()) helper_.join();
}

// The helper thread: makes the member files and reads the authenticators, then waits for the
// key and deciphers runs beside the calling thread. Nothing is made for a region that cannot
// hold the members.
void StrongMessageReader::Helper() {
  // When the sizes do not add up, nothing is made but prepared_ is still set. Decipher then
  // reports the region as damaged.
  const bool prepared = sizesAddUp_ && Prepare();
  std::unique_lock lock(mutex_);
  prepared_ = true;
  changed_.notify_all();
  // Waits until Decipher has set the run starts and finalData_, or until Stop. It deciphers with
  // workers_[1] without holding the lock.
  changed_.wait(lock, [this] { return stop_ || started_; });
  if (!stop_ && prepared) {
    lock.unlock();
    DecipherRuns(workers_[1], finalData_);
    lock.lock();
  }
  // Decipher waits for this flag before finish, so the helper is no longer using the buffers or
  // the targets.
  helperDone_ = true;
  changed_.notify_all();
}

bool StrongMessageReader::Prepare() {
  // Each writer is opened and given its full size. The first failure is recorded against message
  // 0.
  for (size_t i = 0; i < targets_.size(); ++i) {
    SafeFileWriter* writer = targets_[i].writer;
    if (writer && (!writer->Open() || !writer->Reserve(targets_[i].size))) {
      Fail(0, ReadOutcome::kFailed, writer->error());
      return false;
    }
  }
  // Touched now, so that their pages are in place before the deciphering starts.
  const size_t messages = std::min(kMessagesPerRun, messageCount_);
  // Buffers hold at most one run: with 3 messages they hold 3, not kMessagesPerRun. The memsets
  // touch every page.
  plainCapacity_ = messages * sf::kChunkSize;
  for (Worker& worker : workers_) {
    worker.cipher.reset(new uint8_t[messages * kFullMessage]);
    worker.plain.reset(new uint8_t[plainCapacity_]);
    std::memset(worker.cipher.get(), 0, messages * kFullMessage);
    std::memset(worker.plain.get(), 0, plainCapacity_);
  }
  authenticators_.resize(messageCount_ * kSecretStreamAuthenticatorSize);
  for (size_t message = 0; message < messageCount_; ++message) {
    // Each authenticator is read from the last kSecretStreamAuthenticatorSize bytes of its
    // message. For the short last message, the end is clamped to end_.
    const qint64 at = std::min(end_, MessageOffset(message + 1)) -
                      static_cast<qint64>(kSecretStreamAuthenticatorSize);
    const QString reason =
        ReadAt(fd_, authenticators_.data() + message * kSecretStreamAuthenticatorSize,
               kSecretStreamAuthenticatorSize, at);
    if (!reason.isEmpty()) {
      Fail(0, ReadOutcome::kFailed,
           QStringLiteral("cannot read %1 at offset %2: %3").arg(fileName_).arg(at).arg(reason));
      return false;
    }
  }
  return true;
}

qint64 StrongMessageReader::MessageOffset(size_t message) const {
  // With message equal to messageCount_ the result can lie past end_, which is why callers clamp
  // it with end_.
  return begin_ + static_cast<qint64>(message * kFullMessage);
}

void StrongMessageReader::Fail(size_t message, ReadOutcome outcome, const QString& reason) {
  const std::lock_guard lock(mutex_);
  // The first failure replaces the default kRead. After that, only a failure at a lower message
  // number replaces it, so a tie keeps the earlier one. failed_ is set on every call so that the
  // other thread stops too.
  if (failure_.outcome == ReadOutcome::kRead || message < failure_.message) {
    failure_ = Failure{message, outcome, reason};
  }
  failed_ = true;
}

bool StrongMessageReader::WriteRun(uint64_t offset, std::span<const uint8_t> plain,
                                   QString& reason) const {
  // Each target receives the overlap of [offset, end) with its own range. Example: with targets of
  // 100 and 50 bytes, a 40-byte run at offset 80 writes 20 bytes at position 80 of the first
  // target and 20 bytes at position 0 of the second.
  const uint64_t end = offset + plain.size();
  for (size_t t = 0; t < targets_.size(); ++t) {
    const uint64_t start = targetStarts_[t];
    const uint64_t from = std::max(offset, start);
    const uint64_t to = std::min(end, start + targets_[t].size);
    if (from >= to || !targets_[t].writer) continue;
    if (!targets_[t].writer->WriteAt(
            from - start, plain.subspan(static_cast<size_t>(from - offset), to - from), reason)) {
      return false;
    }
  }
  return true;
}

void StrongMessageReader::DecipherRuns(Worker& worker, std::span<const uint8_t> finalData) {
  while (!failed_) {
    // The atomic increment gives each run to exactly one thread.
    const size_t run = nextRun_++;
    if (run >= runCount_ || !DecipherRun(run, worker, finalData)) break;
  }
}

bool StrongMessageReader::DecipherRun(size_t run, Worker& worker,
                                      std::span<const uint8_t> finalData) {
  // For example, run 1 covers messages 16 to 31; the final run may cover fewer. A single read
  // covers them all, ending at end_ for the region's last run.
  const size_t first = run * kMessagesPerRun;
  const size_t last = std::min(messageCount_, first + kMessagesPerRun);
  const qint64 from = MessageOffset(first);
  const qint64 to = std::min(end_, MessageOffset(last));
  QString reason = ReadAt(fd_, worker.cipher.get(), static_cast<size_t>(to - from), from);
  if (!reason.isEmpty()) {
    Fail(first, ReadOutcome::kFailed,
         QStringLiteral("cannot read %1 at offset %2: %3").arg(fileName_).arg(from).arg(reason));
    return false;
  }
  // Each run has its own reader, so the two threads never share stream state.
  SecretStreamReader& stream = *runStarts_[run];
  size_t plainSize = 0;
  for (size_t message = first; message < last; ++message) {
    if (failed_) return false;
    const qint64 at = MessageOffset(message);
    // sizesAddUp_ guarantees the short last message is at least the overhead long, so plainLength
    // cannot wrap around.
    const size_t length = static_cast<size_t>(std::min<qint64>(kFullMessage, to - at));
    const size_t plainLength = length - sf::kMessageOverhead;
    const bool lastMessage = message + 1 == messageCount_;
    bool final = false;
    // A message fails if Pull fails or if the final tag does not match whether it is the region's
    // last message. A final tag in the middle of the region, or a missing one at the end, counts
    // as damage. Only the last message gets finalData as additional data.
    if (!stream.Pull(std::span<const uint8_t>(worker.cipher.get() + (at - from), length),
                     lastMessage ? finalData : std::span<const uint8_t>(),
                     std::span<uint8_t>(worker.plain.get() + plainSize, plainLength), final) ||
        final != lastMessage) {
      Fail(message, ReadOutcome::kDamaged,
           QStringLiteral("%1: the file has been changed or damaged (message at offset %2)")
               .arg(fileName_)
               .arg(at));
      return false;
    }
    plainSize += plainLength;
  }
  // Every message before `first` holds a whole chunk, so the run's plain bytes start at first
  // times kChunkSize.
  if (!WriteRun(static_cast<uint64_t>(first) * sf::kChunkSize,
                std::span<const uint8_t>(worker.plain.get(), plainSize), reason)) {
    Fail(first, ReadOutcome::kFailed, reason);
    return false;
  }
  return true;
}

ReadOutcome StrongMessageReader::Decipher(SecretStreamReader& stream,
                                          std::span<const uint8_t> finalData, QString* error) {
  // Stop joins the helper before failure_ is read, so no thread can change failure_ any more.
  const auto finish = [&] {
    Stop();
    if (failure_.outcome != ReadOutcome::kRead && error) *error = failure_.reason;
    return failure_.outcome;
  };
  const auto damaged = [&](const QString& where) {
    Fail(0, ReadOutcome::kDamaged,
         QStringLiteral("%1: the file has been changed or damaged (%2)").arg(fileName_, where));
    return finish();
  };
  {
    std::unique_lock lock(mutex_);
    // Both the file that cannot be opened and the writers that cannot be prepared show up here as
    // a failure.
    changed_.wait(lock, [this] { return prepared_; });
    // A file that cannot be opened, or member files that cannot be made.
    if (failure_.outcome != ReadOutcome::kRead) {
      lock.unlock();
      return finish();
    }
  }
  // In both cases the helper is still waiting for started_; the Stop inside finish wakes it.
  if (messageCount_ == 0) return damaged(QStringLiteral("no message"));
  if (!sizesAddUp_) return damaged(QStringLiteral("member sizes"));

  // Where each run starts in the stream, from the authenticators of the messages before it.
  runCount_ = (messageCount_ + kMessagesPerRun - 1) / kMessagesPerRun;
  // The cursor walks the whole region. Before each run's first message, a fork of it is kept as
  // that run's start, and then it skips that message's authenticator without checking it.
  const std::unique_ptr<SecretStreamReader> cursor = stream.Fork();
  for (size_t message = 0; message < messageCount_; ++message) {
    if (message % kMessagesPerRun == 0) runStarts_.push_back(cursor->Fork());
    cursor->SkipUnchecked(std::span<const uint8_t, kSecretStreamAuthenticatorSize>(
        authenticators_.data() + message * kSecretStreamAuthenticatorSize,
        kSecretStreamAuthenticatorSize));
  }
  {
    // finalData_ is published under the same lock as started_, so the helper sees it once it
    // wakes.
    const std::lock_guard lock(mutex_);
    finalData_ = finalData;
    started_ = true;
  }
  changed_.notify_all();
  DecipherRuns(workers_[0], finalData);
  {
    std::unique_lock lock(mutex_);
    // The helper must finish its runs before the outcome is read.
    changed_.wait(lock, [this] { return helperDone_; });
  }
  return finish();
}

}  // namespace vorlan

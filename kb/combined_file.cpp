/*
 * Packs member files into a combined file and unpacks them. The members' bytes lie back to back in
 * a region, enciphered by one chained stream cipher when the key is nonzero. A fixed-size trailer
 * follows, holding each member's extension and size and the key block. WriteCombinedFile copies
 * the working files in trailer order. WriteCombinedFileFromPieces builds the region from memory,
 * other files and the old combined file, copying the old enciphered bytes unchanged while the new
 * stream matches them. ReadCombinedFile checks the trailer and key, then unpacks in the same
 * order. The DatabaseKey overloads send strong-mode files elsewhere.
 */
#include "kb/combined_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "crypto/stream_cipher.h"
#include "kb/member_files.h"

namespace vorlan {

namespace cf = combined_file;

namespace {

// Every buffer handed to the helpers below holds this many bytes, and no single read or cipher
// call takes more.
constexpr qint64 kChunkSize = 64 * 1024;

// Returns false so callers can write "return Fail(...)"; the reason is dropped when error is null.
bool Fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

// Only entries whose extension starts with a dot are members; the writers and readers all skip the
// rest.
bool StartsWithDot(const std::string& extension) {
  return !extension.empty() && extension.front() == '.';
}

// Appends the whole member file at `path` to `writer`, enciphered when `cipher` is set, and
// stores its size in `size`.
bool PackMember(const QString& path, SafeFileWriter& writer, std::optional<StreamCipher>& cipher,
                std::vector<uint8_t>& buffer, uint64_t& size, QString* error) {
  QFile member(path);
  if (!member.open(QIODevice::ReadOnly)) {
    return Fail(error, QStringLiteral("cannot read member %1: %2").arg(path, member.errorString()));
  }
  size = 0;
  for (;;) {
    // Reads into the caller's buffer, which must hold kChunkSize bytes.
    const qint64 got = member.read(reinterpret_cast<char*>(buffer.data()), kChunkSize);
    if (got < 0) {
      return Fail(error,
                  QStringLiteral("cannot read member %1: %2").arg(path, member.errorString()));
    }
    if (got == 0) break;
    const std::span<uint8_t> bytes(buffer.data(), static_cast<size_t>(got));
    // One cipher runs across all members, so each member's bytes depend on every byte written
    // before it. The reader must therefore decipher in the same trailer order.
    if (cipher) cipher->Process(bytes);
    if (!writer.Append(bytes)) return Fail(error, writer.error());
    size += static_cast<uint64_t>(got);
    // Checked after appending, so the limit can be passed by up to one chunk before this fails.
    if (size > cf::kMaxMemberSize) {
      return Fail(error, QStringLiteral("member %1 is too large for a combined file").arg(path));
    }
  }
  return true;
}

// Reads the next `size` bytes of the member region, deciphering them when `cipher` is set,
// into the file `path` (replaced whole, or left as it was on failure) or, when `path` is empty,
// nowhere. Members of an enciphered file are plain text and readable by the user alone.
bool UnpackMember(QFile& combined, uint64_t size, std::optional<StreamCipher>& cipher,
                  std::vector<uint8_t>& buffer, const QString& path, FileOps& ops, QString* error) {
  WriteOptions options;
  options.durable = false;  // working copies: the combined file is what survives a power loss
  // Working copies of an enciphered file hold plain text, so only the owner may read them.
  options.ownerOnly = cipher.has_value();
  std::optional<SafeFileWriter> member;
  if (!path.isEmpty()) {
    member.emplace(path, ops, options);
    if (!member->Open()) return Fail(error, member->error());
  }
  // A kernel copy is possible only when no deciphering is needed and there is a destination.
  if (!cipher && member) {
    // Plain bytes go from file to file inside the kernel.
    const qint64 at = combined.pos();
    // Seeking past the member leaves combined positioned at the next member, whatever AppendFrom
    // did with the handle.
    if (!member->AppendFrom(combined.handle(), at, static_cast<int64_t>(size)) ||
        !combined.seek(at + static_cast<qint64>(size))) {
      return Fail(error, member->error().isEmpty() ? combined.errorString() : member->error());
    }
    if (!member->Commit()) return Fail(error, member->error());
    return true;
  }
  // With no path the bytes are still read and deciphered, so the chained cipher stays in step for
  // the members that follow.
  while (size > 0) {
    const qint64 want = static_cast<qint64>(std::min<uint64_t>(size, kChunkSize));
    const qint64 got = combined.read(reinterpret_cast<char*>(buffer.data()), want);
    // Sizes are checked against the region before unpacking, so a short read here fails the whole
    // read.
    if (got != want) {
      return Fail(error, QStringLiteral("cannot read %1 at offset %2: %3")
                             .arg(combined.fileName())
                             .arg(combined.pos())
                             .arg(combined.errorString()));
    }
    const std::span<uint8_t> bytes(buffer.data(), static_cast<size_t>(got));
    if (cipher) cipher->Process(bytes);
    if (member && !member->Append(bytes)) return Fail(error, member->error());
    size -= static_cast<uint64_t>(got);
  }
  if (member && !member->Commit()) return Fail(error, member->error());
  return true;
}

std::optional<Trailer> ReadTrailerOf(QFile& file, QString* error) {
  const qint64 size = file.size();
  // A file shorter than the trailer is rejected before any seek.
  if (size < cf::kTrailerSize) {
    Fail(error, QStringLiteral("too short for a combined file (%1 bytes, the trailer alone is %2)")
                    .arg(size)
                    .arg(cf::kTrailerSize));
    return std::nullopt;
  }
  TrailerBytes bytes;
  // The trailer is the last kTrailerSize bytes. DecodeTrailer is not a validity check; callers run
  // CheckTrailer on its result.
  if (!file.seek(size - cf::kTrailerSize) ||
      file.read(reinterpret_cast<char*>(bytes.data()), cf::kTrailerSize) != cf::kTrailerSize) {
    Fail(error, QStringLiteral("cannot read the trailer: %1").arg(file.errorString()));
    return std::nullopt;
  }
  return DecodeTrailer(bytes);
}

const QString kStrongRefusal = QStringLiteral(
    "the file is encrypted in the strong mode, which this reader of the compatible mode cannot "
    "open");

// CheckTrailer, with a clear reason for a file of the strong mode.
bool CheckCompatibleTrailer(const Trailer& trailer, QString* error) {
  // A strong-mode file carries the same signature, so it is recognised and refused with its own
  // message instead of being judged by CheckTrailer.
  if (trailer.signature == cf::kSignature && IsStrongKeyBlock(trailer.keyBlock)) {
    return Fail(error, kStrongRefusal);
  }
  return CheckTrailer(trailer, error);
}

}  // namespace

namespace {

/// Stores the key block of `key` in `trailer`, and the signature and version when its are empty;
/// appends it and commits the file.
bool FinishCombinedFile(SafeFileWriter& writer, Trailer& trailer, uint32_t key, QString* error) {
  // The key block is always rebuilt from key. Signature and version already set in the trailer are
  // kept.
  trailer.keyBlock = BuildKeyBlock(key);
  if (trailer.signature.empty()) trailer.signature = std::string(cf::kSignature);
  if (trailer.version.empty()) trailer.version = std::string(cf::kVersion);
  const TrailerBytes bytes = EncodeTrailer(trailer);
  if (!writer.Append(bytes) || !writer.Commit()) return Fail(error, writer.error());
  // Checked after Commit, so a target that is absent counts as a failure even when the writer
  // reported success.
  if (!QFileInfo::exists(writer.target())) {
    return Fail(error, QStringLiteral("%1 is missing after it was written").arg(writer.target()));
  }
  return true;
}

}  // namespace

namespace {

/// Reads `size` bytes at `offset` of `fd` into `out`; false when the file ends before.
bool ReadAt(int fd, int64_t offset, uint8_t* out, int64_t size) {
  // pread uses absolute offsets without moving the descriptor's position, so several readers can
  // share fd. EINTR retries, and zero bytes means the file ended early.
  while (size > 0) {
    const ssize_t n = ::pread(fd, out, static_cast<size_t>(size), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    offset += n;
    size -= n;
  }
  return true;
}

/// The member region of the combined file on disk, enciphered with the compatible cipher, read
/// front to back: a byte of a chained stream can be deciphered only with the state that every
/// byte before it left.
class OldRegion {
 public:
  // checkpoints must be sorted by offset and must outlive the region, which holds only a pointer.
  // Each checkpoint pairs an offset with the decipher state there.
  OldRegion(int fd, uint32_t key, int64_t size, const CipherCheckpoints& checkpoints)
      : fd_(fd),
        key_(key),
        size_(size),
        checkpoints_(&checkpoints),
        cipher_(key, CipherDirection::kDecipher) {}

  int fd() const { return fd_; }
  int64_t at() const { return at_; }
  int64_t size() const { return size_; }
  const StreamCipher& cipher() const { return cipher_; }
  const CipherCheckpoints& checkpoints() const { return *checkpoints_; }

  /// Goes back to `at` with the state `cipher` that was current there.
  void Restore(const StreamCipher& cipher, int64_t at) {
    cipher_ = cipher;
    at_ = at;
  }

  /// Moves to `offset`, taking the state over the bytes on the way, from the last checkpoint
  /// before it when that lies nearer (from the start again when `offset` lies behind).
  bool MoveTo(int64_t offset) {
    // The cipher cannot step backward, so moving behind the current position restarts at offset 0
    // with a fresh state.
    if (offset < at_) Restore(StreamCipher(key_, CipherDirection::kDecipher), 0);
    // upper_bound finds the first checkpoint after offset, so the one before it is the last at or
    // before offset. With checkpoints at 0 and 1 MiB and offset 1.5 MiB, the state jumps to 1 MiB
    // and then skips 0.5 MiB. The jump is taken only when it lies beyond at_.
    const auto after = std::upper_bound(
        checkpoints_->begin(), checkpoints_->end(), offset,
        [](int64_t position, const auto& checkpoint) { return position < checkpoint.first; });
    if (after != checkpoints_->begin() && std::prev(after)->first > at_) {
      Restore(std::prev(after)->second, std::prev(after)->first);
    }
    while (at_ < offset) {
      const int64_t count = std::min<int64_t>(offset - at_, kChunkSize);
      if (!Read(count)) return false;
      // Skip advances the state over enciphered bytes without producing their plain text.
      cipher_.Skip(std::span<const uint8_t>(buffer_.data(), static_cast<size_t>(count)));
      at_ += count;
    }
    return true;
  }

  /// Deciphers the next `count` bytes (at most kChunkSize) into `out`.
  bool Decipher(uint8_t* out, int64_t count) {
    if (!ReadAt(fd_, at_, out, count)) return false;
    cipher_.Process(std::span<uint8_t>(out, static_cast<size_t>(count)));
    at_ += count;
    return true;
  }

 private:
  bool Read(int64_t count) {
    // Allocated on first use only; Decipher writes into the caller's buffer instead.
    if (buffer_.empty()) buffer_.resize(kChunkSize);
    return ReadAt(fd_, at_, buffer_.data(), count);
  }

  int fd_;
  uint32_t key_;
  int64_t size_;
  const CipherCheckpoints* checkpoints_;
  int64_t at_ = 0;
  StreamCipher cipher_;
  std::vector<uint8_t> buffer_;
};

/// Bytes of the stream between two checkpoints that a save records.
constexpr int64_t kCheckpointSpacing = 1 << 20;

/// Writes the member region of a file in the compatible mode from the pieces of its members.
/// As long as the new stream equals the old file's, nothing is written: those bytes are copied
/// from the old file inside the kernel, and the old file's state at the first byte that differs
/// is the new stream's. From there on the old file's pieces are deciphered and every byte is
/// enciphered again (a change at byte p changes every enciphered byte after it).
class CompatibleRegionWriter {
 public:
  /// `old` null: no old file to take anything from. The states of the new stream go to
  /// `checkpoints`.
  CompatibleRegionWriter(SafeFileWriter& writer, uint32_t key, std::optional<OldRegion> old,
                         CipherCheckpoints& checkpoints)
      : writer_(writer),
        old_(std::move(old)),
        checkpoints_(checkpoints),
        cipher_(key, CipherDirection::kEncipher),
        diverged_(!old_),
        buffer_(kChunkSize),
        scratch_(kChunkSize) {}

  /// Bytes [offset, offset + size) of the old file's member region.
  bool AddOld(int64_t offset, int64_t size) {
    // A piece from the old file needs a usable old region.
    if (!old_) return false;
    // In the fast path nothing has diverged and the piece continues exactly where the new stream
    // stands. The old enciphered bytes are then already right, so only the old state is advanced,
    // ready if a later piece differs. Pieces (0,100) then (100,50) only move old to 150.
    if (!diverged_ && offset == written_ && offset + size <= old_->size()) {
      if (!old_->MoveTo(offset + size)) return false;
      written_ += size;
      return true;
    }
    if (offset + size > old_->size()) return false;
    // A piece out of place first flushes the matching prefix. Its bytes are then deciphered from
    // the old file and enciphered again with the new state.
    if (!diverged_ && !Diverge()) return false;
    if (!old_->MoveTo(offset)) return false;
    for (int64_t left = size; left > 0;) {
      const int64_t count = std::min<int64_t>(left, kChunkSize);
      if (!old_->Decipher(buffer_.data(), count)) return false;
      if (!AppendEnciphered(buffer_.data(), count)) return false;
      left -= count;
    }
    return true;
  }

  /// Plain bytes.
  bool AddPlain(const uint8_t* bytes, int64_t size) {
    // Split into chunks because AddPlainChunk compares and copies through buffers of kChunkSize.
    for (int64_t done = 0; done < size;) {
      const int64_t count = std::min<int64_t>(size - done, kChunkSize);
      if (!AddPlainChunk(bytes + done, count)) return false;
      done += count;
    }
    return true;
  }

  /// Plain bytes [offset, offset + size) of the open file `source`.
  bool AddPlainFrom(int source, int64_t offset, int64_t size) {
    for (int64_t done = 0; done < size;) {
      const int64_t count = std::min<int64_t>(size - done, kChunkSize);
      // Read into scratch_ because AddPlainChunk uses buffer_ for the old file's bytes.
      if (!ReadAt(source, offset + done, scratch_.data(), count) ||
          !AddPlainChunk(scratch_.data(), count)) {
        return false;
      }
      done += count;
    }
    return true;
  }

  /// Writes what is still the old file's.
  bool Finish() {
    // After divergence every byte has already been appended.
    if (diverged_) return true;
    KeepOldCheckpoints();
    // Still undiverged: the whole new stream equals the old region's first written_ bytes, so one
    // kernel copy writes it.
    return writer_.AppendFrom(old_->fd(), 0, written_);
  }

 private:
  bool AddPlainChunk(const uint8_t* bytes, int64_t count) {
    if (!diverged_) {
      // Compared with the old file's plain bytes at the same place.
      const StreamCipher before = old_->cipher();
      // The old region may end inside or before this chunk. When there is 0, same is 0 and
      // everything is new.
      const int64_t there = std::min(count, old_->size() - written_);
      if (there > 0 && !old_->Decipher(buffer_.data(), there)) return false;
      // same counts the leading bytes equal to the old plain text. For a chunk of 10 whose first 4
      // match, written_ grows by 4, the old state moves there, and the other 6 bytes are
      // enciphered.
      const int64_t same =
          std::mismatch(bytes, bytes + std::max<int64_t>(there, 0), buffer_.data()).first - bytes;
      if (same == count) {
        written_ += count;
        return true;
      }
      // Restore then MoveTo re-derives the old state exactly at the first differing byte, which
      // Diverge takes over.
      old_->Restore(before, written_);
      if (!old_->MoveTo(written_ + same)) return false;
      written_ += same;
      if (!Diverge()) return false;
      bytes += same;
      count -= same;
    }
    // Copied because Process enciphers in place and the caller's bytes are const.
    std::copy(bytes, bytes + count, buffer_.begin());
    return AppendEnciphered(buffer_.data(), count);
  }

  // The old file's bytes so far are the new file's; the old state there is the new one.
  bool Diverge() {
    // The matching prefix is copied before any new enciphered byte, keeping the file in stream
    // order.
    if (written_ > 0 && !writer_.AppendFrom(old_->fd(), 0, written_)) return false;
    KeepOldCheckpoints();
    // The old decipher state at written_, turned to encipher, continues the stream exactly as the
    // old file did. The copied bytes before it therefore stay valid.
    cipher_ = old_->cipher().Turned(CipherDirection::kEncipher);
    diverged_ = true;
    return true;
  }

  // The old file's states up to here, and the one here, are the new stream's.
  void KeepOldCheckpoints() {
    // Old checkpoints before written_ stay true because those bytes are unchanged. The state at
    // written_ is added after them.
    for (const auto& checkpoint : old_->checkpoints()) {
      if (checkpoint.first < written_) checkpoints_.push_back(checkpoint);
    }
    checkpoints_.emplace_back(written_, old_->cipher());
  }

  bool AppendEnciphered(uint8_t* bytes, int64_t count) {
    const std::span<uint8_t> span(bytes, static_cast<size_t>(count));
    cipher_.Process(span);
    written_ += count;
    // A decipher state is recorded once kCheckpointSpacing bytes have passed since the last
    // checkpoint, for the next save's OldRegion.
    if (written_ - (checkpoints_.empty() ? 0 : checkpoints_.back().first) >= kCheckpointSpacing) {
      checkpoints_.emplace_back(written_, cipher_.Turned(CipherDirection::kDecipher));
    }
    return writer_.Append(span);
  }

  SafeFileWriter& writer_;
  std::optional<OldRegion> old_;
  CipherCheckpoints& checkpoints_;
  StreamCipher cipher_;
  bool diverged_;
  int64_t written_ = 0;  // bytes of the new stream taken so far
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> scratch_;
};

/// The member region of `oldCombined` when it is a combined file written with `key`.
std::optional<OldRegion> OldRegionOf(int oldCombined, uint32_t key,
                                     const CipherCheckpoints& checkpoints) {
  // A negative descriptor means there is no old file.
  if (oldCombined < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(oldCombined, &st) != 0 || st.st_size < cf::kTrailerSize) return std::nullopt;
  TrailerBytes bytes;
  if (!ReadAt(oldCombined, st.st_size - cf::kTrailerSize, bytes.data(), cf::kTrailerSize)) {
    return std::nullopt;
  }
  const Trailer trailer = DecodeTrailer(bytes);
  // Old bytes are reused only from a valid compatible-mode file with the same key. With none, the
  // writer starts diverged and enciphers every byte afresh.
  if (!CheckTrailer(trailer) || IsStrongKeyBlock(trailer.keyBlock) ||
      KeyFromBlock(trailer.keyBlock) != key) {
    return std::nullopt;
  }
  // The region ends where the trailer begins.
  return OldRegion(oldCombined, key, st.st_size - cf::kTrailerSize, checkpoints);
}

}  // namespace

bool WriteCombinedFileFromPieces(uint32_t key,
                                 const std::array<MemberPieces, cf::kMemberCount>& members,
                                 int oldCombined, const QString& target, Trailer trailer,
                                 QString* error, FileOps& ops,
                                 const CipherCheckpoints& oldCheckpoints,
                                 CipherCheckpoints* newCheckpoints) {
  if (target.isEmpty()) return Fail(error, QStringLiteral("no combined file name"));
  std::optional<CompatibleRegionWriter> region;
  std::optional<OldRegion> old;
  CipherCheckpoints checkpoints;
  // Key 0 means no cipher: pieces are appended or copied as they are.
  if (key != 0) {
    old = OldRegionOf(oldCombined, key, oldCheckpoints);
    const bool usesOld = std::any_of(members.begin(), members.end(), [&](const MemberPieces& m) {
      return std::any_of(m.begin(), m.end(),
                         [&](const MemberPiece& p) { return p.source == oldCombined; });
    });
    // Pieces taken from the old file need its region under this key. If its trailer no longer
    // qualifies, the save fails instead of writing wrong bytes.
    if (usesOld && oldCombined >= 0 && !old) {
      return Fail(error, QStringLiteral("%1 changed while it was saved").arg(target));
    }
  }
  SafeFileWriter writer(WithExtension(target, cf::kCombinedExtension), ops);
  if (!writer.Open()) return Fail(error, writer.error());
  if (key != 0) region.emplace(writer, key, std::move(old), checkpoints);
  // A negative source means the bytes are in memory; otherwise offset and size name a range of
  // that descriptor.
  auto add = [&](const MemberPiece& piece) {
    if (region) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(piece.bytes.constData());
      if (piece.source < 0) return region->AddPlain(bytes, piece.bytes.size());
      if (piece.source == oldCombined) return region->AddOld(piece.offset, piece.size);
      return region->AddPlainFrom(piece.source, piece.offset, piece.size);
    }
    return piece.source < 0 ? writer.Append(std::span<const uint8_t>(
                                  reinterpret_cast<const uint8_t*>(piece.bytes.constData()),
                                  static_cast<size_t>(piece.bytes.size())))
                            : writer.AppendFrom(piece.source, piece.offset, piece.size);
  };
  // Each member is packed at most once, for its first dotted entry. Entries repeating an
  // extension, or with no member index, keep size 0.
  std::array<bool, cf::kMemberCount> packed{};
  for (MemberEntry& entry : trailer.entries) {
    if (!StartsWithDot(entry.extension)) continue;
    entry.size = 0;
    const int member = MemberIndexOfExtension(entry.extension);
    if (member < 0 || packed[member]) continue;
    packed[member] = true;
    for (const MemberPiece& piece : members[member]) {
      if (!add(piece)) {
        return Fail(error, writer.error().isEmpty()
                               ? QStringLiteral("cannot read the members of %1: %2")
                                     .arg(target, QString::fromLocal8Bit(std::strerror(errno)))
                               : writer.error());
      }
      // Sizes are written back into the trailer entries, whose order is also the order of the
      // region.
      entry.size += static_cast<uint64_t>(piece.source < 0 ? piece.bytes.size() : piece.size);
    }
    if (entry.size > cf::kMaxMemberSize) {
      return Fail(error, QStringLiteral("member %1 is too large for a combined file")
                             .arg(QString::fromStdString(entry.extension)));
    }
  }
  // Finish copies any prefix still equal to the old file.
  if (region && !region->Finish()) return Fail(error, writer.error());
  if (!FinishCombinedFile(writer, trailer, key, error)) return false;
  // Checkpoints are handed back only after a successful commit; on failure newCheckpoints is left
  // untouched.
  if (newCheckpoints) *newCheckpoints = std::move(checkpoints);
  return true;
}

// Gives each member's (offset, size) in the region, or (-1,-1) when it is absent or empty. Entries
// .a of 10 bytes then .b of 5 give (0,10) and (10,5). Returns nullopt for an invalid or strong
// trailer, an entry running past the region, or a member listed twice.
std::optional<std::array<std::pair<int64_t, int64_t>, cf::kMemberCount>> MemberLayout(
    const Trailer& trailer, int64_t fileSize) {
  if (!CheckTrailer(trailer) || IsStrongKeyBlock(trailer.keyBlock) || fileSize < cf::kTrailerSize) {
    return std::nullopt;
  }
  std::array<std::pair<int64_t, int64_t>, cf::kMemberCount> layout;
  layout.fill({-1, -1});
  const uint64_t regionSize = static_cast<uint64_t>(fileSize - cf::kTrailerSize);
  uint64_t position = 0;
  for (const MemberEntry& entry : trailer.entries) {
    if (!StartsWithDot(entry.extension) || entry.size == 0) continue;
    // Written as a subtraction so that huge sizes cannot overflow; position never exceeds
    // regionSize.
    if (entry.size > regionSize - position) return std::nullopt;
    const int member = MemberIndexOfExtension(entry.extension);
    if (member >= 0) {
      if (layout[member].first >= 0) return std::nullopt;
      layout[member] = {static_cast<int64_t>(position), static_cast<int64_t>(entry.size)};
    }
    // Entries with unknown extensions still take space, so later offsets stay right.
    position += entry.size;
  }
  return layout;
}

bool WriteCombinedFile(uint32_t key, const QString& workingBasePath, const QString& target,
                       Trailer trailer, QString* error, FileOps& ops) {
  if (workingBasePath.isEmpty()) return Fail(error, QStringLiteral("no working base path"));
  if (target.isEmpty()) return Fail(error, QStringLiteral("no combined file name"));
  const QString output = WithExtension(target, cf::kCombinedExtension);
  const MemberPaths paths = SetWorkingFileNames(workingBasePath);

  SafeFileWriter writer(output, ops);
  if (!writer.Open()) return Fail(error, writer.error());
  std::optional<StreamCipher> cipher;
  if (key != 0) cipher.emplace(key, CipherDirection::kEncipher);
  std::vector<uint8_t> buffer(kChunkSize);

  for (MemberEntry& entry : trailer.entries) {
    if (!StartsWithDot(entry.extension)) continue;
    entry.size = 0;
    const int member = MemberIndexOfExtension(entry.extension);
    // A missing working file is packed as an empty member of size 0.
    if (member < 0 || !QFileInfo::exists(paths.members[member])) continue;
    if (!PackMember(paths.members[member], writer, cipher, buffer, entry.size, error)) {
      return false;
    }
  }

  return FinishCombinedFile(writer, trailer, key, error);
}

QString MissingMembersText(const QString& fileName, const QStringList& cutMembers) {
  return QStringLiteral("%1 is damaged: the file ends before its members %2, which were left out.")
      .arg(fileName, cutMembers.join(QStringLiteral(", ")));
}

std::optional<Trailer> ReadTrailer(const QString& fileName, QString* error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(error, QStringLiteral("cannot open %1: %2").arg(fileName, file.errorString()));
    return std::nullopt;
  }
  return ReadTrailerOf(file, error);
}

bool PeekCombinedFile(const QString& fileName, uint32_t& key, QString* error) {
  // Zeroed first so the key is 0 on every failure.
  key = 0;
  const std::optional<Trailer> trailer = ReadTrailer(fileName, error);
  if (!trailer || !CheckCompatibleTrailer(*trailer, error)) return false;
  key = KeyFromBlock(trailer->keyBlock);
  return true;
}

bool ReadCombinedFile(const QString& fileName, uint32_t key, const QString& workingBasePath,
                      QString* error, QStringList* cutMembers, FileOps& ops) {
  if (cutMembers) cutMembers->clear();
  QFile file(fileName);
  if (!file.exists()) return Fail(error, QStringLiteral("%1 does not exist").arg(fileName));
  if (!file.open(QIODevice::ReadOnly)) {
    return Fail(error, QStringLiteral("cannot open %1: %2").arg(fileName, file.errorString()));
  }
  const std::optional<Trailer> trailer = ReadTrailerOf(file, error);
  if (!trailer || !CheckCompatibleTrailer(*trailer, error)) return false;
  if (workingBasePath.isEmpty()) return Fail(error, QStringLiteral("no working base path"));
  const uint32_t fileKey = KeyFromBlock(trailer->keyBlock);
  // A file with key 0 opens whatever key is passed; an enciphered file needs the same key.
  if (fileKey != 0 && fileKey != key) return Fail(error, QStringLiteral("wrong key"));

  // ReadTrailerOf already ensured the file is at least kTrailerSize long, so this cannot
  // underflow.
  const uint64_t regionSize = static_cast<uint64_t>(file.size() - cf::kTrailerSize);
  if (!file.seek(0)) {
    return Fail(error, QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
  }
  std::optional<StreamCipher> cipher;
  if (fileKey != 0) cipher.emplace(fileKey, CipherDirection::kDecipher);
  std::vector<uint8_t> buffer(kChunkSize);
  const MemberPaths paths = SetWorkingFileNames(workingBasePath);

  uint64_t position = 0;
  for (const MemberEntry& entry : trailer->entries) {
    if (!StartsWithDot(entry.extension)) continue;
    const int member = MemberIndexOfExtension(entry.extension);
    const QString path = member >= 0 ? paths.members[member] : QString();
    // A member that fits is unpacked. One that runs past the region is reported in cutMembers, and
    // its stale working file is removed, as is the file of an empty member.
    if (entry.size > 0 && entry.size <= regionSize - position) {
      if (!UnpackMember(file, entry.size, cipher, buffer, path, ops, error)) return false;
      position += entry.size;
      continue;
    }
    if (entry.size > 0 && cutMembers) *cutMembers << QString::fromStdString(entry.extension);
    if (!path.isEmpty() && QFileInfo::exists(path)) QFile::remove(path);
  }
  return true;
}

std::optional<FileProtection> PeekProtection(const QString& fileName, ReadOutcome& outcome,
                                             QString* error) {
  const std::optional<Trailer> trailer = ReadTrailer(fileName, error);
  if (!trailer) {
    // A file that cannot be opened or read fails. A file that exists but has no acceptable trailer
    // is reported as not combined.
    outcome = QFileInfo::exists(fileName) ? ReadOutcome::kNotCombinedFile : ReadOutcome::kFailed;
    return std::nullopt;
  }
  FileProtection protection;
  // Strong-mode details come from the file's own header, not from the trailer.
  if (trailer->signature == cf::kSignature && IsStrongKeyBlock(trailer->keyBlock)) {
    const std::optional<StrongHeaderInfo> header = ReadStrongHeader(fileName, outcome, error);
    if (!header) return std::nullopt;
    protection.mode = EncryptionMode::kStrong;
    protection.strong = *header;
    outcome = ReadOutcome::kRead;
    return protection;
  }
  if (!CheckTrailer(*trailer, error)) {
    outcome = ReadOutcome::kNotCombinedFile;
    return std::nullopt;
  }
  protection.compatibleKey = KeyFromBlock(trailer->keyBlock);
  // A key of 0 in the trailer means the file is not enciphered.
  protection.mode =
      protection.compatibleKey != 0 ? EncryptionMode::kCompatible : EncryptionMode::kNone;
  outcome = ReadOutcome::kRead;
  return protection;
}

bool WriteCombinedFile(const DatabaseKey& key, const QString& workingBasePath,
                       const QString& target, Trailer trailer, QString* error, FileOps& ops) {
  // A strong key goes to the strong writer; otherwise the compatible key is used, and 0 writes an
  // unenciphered file.
  if (const StrongKey* strong = key.strong()) {
    return WriteStrongCombinedFile(*strong, workingBasePath, target, std::move(trailer), error,
                                   ops);
  }
  return WriteCombinedFile(key.compatibleKey(), workingBasePath, target, std::move(trailer), error,
                           ops);
}

ReadOutcome ReadCombinedFile(const QString& fileName, const DatabaseKey& key,
                             const QString& workingBasePath, QString* error,
                             QStringList* cutMembers, FileOps& ops) {
  if (cutMembers) cutMembers->clear();
  ReadOutcome outcome = ReadOutcome::kRead;
  const std::optional<FileProtection> protection = PeekProtection(fileName, outcome, error);
  if (!protection) return outcome;
  if (protection->mode == EncryptionMode::kStrong) {
    // A strong file with no strong key reports a wrong password without reading further.
    if (!key.strong()) {
      if (error) *error = QStringLiteral("wrong password");
      return ReadOutcome::kWrongPassword;
    }
    return ReadStrongCombinedFile(fileName, *key.strong(), workingBasePath, error, ops);
  }
  // Only compatible mode compares keys. An unenciphered file is then read with its own key 0,
  // whatever key was given.
  if (protection->mode == EncryptionMode::kCompatible &&
      protection->compatibleKey != key.compatibleKey()) {
    if (error) *error = QStringLiteral("wrong password");
    return ReadOutcome::kWrongPassword;
  }
  return ReadCombinedFile(fileName, protection->compatibleKey, workingBasePath, error, cutMembers,
                          ops)
             ? ReadOutcome::kRead
             : ReadOutcome::kFailed;
}

}  // namespace vorlan

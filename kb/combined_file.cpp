#include "kb/combined_file.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <vector>

#include "crypto/stream_cipher.h"
#include "kb/member_files.h"

namespace vorlan {

namespace cf = combined_file;

namespace {

constexpr qint64 kChunkSize = 64 * 1024;

bool Fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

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
    const qint64 got = member.read(reinterpret_cast<char*>(buffer.data()), kChunkSize);
    if (got < 0) {
      return Fail(error,
                  QStringLiteral("cannot read member %1: %2").arg(path, member.errorString()));
    }
    if (got == 0) break;
    const std::span<uint8_t> bytes(buffer.data(), static_cast<size_t>(got));
    if (cipher) cipher->Process(bytes);
    if (!writer.Append(bytes)) return Fail(error, writer.error());
    size += static_cast<uint64_t>(got);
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
  options.ownerOnly = cipher.has_value();
  std::optional<SafeFileWriter> member;
  if (!path.isEmpty()) {
    member.emplace(path, ops, options);
    if (!member->Open()) return Fail(error, member->error());
  }
  if (!cipher && member) {
    // Plain bytes go from file to file inside the kernel.
    const qint64 at = combined.pos();
    if (!member->AppendFrom(combined.handle(), at, static_cast<int64_t>(size)) ||
        !combined.seek(at + static_cast<qint64>(size))) {
      return Fail(error, member->error().isEmpty() ? combined.errorString() : member->error());
    }
    if (!member->Commit()) return Fail(error, member->error());
    return true;
  }
  while (size > 0) {
    const qint64 want = static_cast<qint64>(std::min<uint64_t>(size, kChunkSize));
    const qint64 got = combined.read(reinterpret_cast<char*>(buffer.data()), want);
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
  if (size < cf::kTrailerSize) {
    Fail(error, QStringLiteral("too short for a combined file (%1 bytes, the trailer alone is %2)")
                    .arg(size)
                    .arg(cf::kTrailerSize));
    return std::nullopt;
  }
  TrailerBytes bytes;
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
  trailer.keyBlock = BuildKeyBlock(key);
  if (trailer.signature.empty()) trailer.signature = std::string(cf::kSignature);
  if (trailer.version.empty()) trailer.version = std::string(cf::kVersion);
  const TrailerBytes bytes = EncodeTrailer(trailer);
  if (!writer.Append(bytes) || !writer.Commit()) return Fail(error, writer.error());
  if (!QFileInfo::exists(writer.target())) {
    return Fail(error, QStringLiteral("%1 is missing after it was written").arg(writer.target()));
  }
  return true;
}

}  // namespace

bool WritePlainCombinedFile(const std::array<MemberPieces, cf::kMemberCount>& members,
                            const QString& target, Trailer trailer, QString* error, FileOps& ops) {
  if (target.isEmpty()) return Fail(error, QStringLiteral("no combined file name"));
  SafeFileWriter writer(WithExtension(target, cf::kCombinedExtension), ops);
  if (!writer.Open()) return Fail(error, writer.error());
  std::array<bool, cf::kMemberCount> packed{};
  for (MemberEntry& entry : trailer.entries) {
    if (!StartsWithDot(entry.extension)) continue;
    entry.size = 0;
    const int member = MemberIndexOfExtension(entry.extension);
    if (member < 0 || packed[member]) continue;
    packed[member] = true;
    for (const MemberPiece& piece : members[member]) {
      const bool written = piece.source < 0
                               ? writer.Append(std::span<const uint8_t>(
                                     reinterpret_cast<const uint8_t*>(piece.bytes.constData()),
                                     static_cast<size_t>(piece.bytes.size())))
                               : writer.AppendFrom(piece.source, piece.offset, piece.size);
      if (!written) return Fail(error, writer.error());
      entry.size += static_cast<uint64_t>(piece.source < 0 ? piece.bytes.size() : piece.size);
    }
    if (entry.size > cf::kMaxMemberSize) {
      return Fail(error, QStringLiteral("member %1 is too large for a combined file")
                             .arg(QString::fromStdString(entry.extension)));
    }
  }
  return FinishCombinedFile(writer, trailer, 0, error);
}

std::optional<std::array<std::pair<int64_t, int64_t>, cf::kMemberCount>> PlainMemberLayout(
    const Trailer& trailer, int64_t fileSize) {
  if (!CheckTrailer(trailer) || KeyFromBlock(trailer.keyBlock) != 0 ||
      fileSize < cf::kTrailerSize) {
    return std::nullopt;
  }
  std::array<std::pair<int64_t, int64_t>, cf::kMemberCount> layout;
  layout.fill({-1, -1});
  const uint64_t regionSize = static_cast<uint64_t>(fileSize - cf::kTrailerSize);
  uint64_t position = 0;
  for (const MemberEntry& entry : trailer.entries) {
    if (!StartsWithDot(entry.extension) || entry.size == 0) continue;
    if (entry.size > regionSize - position) return std::nullopt;
    const int member = MemberIndexOfExtension(entry.extension);
    if (member >= 0) {
      if (layout[member].first >= 0) return std::nullopt;
      layout[member] = {static_cast<int64_t>(position), static_cast<int64_t>(entry.size)};
    }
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
  if (fileKey != 0 && fileKey != key) return Fail(error, QStringLiteral("wrong key"));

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
    outcome = QFileInfo::exists(fileName) ? ReadOutcome::kNotCombinedFile : ReadOutcome::kFailed;
    return std::nullopt;
  }
  FileProtection protection;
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
  protection.mode =
      protection.compatibleKey != 0 ? EncryptionMode::kCompatible : EncryptionMode::kNone;
  outcome = ReadOutcome::kRead;
  return protection;
}

bool WriteCombinedFile(const DatabaseKey& key, const QString& workingBasePath,
                       const QString& target, Trailer trailer, QString* error, FileOps& ops) {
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
    if (!key.strong()) {
      if (error) *error = QStringLiteral("wrong password");
      return ReadOutcome::kWrongPassword;
    }
    return ReadStrongCombinedFile(fileName, *key.strong(), workingBasePath, error, ops);
  }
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

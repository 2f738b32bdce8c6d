/*
 * Writes and reads the strong mode of the combined file. Its layout is a fixed header, then the
 * member region pushed through a libsodium secret stream as chunk-sized messages, then the plain
 * trailer whose key block holds a marker. The writer streams each existing member through
 * MessageWriter into a SafeFileWriter and closes the stream with a final message whose additional
 * data is the header plus the trailer. The reader checks the header, maps each trailer entry to a
 * PlainTarget, takes or derives the key and checks the password. It then has StrongMessageReader
 * decipher the whole region before any member file is finished and placed.
 */
#include "kb/combined_file_strong.h"

#include <sodium.h>

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

#include "crypto/secret_stream.h"
#include "kb/combined_file_strong_format.h"
#include "kb/member_files.h"
#include "kb/strong_message_reader.h"

namespace vorlan {

namespace cf = combined_file;
namespace sf = combined_file::strong;

namespace {

using Header = std::array<uint8_t, sf::kHeaderSize>;

bool Fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

ReadOutcome Outcome(ReadOutcome outcome, QString* error, const QString& reason) {
  if (error) *error = reason;
  return outcome;
}

// Writes the low `size` bytes of `value`, lowest first: 0x0102 with size 4 gives 02 01 00 00.
void PutLittleEndian(uint8_t* at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Inverse of PutLittleEndian: it walks from the last byte down, so the byte at `at` ends up
// lowest. 02 01 00 00 gives 0x0102.
uint64_t GetLittleEndian(const uint8_t* at, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

std::array<uint8_t, sf::kChecksumSize> Checksum(std::span<const uint8_t> bytes) {
  std::array<uint8_t, sf::kChecksumSize> sum{};
  // The hash is unkeyed (no key passed), with an output of kChecksumSize bytes.
  crypto_generichash(sum.data(), sum.size(), bytes.data(), bytes.size(), nullptr, 0);
  return sum;
}

// The password check is computed over every byte before kPasswordCheckOffset, and the checksum
// over every byte before kChecksumOffset. Each is therefore written only after the fields it
// covers are in place.
Header BuildHeader(const StrongKey& key, const SecretStreamHeader& streamHeader) {
  Header header{};
  std::copy(sf::kMagic.begin(), sf::kMagic.end(), header.begin() + sf::kMagicOffset);
  PutLittleEndian(&header[sf::kLayoutVersionOffset], sf::kLayoutVersion, 4);
  PutLittleEndian(&header[sf::kAlgorithmOffset], sf::kArgon2id13, 4);
  PutLittleEndian(&header[sf::kOpsLimitOffset], key.cost().opsLimit, 8);
  PutLittleEndian(&header[sf::kMemLimitOffset], key.cost().memLimit, 8);
  std::copy(key.salt().begin(), key.salt().end(), header.begin() + sf::kSaltOffset);
  std::copy(streamHeader.begin(), streamHeader.end(), header.begin() + sf::kStreamHeaderOffset);
  const auto check = key.PasswordCheck(std::span(header).first(sf::kPasswordCheckOffset));
  std::copy(check.begin(), check.end(), header.begin() + sf::kPasswordCheckOffset);
  const auto sum = Checksum(std::span(header).first(sf::kChecksumOffset));
  std::copy(sum.begin(), sum.end(), header.begin() + sf::kChecksumOffset);
  return header;
}

// The additional data of the final message: the header and the trailer, so that no byte of
// the file escapes authentication.
std::vector<uint8_t> FinalAdditionalData(const Header& header, const TrailerBytes& trailer) {
  // Header first, then trailer: the reader calls this same function, so both sides build identical
  // additional data.
  std::vector<uint8_t> data(header.begin(), header.end());
  data.insert(data.end(), trailer.begin(), trailer.end());
  return data;
}

// Entries failing this test are passed over by both writer and reader, so neither side counts
// bytes for them and their stored size is left as given.
bool StartsWithDot(const std::string& extension) {
  return !extension.empty() && extension.front() == '.';
}

// Cuts the plain member region into messages: a full chunk is pushed only once more bytes
// follow it, so the last message (final) holds 0 to kChunkSize bytes.
class MessageWriter {
 public:
  MessageWriter(SecretStreamWriter& stream, SafeFileWriter& file) : stream_(stream), file_(file) {
    pending_.reserve(sf::kChunkSize);
  }
  // Wipes the whole capacity, not just the current size, because the buffer held up to kChunkSize
  // plain member bytes.
  ~MessageWriter() { sodium_memzero(pending_.data(), pending_.capacity()); }

  bool Add(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
      // A full chunk is flushed only when more bytes arrive, so Finish may push a full chunk as
      // the final message. For a region of 2 × kChunkSize bytes that gives one ordinary message
      // and one final message of kChunkSize bytes. An empty region gives a single empty final
      // message.
      if (pending_.size() == static_cast<size_t>(sf::kChunkSize) && !Flush({}, false)) {
        return false;
      }
      const size_t take = std::min(bytes.size(), sf::kChunkSize - pending_.size());
      pending_.insert(pending_.end(), bytes.begin(), bytes.begin() + take);
      bytes = bytes.subspan(take);
    }
    return true;
  }

  bool Finish(std::span<const uint8_t> additional) { return Flush(additional, true); }

 private:
  bool Flush(std::span<const uint8_t> additional, bool final) {
    // cipher_ is reused for every message. The plain bytes are wiped before clear(), because
    // clear() alone leaves them in the buffer's memory.
    stream_.Push(pending_, additional, final, cipher_);
    sodium_memzero(pending_.data(), pending_.size());
    pending_.clear();
    return file_.Append(cipher_);
  }

  SecretStreamWriter& stream_;
  SafeFileWriter& file_;
  std::vector<uint8_t> pending_;
  std::vector<uint8_t> cipher_;
};

}  // namespace

KeyBlock StrongKeyBlockMarker() {
  KeyBlock block{};
  // The marker text fills the block's start and the rest stays zero. IsStrongKeyBlock accepts only
  // this exact block.
  std::copy(sf::kKeyBlockMarkerText.begin(), sf::kKeyBlockMarkerText.end(), block.begin());
  return block;
}

bool IsStrongKeyBlock(const KeyBlock& block) { return block == StrongKeyBlockMarker(); }

bool WriteStrongCombinedFile(const StrongKey& key, const QString& workingBasePath,
                             const QString& target, Trailer trailer, QString* error, FileOps& ops) {
  if (workingBasePath.isEmpty()) return Fail(error, QStringLiteral("no working base path"));
  if (target.isEmpty()) return Fail(error, QStringLiteral("no combined file name"));
  if (!StrongCryptoReady()) return Fail(error, QStringLiteral("libsodium cannot be used"));
  // The output always ends in ".vnb", whatever `target` ends in.
  const QString output = WithExtension(target, cf::kCombinedExtension);
  const MemberPaths paths = SetWorkingFileNames(workingBasePath);

  SafeFileWriter writer(output, ops);
  if (!writer.Open()) return Fail(error, writer.error());
  SecretStreamWriter stream(key.cipherKey());
  // The stream header is generated by the stream and stored in the file header, so the reader can
  // start the same stream.
  const Header header = BuildHeader(key, stream.header());
  if (!writer.Append(header)) return Fail(error, writer.error());

  MessageWriter messages(stream, writer);
  std::vector<uint8_t> buffer(sf::kChunkSize);
  // Sizes are counted from the bytes actually read, so each entry matches what went into the
  // stream even if the member file's size changes meanwhile.
  for (MemberEntry& entry : trailer.entries) {
    if (!StartsWithDot(entry.extension)) continue;
    // Reset before any skip, so an unknown or missing member is recorded with size 0 and
    // contributes no bytes.
    entry.size = 0;
    const int member = MemberIndexOfExtension(entry.extension);
    if (member < 0 || !QFileInfo::exists(paths.members[member])) continue;
    QFile file(paths.members[member]);
    if (!file.open(QIODevice::ReadOnly)) {
      return Fail(
          error,
          QStringLiteral("cannot read member %1: %2").arg(file.fileName(), file.errorString()));
    }
    for (;;) {
      const qint64 got = file.read(reinterpret_cast<char*>(buffer.data()), sf::kChunkSize);
      if (got < 0) {
        return Fail(
            error,
            QStringLiteral("cannot read member %1: %2").arg(file.fileName(), file.errorString()));
      }
      if (got == 0) break;
      if (!messages.Add(std::span(buffer.data(), static_cast<size_t>(got)))) {
        return Fail(error, writer.error());
      }
      entry.size += static_cast<uint64_t>(got);
      // kMaxMemberSize is the largest value the 9 hex digits of an entry's size field can hold
      // (0xFFFFFFFFF).
      if (entry.size > cf::kMaxMemberSize) {
        return Fail(
            error,
            QStringLiteral("member %1 is too large for a combined file").arg(file.fileName()));
      }
    }
  }
  // The buffer last held plain member bytes.
  sodium_memzero(buffer.data(), buffer.size());

  // The key block holds the marker, not key material.
  trailer.keyBlock = StrongKeyBlockMarker();
  if (trailer.signature.empty()) trailer.signature = std::string(cf::kSignature);
  if (trailer.version.empty()) trailer.version = std::string(cf::kVersion);
  // The trailer is encoded before Finish because its bytes are part of the final message's
  // additional data. It is then appended in plain after the last message, and Commit is what
  // replaces `output`.
  const TrailerBytes trailerBytes = EncodeTrailer(trailer);
  if (!messages.Finish(FinalAdditionalData(header, trailerBytes)) || !writer.Append(trailerBytes) ||
      !writer.Commit()) {
    return Fail(error, writer.error());
  }
  // A check after Commit reported success that `output` is really present under its name.
  if (!QFileInfo::exists(output)) {
    return Fail(error, QStringLiteral("%1 is missing after it was written").arg(output));
  }
  return true;
}

namespace {

// Reads the header at the start of `file` and checks everything but the password.
std::optional<Header> ReadHeaderOf(QFile& file, ReadOutcome& outcome, QString* error) {
  const QString damaged = QStringLiteral("%1: the file has been changed or damaged (%2)");
  // A file shorter than kMinimumSize is reported as damaged rather than as a read failure.
  if (file.size() < sf::kMinimumSize) {
    outcome = Outcome(ReadOutcome::kDamaged, error, damaged.arg(file.fileName(), "too short"));
    return std::nullopt;
  }
  Header header{};
  if (!file.seek(0) ||
      file.read(reinterpret_cast<char*>(header.data()), sf::kHeaderSize) != sf::kHeaderSize) {
    outcome =
        Outcome(ReadOutcome::kFailed, error,
                QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    return std::nullopt;
  }
  const auto sum = Checksum(std::span(header).first(sf::kChecksumOffset));
  const bool magicRight = std::equal(sf::kMagic.begin(), sf::kMagic.end(), header.begin());
  // A wrong magic or checksum gives kDamaged. A correct header with an unknown layout or algorithm
  // gives kFailed with the newer-version reason instead.
  if (!magicRight || !std::equal(sum.begin(), sum.end(), header.begin() + sf::kChecksumOffset)) {
    outcome = Outcome(ReadOutcome::kDamaged, error, damaged.arg(file.fileName(), "bad header"));
    return std::nullopt;
  }
  if (GetLittleEndian(&header[sf::kLayoutVersionOffset], 4) != sf::kLayoutVersion ||
      GetLittleEndian(&header[sf::kAlgorithmOffset], 4) != sf::kArgon2id13) {
    outcome = Outcome(
        ReadOutcome::kFailed, error,
        QStringLiteral("%1 was written by a newer version of this program").arg(file.fileName()));
    return std::nullopt;
  }
  const KdfCost cost{GetLittleEndian(&header[sf::kOpsLimitOffset], 8),
                     GetLittleEndian(&header[sf::kMemLimitOffset], 8)};
  // The cost comes from the file itself, so it is bounded by KdfCostAcceptable before any key
  // derivation uses it.
  if (!KdfCostAcceptable(cost)) {
    outcome = Outcome(ReadOutcome::kDamaged, error,
                      damaged.arg(file.fileName(), "key derivation cost out of range"));
    return std::nullopt;
  }
  outcome = ReadOutcome::kRead;
  return header;
}

// Takes salt and cost without checking them again; it is meant for a header that ReadHeaderOf has
// returned.
StrongHeaderInfo InfoOf(const Header& header) {
  StrongHeaderInfo info;
  std::copy_n(header.begin() + sf::kSaltOffset, sf::kSaltSize, info.salt.begin());
  info.cost = KdfCost{GetLittleEndian(&header[sf::kOpsLimitOffset], 8),
                      GetLittleEndian(&header[sf::kMemLimitOffset], 8)};
  return info;
}

}  // namespace

// Needs no key: it checks the header and returns salt and cost, leaving the password check and the
// member region to ReadStrong.
std::optional<StrongHeaderInfo> ReadStrongHeader(const QString& fileName, ReadOutcome& outcome,
                                                 QString* error) {
  if (!StrongCryptoReady()) {
    outcome = Outcome(ReadOutcome::kFailed, error, QStringLiteral("libsodium cannot be used"));
    return std::nullopt;
  }
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    outcome = Outcome(ReadOutcome::kFailed, error,
                      QStringLiteral("cannot open %1: %2").arg(fileName, file.errorString()));
    return std::nullopt;
  }
  const std::optional<Header> header = ReadHeaderOf(file, outcome, error);
  if (!header) return std::nullopt;
  return InfoOf(*header);
}

namespace {

// Reads a strong file with `givenKey` or, when it is null, with the key of `password`, derived
// into `derived` while the message reader reads the first batches ahead.
ReadOutcome ReadStrong(const QString& fileName, const StrongKey* givenKey, const QString& password,
                       std::optional<StrongKey>& derived, const QString& workingBasePath,
                       QString* error, FileOps& ops) {
  if (workingBasePath.isEmpty()) {
    return Outcome(ReadOutcome::kFailed, error, QStringLiteral("no working base path"));
  }
  if (!StrongCryptoReady()) {
    return Outcome(ReadOutcome::kFailed, error, QStringLiteral("libsodium cannot be used"));
  }
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    return Outcome(ReadOutcome::kFailed, error,
                   QStringLiteral("cannot open %1: %2").arg(fileName, file.errorString()));
  }
  ReadOutcome outcome = ReadOutcome::kRead;
  const std::optional<Header> header = ReadHeaderOf(file, outcome, error);
  if (!header) return outcome;
  const StrongHeaderInfo info = InfoOf(*header);

  const qint64 size = file.size();
  TrailerBytes trailerBytes{};
  // The trailer is read from the last kTrailerSize bytes.
  if (!file.seek(size - cf::kTrailerSize) || file.read(reinterpret_cast<char*>(trailerBytes.data()),
                                                       cf::kTrailerSize) != cf::kTrailerSize) {
    return Outcome(ReadOutcome::kFailed, error,
                   QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
  }
  // StrongMessageReader is given the file name below, not this handle.
  file.close();
  const Trailer trailer = DecodeTrailer(trailerBytes);
  // Built from the raw trailer bytes, not from the decoded Trailer, so it matches byte for byte
  // what the writer authenticated.
  const std::vector<uint8_t> finalData = FinalAdditionalData(*header, trailerBytes);

  // Where each plain byte goes: the entries in order, each with its member file (or none).
  // The writers are declared before the reader, whose helper thread opens and reserves them
  // while the key is derived.
  std::vector<std::unique_ptr<SafeFileWriter>> writers;
  std::vector<PlainTarget> targets;
  std::vector<QString> emptied;  // working files of members the file does not hold
  const MemberPaths paths = SetWorkingFileNames(workingBasePath);
  WriteOptions options;
  options.durable = false;  // working copies: the combined file is what survives a power loss
  options.ownerOnly = true;
  // This walks the entries the way the writer did, in order and only those starting with ".". A
  // non-zero entry with an unknown extension gets a target without a writer, so its bytes keep
  // their place in the stream and later members stay aligned.
  for (const MemberEntry& entry : trailer.entries) {
    if (!StartsWithDot(entry.extension)) continue;
    const int member = MemberIndexOfExtension(entry.extension);
    // A zero-size entry takes no bytes of the stream. Its old working file is removed only after
    // the whole read has succeeded.
    if (entry.size == 0) {
      if (member >= 0) emptied.push_back(paths.members[member]);
      continue;
    }
    PlainTarget target{entry.size, nullptr};
    if (member >= 0) {
      // Held by unique_ptr so the raw pointers stored in `targets` stay valid when `writers`
      // reallocates.
      writers.push_back(std::make_unique<SafeFileWriter>(paths.members[member], ops, options));
      target.writer = writers.back().get();
    }
    targets.push_back(target);
  }
  // The region handed to the reader runs from the end of the header to the start of the trailer.
  StrongMessageReader messages(fileName, sf::kHeaderSize, size - cf::kTrailerSize,
                               std::move(targets));

  if (!givenKey) {
    // Derivation uses the salt and cost read from this file's header.
    derived = StrongKey::Derive(password, info.salt, info.cost);
    if (!derived) {
      return Outcome(ReadOutcome::kFailed, error, QStringLiteral("the key cannot be derived"));
    }
  }
  const StrongKey& key = givenKey ? *givenKey : *derived;
  const auto check = key.PasswordCheck(std::span(*header).first(sf::kPasswordCheckOffset));
  // A given key must also match the header's salt and cost; a mismatch is reported as a wrong
  // password. sodium_memcmp compares in constant time.
  if (info.salt != key.salt() || !(info.cost == key.cost()) ||
      sodium_memcmp(check.data(), header->data() + sf::kPasswordCheckOffset, check.size()) != 0) {
    return Outcome(ReadOutcome::kWrongPassword, error, QStringLiteral("wrong password"));
  }

  SecretStreamHeader streamHeader{};
  std::copy_n(header->begin() + sf::kStreamHeaderOffset, sf::kStreamHeaderSize,
              streamHeader.begin());
  SecretStreamReader stream(key.cipherKey(), streamHeader);
  // The final message is verified against the header and trailer, so a change to any of them fails
  // here.
  outcome = messages.Decipher(stream, finalData, error);
  if (outcome != ReadOutcome::kRead) return outcome;

  // Every message proved intact: the members take their places together or not at all.
  for (const auto& writer : writers) {
    // Every writer finishes before any is placed, so a failure here places no member at all.
    if (!writer->Finish()) return Outcome(ReadOutcome::kFailed, error, writer->error());
  }
  for (size_t i = 0; i < writers.size(); ++i) {
    if (!writers[i]->Place()) {
      // When one Place fails, the members already placed are removed, so no partial set of this
      // file's members remains.
      for (size_t placed = 0; placed < i; ++placed) ops.Remove(writers[placed]->target());
      return Outcome(ReadOutcome::kFailed, error, writers[i]->error());
    }
  }
  // Stale working files of members this file does not hold are removed last, only after everything
  // was placed.
  for (const QString& path : emptied) {
    if (QFileInfo::exists(path)) QFile::remove(path);
  }
  return ReadOutcome::kRead;
}

}  // namespace

ReadOutcome ReadStrongCombinedFile(const QString& fileName, const StrongKey& key,
                                   const QString& workingBasePath, QString* error, FileOps& ops) {
  // A key is given, so nothing is derived; ReadStrong only needs somewhere to refer to.
  std::optional<StrongKey> unused;
  return ReadStrong(fileName, &key, QString(), unused, workingBasePath, error, ops);
}

ReadOutcome ReadStrongCombinedFile(const QString& fileName, const QString& password,
                                   std::optional<StrongKey>& key, const QString& workingBasePath,
                                   QString* error, FileOps& ops) {
  // Cleared first, so afterwards `key` holds a key only if this call derived one. A derived key
  // stays even when the password check then fails.
  key.reset();
  return ReadStrong(fileName, nullptr, password, key, workingBasePath, error, ops);
}

}  // namespace vorlan

#pragma once

// XChaCha20-Poly1305 secretstream (libsodium): a sequence of messages, each enciphered and
// authenticated, chained so that none can be dropped, reordered or repeated; the last carries
// the "final" tag, so a cut stream is noticed too. A fresh random header starts every stream,
// which is why one key may encipher many streams (every save of a database).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vorlan {

inline constexpr size_t kSecretStreamHeaderSize = 24;
/// Bytes a message grows by when enciphered (tag and authenticator).
inline constexpr size_t kSecretStreamOverhead = 17;
/// The authenticator: the last bytes of every enciphered message.
inline constexpr size_t kSecretStreamAuthenticatorSize = 16;
using SecretStreamHeader = std::array<uint8_t, kSecretStreamHeaderSize>;

class SecretStreamWriter {
 public:
  /// Starts a stream under `key` with a random header.
  explicit SecretStreamWriter(std::span<const uint8_t, 32> key);
  ~SecretStreamWriter();
  SecretStreamWriter(const SecretStreamWriter&) = delete;
  SecretStreamWriter& operator=(const SecretStreamWriter&) = delete;

  const SecretStreamHeader& header() const { return header_; }
  /// Enciphers the next message into `out` (resized to plain size + overhead), authenticating
  /// `additional` with it (not stored). `final` ends the stream.
  void Push(std::span<const uint8_t> plain, std::span<const uint8_t> additional, bool final,
            std::vector<uint8_t>& out);

 private:
  alignas(16) std::array<uint8_t, 64> state_{};  // crypto_secretstream_xchacha20poly1305_state
  SecretStreamHeader header_{};
};

class SecretStreamReader {
 public:
  /// Starts reading a stream whose header is `header`; Pull fails when that was not possible.
  SecretStreamReader(std::span<const uint8_t, 32> key, const SecretStreamHeader& header);
  ~SecretStreamReader();
  SecretStreamReader(const SecretStreamReader&) = delete;
  SecretStreamReader& operator=(const SecretStreamReader&) = delete;

  /// Deciphers the next message into `out`. False when it was changed, is out of place, was
  /// made with another key or carries a tag other than the two a writer sets (an ordinary
  /// message, or final); `final` tells whether it ended the stream.
  bool Pull(std::span<const uint8_t> cipher, std::span<const uint8_t> additional,
            std::vector<uint8_t>& out, bool& final);
  /// The same into `out`, which must hold exactly `cipher.size()` - kSecretStreamOverhead
  /// bytes (no copy for callers that keep their own buffers). `out` is unspecified on failure.
  bool Pull(std::span<const uint8_t> cipher, std::span<const uint8_t> additional,
            std::span<uint8_t> out, bool& final);

  /// A reader at the same point of the stream, to be moved on independently.
  std::unique_ptr<SecretStreamReader> Fork() const;
  /// Moves past the next message without deciphering or checking it, given its authenticator
  /// (the last kSecretStreamAuthenticatorSize bytes of the enciphered message): the state of the
  /// stream after a message follows from its authenticator alone. So several threads can
  /// decipher one stream, each from its own fork moved to where its messages start. That reads
  /// the stream exactly as pulling it in order does only if every skipped message is then
  /// pulled with success (by whichever fork stands before it) and is no final message: a
  /// skipped message that is not authentic leaves the forks after it at states whose Pulls fail.
  void SkipUnchecked(std::span<const uint8_t, kSecretStreamAuthenticatorSize> authenticator);

 private:
  SecretStreamReader() = default;

  alignas(16) std::array<uint8_t, 64> state_{};
  bool started_ = false;
};

}  // namespace vorlan

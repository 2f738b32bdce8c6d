#pragma once

// The stream cipher of combined files and exchange files.
//
// 32 registers of 16 bits start from the key block of the key and are mixed once with the
// warm-up table. Byte n of the stream then uses register n mod 31: enciphering XORs the byte
// with the register's high byte, and the register absorbs the enciphered byte. Deciphering
// does the reverse with the same register update, so the same key restores the data; a wrong
// key gives unreadable bytes without any error (callers check the key block first).

#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "crypto/cipher_constants.h"

class QIODevice;

namespace vorlan {

enum class CipherDirection { kEncipher, kDecipher };

/// The cipher state of one stream. Process() may be called with pieces of any size: the
/// result is the same as one call over the whole stream.
class StreamCipher {
 public:
  StreamCipher(uint32_t key, CipherDirection direction);

  /// Enciphers or deciphers the next bytes of the stream in place.
  void Process(std::span<uint8_t> bytes);

  /// Moves over the next bytes of the enciphered stream without changing anything: the
  /// registers absorb enciphered bytes, so the state after them needs no plain text.
  void Skip(std::span<const uint8_t> enciphered);

  /// The same state working in `direction`: up to where two streams enciphered with one key
  /// are the same, deciphering one and enciphering the other share their state.
  StreamCipher Turned(CipherDirection direction) const;

 private:
  /// Calls `visit(byte, register)` for each of the `count` bytes from `bytes` in turn, with the
  /// register that serves it, and moves on to the register of the next byte.
  template <typename Byte, typename Visit>
  void Walk(Byte* bytes, size_t count, Visit visit);

  std::array<uint16_t, cipher::kCipherRegisters> registers_;
  int next_ = 0;  // register of the next byte, 0..30
  CipherDirection direction_;
};

/// Enciphers or deciphers a whole stream held in memory, in place.
void CipherBytes(std::span<uint8_t> bytes, uint32_t key, CipherDirection direction);

/// `CipherStream`: enciphers or deciphers an open, readable and writable device in place, from
/// position 0 to its end, in reads of 1024 bytes written back over themselves (in batches of
/// 64 reads, one write per batch). Returns false (with a short reason in `error` when given)
/// when a read, seek or write fails; the bytes written back until then stay changed.
bool CipherStream(QIODevice& stream, uint32_t key, CipherDirection direction,
                  QString* error = nullptr);

}  // namespace vorlan

/*
 * Implements the compatible byte cipher. Thirty-one 16-bit registers are used in turn, one per
 * byte, and each advances on the enciphered byte it has just served. Walk drives that rotation and
 * keeps next_ across calls, so Process over any split of a buffer gives the same bytes as a single
 * call. Skip advances the registers over ciphertext without changing it, and Turned copies the
 * state with the other direction. CipherStream rewrites a whole device in place, in batches.
 */
#include "crypto/stream_cipher.h"

#include <QIODevice>
#include <vector>

#include "crypto/key_block.h"

namespace vorlan {

namespace {

constexpr int kReadSize = 1024;
constexpr int kReadsPerBatch = 64;

inline uint16_t NextRegister(uint32_t c, uint32_t r) {
  // The product is formed in 32 bits and truncated to 16, which gives the mod 2^16 step.
  return static_cast<uint16_t>((c + r) * cipher::kCipherMultiplier + cipher::kCipherAddend);
}

// One byte through register r; returns the byte to store.
template <CipherDirection kDirection>
inline uint8_t Step(uint8_t byte, uint16_t& r) {
  // The mask is the register's high byte before the step.
  const uint8_t mask = static_cast<uint8_t>(r >> 8);
  if constexpr (kDirection == CipherDirection::kEncipher) {
    const uint8_t c = byte ^ mask;
    // Both directions step on the enciphered byte (the output here, the input when deciphering),
    // so the registers of both sides stay in step.
    r = NextRegister(c, r);
    return c;
  } else {
    r = NextRegister(byte, r);
    return byte ^ mask;
  }
}

}  // namespace

StreamCipher::StreamCipher(uint32_t key, CipherDirection direction) : direction_(direction) {
  const KeyBlock block = BuildKeyBlock(key);
  for (int i = 0; i < cipher::kCipherRegisters; ++i) {
    // The register starts as a single block byte, so its high byte is 0 and c is the warm-up byte
    // itself: register i becomes (table[i] + block[i]) * M + A mod 2^16.
    const uint16_t r = block[i];
    const uint8_t c = cipher::kWarmUpTable[i] ^ static_cast<uint8_t>(r >> 8);
    registers_[i] = NextRegister(c, r);
  }
}

template <typename Byte, typename Visit>
void StreamCipher::Walk(Byte* bytes, size_t count, Visit visit) {
  constexpr int kRound = cipher::kCipherDataRegisters;
  // Finish the round that the previous call left open.
  while (count > 0 && next_ != 0) {
    visit(*bytes, registers_[next_]);
    ++bytes;
    --count;
    next_ = (next_ + 1) % kRound;
  }
  // Whole rounds: register k serves byte k of every round, so the loop unrolls completely.
  if (count >= static_cast<size_t>(kRound)) {
    // The registers are copied into locals for the unrolled loop and written back afterwards.
    std::array<uint16_t, kRound> r;
    for (int k = 0; k < kRound; ++k) r[k] = registers_[k];
    while (count >= static_cast<size_t>(kRound)) {
      for (int k = 0; k < kRound; ++k) visit(bytes[k], r[k]);
      bytes += kRound;
      count -= kRound;
    }
    for (int k = 0; k < kRound; ++k) registers_[k] = r[k];
  }
  // The tail leaves next_ at the position where the next call must continue.
  while (count > 0) {
    visit(*bytes, registers_[next_]);
    ++bytes;
    --count;
    next_ = (next_ + 1) % kRound;
  }
}

void StreamCipher::Process(std::span<uint8_t> bytes) {
  if (direction_ == CipherDirection::kEncipher) {
    Walk(bytes.data(), bytes.size(),
         [](uint8_t& byte, uint16_t& r) { byte = Step<CipherDirection::kEncipher>(byte, r); });
  } else {
    Walk(bytes.data(), bytes.size(),
         [](uint8_t& byte, uint16_t& r) { byte = Step<CipherDirection::kDecipher>(byte, r); });
  }
}

void StreamCipher::Skip(std::span<const uint8_t> enciphered) {
  Walk(enciphered.data(), enciphered.size(),
       [](const uint8_t& byte, uint16_t& r) { r = NextRegister(byte, r); });
}

StreamCipher StreamCipher::Turned(CipherDirection direction) const {
  // The copy carries both the registers and next_, so the turned cipher continues from exactly the
  // same point.
  StreamCipher turned = *this;
  turned.direction_ = direction;
  return turned;
}

void CipherBytes(std::span<uint8_t> bytes, uint32_t key, CipherDirection direction) {
  // A fresh cipher is built on every call, so ciphering two halves in two calls differs from one
  // call over the whole: the second half restarts from the seeded registers.
  StreamCipher(key, direction).Process(bytes);
}

bool CipherStream(QIODevice& stream, uint32_t key, CipherDirection direction, QString* error) {
  auto fail = [&](const QString& what) {
    if (error) *error = what + ": " + stream.errorString();
    return false;
  };
  StreamCipher cipher(key, direction);
  // Reads of 1024 bytes are collected into batches and each batch is written back over itself
  // with one seek, which keeps a buffered device from refilling its buffer after every read.
  std::vector<uint8_t> batch(kReadSize * kReadsPerBatch);
  qint64 position = 0;
  // Work always starts at offset 0, whatever the device's current position.
  if (!stream.seek(0)) return fail(QStringLiteral("cannot seek to the start"));
  for (bool atEnd = false; !atEnd;) {
    qint64 filled = 0;
    for (int i = 0; i < kReadsPerBatch; ++i) {
      const qint64 got = stream.read(reinterpret_cast<char*>(batch.data() + filled), kReadSize);
      if (got < 0) return fail(QStringLiteral("read failed at offset %1").arg(position + filled));
      // Only a zero read ends the input; a short read simply continues the batch.
      if (got == 0) {
        atEnd = true;
        break;
      }
      // Each read is ciphered at once and in file order, so the cipher state follows the file byte
      // for byte.
      cipher.Process(std::span<uint8_t>(batch.data() + filled, static_cast<size_t>(got)));
      filled += got;
    }
    // A batch holds up to 65,536 bytes: a 100,000-byte file is written back as 65,536 bytes and
    // then 34,464.
    if (filled == 0) break;
    // Seeking back to the batch start lets the write overwrite exactly the bytes just read, since
    // the cipher keeps lengths unchanged.
    if (!stream.seek(position))
      return fail(QStringLiteral("cannot seek to offset %1").arg(position));
    if (stream.write(reinterpret_cast<const char*>(batch.data()), filled) != filled) {
      return fail(QStringLiteral("write failed at offset %1").arg(position));
    }
    // After the write the device stands at position + filled, so the next read continues from
    // there.
    position += filled;
  }
  return true;
}

}  // namespace vorlan

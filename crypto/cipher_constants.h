#pragma once

// The fixed constants of the key block and of the stream cipher. Every reader and writer of
// combined files and exchange files uses exactly these values: changing any of them makes every
// enciphered file written before unreadable. docs/file-format.md lists them too.
//
// Both recurrences are 16-bit linear congruential steps x -> (x * multiplier + addend) mod 2^16.
// Each multiplier is 1 mod 4 and each addend is odd, so by the Hull-Dobell theorem each step on
// its own has the full period of 65536; the multipliers are far from powers of two so that the
// high byte, which is the one that is used, depends on every bit of the state.

#include <array>
#include <cstdint>

namespace vorlan::cipher {

/// Length of a key block in bytes.
inline constexpr int kKeyBlockSize = 32;

/// Key block filler recurrence: s = ((s + b) * kKeyBlockMultiplier + kKeyBlockAddend) mod 2^16
/// (F and G).
inline constexpr uint16_t kKeyBlockMultiplier = 0x8E2D;  // 36397
inline constexpr uint16_t kKeyBlockAddend = 0x1F6B;      // 8043

/// Where the four key bytes sit in the key block: kKeyBytePositions[i] holds key byte i,
/// counting from the least significant byte. The other 28 positions are filler.
inline constexpr std::array<int, 4> kKeyBytePositions = {7, 29, 3, 18};

/// Cipher register recurrence: r = ((c + r) * kCipherMultiplier + kCipherAddend) mod 2^16
/// (M and A).
inline constexpr uint16_t kCipherMultiplier = 0xA3C5;  // 41925
inline constexpr uint16_t kCipherAddend = 0x3B91;      // 15249

/// Number of cipher registers, and how many of them the data bytes cycle through (the last
/// register only takes part in the warm-up).
inline constexpr int kCipherRegisters = 32;
inline constexpr int kCipherDataRegisters = 31;

/// The warm-up table: the 32 bytes of the fractional parts of the square roots of the first
/// eight primes (2 to 19), big-endian, the well-known "nothing up my sleeve" numbers.
inline constexpr std::array<uint8_t, 32> kWarmUpTable = {
    0x6A, 0x09, 0xE6, 0x67, 0xBB, 0x67, 0xAE, 0x85, 0x3C, 0x6E, 0xF3, 0x72, 0xA5, 0x4F, 0xF5, 0x3A,
    0x51, 0x0E, 0x52, 0x7F, 0x9B, 0x05, 0x68, 0x8C, 0x1F, 0x83, 0xD9, 0xAB, 0x5B, 0xE0, 0xCD, 0x19};

}  // namespace vorlan::cipher

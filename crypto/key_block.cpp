/*
 * Builds, reads and checks the 32-byte key block. BuildKeyBlock stores the key bytes at their
 * fixed positions and fills the rest from a 16-bit recurrence seeded with the key's low half.
 * KeyFromBlock reads the four positions back, and KeyBlockValid rebuilds the block from that key
 * and compares, so any altered filler byte fails the check.
 */
#include "crypto/key_block.h"

#include <algorithm>

namespace vorlan {

namespace {

// The index of the key byte stored at `position`, or -1 for a filler position.
int KeyByteAt(int position) {
  for (int i = 0; i < 4; ++i) {
    if (cipher::kKeyBytePositions[i] == position) return i;
  }
  return -1;
}

uint8_t KeyByte(uint32_t key, int index) { return static_cast<uint8_t>(key >> (8 * index)); }

}  // namespace

KeyBlock BuildKeyBlock(uint32_t key) {
  KeyBlock block{};
  uint32_t s = key & 0xFFFFu;
  for (int p = 0; p < cipher::kKeyBlockSize; ++p) {
    const int keyByte = KeyByteAt(p);
    if (keyByte >= 0) {
      block[p] = KeyByte(key, keyByte);
      // Key positions do not advance the recurrence.
      continue;
    }
    // For key 0x12345678 and position 0: s is 0x5678, so b = 0x78 ^ 0x56 = 0x2E. Each b then feeds
    // the next state, so every filler byte depends on all filler bytes before it.
    const uint8_t b = KeyByte(key, p % 4) ^ static_cast<uint8_t>(s >> 8);
    block[p] = b;
    s = ((s + b) * cipher::kKeyBlockMultiplier + cipher::kKeyBlockAddend) & 0xFFFFu;
  }
  return block;
}

uint32_t KeyFromBlock(std::span<const uint8_t, cipher::kKeyBlockSize> block) {
  uint32_t key = 0;
  // Byte i is shifted by 8*i, so position 7 supplies bits 0–7 and position 18 supplies bits 24–31.
  for (int i = 0; i < 4; ++i) key |= uint32_t{block[cipher::kKeyBytePositions[i]]} << (8 * i);
  return key;
}

bool KeyBlockValid(std::span<const uint8_t, cipher::kKeyBlockSize> block) {
  const KeyBlock expected = BuildKeyBlock(KeyFromBlock(block));
  return std::equal(expected.begin(), expected.end(), block.begin());
}

}  // namespace vorlan

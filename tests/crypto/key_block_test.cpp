/*
 * Checks the key block. BuildKeyBlock spreads a 32-bit key over fixed byte positions of a
 * kKeyBlockSize block, KeyFromBlock reads the key back, and KeyBlockValid accepts only blocks that
 * BuildKeyBlock produced unchanged.
 */
#include "crypto/key_block.h"

#include <gtest/gtest.h>

#include "crypto/cipher_constants.h"

namespace vorlan {
namespace {

TEST(KeyBlock, KeyZeroGivesAValidBlockHoldingZero) {
  const KeyBlock block = BuildKeyBlock(0);
  EXPECT_TRUE(KeyBlockValid(block));
  EXPECT_EQ(KeyFromBlock(block), 0u);
}

TEST(KeyBlock, KeyBytesSitAtTheirFixedPositions) {
  const KeyBlock block = BuildKeyBlock(0x0A1B2C3Du);
  // The key's lowest byte goes to the first listed position and its highest byte to the fourth.
  EXPECT_EQ(block[cipher::kKeyBytePositions[0]], 0x3D);
  EXPECT_EQ(block[cipher::kKeyBytePositions[1]], 0x2C);
  EXPECT_EQ(block[cipher::kKeyBytePositions[2]], 0x1B);
  EXPECT_EQ(block[cipher::kKeyBytePositions[3]], 0x0A);
  EXPECT_EQ(KeyFromBlock(block), 0x0A1B2C3Du);
}

// Positions that coincided or fell outside the block would overwrite or lose key bytes.
TEST(KeyBlock, PositionsAreDistinctAndInsideTheBlock) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(cipher::kKeyBytePositions[i], 0);
    EXPECT_LT(cipher::kKeyBytePositions[i], cipher::kKeyBlockSize);
    for (int j = 0; j < i; ++j)
      EXPECT_NE(cipher::kKeyBytePositions[i], cipher::kKeyBytePositions[j]);
  }
}

// Known answer: pins the constants so that a change to any of them shows up here.
TEST(KeyBlock, KnownAnswerForKey0226D854) {
  const KeyBlock block = BuildKeyBlock(0x0226D854u);
  const KeyBlock expected = {0x8C, 0xA6, 0x12, 0x26, 0x6B, 0xA7, 0x00, 0x54, 0x6D, 0xEF, 0x9B,
                             0xF4, 0xF6, 0xCD, 0xAD, 0x0F, 0x29, 0x9F, 0x02, 0x19, 0x8E, 0x43,
                             0xDD, 0xA6, 0x08, 0xBE, 0x68, 0x56, 0x87, 0xD8, 0x95, 0xE6};
  EXPECT_EQ(block, expected);
}

TEST(KeyBlock, ChangingAnySingleByteMakesTheBlockInvalid) {
  // 0x0FFFFFFF is the largest key whose top four bits are clear, as the ElfHash tests require of
  // every hash.
  for (uint32_t key : {0u, 1u, 0x0226D854u, 0x0FFFFFFFu}) {
    const KeyBlock good = BuildKeyBlock(key);
    ASSERT_TRUE(KeyBlockValid(good));
    for (int p = 0; p < cipher::kKeyBlockSize; ++p) {
      for (uint8_t flip : {0x01, 0x80, 0xFF}) {
        KeyBlock bad = good;
        bad[p] ^= flip;
        // The unary plus promotes the uint8_t so that it prints as a number.
        EXPECT_FALSE(KeyBlockValid(bad)) << "key " << key << " position " << p << " flip " << +flip;
      }
    }
  }
}

TEST(KeyBlock, AllZeroBlockIsInvalid) { EXPECT_FALSE(KeyBlockValid(KeyBlock{})); }

}  // namespace
}  // namespace vorlan

/*
 * Checks ElfHash against fixed values, including the empty string. It also checks that the top
 * four bits of every result stay clear, that input longer than 64000 bytes hashes to 0, and that a
 * QString is hashed over its UTF-8 bytes.
 */
#include "crypto/elf_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlan {
namespace {

struct HashCase {
  const char* text;
  uint32_t hash;
};

class ElfHashTest : public ::testing::TestWithParam<HashCase> {};

TEST_P(ElfHashTest, MatchesTheReferenceValue) {
  EXPECT_EQ(ElfHash(std::string_view(GetParam().text)), GetParam().hash);
}

// Values of the classic PJW/ELF hash ("printf" is the textbook example).
INSTANTIATE_TEST_SUITE_P(Reference, ElfHashTest,
                         ::testing::Values(HashCase{"", 0u}, HashCase{"a", 0x61u},
                                           HashCase{"ab", 0x672u}, HashCase{"printf", 0x077905a6u},
                                           HashCase{"exit", 0x0006cf04u},
                                           HashCase{"secret password", 0x0226d854u}));

TEST(ElfHash, TopFourBitsAreAlwaysClear) {
  std::string text;
  for (int i = 0; i < 300; ++i) {
    // The bytes all lie from 0x80 up, so the high bits of each char are exercised at every length
    // from 1 to 300.
    text.push_back(static_cast<char>(0x80 + (i * 37) % 128));
    EXPECT_EQ(ElfHash(text) & 0xF0000000u, 0u) << "length " << text.size();
  }
}

TEST(ElfHash, TextLongerThan64000BytesHashesToZero) {
  // 64000 bytes is the largest input still hashed. One byte more gives 0 whatever the content.
  EXPECT_NE(ElfHash(std::string(64000, 'x')), 0u);
  EXPECT_EQ(ElfHash(std::string(64001, 'x')), 0u);
}

TEST(ElfHash, QStringIsHashedOverItsUtf8Bytes) {
  const QString text = QString::fromUtf8("Grüße");
  // The literal is split so that the hex escape \x9F does not swallow the following 'e', which is
  // also a hex digit.
  EXPECT_EQ(ElfHash(text), ElfHash(std::string_view("Gr\xC3\xBC\xC3\x9F"
                                                    "e")));
}

}  // namespace
}  // namespace vorlan

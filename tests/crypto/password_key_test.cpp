/*
 * Checks the password key. PasswordKey is the ElfHash of the password's UTF-8 bytes.
 * PasswordMatchesKey also accepts the hash of the same text in Windows-1252 bytes when the text
 * can be encoded that way, and never matches key 0.
 */
#include "crypto/password_key.h"

#include <gtest/gtest.h>

#include "crypto/elf_hash.h"

namespace vorlan {
namespace {

TEST(PasswordKey, IsTheElfHashOfTheUtf8Bytes) {
  EXPECT_EQ(PasswordKey(QStringLiteral("secret password")), 0x0226D854u);
  EXPECT_TRUE(PasswordMatchesKey(QStringLiteral("secret password"), 0x0226D854u));
  EXPECT_FALSE(PasswordMatchesKey(QStringLiteral("Secret password"), 0x0226D854u));
}

TEST(PasswordKey, LegacyKeyOverCodePage1252BytesIsAccepted) {
  const QString password = QString::fromUtf8("Grüße€123");
  // Each literal piece ends where the next character is a hex digit, so that no escape swallows
  // it.
  const uint32_t legacyKey =
      ElfHash(std::string_view("Gr\xFC\xDF"
                               "e\x80"
                               "123"));
  // The two keys must differ, or the legacy path would not be exercised.
  ASSERT_NE(legacyKey, PasswordKey(password));
  EXPECT_TRUE(PasswordMatchesKey(password, legacyKey));
  EXPECT_TRUE(PasswordMatchesKey(password, PasswordKey(password)));
  EXPECT_FALSE(PasswordMatchesKey(QString::fromUtf8("Grüsse€123"), legacyKey));
}

TEST(PasswordKey, KeyZeroNeverMatches) { EXPECT_FALSE(PasswordMatchesKey(QString(), 0)); }

TEST(PasswordKey, TextOutsideCodePage1252HasNoLegacyBytes) {
  // EncodeWindows1252 gives no value when any character lies outside the code page.
  EXPECT_FALSE(EncodeWindows1252(QString::fromUtf8("Ωmega")).has_value());
  EXPECT_EQ(*EncodeWindows1252(QString::fromUtf8("Œ…ÿ")), QByteArray("\x8C\x85\xFF"));
}

}  // namespace
}  // namespace vorlan

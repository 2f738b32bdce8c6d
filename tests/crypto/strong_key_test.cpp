/*
 * Checks the strong key, the database key and the secret stream. StrongKey::Derive runs Argon2id
 * through crypto_pwhash and takes subkey 1 with context "VorlanKB" through crypto_kdf, and the
 * tests redo both steps with libsodium directly to compare. DatabaseKey's mode follows which kind
 * of key it holds. The secret stream reader and writer wrap libsodium's XChaCha20-Poly1305
 * secretstream and are checked against fixed messages, tampering, forks skipped forward by
 * authenticators alone, and tags the writer never sets.
 */
#include "crypto/strong_key.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/database_key.h"
#include "crypto/secret_stream.h"

namespace vorlan {
namespace {

std::vector<uint8_t> FromHex(const std::string& hex) {
  const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(hex));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Salt bytes are 0, 1, 2, and so on, across the whole salt.
StrongSalt CountingSalt() {
  StrongSalt salt;
  for (size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<uint8_t>(i);
  return salt;
}

// Argon2id (version 1.3) through crypto_pwhash: password "correct horse", salt 00..0f.
struct KdfVector {
  KdfCost cost;
  const char* master;
};

class KdfKnownAnswer : public ::testing::TestWithParam<KdfVector> {};

TEST_P(KdfKnownAnswer, DerivationGivesTheKnownMasterAndItsSubkeys) {
  ASSERT_TRUE(StrongCryptoReady());
  const KdfVector& vector = GetParam();
  const std::string password = "correct horse";
  const StrongSalt salt = CountingSalt();
  std::array<uint8_t, 32> master{};
  ASSERT_EQ(
      crypto_pwhash(master.data(), master.size(), password.data(), password.size(), salt.data(),
                    vector.cost.opsLimit, vector.cost.memLimit, crypto_pwhash_ALG_ARGON2ID13),
      0);
  EXPECT_EQ(std::vector<uint8_t>(master.begin(), master.end()), FromHex(vector.master));

  std::array<uint8_t, 32> cipherKey{};
  // libsodium requires a context of exactly 8 characters, which "VorlanKB" has.
  crypto_kdf_derive_from_key(cipherKey.data(), cipherKey.size(), 1, "VorlanKB", master.data());
  const std::optional<StrongKey> key =
      StrongKey::Derive(QString::fromStdString(password), salt, vector.cost);
  ASSERT_TRUE(key);
  // The derived cipher key must equal subkey 1 of the master computed directly above.
  EXPECT_TRUE(std::equal(cipherKey.begin(), cipherKey.end(), key->cipherKey().begin()));
  EXPECT_EQ(key->salt(), salt);
  EXPECT_EQ(key->cost(), vector.cost);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, KdfKnownAnswer,
    ::testing::Values(KdfVector{KdfCost{1, 8192},
                                "3bfa796a86260b73457e1290b51695931a17e266f601d0fb45563e282fb6865b"},
                      KdfVector{
                          KdfCost{2, 65536},
                          "9c87c06898bc18516669b54a8b95d36e622946494d7a55c26f391a0406068c19"}));

TEST(StrongKey, KeysDifferByPasswordSaltAndCost) {
  const StrongSalt salt = CountingSalt();
  StrongSalt otherSalt = salt;
  otherSalt[15] ^= 1;
  const auto base = StrongKey::Derive("correct horse", salt, CheapestKdfCost());
  const auto same = StrongKey::Derive("correct horse", salt, CheapestKdfCost());
  const auto otherPassword = StrongKey::Derive("correct horsf", salt, CheapestKdfCost());
  const auto otherSaltKey = StrongKey::Derive("correct horse", otherSalt, CheapestKdfCost());
  const auto otherCost = StrongKey::Derive("correct horse", salt, KdfCost{2, 8192});
  ASSERT_TRUE(base && same && otherPassword && otherSaltKey && otherCost);
  EXPECT_TRUE(*base == *same);
  EXPECT_FALSE(*base == *otherPassword);
  EXPECT_FALSE(*base == *otherSaltKey);
  EXPECT_FALSE(*base == *otherCost);
  const std::vector<uint8_t> header(80, 0x5A);
  // PasswordCheck over the same header agrees for equal keys and differs for another password.
  EXPECT_EQ(base->PasswordCheck(header), same->PasswordCheck(header));
  EXPECT_NE(base->PasswordCheck(header), otherPassword->PasswordCheck(header));
}

TEST(StrongKey, NewKeysGetFreshSalts) {
  const auto first = StrongKey::DeriveNew("correct horse", CheapestKdfCost());
  const auto second = StrongKey::DeriveNew("correct horse", CheapestKdfCost());
  ASSERT_TRUE(first && second);
  // DeriveNew draws a fresh salt for each key, so two keys from one password differ in salt.
  EXPECT_NE(first->salt(), second->salt());
}

TEST(StrongKey, CostsOutsideTheLimitsAreRefused) {
  // These costs sit just outside accepted ones: {1, 8192} passes while 0 operations, 4096 bytes,
  // 17 operations and 2^30 + 1 bytes fail. Derive then gives no key.
  const KdfCost refused[] = {{0, 8192}, {1, 4096}, {17, 8192}, {1, (uint64_t{1} << 30) + 1}};
  for (const KdfCost& cost : refused) {
    EXPECT_FALSE(KdfCostAcceptable(cost)) << cost.opsLimit << " " << cost.memLimit;
    EXPECT_FALSE(StrongKey::Derive("correct horse", CountingSalt(), cost));
  }
  EXPECT_TRUE(KdfCostAcceptable(DefaultKdfCost()));
  EXPECT_TRUE(KdfCostAcceptable(CheapestKdfCost()));
}

TEST(DatabaseKey, ModeFollowsTheKey) {
  EXPECT_EQ(DatabaseKey().mode(), EncryptionMode::kNone);
  // A compatible key of 0 means no encryption. A strong key reports 0 as its compatible key.
  EXPECT_EQ(DatabaseKey::Compatible(0).mode(), EncryptionMode::kNone);
  EXPECT_EQ(DatabaseKey::Compatible(0x1234).mode(), EncryptionMode::kCompatible);
  const auto strong = StrongKey::Derive("correct horse", CountingSalt(), CheapestKdfCost());
  ASSERT_TRUE(strong);
  const DatabaseKey key = DatabaseKey::Strong(*strong);
  EXPECT_EQ(key.mode(), EncryptionMode::kStrong);
  EXPECT_EQ(key.compatibleKey(), 0u);
  EXPECT_TRUE(key == DatabaseKey::Strong(*strong));
  EXPECT_FALSE(key == DatabaseKey::Compatible(0x1234));
  EXPECT_EQ(EncryptionModeName(EncryptionMode::kStrong), "strong");
}

// XChaCha20-Poly1305 secretstream: key 80..9f, "Hello" then "end" (final, additional data
// "ad"), as libsodium enciphered them under the header below.
constexpr const char* kStreamHeader = "cd45ab656a7af698449ffaeb10cc753ebf68a26c5d63bb19";
constexpr const char* kFirstMessage = "eed29f457b32176922daf185fa328fc12a8454025df8";
constexpr const char* kFinalMessage = "bebbd81c88d8f88583aefe3d03e75d5a9da3399f";

// Key bytes run from 0x80 up through the 32 bytes.
std::array<uint8_t, 32> CountingKey() {
  std::array<uint8_t, 32> key;
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(0x80 + i);
  return key;
}

SecretStreamHeader KnownHeader() {
  SecretStreamHeader header;
  const std::vector<uint8_t> bytes = FromHex(kStreamHeader);
  std::copy(bytes.begin(), bytes.end(), header.begin());
  return header;
}

// The span leaves out the terminating zero.
std::span<const uint8_t> Text(const char* text) {
  return std::span(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

TEST(SecretStream, KnownMessagesDecipher) {
  const std::array<uint8_t, 32> key = CountingKey();
  SecretStreamReader reader(key, KnownHeader());
  std::vector<uint8_t> plain;
  // `final` starts true, so the check after the first pull proves that Pull sets it false.
  bool final = true;
  ASSERT_TRUE(reader.Pull(FromHex(kFirstMessage), {}, plain, final));
  EXPECT_EQ(std::string(plain.begin(), plain.end()), "Hello");
  EXPECT_FALSE(final);
  ASSERT_TRUE(reader.Pull(FromHex(kFinalMessage), Text("ad"), plain, final));
  EXPECT_EQ(std::string(plain.begin(), plain.end()), "end");
  EXPECT_TRUE(final);
}

// Each way of disturbing the known stream, and whether the first or the second pull fails.
struct Disturbance {
  const char* name;
  int flipFirst;  // byte of the first message to flip, or -1
  int flipFinal;  // byte of the final message to flip, or -1
  const char* additional;
  bool skipFirst;
};

class SecretStreamTamper : public ::testing::TestWithParam<Disturbance> {};

TEST_P(SecretStreamTamper, IsRefused) {
  const Disturbance& d = GetParam();
  std::vector<uint8_t> first = FromHex(kFirstMessage);
  std::vector<uint8_t> last = FromHex(kFinalMessage);
  // Byte 21 is the last of the 22-byte first message and lies inside its authenticator.
  if (d.flipFirst >= 0) first[static_cast<size_t>(d.flipFirst)] ^= 0x01;
  if (d.flipFinal >= 0) last[static_cast<size_t>(d.flipFinal)] ^= 0x80;
  const std::array<uint8_t, 32> key = CountingKey();
  SecretStreamReader reader(key, KnownHeader());
  std::vector<uint8_t> plain;
  bool final = false;
  bool ok = true;
  // With the first message skipped, the final message is pulled in its place and fails to
  // authenticate.
  if (!d.skipFirst) ok = reader.Pull(first, {}, plain, final);
  if (ok) ok = reader.Pull(last, Text(d.additional), plain, final);
  EXPECT_FALSE(ok) << d.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecretStreamTamper,
    ::testing::Values(Disturbance{"first message flipped", 0, -1, "ad", false},
                      Disturbance{"first tag flipped", 21, -1, "ad", false},
                      Disturbance{"final message flipped", -1, 1, "ad", false},
                      Disturbance{"other additional data", -1, -1, "ae", false},
                      Disturbance{"first message dropped", -1, -1, "ad", true}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(SecretStream, WrittenStreamsReadBackAndDifferEachTime) {
  const std::array<uint8_t, 32> key = CountingKey();
  SecretStreamWriter one(key);
  SecretStreamWriter two(key);
  // Each writer picks its own header, so two streams under one key differ.
  EXPECT_NE(one.header(), two.header());
  std::vector<uint8_t> cipher;
  one.Push(Text("topic text"), Text("trailer"), true, cipher);
  SecretStreamReader reader(key, one.header());
  std::vector<uint8_t> plain;
  bool final = false;
  ASSERT_TRUE(reader.Pull(cipher, Text("trailer"), plain, final));
  EXPECT_TRUE(final);
  EXPECT_EQ(std::string(plain.begin(), plain.end()), "topic text");
}

// Several threads read one stream from forks moved past the messages before theirs: each fork
// deciphers its message as the reader that pulled every message in order does, and a fork moved
// past a changed authenticator finds nothing that authenticates.
TEST(SecretStream, ForksMovedPastAuthenticatorsReadLikeOneReaderInOrder) {
  const std::array<uint8_t, 32> key = CountingKey();
  SecretStreamWriter writer(key);
  // The empty text makes one message that is overhead alone. Only the last message is final and
  // carries additional data.
  const std::vector<std::string> texts = {"first", "second", "", "fourth", "last"};
  std::vector<std::vector<uint8_t>> messages;
  for (size_t i = 0; i < texts.size(); ++i) {
    messages.emplace_back();
    writer.Push(Text(texts[i].c_str()), i + 1 == texts.size() ? Text("ad") : Text(""),
                i + 1 == texts.size(), messages.back());
  }
  // Each message's authenticator is its last kSecretStreamAuthenticatorSize bytes.
  const auto authenticator = [&](size_t i) {
    return std::span<const uint8_t, kSecretStreamAuthenticatorSize>(
        messages[i].data() + messages[i].size() - kSecretStreamAuthenticatorSize,
        kSecretStreamAuthenticatorSize);
  };
  const SecretStreamReader start(key, writer.header());
  for (size_t at = 0; at < messages.size(); ++at) {
    SCOPED_TRACE(at);
    // Forking the const reader leaves `start` untouched, so each pass begins from the stream's
    // start.
    const std::unique_ptr<SecretStreamReader> fork = start.Fork();
    // SkipUnchecked moves the fork past earlier messages from their authenticators alone, without
    // deciphering or checking them.
    for (size_t i = 0; i < at; ++i) fork->SkipUnchecked(authenticator(i));
    std::vector<uint8_t> plain;
    bool final = false;
    const bool last = at + 1 == messages.size();
    ASSERT_TRUE(fork->Pull(messages[at], last ? Text("ad") : Text(""), plain, final));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), texts[at]);
    EXPECT_EQ(final, last);
  }

  std::array<uint8_t, kSecretStreamAuthenticatorSize> changed{};
  std::copy_n(authenticator(0).begin(), changed.size(), changed.begin());
  changed[3] ^= 0x01;
  const std::unique_ptr<SecretStreamReader> misled = start.Fork();
  // One changed authenticator bit sends the fork's state astray, so the next real message fails.
  misled->SkipUnchecked(changed);
  std::vector<uint8_t> plain;
  bool final = false;
  EXPECT_FALSE(misled->Pull(messages[1], {}, plain, final));
}

// The writer sets two tags only; a message that authenticates with any other one (which would
// change how the stream goes on) is refused.
TEST(SecretStream, TagsNoWriterSetsAreRefused) {
  const std::array<uint8_t, 32> key = CountingKey();
  for (const unsigned char tag : {crypto_secretstream_xchacha20poly1305_TAG_PUSH,
                                  crypto_secretstream_xchacha20poly1305_TAG_REKEY}) {
    SCOPED_TRACE(int(tag));
    crypto_secretstream_xchacha20poly1305_state state;
    SecretStreamHeader header;
    // The stream is built with libsodium directly, so that a PUSH or REKEY tag can be set, which
    // the writer never does.
    crypto_secretstream_xchacha20poly1305_init_push(&state, header.data(), key.data());
    const std::span<const uint8_t> text = Text("odd tag");
    std::vector<uint8_t> cipher(text.size() + kSecretStreamOverhead);
    crypto_secretstream_xchacha20poly1305_push(&state, cipher.data(), nullptr, text.data(),
                                               text.size(), nullptr, 0, tag);
    SecretStreamReader reader(key, header);
    std::vector<uint8_t> plain;
    bool final = false;
    // The message authenticates, yet the reader refuses it for its tag.
    EXPECT_FALSE(reader.Pull(cipher, {}, plain, final));
  }
}

}  // namespace
}  // namespace vorlan

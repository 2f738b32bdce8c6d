/*
 * Checks the stream cipher in three forms. CipherStream rewrites a whole QIODevice in place,
 * CipherBytes works on a buffer in memory, and StreamCipher carries its state across Process and
 * Skip calls and can be turned to the other direction. Round trips run over lengths around the
 * 31-byte register cycle and past 65536. Fixed answers, register independence and the constant
 * warm-up table are pinned, as are file use and the failure on a read-only device.
 */
#include "crypto/stream_cipher.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "crypto/cipher_constants.h"

namespace vorlan {
namespace {

std::vector<uint8_t> Pattern(size_t length) {
  std::vector<uint8_t> bytes(length);
  // The i/251 term shifts the sequence every 251 bytes, so long inputs do not simply repeat every
  // 256 bytes.
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

QByteArray ToBytes(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

class CipherRoundTrip : public ::testing::TestWithParam<size_t> {};

TEST_P(CipherRoundTrip, StreamDeciphersToTheOriginalBytes) {
  const std::vector<uint8_t> plain = Pattern(GetParam());
  QByteArray data = ToBytes(plain);
  QBuffer buffer(&data);
  ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
  ASSERT_TRUE(CipherStream(buffer, 0x0226D854u, CipherDirection::kEncipher));
  // Only inputs longer than 8 bytes are required to come out changed.
  if (plain.size() > 8) {
    EXPECT_NE(data, ToBytes(plain));
  }
  // The second call runs over the same device after the first, and the buffer must come back to
  // the original bytes.
  ASSERT_TRUE(CipherStream(buffer, 0x0226D854u, CipherDirection::kDecipher));
  EXPECT_EQ(data, ToBytes(plain));
}

TEST_P(CipherRoundTrip, PiecesGiveTheSameResultAsOneCall) {
  std::vector<uint8_t> whole = Pattern(GetParam());
  std::vector<uint8_t> pieces = whole;
  CipherBytes(whole, 77, CipherDirection::kEncipher);
  StreamCipher cipher(77, CipherDirection::kEncipher);
  // Piece sizes run 1, 4, 13, 40, 24, and so on, with the last one clipped to the bytes left. The
  // state carried between calls must give the single-call result.
  for (size_t at = 0, step = 1; at < pieces.size(); at += step, step = step * 3 % 97 + 1) {
    cipher.Process(std::span<uint8_t>(pieces).subspan(at, std::min(step, pieces.size() - at)));
  }
  EXPECT_EQ(pieces, whole);
}

TEST_P(CipherRoundTrip, StreamAndBufferFormsAgree) {
  std::vector<uint8_t> bytes = Pattern(GetParam());
  QByteArray data = ToBytes(bytes);
  QBuffer buffer(&data);
  ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
  ASSERT_TRUE(CipherStream(buffer, 5, CipherDirection::kEncipher));
  CipherBytes(bytes, 5, CipherDirection::kEncipher);
  EXPECT_EQ(data, ToBytes(bytes));
}

// The state after the first bytes comes from the enciphered bytes alone: skipping them and
// turning the state round enciphers the rest as one pass over the whole stream does, and
// deciphers the rest of the old stream.
TEST_P(CipherRoundTrip, SkippedEncipheredBytesGiveTheStateToGoOnFrom) {
  const std::vector<uint8_t> plain = Pattern(GetParam());
  std::vector<uint8_t> whole = plain;
  CipherBytes(whole, 0x0226D854u, CipherDirection::kEncipher);
  for (const size_t split : {size_t{0}, plain.size() / 3, plain.size()}) {
    SCOPED_TRACE(split);
    StreamCipher skipped(0x0226D854u, CipherDirection::kDecipher);
    // Skip feeds the enciphered prefix into the state without changing any bytes.
    skipped.Skip(std::span<const uint8_t>(whole).first(split));
    std::vector<uint8_t> rest(plain.begin() + static_cast<ptrdiff_t>(split), plain.end());
    // Turned gives an enciphering cipher from the same state. `skipped` itself can still decipher
    // these bytes afterwards.
    skipped.Turned(CipherDirection::kEncipher).Process(rest);
    EXPECT_TRUE(
        std::equal(rest.begin(), rest.end(), whole.begin() + static_cast<ptrdiff_t>(split)));
    skipped.Process(rest);
    EXPECT_TRUE(
        std::equal(rest.begin(), rest.end(), plain.begin() + static_cast<ptrdiff_t>(split)));
  }
}

// The lengths cover 31/32 and 62 around the register cycle, 1024/1025, and 70000, which is beyond
// 16 bits.
INSTANTIATE_TEST_SUITE_P(Lengths, CipherRoundTrip,
                         ::testing::Values(0, 1, 30, 31, 32, 62, 1024, 1025, 5000, 70000));

TEST(StreamCipher, WrongKeyDoesNotRestoreTheData) {
  std::vector<uint8_t> bytes = Pattern(100);
  CipherBytes(bytes, 1234, CipherDirection::kEncipher);
  CipherBytes(bytes, 1235, CipherDirection::kDecipher);
  EXPECT_NE(bytes, Pattern(100));
}

// Byte n uses register n mod 31: a change of byte 0 reaches the ciphertext again only at
// byte 31, and register 31 never serves data.
TEST(StreamCipher, ByteNDependsOnlyOnEarlierBytesOfItsRegister) {
  std::vector<uint8_t> a = Pattern(64);
  std::vector<uint8_t> b = a;
  b[0] ^= 1;
  CipherBytes(a, 9, CipherDirection::kEncipher);
  CipherBytes(b, 9, CipherDirection::kEncipher);
  // Byte 0 sits in register 0, which serves again only at byte 31, so bytes 1 to 30 must match.
  for (int n = 1; n < 31; ++n) EXPECT_EQ(a[n], b[n]) << n;
  EXPECT_NE(a[31], b[31]);
}

TEST(StreamCipher, KnownAnswer) {
  std::vector<uint8_t> bytes(40);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  CipherBytes(bytes, 0x0226D854u, CipherDirection::kEncipher);
  const std::vector<uint8_t> expected = {
      0x9A, 0x2E, 0xE0, 0x6C, 0x4B, 0xF0, 0x8D, 0x0A, 0x50, 0x76, 0xDD, 0x4A, 0x24, 0xE7,
      0xAD, 0xE1, 0x57, 0xF6, 0xEA, 0x6B, 0x2F, 0x5F, 0x32, 0xEA, 0x36, 0x8C, 0x8F, 0xBF,
      0xD3, 0xAB, 0xAF, 0xF5, 0x16, 0xBC, 0x63, 0x4E, 0xD1, 0xA3, 0x5F, 0x13};
  EXPECT_EQ(bytes, expected);
}

TEST(StreamCipher, WarmUpTableIsUnchangedByUse) {
  // A copy is taken before use so that any write to the table during enciphering or deciphering
  // would show.
  const auto before = cipher::kWarmUpTable;
  std::vector<uint8_t> bytes = Pattern(3000);
  CipherBytes(bytes, 42, CipherDirection::kEncipher);
  CipherBytes(bytes, 42, CipherDirection::kDecipher);
  EXPECT_EQ(cipher::kWarmUpTable, before);
  // The table's published value (fractional parts of the square roots of 2, 3, 5, ..., 19).
  EXPECT_EQ(cipher::kWarmUpTable[0], 0x6A);
  EXPECT_EQ(cipher::kWarmUpTable[31], 0x19);
}

TEST(StreamCipher, WorksOnAFileInPlace) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile file(dir.filePath("data.bin"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray plain = ToBytes(Pattern(2100));
  file.write(plain);
  ASSERT_TRUE(CipherStream(file, 99, CipherDirection::kEncipher));
  // Ciphering in place adds nothing to the file.
  EXPECT_EQ(file.size(), plain.size());
  ASSERT_TRUE(CipherStream(file, 99, CipherDirection::kDecipher));
  ASSERT_TRUE(file.seek(0));
  EXPECT_EQ(file.readAll(), plain);
}

TEST(StreamCipher, ReadOnlyDeviceReportsAnError) {
  QByteArray data = ToBytes(Pattern(10));
  QBuffer buffer(&data);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  QString error;
  // On failure the optional error text is filled in.
  EXPECT_FALSE(CipherStream(buffer, 5, CipherDirection::kEncipher, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace vorlan

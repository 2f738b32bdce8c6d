/*
 * Turns passwords into 32-bit keys and checks them against stored keys. New keys are ElfHash over
 * UTF-8. UnusablePasswordReason rejects lengths outside the limits and any password that hashes to
 * 0. PasswordMatchesKey also tries the code page 1252 bytes, so keys made from 8-bit text still
 * match.
 */
#include "crypto/password_key.h"

#include <array>
#include <string_view>

#include "crypto/elf_hash.h"

namespace vorlan {

namespace {

// The characters of code page 1252 at bytes 0x80..0x9F. The five bytes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control character of the same value, as
// Windows' own conversion does.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::optional<char> Windows1252Byte(char16_t ch) {
  // Below 0x80 and from 0xA0 to 0xFF the code unit equals the byte, so U+00E9 becomes byte 0xE9.
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<char>(ch);
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    // Table index i stands for byte 0x80 + i.
    if (kHighControls[i] == ch) return static_cast<char>(0x80 + i);
  }
  // Every other code unit, including each half of a surrogate pair, has no byte.
  return std::nullopt;
}

}  // namespace

QString UnusablePasswordReason(const QString& password) {
  // size() counts UTF-16 code units, so a character outside the basic plane counts as two.
  if (password.size() < kMinPasswordLength) {
    return QStringLiteral("A password has at least %1 characters.").arg(kMinPasswordLength);
  }
  if (password.size() > kMaxPasswordLength) {
    return QStringLiteral("A password has at most %1 characters.").arg(kMaxPasswordLength);
  }
  // The length checks come first, so the key is computed only for a password that passes them.
  if (PasswordKey(password) == 0) {
    return QStringLiteral(
        "This password cannot encrypt: it gives the key 0, which means no "
        "password. Please choose another one.");
  }
  return QString();
}

std::optional<QByteArray> EncodeWindows1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (QChar ch : text) {
    const std::optional<char> byte = Windows1252Byte(ch.unicode());
    // A single unmappable character makes the whole text unencodable.
    if (!byte) return std::nullopt;
    bytes.append(*byte);
  }
  return bytes;
}

uint32_t PasswordKey(const QString& password) { return ElfHash(password); }

bool PasswordMatchesKey(const QString& password, uint32_t key) {
  // No password, not even one that hashes to 0, matches key 0.
  if (key == 0) return false;
  if (PasswordKey(password) == key) return true;
  // For pure-ASCII passwords both encodings give the same bytes, so this second hash can differ
  // only when a character is at or above 0x80.
  const std::optional<QByteArray> legacy = EncodeWindows1252(password);
  return legacy &&
         ElfHash(std::string_view(legacy->constData(), static_cast<size_t>(legacy->size()))) == key;
}

}  // namespace vorlan

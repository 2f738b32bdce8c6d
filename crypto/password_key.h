#pragma once

// Password keys: the ElfHash of a password.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace vorlan {

/// The key of a password as this program stores it: ElfHash of its UTF-8 bytes.
uint32_t PasswordKey(const QString& password);

/// Limits of a new password, in characters.
inline constexpr int kMinPasswordLength = 5;
inline constexpr int kMaxPasswordLength = 255;

/// Why `password` cannot protect a database, or empty when it can: shorter than
/// kMinPasswordLength, longer than kMaxPasswordLength, or a password whose key is 0 (twelve equal
/// characters, for example), which stands for "no password" and would leave the database plain.
QString UnusablePasswordReason(const QString& password);

/// True when `password` opens a database whose key block holds `key`: ElfHash of its UTF-8
/// bytes, or of its code page 1252 bytes (how keys of databases written by the earlier 8-bit
/// program were made), equals `key`. Always false for key 0, which means "no password".
bool PasswordMatchesKey(const QString& password, uint32_t key);

/// The code page 1252 bytes of a text, or nothing when a character has no byte there.
std::optional<QByteArray> EncodeWindows1252(const QString& text);

}  // namespace vorlan

#pragma once

// The 8-bit code pages of legacy tables and tree files, and the dBase language driver bytes
// that name them.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vorlan {

/// A code page number (437, 850, 1252, ...) or 65001 for UTF-8.
using CodePage = int;
constexpr CodePage kUtf8CodePage = 65001;

/// The code page a dBase language driver byte names; 437 when it names none (0 included),
/// UTF-8 for 0xF0.
CodePage CodePageForLanguageDriver(uint8_t languageDriver);

/// Decodes bytes of a code page. Every byte maps to a character (undefined positions map to
/// the Unicode replacement character).
QString DecodeCodePage(const QByteArray& bytes, CodePage codePage);

/// Encodes text in a code page. Returns false (and leaves `out` empty) when a character has no
/// byte in that code page: text is never changed silently.
bool EncodeCodePage(const QString& text, CodePage codePage, QByteArray& out);

}  // namespace vorlan

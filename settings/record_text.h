#pragma once

// Text fields of the settings records. Written as UTF-8, cut at a character boundary so that
// a field is never overrun; read as UTF-8 when valid, otherwise as Windows-1252 (records written
// by older versions on Windows).

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vorlan {

/// The UTF-8 bytes of text, at most maxBytes of them, never ending inside a character.
QByteArray RecordTextBytes(const QString& text, int maxBytes);
/// Text of 8-bit bytes: UTF-8 when valid, else Windows-1252.
QString RecordTextFromBytes(const uint8_t* bytes, int size);

/// A length-prefixed field of fieldSize bytes (length byte + at most fieldSize - 1 bytes).
void PutShortString(uint8_t* field, int fieldSize, const QString& text);
QString GetShortString(const uint8_t* field, int fieldSize);

/// A zero-terminated field of fieldSize bytes (at most fieldSize - 1 bytes of text).
void PutZeroTerminated(uint8_t* field, int fieldSize, const QString& text);
QString GetZeroTerminated(const uint8_t* field, int fieldSize);

}  // namespace vorlan

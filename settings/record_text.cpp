/*
 * Converts the text fields of records to and from bytes. Writing encodes UTF-8 and shortens it at
 * a character start. Reading tries strict UTF-8, then Windows-1252, then Latin-1 when that codec
 * is missing. Both field writers zero the whole field before copying.
 */
#include "settings/record_text.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace vorlan {

QByteArray RecordTextBytes(const QString& text, int maxBytes) {
  QByteArray bytes = text.toUtf8();
  if (bytes.size() <= maxBytes) return bytes;
  qsizetype cut = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (cut > 0 && (static_cast<uint8_t>(bytes[cut]) & 0xC0) == 0x80) --cut;
  bytes.truncate(cut);
  return bytes;
}

QString RecordTextFromBytes(const uint8_t* bytes, int size) {
  const QByteArrayView view(reinterpret_cast<const char*>(bytes), size);
  // Stateless decoding treats each call on its own; hasError reports any invalid sequence.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(view);
  if (!utf8.hasError()) return text;
  QStringDecoder cp1252("windows-1252");
  if (cp1252.isValid()) return cp1252.decode(view);
  return QString::fromLatin1(view);
}

void PutShortString(uint8_t* field, int fieldSize, const QString& text) {
  std::memset(field, 0, fieldSize);
  // Capped at 255 because one byte holds the length.
  const QByteArray bytes = RecordTextBytes(text, std::min(fieldSize - 1, 255));
  field[0] = static_cast<uint8_t>(bytes.size());
  std::memcpy(field + 1, bytes.constData(), bytes.size());
}

QString GetShortString(const uint8_t* field, int fieldSize) {
  // A corrupt length byte is clamped so reading stays inside the field.
  const int length = std::min<int>(field[0], fieldSize - 1);
  return RecordTextFromBytes(field + 1, length);
}

void PutZeroTerminated(uint8_t* field, int fieldSize, const QString& text) {
  std::memset(field, 0, fieldSize);
  const QByteArray bytes = RecordTextBytes(text, fieldSize - 1);
  std::memcpy(field, bytes.constData(), bytes.size());
}

QString GetZeroTerminated(const uint8_t* field, int fieldSize) {
  const void* zero = std::memchr(field, 0, fieldSize);
  // Without a zero, the whole field is the text.
  const int length = zero ? static_cast<int>(static_cast<const uint8_t*>(zero) - field) : fieldSize;
  return RecordTextFromBytes(field, length);
}

}  // namespace vorlan

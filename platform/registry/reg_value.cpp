/*
 * Builds and reads the byte form of registry values. The factories encode text as UTF-16LE plus a
 * zero unit, and numbers as four little-endian bytes. The readers check type and size before
 * decoding.
 */
#include "platform/registry/reg_value.h"

namespace vorlan {

RegValue RegValue::String(const QString& text) {
  QByteArray bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  bytes.append('\0');
  bytes.append('\0');
  return {kRegSz, bytes};
}

RegValue RegValue::Dword(uint32_t number) {
  QByteArray bytes(4, '\0');
  // The low byte comes first, so 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
  return {kRegDword, bytes};
}

RegValue RegValue::Binary(const QByteArray& bytes) { return {kRegBinary, bytes}; }

std::optional<QString> RegValue::AsString() const {
  if ((type != kRegSz && type != kRegExpandSz) || data.size() % 2 != 0) return std::nullopt;
  QString text;
  text.reserve(data.size() / 2);
  // Reading stops at the first zero unit. A missing terminator is tolerated, and text after an
  // embedded zero is dropped.
  for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(static_cast<uint8_t>(data[i]) |
                                             (static_cast<uint8_t>(data[i + 1]) << 8));
    if (c == 0) break;
    text.append(QChar(c));
  }
  return text;
}

std::optional<uint32_t> RegValue::AsDword() const {
  if (type != kRegDword || data.size() != 4) return std::nullopt;
  uint32_t n = 0;
  for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<uint8_t>(data[i]);
  return n;
}

}  // namespace vorlan

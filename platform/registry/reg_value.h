#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace vorlan {

/// Registry value type codes (the numbers the registry itself uses).
enum RegType : uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
};

/// One registry value in the registry's own form: a type code and the data bytes. Strings are
/// UTF-16LE with a terminating zero character, DWORDs four little-endian bytes. Values of types
/// the program does not use are kept as they are, so that nothing read is lost on writing.
struct RegValue {
  uint32_t type = kRegNone;
  QByteArray data;

  static RegValue String(const QString& text);
  static RegValue Dword(uint32_t number);
  static RegValue Binary(const QByteArray& bytes);

  /// The text of a REG_SZ or REG_EXPAND_SZ value (up to its first zero character); nothing for
  /// other types or data of odd length.
  std::optional<QString> AsString() const;
  /// The number of a REG_DWORD value of four bytes; nothing otherwise.
  std::optional<uint32_t> AsDword() const;

  friend bool operator==(const RegValue&, const RegValue&) = default;
};

}  // namespace vorlan

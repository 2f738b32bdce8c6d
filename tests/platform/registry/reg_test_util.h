#pragma once

#include <QByteArray>
#include <QString>

namespace vorlan::testing {

/// UTF-16LE bytes with a byte-order mark, as the writer produces them.
inline QByteArray Utf16File(const QString& text) {
  QByteArray bytes("\xFF\xFE", 2);
  for (QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return bytes;
}

}  // namespace vorlan::testing

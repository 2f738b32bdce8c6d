#pragma once

// Small helpers for the tests of the combined file and its neighbours.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vorlan::testing_support {

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

/// Distinct, recognisable bytes of a given length.
inline QByteArray Filler(int length, char seed) {
  QByteArray bytes(length, '\0');
  for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>(seed + i * 13 + i / 7);
  return bytes;
}

}  // namespace vorlan::testing_support

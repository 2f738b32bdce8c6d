#pragma once

// The input of a fuzz target as a file: readers of outside bytes read files, so each target
// writes its input to a private scratch folder that lives for the whole run.

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace vorlan::fuzz {

/// The scratch folder of this run, with a trailing "/".
inline QString ScratchFolder() {
  static QTemporaryDir dir;
  if (!dir.isValid()) std::abort();
  return dir.path() + QStringLiteral("/");
}

/// Writes the input to `name` in the scratch folder (replacing the last one) and returns its path.
inline QString WriteInputFile(const uint8_t* data, size_t size, const QString& name) {
  const QString path = ScratchFolder() + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
          static_cast<qint64>(size)) {
    std::abort();
  }
  return path;
}

}  // namespace vorlan::fuzz

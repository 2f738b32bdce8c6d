/*
 * Reads the file in 64 KiB chunks and gathers each line byte by byte. The finish lambda hands each
 * finished line to the callback. It counts every line, skipped ones included, and stops reading at
 * maxLines or when the callback returns false.
 */
#include "kb/bounded_lines.h"

#include <QFile>

namespace vorlan {

bool ReadBoundedLines(const QString& fileName, const LineBounds& bounds,
                      const std::function<bool(const QByteArray& line)>& line) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray current;
  bool overlong = false;
  int count = 0;
  char buffer[64 * 1024];
  // Ends the current line; false when reading should stop.
  auto finish = [&]() -> bool {
    ++count;
    if (!overlong) {
      if (current.endsWith('\r')) current.chop(1);
      if (!line(current)) return false;
    }
    current.clear();
    overlong = false;
    return count < bounds.maxLines;
  };
  for (;;) {
    const qint64 got = file.read(buffer, sizeof buffer);
    if (got <= 0) break;
    for (qint64 i = 0; i < got; ++i) {
      const char c = buffer[i];
      if (c == '\n') {
        if (!finish()) return true;
        continue;
      }
      if (overlong) continue;
      // With maxLineBytes 1024, up to 1025 bytes are kept so that a CR can follow the 1024th byte;
      // a 1026th byte marks the line overlong and drops what was gathered.
      if (current.size() >= bounds.maxLineBytes + 1) {  // room for a CR before the LF
        overlong = true;
        current.clear();
        continue;
      }
      current.append(c);
    }
  }
  // A last line with no LF still counts; an overlong one is only counted and never passed on.
  if (!current.isEmpty() || overlong) finish();
  return true;
}

}  // namespace vorlan

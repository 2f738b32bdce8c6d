#pragma once

// Reading a small text file of outside origin line by line, with bounds: a line longer than the
// limit is skipped whole (never cut and read as something else), and reading stops after a
// number of lines, so a damaged, binary or huge file costs little and loses only its bad lines.

#include <QByteArray>
#include <QString>
#include <functional>

namespace vorlan {

struct LineBounds {
  qsizetype maxLineBytes = 1024;  // longer lines are skipped
  int maxLines = 100'000;         // lines read at most (skipped ones included)
};

/// Calls `line` for every line of `fileName` (ended by LF, CR LF or the end of the file; the CR
/// is removed) within `bounds`, until it returns false. False when the file cannot be opened
/// (a missing file included).
bool ReadBoundedLines(const QString& fileName, const LineBounds& bounds,
                      const std::function<bool(const QByteArray& line)>& line);

}  // namespace vorlan

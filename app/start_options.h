#pragma once

// What the command line asks of a start: the database to open first and whether the program
// starts minimised. The desktop's way to ask for a minimised start is an option, "--minimized"
// (or "-iconic", the older X convention); options are taken out before the first argument is
// looked at.

#include <QStringList>

namespace vorlan {

struct TStartOptions {
  bool minimised = false;
  QStringList arguments;  // without the program name and without the options above
};

/// `arguments` without the program name.
TStartOptions ParseStartOptions(const QStringList& arguments);

}  // namespace vorlan

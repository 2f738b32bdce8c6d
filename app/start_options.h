#pragma once

// What the command line asks of a start: the database to open first and whether the program
// starts minimised. The desktop's way to ask for a minimised start is an option, "--minimized"
// (or "-iconic", the older X convention); options are taken out before the first argument is
// looked at. "--help" and "--version" answer on standard output without starting the window;
// any other word that starts with "-" is refused ("--" ends the options, for a file whose name
// starts with "-"). The toolkit's own options ("-platform", "-style", ...) are taken out by the
// application object before these are parsed.

#include <QString>
#include <QStringList>

namespace vorlan {

struct TStartOptions {
  bool minimised = false;
  bool help = false;
  bool version = false;
  QString unknownOption;  // the first option that is not ours, empty when none
  QStringList arguments;  // without the program name and without the options above
};

/// `arguments` without the program name.
TStartOptions ParseStartOptions(const QStringList& arguments);

/// What `vorlan --help` prints: the program's command-line forms.
QString StartUsage();

/// The message (with a line break) for an option that is not ours.
QString UnknownOptionMessage(const QString& program, const QString& option);

}  // namespace vorlan

/*
 * Splits the command line into TStartOptions: anything not starting with '-', a lone "-", and
 * everything after "--" are kept in order as plain arguments; the known flags set their booleans;
 * only the first unknown option is kept. The other two functions just build texts to print.
 */
#include "app/start_options.h"

namespace vorlan {

TStartOptions ParseStartOptions(const QStringList& arguments) {
  TStartOptions options;
  bool optionsEnded = false;
  for (const QString& argument : arguments) {
    // Example: "-x", "--", "-f.vnb", "--version" give unknownOption "-x" and arguments "-f.vnb"
    // and "--version", with version left false.
    if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
      options.arguments << argument;
    } else if (argument == QLatin1String("--")) {
      optionsEnded = true;
    } else if (argument == QLatin1String("--minimized") || argument == QLatin1String("-iconic")) {
      options.minimised = true;
    } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      options.help = true;
    } else if (argument == QLatin1String("--version")) {
      options.version = true;
    } else if (options.unknownOption.isEmpty()) {
      options.unknownOption = argument;
    }
  }
  return options;
}

QString StartUsage() {
  return QStringLiteral(
      "usage: vorlan [--minimized] [FILE.vnb]\n"
      "       vorlan --help | --version\n"
      "  FILE.vnb      the database to open; without one, the most recently used database\n"
      "  --minimized   start minimised (also -iconic); the window comes up a second later\n"
      "  --help        print this text and exit\n"
      "  --version     print the version and exit\n"
      "  --            end of the options (for a file whose name starts with -)\n"
      "One copy runs per user: a second start brings the running window to the front and\n"
      "exits.\n");
}

QString UnknownOptionMessage(const QString& program, const QString& option) {
  // Both "%1" take `program`: for "vorlan" and "-x" the text is "vorlan: unknown option '-x' (see
  // vorlan --help)".
  return QStringLiteral("%1: unknown option '%2' (see %1 --help)\n").arg(program, option);
}

}  // namespace vorlan

/*
 * Finds the options a command accepts by reading the usage text line by line. A line indented by
 * exactly two spaces and starting with a lower-case word opens that command's block.
 * Deeper-indented continuation lines stay in the block, and an unindented line ends it.
 * UnknownOption checks the given names against the "--name" words found in that block.
 */
#include "kb/cli/kb_usage_options.h"

#include <QRegularExpression>

namespace vorlan {

namespace {

/// The command a usage line starts, or empty for a continuation or a line of prose.
QString CommandOfLine(const QString& line) {
  // The third character must be a letter, so continuation lines indented further never match. The
  // word must be followed by a space or the end of the line.
  static const QRegularExpression start(QStringLiteral("^  ([a-z][a-z-]*)(?: |$)"));
  const QRegularExpressionMatch match = start.match(line);
  return match.hasMatch() ? match.captured(1) : QString();
}

bool IsUsageCommand(const QString& usage, const QString& command) {
  for (const QString& line : usage.split(QLatin1Char('\n'))) {
    if (CommandOfLine(line) == command) return true;
  }
  return false;
}

}  // namespace

QStringList UsageOptionsOf(const QString& usage, const QString& command) {
  static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
  QStringList options;
  bool inside = false;
  for (const QString& line : usage.split(QLatin1Char('\n'))) {
    const QString starts = CommandOfLine(line);
    if (!starts.isEmpty()) {
      // Each later line of the same command reopens its block, so the options of every form are
      // gathered. Another command's line closes the block.
      inside = starts == command;
    } else if (!line.startsWith(QLatin1Char(' '))) {
      inside = false;  // the prose after the commands
    }
    if (!inside) continue;
    for (const QRegularExpressionMatch& match : option.globalMatch(line)) {
      if (!options.contains(match.captured())) options << match.captured();
    }
  }
  return options;
}

QString UnknownOption(const QString& usage, const QString& command, const QStringList& given) {
  // A command the usage does not name accepts any option here.
  if (!IsUsageCommand(usage, command)) return QString();
  const QStringList known = UsageOptionsOf(usage, command);
  for (const QString& name : given) {
    const QString dashed = QStringLiteral("--") + name;
    if (!known.contains(dashed)) return dashed;
  }
  return QString();
}

}  // namespace vorlan

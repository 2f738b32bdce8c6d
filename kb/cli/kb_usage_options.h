#pragma once

// The options each command of `vorlan-kb` accepts are the ones its lines of the usage text name,
// so that what --help promises, what the manual lists and what a command takes stay one list.

#include <QString>
#include <QStringList>

namespace vorlan {

/// The "--name" options (with the dashes) that `usage` names for `command`: the lines from one
/// that starts with "  COMMAND " up to the next command's line, for every form of the command.
QStringList UsageOptionsOf(const QString& usage, const QString& command);

/// The first of `given` (option names without the dashes) that `usage` does not name for
/// `command`, with its dashes; empty when all are known or the usage does not name the command.
QString UnknownOption(const QString& usage, const QString& command, const QStringList& given);

}  // namespace vorlan

#pragma once

// The commands of `vorlan-kb`, a command-line companion for scripting and for checking
// databases from a terminal. Every command that opens a database goes through the same code as
// the program (working folder, Database, SaveDatabase) and leaves no working file behind.

#include <QStringList>
#include <QTextStream>

namespace vorlan {

/// Runs one command line (without the program name). Output goes to `out`, errors to `err`;
/// topic text for "add" is read from `in`. Returns the exit code: 0 on success, 1 when the
/// command failed, 2 for a usage error.
int RunKbCommand(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err);

/// The usage text.
QString KbUsage();

}  // namespace vorlan

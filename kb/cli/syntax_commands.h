#pragma once

// The syntax commands of `vorlan-kb`: listing the schemes with their file types and colouring a
// file as the program does, for a terminal, a page or a script.

#include <QStringList>
#include <QTextStream>

namespace vorlan {

/// True for "syntaxes" and "highlight".
bool IsSyntaxCommand(const QString& command);

/// Runs "syntaxes" or "highlight" (args without the program name). Returns 0, or 2 with a
/// message on `err` for a usage error, an unknown syntax name or an unreadable file.
int RunSyntaxCommand(const QStringList& args, QTextStream& out, QTextStream& err);

/// The usage lines of the two commands.
QString SyntaxCommandsUsage();

}  // namespace vorlan

#pragma once

// The database host of the command-line tool: errors go to standard error, the password comes
// from the environment variable VORLAN_PASSWORD or, when that is not set, from a prompt on the
// terminal with echo off. Passwords are never taken from the command line, where other users
// could read them in the process list.

#include <QString>
#include <QTextStream>
#include <optional>

#include "kb/database_host.h"

namespace vorlan {

class CliHost : public DatabaseHost {
 public:
  explicit CliHost(QTextStream& err) : err_(err) {}

  /// Errors and warnings go to standard error, one line each, after "vorlan-kb: ".
  void ShowError(const QString& caption, const QString& text) override;
  void ShowWarning(const QString& text) override;
  std::optional<QString> AskPassword(const QString& combinedFile) override;

 private:
  QTextStream& err_;
};

/// Reads a line from the terminal with echo off after printing `prompt` to it; nothing when
/// there is no terminal.
std::optional<QString> ReadSecretFromTerminal(const QString& prompt);

}  // namespace vorlan

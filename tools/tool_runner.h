// Running an external tool: the program is started directly with an argument list (never
// through a shell), a document opens with the desktop's handler. Nothing in a parameter string
// is ever executed: it is only split into arguments.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "settings/tool_list.h"

namespace vorlan {

/// Splits a parameter string into arguments the way a POSIX shell splits words, without
/// expanding anything: blanks (space, tab, line ends) separate; '...' keeps everything as it
/// stands; "..." keeps everything but lets a backslash escape ", \, $ and `; outside quotes a
/// backslash takes the next character literally. Returns nothing (and sets *error) for an
/// unclosed quote or a trailing backslash.
std::optional<QStringList> SplitToolParameters(const QString& params, QString* error = nullptr);

/// What the placeholders of a tool that opted in stand for: the active editor's file, its
/// selected text and its caret line (1-based; 0 when there is no editor).
struct TToolContext {
  QString FilePath;
  QString SelText;
  int CurLine = 0;
};

/// The placeholders known: "$(FilePath)", "$(FileDir)", "$(FileName)", "$(SelText)",
/// "$(CurLine)". Unknown "$(...)" stay as they are.
QString ExpandToolPlaceholders(const QString& argument, const TToolContext& context);

/// What running a tool does, worked out before anything starts.
struct TToolLaunch {
  enum class Kind { Program, Document, Failed };
  Kind kind = Kind::Failed;
  QString program;  // the program's full path, or the document
  QStringList arguments;
  QString workDir;  // empty: the program's own working folder
  QString error;    // for Failed: the message for the user
};

/// Resolves `tool` for running: a program name without a folder is looked up in PATH; an
/// existing executable file is a program, any other existing file a document; a missing file
/// or working folder or unbalanced quotes fail with a message naming the path. Placeholders are
/// replaced in each argument after splitting (only for a tool that opted in), so a file name or
/// selected text with blanks or quotes stays one argument.
TToolLaunch PrepareToolLaunch(const ToolRecord& tool, const TToolContext& context);

/// Starts programs and opens documents; tests replace it.
struct TToolStarter {
  std::function<bool(const QString& program, const QStringList& arguments, const QString& workDir)>
      StartProgram;
  std::function<bool(const QString& document)> OpenDocument;
};
/// QProcess::startDetached and QDesktopServices::openUrl.
TToolStarter DesktopToolStarter();

/// Runs a prepared launch; returns the error message, empty on success.
QString StartToolLaunch(const TToolLaunch& launch, const TToolStarter& starter);

}  // namespace vorlan

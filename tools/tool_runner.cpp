/*
 * Turns a stored tool record into a launch and runs it. PrepareToolLaunch resolves the file,
 * looking a bare name up in PATH, then checks the working folder and splits the parameters with
 * SplitToolParameters. For a tool that opted in, it also replaces placeholders in each argument
 * with ExpandToolPlaceholders. Each failure returns early with kind left Failed and an error
 * message. StartToolLaunch hands the result to a TToolStarter, whose default starts a detached
 * process or opens a document with the desktop handler.
 */
#include "tools/tool_runner.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vorlan {

std::optional<QStringList> SplitToolParameters(const QString& params, QString* error) {
  QStringList out;
  QString word;
  bool inWord = false;
  // Quote mode lasts across characters, and after a closing quote the word goes on, so ab"c d"e is
  // the single argument abc de.
  enum { kPlain, kSingle, kDouble } mode = kPlain;
  for (qsizetype i = 0; i < params.size(); ++i) {
    const QChar c = params[i];
    if (mode == kSingle) {
      if (c == u'\'') {
        mode = kPlain;
      } else {
        word += c;
      }
    } else if (mode == kDouble) {
      if (c == u'"') {
        mode = kPlain;
      } else if (c == u'\\' && i + 1 < params.size() &&
                 QStringView(u"\"\\$`").contains(params[i + 1])) {
        word += params[++i];
      } else {
        word += c;
      }
    } else if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
      if (inWord) out << word;
      word.clear();
      inWord = false;
    } else if (c == u'\'') {
      mode = kSingle;
      inWord = true;
    } else if (c == u'"') {
      mode = kDouble;
      inWord = true;
    } else if (c == u'\\') {
      // A trailing backslash has nothing to escape, so the whole split fails rather than dropping
      // it.
      if (i + 1 >= params.size()) {
        if (error) *error = QStringLiteral("The parameters end with a single backslash.");
        return std::nullopt;
      }
      word += params[++i];
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  // Ending still inside a quote mode means a quote was never closed.
  if (mode != kPlain) {
    if (error) *error = QStringLiteral("The parameters have a quote that is not closed.");
    return std::nullopt;
  }
  if (inWord) out << word;
  return out;
}

QString ExpandToolPlaceholders(const QString& argument, const TToolContext& context) {
  const QFileInfo file(context.FilePath);
  // FileDir and FileName stay empty when there is no file, and CurLine stays empty for 0 or less,
  // so a placeholder for missing context expands to nothing.
  const std::pair<const char*, QString> values[] = {
      {"$(FilePath)", context.FilePath},
      {"$(FileDir)", context.FilePath.isEmpty() ? QString() : file.absolutePath()},
      {"$(FileName)", context.FilePath.isEmpty() ? QString() : file.fileName()},
      {"$(SelText)", context.SelText},
      {"$(CurLine)", context.CurLine > 0 ? QString::number(context.CurLine) : QString()},
  };
  // One pass from left to right: a replaced value is never searched again.
  QString out;
  qsizetype i = 0;
  while (i < argument.size()) {
    bool replaced = false;
    // Each key is tried at every '$', and no key is a prefix of another, so the order of values
    // does not matter. An unknown $(X) matches none, and its '$' is copied like any other
    // character. With FilePath /a/b.txt, -f$(FileDir)/$(FileName) gives -f/a/b.txt.
    if (argument[i] == u'$') {
      for (const auto& [name, value] : values) {
        const QLatin1String key(name);
        if (QStringView(argument).sliced(i).startsWith(key)) {
          out += value;
          i += key.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += argument[i++];
  }
  return out;
}

TToolLaunch PrepareToolLaunch(const ToolRecord& tool, const TToolContext& context) {
  TToolLaunch launch;
  QString file = tool.fileName.trimmed();
  // A bare name with no slash that does not exist relative to the current folder is looked up in
  // PATH. If PATH has no match, the name is kept and fails the existence check below.
  if (!file.isEmpty() && !file.contains(u'/') && !QFileInfo::exists(file)) {
    const QString found = QStandardPaths::findExecutable(file);
    if (!found.isEmpty()) file = found;
  }
  const QFileInfo info(file);
  if (file.isEmpty() || !info.exists()) {
    // The message names the file as the user typed it, before trimming.
    launch.error = QStringLiteral("File not found.\n%1").arg(tool.fileName);
    return launch;
  }
  // An empty working folder is accepted and passed on empty.
  if (!tool.workDir.isEmpty()) {
    if (!QFileInfo(tool.workDir).isDir()) {
      launch.error = QStringLiteral("Invalid file path.\n%1").arg(tool.workDir);
      return launch;
    }
    launch.workDir = tool.workDir;
  }
  QString splitError;
  const std::optional<QStringList> args = SplitToolParameters(tool.params, &splitError);
  if (!args) {
    launch.error = splitError + u'\n' + tool.params;
    return launch;
  }
  // Placeholders are expanded after splitting, so a substituted value containing blanks or quotes
  // stays one argument.
  for (const QString& a : *args) {
    launch.arguments << (tool.placeholders ? ExpandToolPlaceholders(a, context) : a);
  }
  launch.program = info.absoluteFilePath();
  // An existing file that is not executable, or an existing folder, becomes a Document.
  launch.kind = info.isFile() && info.isExecutable() ? TToolLaunch::Kind::Program
                                                     : TToolLaunch::Kind::Document;
  return launch;
}

TToolStarter DesktopToolStarter() {
  TToolStarter s;
  s.StartProgram = [](const QString& program, const QStringList& arguments,
                      const QString& workDir) {
    return QProcess::startDetached(program, arguments, workDir);
  };
  s.OpenDocument = [](const QString& document) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(document));
  };
  return s;
}

QString StartToolLaunch(const TToolLaunch& launch, const TToolStarter& starter) {
  switch (launch.kind) {
    case TToolLaunch::Kind::Failed:
      return launch.error;
    case TToolLaunch::Kind::Program:
      // Only a Program receives the arguments; a Document is opened by its path alone.
      if (starter.StartProgram(launch.program, launch.arguments, launch.workDir)) return {};
      return QStringLiteral("Invalid executable file.\n%1").arg(launch.program);
    case TToolLaunch::Kind::Document:
      if (starter.OpenDocument(launch.program)) return {};
      return QStringLiteral("No executable associated with file extension.\n%1")
          .arg(launch.program);
  }
  // Reached only for a kind outside the three enumerators.
  return {};
}

}  // namespace vorlan

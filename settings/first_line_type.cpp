/*
 * Turns the first line of a file into a file name hint. An interpreter line is split into words
 * and its program is taken after the last slash, with env skipped past its options and
 * assignments. XML and PHP declarations give fixed hints. Any other line is tried against a vim
 * modeline, then an emacs "mode:" line, then the short emacs form, and the first name captured
 * wins. Every program or mode name goes through HintForName, which looks it up in kNames and
 * otherwise makes "." plus the name.
 */
#include "settings/first_line_type.h"

#include <QRegularExpression>
#include <QStringList>
#include <utility>

namespace vorlan {

namespace {

// Interpreters and mode names whose usual extension is not ".<name>".
constexpr std::pair<const char*, const char*> kNames[] = {
    {"python", ".py"},
    {"python2", ".py"},
    {"python3", ".py"},
    {"pypy", ".py"},
    {"pypy3", ".py"},
    {"perl", ".pl"},
    {"perl5", ".pl"},
    {"ruby", ".rb"},
    {"sh", ".sh"},
    {"bash", ".sh"},
    {"dash", ".sh"},
    {"ksh", ".sh"},
    {"zsh", ".sh"},
    {"ash", ".sh"},
    {"shell", ".sh"},
    {"node", ".js"},
    {"nodejs", ".js"},
    {"javascript", ".js"},
    {"js", ".js"},
    {"deno", ".ts"},
    {"ts-node", ".ts"},
    {"typescript", ".ts"},
    {"php", ".php"},
    {"lua", ".lua"},
    {"luajit", ".lua"},
    {"tclsh", ".tcl"},
    {"wish", ".tcl"},
    {"awk", ".awk"},
    {"gawk", ".awk"},
    {"mawk", ".awk"},
    {"nawk", ".awk"},
    {"rscript", ".r"},
    {"fish", ".fish"},
    {"pwsh", ".ps1"},
    {"powershell", ".ps1"},
    {"make", "makefile"},
    {"makefile", "makefile"},
    {"groovy", ".groovy"},
    {"julia", ".jl"},
    {"runghc", ".hs"},
    {"runhaskell", ".hs"},
    {"haskell", ".hs"},
    {"guile", ".scm"},
    {"racket", ".rkt"},
    {"sbcl", ".lisp"},
    {"lisp", ".lisp"},
    {"escript", ".erl"},
    {"erlang", ".erl"},
    {"elixir", ".exs"},
    {"crystal", ".cr"},
    {"kotlin", ".kts"},
    {"scala", ".scala"},
    {"rust", ".rs"},
    {"c++", ".cpp"},
    {"cpp", ".cpp"},
    {"csharp", ".cs"},
    {"markdown", ".md"},
    {"yaml", ".yaml"},
    {"gnuplot", ".plt"},
    {"octave", ".m"},
    {"sed", ".sed"},
    {"expect", ".exp"},
    {"emacs-lisp", ".el"},
    {"elisp", ".el"},
    {"cmake", ".cmake"},
    {"dockerfile", "dockerfile"},
    {"docker", "dockerfile"},
};

QString HintForName(QString name) {
  name = name.toLower();
  // "python3.11" and "perl5.36" name their language without the version.
  static const QRegularExpression kVersion(QStringLiteral(R"(^([a-z+-]*[a-z+])[0-9.]*$)"));
  // Two tries: the lowercased name as it is, then without a trailing version. "python3.11" fails
  // the first, and the pattern captures "python", which gives ".py". When the pattern does not
  // match, the capture is empty and equals no table name.
  for (const QString& candidate : {name, kVersion.match(name).captured(1)}) {
    for (const auto& [n, hint] : kNames) {
      if (candidate == QLatin1String(n)) return QLatin1String(hint);
    }
  }
  // Fallback for names not in the table. "go" gives ".go", while "foo.bar" has a character outside
  // the class and gives an empty hint.
  static const QRegularExpression kWord(QStringLiteral(R"(^[a-z0-9+_-]+$)"));
  return kWord.match(name).hasMatch() ? u'.' + name : QString();
}

}  // namespace

QString FileNameHintFromFirstLine(const QString& line) {
  const QString l = line.trimmed();
  if (l.startsWith(QLatin1String("#!"))) {
    QStringList words =
        l.mid(2).split(QRegularExpression(QStringLiteral(R"(\s+)")), Qt::SkipEmptyParts);
    if (words.isEmpty()) return {};
    // Only the last path part counts: "/usr/bin/env" becomes "env". For any other program the
    // remaining words are ignored.
    QString program = words.takeFirst().section(u'/', -1);
    if (program == QLatin1String("env")) {
      // Options and variable assignments before the program are skipped, so "#!/usr/bin/env -S
      // FOO=1 python3 -u" yields "python3".
      while (!words.isEmpty() && (words.first().startsWith(u'-') || words.first().contains(u'='))) {
        words.removeFirst();
      }
      if (words.isEmpty()) return {};
      program = words.first().section(u'/', -1);
    }
    return HintForName(program);
  }
  // The line is trimmed first, so leading blanks do not hide these declarations.
  if (l.startsWith(QLatin1String("<?xml"))) return QStringLiteral(".xml");
  if (l.startsWith(QLatin1String("<?php"))) return QStringLiteral(".php");
  static const QRegularExpression kVim(
      QStringLiteral(R"((?:^|\s)(?:vim?|ex):.*\b(?:ft|filetype|syntax)=([A-Za-z0-9+_-]+))"));
  static const QRegularExpression kEmacsMode(
      QStringLiteral(R"(-\*-.*\bmode:\s*([A-Za-z0-9+_-]+).*-\*-)"));
  static const QRegularExpression kEmacsShort(QStringLiteral(R"(-\*-\s*([A-Za-z0-9+_-]+)\s*-\*-)"));
  // The order matters because the first pattern that matches decides. "vim: set ft=rust:" captures
  // "rust", which the table turns into ".rs".
  for (const QRegularExpression* re : {&kVim, &kEmacsMode, &kEmacsShort}) {
    const QRegularExpressionMatch m = re->match(l);
    if (m.hasMatch()) return HintForName(m.captured(1));
  }
  return {};
}

}  // namespace vorlan

/*
 * Implements "syntaxes" and "highlight". Syntaxes joins the scheme folder's entries with the
 * file-type list by lower-case name and prints one tab-separated line per named scheme. Highlight
 * parses its arguments and reads the file as UTF-8 lines. It picks a scheme by the given name or
 * from the file, then prints an HTML page, ANSI-coloured text, or runs of start, length and
 * category. Problems are thrown as UsageError, and RunSyntaxCommand turns them into exit code 2.
 */
#include "kb/cli/syntax_commands.h"

#include <QFile>
#include <QFileInfo>
#include <map>

#include "exchange/exchange_file.h"
#include "exchange/publish.h"
#include "platform/syntax/scheme_file.h"
#include "platform/syntax/scheme_folder.h"
#include "platform/syntax/text_highlight.h"
#include "settings/breggy.h"

namespace vorlan {

namespace {

// Thrown for bad arguments, unreadable files and unknown syntax names, and caught only in
// RunSyntaxCommand.
struct UsageError {
  QString message;
};

int Syntaxes(QTextStream& out) {
  const TSchemeList list = ScanSchemeFolder(ReadSchemesPath());
  std::map<QString, SchemeFileTypes> types;  // by lower-case scheme name
  // Keyed in lower case so that the scheme names match whatever case the file-type list uses. A
  // scheme with no entry prints empty extension and file-name columns.
  for (SchemeFileTypes& t : ListSchemeFileTypes()) types[t.scheme.toLower()] = std::move(t);
  for (const TSchemeEntry& e : list) {
    if (e.BaseName.isEmpty()) continue;
    const auto it = types.find(e.Name.toLower());
    out << e.Name << '\t' << (it == types.end() ? QString() : it->second.extensions.join(u';'))
        << '\t' << (it == types.end() ? QString() : it->second.fileNames.join(u';')) << '\n';
  }
  return 0;
}

QString Ansi(const TStyleLook& look) {
  // A 24-bit foreground escape. For example, colour 255,0,0 in bold gives "\x1b[38;2;255;0;0;1m".
  QString code = QStringLiteral("\x1b[38;2;%1;%2;%3")
                     .arg(look.Color.red())
                     .arg(look.Color.green())
                     .arg(look.Color.blue());
  if (look.Bold) code += QStringLiteral(";1");
  if (look.Italic) code += QStringLiteral(";3");
  if (look.Underline) code += QStringLiteral(";4");
  return code + u'm';
}

int Highlight(const QStringList& args, QTextStream& out) {
  QString file, syntax, mode = QStringLiteral("tokens");
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--syntax")) {
      if (++i >= args.size()) throw UsageError{QStringLiteral("--syntax needs a name")};
      syntax = args[i];
    } else if (a == QLatin1String("--tokens") || a == QLatin1String("--html") ||
               a == QLatin1String("--ansi")) {
      // Dropping the dashes leaves "tokens", "html" or "ansi". The last of these flags given wins.
      mode = a.mid(2);
    } else if (a.startsWith(QLatin1String("--")) || !file.isEmpty()) {
      throw UsageError{QStringLiteral("unexpected argument: ") + a};
    } else {
      file = a;
    }
  }
  if (file.isEmpty()) throw UsageError{QStringLiteral("highlight needs a FILE")};
  QFile f(file);
  const QFileInfo info(file);
  if (!info.exists()) throw UsageError{QStringLiteral("cannot read %1: no such file").arg(file)};
  if (!info.isFile()) throw UsageError{QStringLiteral("cannot read %1: not a file").arg(file)};
  if (!f.open(QIODevice::ReadOnly)) {
    throw UsageError{QStringLiteral("cannot read %1: %2").arg(file, f.errorString())};
  }
  const QString text = QString::fromUtf8(f.readAll());
  // Chopping '\r' handles CRLF files. A trailing newline would leave an empty last line, so it is
  // removed: "a\nb\n" gives two lines.
  QStringList lines = text.split(u'\n');
  for (QString& l : lines) {
    if (l.endsWith(u'\r')) l.chop(1);
  }
  if (text.endsWith(u'\n')) lines.removeLast();

  const QString folder = ReadSchemesPath();
  const TSchemeList list = ScanSchemeFolder(folder);
  // An explicit --syntax wins; otherwise the scheme comes from the file. kNoScheme in either case
  // means no colouring.
  const QString name = syntax.isEmpty() ? SchemeForFile(file) : syntax;
  TSyntaxScheme scheme;
  bool haveScheme = false;
  if (!name.isEmpty() && name.compare(QLatin1String(kNoScheme), Qt::CaseInsensitive) != 0) {
    const TFoundScheme found = FindSchemeIn(list, folder, name);
    if (found.Path.isEmpty()) {
      // A name derived from the file that has no scheme falls back to plain text. Only an unknown
      // --syntax is an error.
      if (!syntax.isEmpty()) {
        throw UsageError{QStringLiteral("unknown syntax \"%1\" (\"vorlan-kb syntaxes\" lists them)")
                             .arg(syntax)};
      }
    } else {
      scheme.LoadFromFile(found.Path);
      haveScheme = true;
    }
  }
  const THighlightedText highlighted =
      haveScheme ? HighlightText(scheme, lines) : THighlightedText{};
  if (mode == QLatin1String("html")) {
    ExchangeRecord record;
    record.name = QFileInfo(file).fileName();
    record.syntax = haveScheme ? scheme.Name : QString();
    record.lines = lines;
    out << TopicHtml(record, haveScheme ? &scheme : nullptr);
    return 0;
  }
  // Without a scheme, ANSI mode echoes the text unchanged, and token mode reports each non-empty
  // line as one "text" run.
  if (!haveScheme) {
    if (mode == QLatin1String("ansi")) {
      out << text;
    } else {
      // Offsets count characters through the whole text, with one per line break. Lines "ab" and
      // "c" give "0 2 text" and "3 1 text".
      qsizetype start = 0;
      for (const QString& l : lines) {
        if (!l.isEmpty()) out << start << '\t' << l.size() << "\ttext\n";
        start += l.size() + 1;
      }
    }
    return 0;
  }
  const std::map<int, QString> categories = StyleCategories(scheme);
  qsizetype start = 0;
  for (const TStyledLine& line : highlighted.Lines) {
    qsizetype pos = start;
    QString runCategory;
    qsizetype runStart = pos;
    for (const TStyledRun& run : line) {
      if (mode == QLatin1String("ansi")) {
        // Plain text keeps the terminal's own colour, dark or light.
        const auto look = highlighted.Looks.find(run.Style);
        // Runs in the "text" category, or whose style has no look, get no escape.
        if (look == highlighted.Looks.end() || CategoryOf(categories, run.Style) == "text") {
          out << run.Text;
        } else {
          out << Ansi(look->second) << run.Text << "\x1b[0m";
        }
        continue;
      }
      const QString category = CategoryOf(categories, run.Style);
      // Adjacent runs of the same category merge into one output line. The merged run is printed
      // when the category changes and at the end of the line. Two keyword runs of 3 and 2
      // characters starting at 0 print "0 5 keyword".
      if (category != runCategory) {
        if (!runCategory.isEmpty()) {
          out << runStart << '\t' << pos - runStart << '\t' << runCategory << '\n';
        }
        runCategory = category;
        runStart = pos;
      }
      pos += run.Text.size();
    }
    if (mode == QLatin1String("ansi")) {
      out << '\n';
    } else if (!runCategory.isEmpty()) {
      out << runStart << '\t' << pos - runStart << '\t' << runCategory << '\n';
    }
    // The next line starts one past this one's end, counting the line break.
    start = pos + 1;
  }
  return 0;
}

}  // namespace

bool IsSyntaxCommand(const QString& command) {
  return command == QLatin1String("syntaxes") || command == QLatin1String("highlight");
}

int RunSyntaxCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
  try {
    // Any other first word is handled as "highlight".
    if (args.value(0) == QLatin1String("syntaxes")) return Syntaxes(out);
    return Highlight(args, out);
  } catch (const UsageError& e) {
    err << "vorlan-kb: " << e.message << "\n";
  } catch (const ESchemeError& e) {
    err << "vorlan-kb: " << QString::fromUtf8(e.what()) << "\n";
  }
  // Both caught error kinds exit with 2; success returns from inside the try.
  return 2;
}

// These lines follow the two-space format that UsageOptionsOf parses, so for highlight it finds
// --syntax, --tokens, --html and --ansi.
QString SyntaxCommandsUsage() {
  return QStringLiteral(
      "  syntaxes                     every syntax scheme: name, extensions, file names\n"
      "                               (tab-separated; lists separated by \";\")\n"
      "  highlight FILE [--syntax NAME] [--tokens | --html | --ansi]\n"
      "                               colour FILE as the program does (scheme by NAME, else\n"
      "                               by the file's name and first line): --tokens (default)\n"
      "                               prints start, length and category of each run (offsets\n"
      "                               in characters), --html a page, --ansi terminal colours\n");
}

}  // namespace vorlan

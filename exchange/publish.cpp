/*
 * Renders exchange records as Markdown or self-contained HTML files below a chosen folder, plus an
 * index page that lists them as a tree. PublishTopics walks the records in order. For each one it
 * maps the folder captions (exporting root dropped) to folder names via SafeFileName and picks a
 * file name not yet used in that folder, ignoring case. It then renders the topic with
 * TopicMarkdown or TopicHtml, writes it through WriteFileSafely and files its link in an
 * IndexFolder tree. Only after every topic is written does IndexLines turn that tree into the
 * index page, written last; the first failure stops the run.
 */
#include "exchange/publish.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <map>
#include <set>

#include "exchange/exchange_format.h"
#include "platform/syntax/scheme_folder.h"
#include "platform/syntax/text_highlight.h"

namespace vorlan {

namespace {

// Limit for the cut SafeFileName makes, counted in QChar units; it applies before trailing dots
// and blanks are trimmed and before any "_" prefix or " (n)" suffix is added.
constexpr int kMaxFileNameLength = 100;

/// The folder captions of a record below the exporting tree's root.
QStringList FolderSegments(const ExchangeRecord& topic) {
  // The folder path holds TAB-ended captions from the exporting tree's root down, so
  // "Root\tC++\tQt\t" splits into three captions and loses "Root", giving {"C++", "Qt"}; an empty
  // path gives an empty list.
  QStringList segments =
      topic.folderPath.split(QLatin1Char(exchange::kFolderSeparator), Qt::SkipEmptyParts);
  if (!segments.isEmpty()) segments.removeFirst();
  return segments;
}

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

/// A relative link path: each segment percent-encoded where a URL needs it (blanks and
/// parentheses too, so that the link works in Markdown without angle brackets).
QString LinkPath(const QStringList& segments) {
  QStringList encoded;
  for (const QString& s : segments) {
    // toPercentEncoding keeps letters, digits and "-._~", and the second argument keeps these
    // sub-delimiters too. A blank becomes %20 and "(" becomes %28, so "Notes (2).md" turns into
    // "Notes%20%282%29.md".
    encoded << QString::fromUtf8(QUrl::toPercentEncoding(s, "!$&'*+,;=@~"));
  }
  return encoded.join(QLatin1Char('/'));
}

// The base style sheet shared by every topic page and the index page; a topic page appends its
// style rules after it.
const QString kStyle = QStringLiteral(
    "body{font-family:system-ui,sans-serif;max-width:60em;margin:2em auto;padding:0 1em;"
    "color:#1b1f24;background:#fff}"
    "pre{color:#000;background:#fff;border:1px solid #d8dee4;border-radius:6px;padding:1em;"
    "overflow:auto;line-height:1.4}"
    "code{font-family:ui-monospace,Consolas,'DejaVu Sans Mono',monospace;font-size:0.92em}"
    ".keywords{color:#57606a}.syntax{color:#57606a;font-size:0.9em}"
    "ul{list-style:none;padding-left:1.2em}li.folder{font-weight:600}li.topic{font-weight:400}");

/// `styles`: rules added to the page's own style sheet.
QString Page(const QString& title, const QString& body, const QString& styles = QString()) {
  // Only the title is escaped here; body and styles go in as they are, so callers must pass
  // ready-made HTML and CSS.
  return QStringLiteral(
             "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
             "<title>") +
         Escaped(title) + QStringLiteral("</title>\n<style>") + kStyle + styles +
         QStringLiteral("</style>\n</head>\n<body>\n") + body +
         QStringLiteral("</body>\n</html>\n");
}

/// The class of the runs shown in a style.
QString StyleClass(int style) { return QStringLiteral("s%1").arg(style); }

/// One style sheet rule per style: its colours and font attributes.
QString StyleRules(const std::map<int, TStyleLook>& looks) {
  // The map yields styles in ascending number, so the same looks always give the same rule order.
  // HexRgb gives "#rrggbb" and drops alpha; a style without a valid back colour shows the pre
  // block's white.
  QString rules;
  for (const auto& [style, look] : looks) {
    rules += QStringLiteral("\n.") + StyleClass(style) + QStringLiteral("{color:") +
             look.Color.name(QColor::HexRgb);
    if (look.BackColor.isValid()) {
      rules += QStringLiteral(";background:") + look.BackColor.name(QColor::HexRgb);
    }
    if (look.Bold) rules += QStringLiteral(";font-weight:bold");
    if (look.Italic) rules += QStringLiteral(";font-style:italic");
    if (look.Underline || look.StrikeOut) {
      rules += QStringLiteral(";text-decoration:");
      if (look.Underline) rules += QStringLiteral("underline");
      // With both flags set, the blank separates the two values, giving "text-decoration:underline
      // line-through".
      if (look.Underline && look.StrikeOut) rules += QLatin1Char(' ');
      if (look.StrikeOut) rules += QStringLiteral("line-through");
    }
    rules += QLatin1Char('}');
  }
  return rules;
}

/// The lines as escaped HTML, each run of a style in a span of its class.
QString StyledCode(const THighlightedText& text) {
  QString code;
  for (size_t i = 0; i < text.Lines.size(); ++i) {
    // Lines are joined by a single "\n" inside the pre block, with none after the last line.
    if (i > 0) code += QLatin1Char('\n');
    for (const TStyledRun& run : text.Lines[i]) {
      // Style 0 runs stay bare text, so they show in the pre block's own colours.
      if (run.Style == 0) {
        code += Escaped(run.Text);
      } else {
        code += QStringLiteral("<span class=\"") + StyleClass(run.Style) + QStringLiteral("\">") +
                Escaped(run.Text) + QStringLiteral("</span>");
      }
    }
  }
  return code;
}

/// One node of the index: folders by caption, topics in record order.
struct IndexFolder {
  // Keyed by the original caption, so sibling folders come out sorted by QString order
  // (case-sensitive, by UTF-16 code unit). Two captions that differ only in characters
  // SafeFileName replaces share one folder on disk but stay separate entries here.
  std::map<QString, IndexFolder> folders;
  // The link is the percent-encoded path of the topic's file relative to the publish root, where
  // the index page lives.
  std::vector<std::pair<QString, QString>> topics;  // name, link
};

// Folders come first, in map order, each followed by its own subtree one level deeper; then this
// level's topics. Markdown nests bullets by two blanks per level with bold folder captions. HTML
// wraps each level in its own ul, so an index with no topics still gets an empty ul pair.
void IndexLines(const IndexFolder& folder, int depth, PublishFormat format, QString& out) {
  const QString indent(depth * 2, QLatin1Char(' '));
  if (format == PublishFormat::kHtml) out += indent + QStringLiteral("<ul>\n");
  for (const auto& [caption, child] : folder.folders) {
    if (format == PublishFormat::kMarkdown) {
      out += indent + QStringLiteral("- **") + caption + QStringLiteral("**\n");
      IndexLines(child, depth + 1, format, out);
    } else {
      out += indent + QStringLiteral("<li class=\"folder\">") + Escaped(caption) +
             QStringLiteral("\n");
      IndexLines(child, depth + 1, format, out);
      out += indent + QStringLiteral("</li>\n");
    }
  }
  for (const auto& [name, link] : folder.topics) {
    if (format == PublishFormat::kMarkdown) {
      QString label = name;
      // Brackets are escaped so that a name such as "a[1]" cannot end the link text early; the
      // link needs no escaping because LinkPath already encoded blanks and parentheses.
      label.replace(QLatin1Char('['), QStringLiteral("\\[")).replace(']', QStringLiteral("\\]"));
      out += indent + QStringLiteral("- [") + label + QStringLiteral("](") + link +
             QStringLiteral(")\n");
    } else {
      // Both link and name are escaped here, so an "&" that LinkPath kept literal becomes "&amp;"
      // in the attribute.
      out += indent + QStringLiteral("<li class=\"topic\"><a href=\"") + Escaped(link) +
             QStringLiteral("\">") + Escaped(name) + QStringLiteral("</a></li>\n");
    }
  }
  if (format == PublishFormat::kHtml) out += indent + QStringLiteral("</ul>\n");
}

}  // namespace

QString SafeFileName(const QString& name) {
  QString safe;
  for (const QChar c : name) {
    const bool forbidden =
        c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("<>:\"/\\|?*").contains(c);
    safe += forbidden ? QLatin1Char('_') : c;
  }
  // The cut comes before the trimming so that a cut ending in a dot or blank is still trimmed.
  safe = safe.left(kMaxFileNameLength);
  while (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' '))) safe.chop(1);
  // The optional "\..*" group also catches a device name with an extension: "aux.c" becomes
  // "_aux.c" and "Con" becomes "_Con". Trimming ran first, so "nul. " is trimmed to "nul" and then
  // prefixed.
  static const QRegularExpression reserved(
      QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
      QRegularExpression::CaseInsensitiveOption);
  if (reserved.match(safe).hasMatch()) safe.prepend(QLatin1Char('_'));
  // An empty name, or one made only of dots and blanks, ends up here as "_".
  if (safe.isEmpty()) safe = QStringLiteral("_");
  return safe;
}

QString FenceLanguage(const QString& syntax) {
  static const std::map<QString, QString> kLanguages = {
      {"asp in html", "asp"},
      {"assembler", "asm"},
      {"awk", "awk"},
      {"batch", "bat"},
      {"c", "c"},
      {"c#", "csharp"},
      {"c++", "cpp"},
      {"c++ (builder)", "cpp"},
      {"css", "css"},
      {"delphi", "pascal"},
      {"delphi form", "pascal"},
      {"fortran", "fortran"},
      {"go", "go"},
      {"html", "html"},
      {"ini", "ini"},
      {"java", "java"},
      {"javascript", "javascript"},
      {"json", "json"},
      {"kotlin", "kotlin"},
      {"lua", "lua"},
      {"markdown", "markdown"},
      {"modula-2", "modula2"},
      {"object pascal", "pascal"},
      {"perl", "perl"},
      {"php", "php"},
      {"pl/sql", "plsql"},
      {"python", "python"},
      {"ruby", "ruby"},
      {"rust", "rust"},
      {"shell", "sh"},
      {"shell script", "sh"},
      {"sql", "sql"},
      {"swift", "swift"},
      {"tcl", "tcl"},
      {"typescript", "typescript"},
      {"vbscript", "vbscript"},
      {"visual basic", "vb"},
      {"yaml", "yaml"},
  };
  // The key is trimmed and lower-cased, so " C++ (Builder) " maps to "cpp"; a syntax not in the
  // table, such as "{none}", gives an empty string and thus a fence without an info string.
  const auto it = kLanguages.find(syntax.trimmed().toLower());
  return it == kLanguages.end() ? QString() : it->second;
}

QString TopicMarkdown(const ExchangeRecord& topic) {
  const QString text = topic.lines.join(QLatin1Char('\n'));
  // The fence must be longer than every backtick run in the text, or a run of three or more inside
  // would close the block early. A newline resets the count. With a run of four the fence is five
  // backticks; it is never shorter than three.
  int longestRun = 0;
  int run = 0;
  for (const QChar c : text) {
    run = c == QLatin1Char('`') ? run + 1 : 0;
    longestRun = std::max(longestRun, run);
  }
  const QString fence(std::max(3, longestRun + 1), QLatin1Char('`'));
  // The name goes into the heading as it is, with no Markdown escaping.
  QString out = QStringLiteral("# ") + topic.name + QStringLiteral("\n\n");
  if (!topic.keywords.trimmed().isEmpty()) {
    out += QStringLiteral("*Keywords:* ") + topic.keywords.trimmed() + QStringLiteral("\n\n");
  }
  out += fence + FenceLanguage(topic.syntax) + QStringLiteral("\n");
  // A topic with no lines gives an opening fence directly followed by the closing one; a single
  // empty line still adds one blank line between them.
  if (!topic.lines.isEmpty()) out += text + QStringLiteral("\n");
  out += fence + QStringLiteral("\n");
  return out;
}

QString TopicHtml(const ExchangeRecord& topic, const TSyntaxScheme* scheme) {
  QString body = QStringLiteral("<h1>") + Escaped(topic.name) + QStringLiteral("</h1>\n");
  if (!topic.keywords.trimmed().isEmpty()) {
    body += QStringLiteral("<p class=\"keywords\">Keywords: ") + Escaped(topic.keywords.trimmed()) +
            QStringLiteral("</p>\n");
  }
  // The same language name as the Markdown fence; when known it becomes a "language-" class on the
  // code element.
  const QString language = FenceLanguage(topic.syntax);
  QString code;
  QString styles;
  // With a scheme the text is highlighted and the page gets one rule per style in Looks; without
  // one the lines are escaped as plain text.
  if (scheme != nullptr) {
    const THighlightedText highlighted = HighlightText(*scheme, topic.lines);
    code = StyledCode(highlighted);
    styles = StyleRules(highlighted.Looks);
  } else {
    code = Escaped(topic.lines.join(QLatin1Char('\n')));
  }
  body += QStringLiteral("<pre><code") +
          (language.isEmpty()
               ? QString()
               : QStringLiteral(" class=\"language-") + language + QStringLiteral("\"")) +
          QStringLiteral(">") + code + QStringLiteral("</code></pre>\n");
  // The syntax line is shown for any syntax other than empty or "{none}", including names
  // FenceLanguage does not know.
  if (!topic.syntax.isEmpty() && topic.syntax != QLatin1String("{none}")) {
    body += QStringLiteral("<p class=\"syntax\">Syntax: ") + Escaped(topic.syntax) +
            QStringLiteral("</p>\n");
  }
  return Page(topic.name, body, styles);
}

namespace {

/// Creates the folder `relative` of `root` and the folders above it that are missing; those it
/// creates are for the owner alone when `ownerOnly` is set (otherwise the umask decides).
bool MakeFolders(const QDir& root, const QString& relative, bool ownerOnly) {
  // Without ownerOnly, mkpath creates every missing level with default permissions; an empty
  // relative path is passed as "." so the root itself is created.
  if (!ownerOnly) return root.mkpath(relative.isEmpty() ? QStringLiteral(".") : relative);
  QString path = root.absolutePath();
  QStringList segments = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // When the root is missing, the walk starts from the top of the file system and covers the
  // root's own path too. Each missing ancestor is then created owner-only, and each existing one
  // is skipped.
  if (!QFileInfo(path).isDir()) {
    // The root itself and the missing folders above it.
    segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts) + segments;
    path.clear();
  }
  for (const QString& segment : segments) {
    path += QLatin1Char('/') + segment;
    if (QFileInfo(path).isDir()) continue;
    // Each missing folder gets read, write and search permission for the owner alone; a folder
    // that already exists keeps its permissions.
    if (!QDir().mkdir(path,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<QStringList> PublishTopics(const std::vector<ExchangeRecord>& topics,
                                         const QString& folder, PublishFormat format,
                                         const QString& schemesFolder, QString* error, FileOps& ops,
                                         WriteOptions options) {
  // Every failure sets error (when given) and returns no list, even after files were written.
  const auto fail = [&](const QString& message) -> std::optional<QStringList> {
    if (error != nullptr) *error = message;
    return std::nullopt;
  };
  const QString extension =
      format == PublishFormat::kMarkdown ? QStringLiteral(".md") : QStringLiteral(".html");
  QDir root(folder);
  // The root is created before anything else, so an unusable folder fails before any file is
  // written.
  if (!MakeFolders(root, QString(), options.ownerOnly)) {
    return fail(QStringLiteral("Cannot create ") + folder);
  }

  // Only HTML looks up schemes; Markdown never calls Find, so its shelf gets an empty folder.
  TSchemeShelf schemes(format == PublishFormat::kHtml ? schemesFolder : QString());
  QStringList written;
  // Names are compared lower-cased so that "Notes.md" and "notes.md" do not overwrite each other
  // on a file system that ignores case.
  std::map<QString, std::set<QString>> taken;  // folder (relative) -> lower-case names used
  IndexFolder index;
  for (const ExchangeRecord& topic : topics) {
    QStringList segments;
    IndexFolder* node = &index;
    for (const QString& caption : FolderSegments(topic)) {
      segments << SafeFileName(caption);
      // The index tree is keyed by the original caption, while the folder on disk uses its
      // SafeFileName.
      node = &node->folders[caption];
    }
    const QString relativeFolder = segments.join(QLatin1Char('/'));
    std::set<QString>& used = taken[relativeFolder];
    // The index page's name is kept free at the top.
    if (relativeFolder.isEmpty()) used.insert(QStringLiteral("index") + extension);
    const QString base = SafeFileName(topic.name);
    QString fileName = base + extension;
    // Example: topics "Notes", "notes" and "NOTES" in one folder become "Notes.md", "notes (2).md"
    // and "NOTES (3).md"; at the top, a topic named "index" becomes "index (2).md".
    for (int n = 2; used.count(fileName.toLower()) != 0; ++n) {
      fileName = base + QStringLiteral(" (%1)").arg(n) + extension;
    }
    used.insert(fileName.toLower());
    // Folders below the root are made only as topics need them; MakeFolders skips those that
    // exist.
    if (!relativeFolder.isEmpty() && !MakeFolders(root, relativeFolder, options.ownerOnly)) {
      return fail(QStringLiteral("Cannot create ") + root.filePath(relativeFolder));
    }
    const QString relative =
        relativeFolder.isEmpty() ? fileName : relativeFolder + QLatin1Char('/') + fileName;
    const QString content = format == PublishFormat::kMarkdown
                                ? TopicMarkdown(topic)
                                : TopicHtml(topic, schemes.Find(topic.syntax));
    QString why;
    if (!WriteFileSafely(root.filePath(relative), content.toUtf8(), &why, ops, options)) {
      return fail(why);
    }
    written << root.filePath(relative);
    // The link is relative to the root, where the index lives; relative is split on "/" so that
    // each segment is encoded on its own.
    node->topics.emplace_back(topic.name, LinkPath(relative.split(QLatin1Char('/'))));
  }

  QString lines;
  // The index lists only topics that were written, so it is rendered after the loop.
  IndexLines(index, 0, format, lines);
  const QString title = QStringLiteral("Topics");
  const QString indexText =
      format == PublishFormat::kMarkdown
          ? QStringLiteral("# ") + title + QStringLiteral("\n\n") + lines
          : Page(title, QStringLiteral("<h1>") + title + QStringLiteral("</h1>\n") + lines);
  const QString indexFile = root.filePath(QStringLiteral("index") + extension);
  QString why;
  // Written last, so a failure on any topic leaves no new index page.
  if (!WriteFileSafely(indexFile, indexText.toUtf8(), &why, ops, options)) return fail(why);
  written << indexFile;
  return written;
}

}  // namespace vorlan

/*
 * Reads XML syntax-highlighting language definitions and summarizes each as a
 * TLanguageDescription. The summary covers globs, comment and string delimiters, keyword lists by
 * kind, whether numbers and # directives occur, and notes on what could not be expressed. ParseXml
 * turns a file into a size-bounded TLangNode tree, and TLangLibrary keeps these trees by language
 * id so that references into other languages can be followed. Describer indexes a language, reads
 * its metadata, then walks its contexts from the main one. Each context is classified by its style
 * through KindOfStyle, and its patterns are reduced to plain text with Expand and Literal where
 * possible.
 */
#include "platform/syntax/lang_reader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <set>
#include <vector>

#include "platform/syntax/scheme_file.h"

namespace vorlan {

// One XML element with its attributes, text and children.
struct TLangNode {
  QString Name;
  std::map<QString, QString> Attrs;
  // All character data directly inside the element, joined together, whitespace included.
  QString Text;
  // Held by value, in document order.
  std::vector<TLangNode> Children;

  QString Attr(const char* name) const {
    auto it = Attrs.find(QLatin1String(name));
    return it == Attrs.end() ? QString() : it->second;
  }
  // Only the first child with that name is returned.
  const TLangNode* Child(const char* name) const {
    for (const TLangNode& c : Children) {
      if (c.Name == QLatin1String(name)) return &c;
    }
    return nullptr;
  }
};

namespace {

// These limits bound nesting depth, element count and file size (8 MiB), and with them parse time
// and memory.
constexpr int kMaxDepth = 64;
constexpr int kMaxNodes = 200000;
constexpr qsizetype kMaxLangSize = 8 * 1024 * 1024;

std::unique_ptr<TLangNode> ParseXml(const QByteArray& xml) {
  if (xml.size() > kMaxLangSize) throw ESchemeError("file too large");
  QXmlStreamReader r(xml);
  auto root = std::make_unique<TLangNode>();
  // Holds the open elements, innermost last. Only the innermost element's Children ever grows, and
  // its earlier children are already closed. So reallocation never moves a node whose pointer is
  // held here.
  std::vector<TLangNode*> stack;
  int nodes = 0;
  while (!r.atEnd()) {
    const QXmlStreamReader::TokenType t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      if (++nodes > kMaxNodes) throw ESchemeError("too many elements");
      TLangNode* node;
      if (stack.empty()) {
        // A second top-level element is refused, because the first one's name is already set by
        // then.
        if (!root->Name.isEmpty()) throw ESchemeError("more than one root element");
        node = root.get();
      } else {
        // stack.size() counts the open ancestors, so nesting stops at kMaxDepth levels.
        if (stack.size() >= kMaxDepth) throw ESchemeError("elements nested too deeply");
        stack.back()->Children.emplace_back();
        node = &stack.back()->Children.back();
      }
      node->Name = r.name().toString();
      for (const QXmlStreamAttribute& a : r.attributes()) {
        node->Attrs[a.name().toString()] = a.value().toString();
      }
      stack.push_back(node);
    } else if (t == QXmlStreamReader::EndElement) {
      if (!stack.empty()) stack.pop_back();
    } else if (t == QXmlStreamReader::Characters && !stack.empty()) {
      // Character data goes to the innermost open element. Text outside every element is dropped.
      stack.back()->Text += r.text();
    }
  }
  // An error makes atEnd true and ends the loop, so the failure and its line are reported here.
  if (r.hasError()) {
    throw ESchemeError(QStringLiteral("bad XML at line %1: %2")
                           .arg(r.lineNumber())
                           .arg(r.errorString())
                           .toStdString());
  }
  // This also throws for input with no element at all, where the root's name stays empty.
  if (root->Name != QLatin1String("language")) {
    throw ESchemeError("not a GtkSourceView language file (no <language> element)");
  }
  if (root->Attr("id").isEmpty()) throw ESchemeError("the language has no id");
  return root;
}

// Falls back from name to _name, then to the id, which ParseXml made sure is non-empty.
QString LanguageName(const TLangNode& lang) {
  QString name = lang.Attr("name");
  if (name.isEmpty()) name = lang.Attr("_name");
  return name.isEmpty() ? lang.Attr("id") : name;
}

// What a style or a "def:" context stands for, from its name.
QString KindOfName(const QString& n) {
  // Exact names are tried first. Otherwise the substring tests run in a fixed order:
  // "keyword-type" is a keyword because keyword is tested before type, and "doc-comment-element"
  // is a comment. An empty result means the name carries no kind.
  static const std::pair<const char*, const char*> kExact[] = {
      {"comment", "comment"},       {"doc-comment", "comment"},
      {"shebang", "comment"},       {"string", "string"},
      {"character", "string"},      {"char", "string"},
      {"keyword", "keyword"},       {"statement", "keyword"},
      {"reserved", "keyword"},      {"type", "type"},
      {"data-type", "type"},        {"builtin", "builtin"},
      {"function", "builtin"},      {"constant", "constant"},
      {"boolean", "constant"},      {"special-constant", "constant"},
      {"null-value", "constant"},   {"preprocessor", "directive"},
      {"decimal", "number"},        {"floating-point", "number"},
      {"base-n-integer", "number"}, {"number", "number"},
      {"complex", "number"},        {"float", "number"},
      {"hexadecimal", "number"},    {"octal", "number"},
  };
  for (const auto& [name, kind] : kExact) {
    if (n == QLatin1String(name)) return QLatin1String(kind);
  }
  if (n.contains(QLatin1String("comment"))) return QStringLiteral("comment");
  if (n.contains(QLatin1String("string"))) return QStringLiteral("string");
  if (n.contains(QLatin1String("keyword"))) return QStringLiteral("keyword");
  if (n.contains(QLatin1String("type"))) return QStringLiteral("type");
  if (n.contains(QLatin1String("builtin")) || n.contains(QLatin1String("function"))) {
    return QStringLiteral("builtin");
  }
  if (n.contains(QLatin1String("constant")) || n.contains(QLatin1String("boolean"))) {
    return QStringLiteral("constant");
  }
  if (n.contains(QLatin1String("preprocessor")) || n.contains(QLatin1String("directive")) ||
      n.contains(QLatin1String("macro"))) {
    return QStringLiteral("directive");
  }
  if (n.contains(QLatin1String("number")) || n.contains(QLatin1String("decimal"))) {
    return QStringLiteral("number");
  }
  return {};
}

// Gives the heading of a kind's keyword list. Keyword, and any kind not named here, falls back to
// Keywords.
QString KeywordListName(const QString& kind) {
  if (kind == QLatin1String("type")) return QStringLiteral("Types");
  if (kind == QLatin1String("builtin")) return QStringLiteral("Built-ins");
  if (kind == QLatin1String("constant")) return QStringLiteral("Constants");
  if (kind == QLatin1String("directive")) return QStringLiteral("Directives");
  return QStringLiteral("Keywords");
}

bool IsRegexMeta(QChar c) { return QStringLiteral(".[]()|*+?{}^$").contains(c); }

// The plain text a regular expression matches, when it matches exactly one text; an optional
// prefix in front ("L?\"", "(u8|u)?\"", "[rR]?'") is dropped. Empty when it is more than that.
// The length of an optional item at the start of `re` ("L?", "[rR]?", "(u8|u)?", "(b|B)*"):
// a character, class or balanced group followed by "?" or "*"; 0 when there is none.
qsizetype OptionalPrefix(const QString& re) {
  qsizetype i = 0;
  // For a group, i stops on the parenthesis that closes the first one, skipping escaped
  // characters. An unbalanced group runs i to the end and yields 0.
  if (re.startsWith(u'(')) {
    int depth = 0;
    for (; i < re.size(); ++i) {
      if (re[i] == u'\\') {
        ++i;
      } else if (re[i] == u'(') {
        ++depth;
      } else if (re[i] == u')' && --depth == 0) {
        break;
      }
    }
  } else if (re.startsWith(u'[')) {
    i = re.indexOf(u']', 1);
    if (i < 0) return 0;
  } else if (re.startsWith(u'\\')) {
    i = 1;
  } else if (!re.isEmpty() && re[0].isLetterOrNumber()) {
    i = 0;
  } else {
    return 0;
  }
  // i is the last index of the item, so its quantifier sits at i + 1. For "(u8|u)?" the group
  // closes at 5, '?' sits at 6, and 7 characters are dropped.
  if (i + 1 < re.size() && (re[i + 1] == u'?' || re[i + 1] == u'*')) return i + 2;
  return 0;
}

// The plain text a regular expression matches, when it matches exactly one text; optional
// prefixes in front ("L?\"", "(u8|u)?\"", "[rR]?'") are dropped. Empty when it is more than that.
QString Literal(QString re) {
  re = re.trimmed();
  // These markers, like \b, match no characters, so they are removed before the pattern is read as
  // text.
  re.remove(QStringLiteral("\\%["));
  re.remove(QStringLiteral("\\%]"));
  re.remove(QStringLiteral("\\b"));
  // Up to three leading optional items are dropped, but never one that is the whole pattern. "L?"
  // followed by a quote loses L? and leaves the quote. A bare "x?" is kept and then rejected for
  // its '?'.
  for (int round = 0; round < 3; ++round) {
    const qsizetype p = OptionalPrefix(re);
    if (p == 0 || p >= re.size()) break;
    re = re.mid(p);
  }
  QString out;
  for (qsizetype i = 0; i < re.size(); ++i) {
    const QChar c = re[i];
    // An escaped punctuation character stands for itself, so "#\|" gives "#|". An escaped letter,
    // digit or % (for example a class like \s) empties the whole result, and so does a trailing
    // backslash.
    if (c == u'\\') {
      if (i + 1 >= re.size()) return {};
      const QChar e = re[++i];
      if (e.isLetterOrNumber() || e == u'%') return {};
      out += e;
    } else if (IsRegexMeta(c)) {
      return {};
    } else {
      out += c;
    }
  }
  return out;
}

// A comment delimiter as metadata gives it: plain text, though some files escape it as in a
// regular expression ("NB\\.", "#\\|"). Empty when it cannot be read as plain text.
QString MetadataDelimiter(const QString& value) {
  // Text without a backslash, or a lone backslash, is used as it is. Anything else is read as an
  // escaped pattern, so "NB\." gives "NB.".
  if (!value.contains(u'\\') || value == QLatin1String("\\")) return value;
  return Literal(value);
}

// The language, its style kinds and its contexts by id.
struct LangIndex {
  const TLangNode* lang = nullptr;
  QString id;
  std::map<QString, QString> styleMap;  // style id -> map-to
  // An id that repeats keeps its first context, because emplace does not overwrite.
  std::map<QString, const TLangNode*> contexts;
  std::map<QString, QString> regexes;  // define-regex id -> text
};

// Looks through children at every level, so contexts nested inside other contexts are indexed too.
void IndexContexts(const TLangNode& n, LangIndex* ix, int depth) {
  if (depth > kMaxDepth) return;
  for (const TLangNode& c : n.Children) {
    if (c.Name == QLatin1String("context") && !c.Attr("id").isEmpty()) {
      ix->contexts.emplace(c.Attr("id"), &c);
    } else if (c.Name == QLatin1String("define-regex") && !c.Attr("id").isEmpty()) {
      ix->regexes.emplace(c.Attr("id"), c.Text.trimmed());
    }
    IndexContexts(c, ix, depth + 1);
  }
}

LangIndex Index(const TLangNode& lang) {
  LangIndex ix;
  ix.lang = &lang;
  ix.id = lang.Attr("id");
  if (const TLangNode* styles = lang.Child("styles")) {
    for (const TLangNode& s : styles->Children) {
      // A repeated style id keeps its last map-to. A missing map-to is stored empty and is ignored
      // by KindOfStyle.
      if (s.Name == QLatin1String("style")) ix.styleMap[s.Attr("id")] = s.Attr("map-to");
    }
  }
  if (const TLangNode* defs = lang.Child("definitions")) IndexContexts(*defs, &ix, 0);
  return ix;
}

// Builds one TLanguageDescription in d_. Run fills d_ from the metadata first, then from the
// context walk. The walk gathers results in words_, kindOrder_, regexWords_ and skipped_, which
// Run copies into d_ at the end. Because Run appends to d_ in place, one Describer serves a single
// call of Run.
class Describer {
 public:
  // library may be null. Then only def: references and the language's own contexts can be
  // followed.
  Describer(const std::map<QString, std::unique_ptr<TLangNode>>* library, const TLangNode& lang)
      : library_(library) {
    main_ = Index(lang);
    d_.Id = main_.id;
    d_.Name = LanguageName(lang);
  }

  TLanguageDescription Run() {
    const TLangNode& lang = *main_.lang;
    if (const TLangNode* meta = lang.Child("metadata")) {
      for (const TLangNode& p : meta->Children) {
        const QString name = p.Attr("name");
        const QString value = p.Text.trimmed();
        if (name == QLatin1String("globs")) {
          // Globs are split on semicolons with empty entries dropped, so "*.c; *.h;" gives *.c and
          // *.h.
          for (const QString& g : value.split(u';', Qt::SkipEmptyParts)) d_.Globs << g.trimmed();
        } else if (name == QLatin1String("line-comment-start")) {
          AddLineComment(MetadataDelimiter(value));
        } else if (name == QLatin1String("block-comment-start")) {
          blockStart_ = MetadataDelimiter(value);
        } else if (name == QLatin1String("block-comment-end")) {
          blockEnd_ = MetadataDelimiter(value);
        }
      }
    }
    // A block comment is added only when both metadata delimiters could be read. Metadata is
    // handled before the walk, so its delimiters come first in the lists.
    if (!blockStart_.isEmpty() && !blockEnd_.isEmpty()) AddBlockComment(blockStart_, blockEnd_);
    d_.CaseSensitive = CaseSensitive(lang);
    // The walk starts at the context whose id equals the language id. A file without one has each
    // top-level context walked instead.
    auto root = main_.contexts.find(main_.id);
    if (root != main_.contexts.end()) {
      WalkCode(main_, *root->second, 0);
    } else if (const TLangNode* defs = lang.Child("definitions")) {
      for (const TLangNode& c : defs->Children) {
        if (c.Name == QLatin1String("context")) WalkCode(main_, c, 0);
      }
    }
    // Keyword lists come out in the order their kinds were first met, so Keywords precedes Types
    // if a plain keyword context came first.
    for (const QString& kind : kindOrder_) {
      d_.Keywords.push_back({KeywordListName(kind), kind, words_[kind]});
    }
    if (regexWords_ > 0) {
      d_.Skipped << QStringLiteral("%1 keyword patterns (regular expressions)").arg(regexWords_);
    }
    for (const QString& s : skipped_) d_.Skipped << s;
    return d_;
  }

 private:
  static bool CaseSensitive(const TLangNode& lang) {
    for (const TLangNode& c : lang.Children) {
      if (c.Name == QLatin1String("default-regex-options")) {
        // Only the first default-regex-options element counts, and only the exact value false
        // turns case sensitivity off.
        return c.Attr("case-sensitive") != QLatin1String("false");
      }
    }
    return true;
  }

  void AddLineComment(const QString& s) {
    if (!s.isEmpty() && !d_.LineComments.contains(s)) d_.LineComments << s;
  }
  void AddBlockComment(const QString& l, const QString& r) {
    const TDelimiterPair p{l, r};
    if (std::find(d_.BlockComments.begin(), d_.BlockComments.end(), p) == d_.BlockComments.end()) {
      d_.BlockComments.push_back(p);
    }
  }
  void AddString(const QString& l, const QString& r, bool multiLine, bool escapes) {
    auto& list = multiLine ? d_.MultiLineStrings : d_.Strings;
    const TDelimiterPair p{l, r};
    if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
    if (escapes) d_.Escape = QStringLiteral("\\");
  }
  void Skip(const QString& what) {
    // Notes are deduplicated and capped at 20, so a large file cannot flood the description.
    if (skipped_.size() < 20 && !skipped_.contains(what)) skipped_ << what;
  }

  // The kind a style reference stands for, following map-to inside the language.
  QString KindOfStyle(const LangIndex& ix, QString ref, int depth = 0) const {
    // The depth limit bounds map-to chains, including styles that map to each other in a cycle.
    if (ref.isEmpty() || depth > 16) return {};
    const qsizetype colon = ref.indexOf(u':');
    if (colon >= 0) {
      const QString lang = ref.left(colon);
      const QString name = ref.mid(colon + 1);
      // A def: style is classified by its own name. A style of another language is followed into
      // that language's map when the language is at hand; otherwise it too is classified by name.
      if (lang == QLatin1String("def")) return KindOfName(name);
      if (const LangIndex* other = Other(lang)) return KindOfStyle(*other, name, depth + 1);
      return KindOfName(name);
    }
    // A local style follows its map-to. If that yields no kind, the style id itself is classified,
    // so "my-keyword" with an unknown map-to is still a keyword.
    auto it = ix.styleMap.find(ref);
    if (it != ix.styleMap.end() && !it->second.isEmpty()) {
      const QString kind = KindOfStyle(ix, it->second, depth + 1);
      if (!kind.isEmpty()) return kind;
    }
    return KindOfName(ref);
  }

  // Other languages are indexed on first use and cached. std::map keeps element addresses stable,
  // so the pointers returned here stay valid as more languages are added.
  const LangIndex* Other(const QString& id) const {
    if (id == main_.id) return &main_;
    auto it = others_.find(id);
    if (it != others_.end()) return &it->second;
    if (!library_) return nullptr;
    auto lib = library_->find(id);
    if (lib == library_->end()) return nullptr;
    return &others_.emplace(id, Index(*lib->second)).first->second;
  }

  QString Expand(const LangIndex& ix, QString re) const {
    static const QRegularExpression kRef(QStringLiteral(R"(\\%\{([A-Za-z0-9_-]+)\})"));
    // Each \%{id} is replaced with the text of that define-regex. Up to four rounds run, so
    // definitions that refer to other definitions are expanded too.
    for (int round = 0; round < 4 && re.contains(QLatin1String("\\%{")); ++round) {
      QString out;
      qsizetype last = 0;
      auto it = kRef.globalMatch(re);
      while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += re.mid(last, m.capturedStart() - last);
        auto def = ix.regexes.find(m.captured(1));
        if (def == ix.regexes.end()) {
          // An unknown reference becomes a group, which Literal treats as more than plain text. A
          // delimiter built on it is then reported as a regular expression rather than read as
          // text.
          out += QStringLiteral("(?:x)");
        } else if (OptionalPrefix(def->second) == def->second.size()) {
          out += def->second;  // an optional item stays one, so that it can be dropped
        } else {
          // Other definitions are wrapped in a group, so a quantifier after the reference covers
          // all of it. A wrapped definition followed by ? or * can still be dropped by
          // OptionalPrefix.
          out += QStringLiteral("(%1)").arg(def->second);
        }
        last = m.capturedEnd();
      }
      out += re.mid(last);
      re = out;
    }
    return re;
  }

  // The "def:" contexts that many languages include, as what they add.
  bool Builtin(const QString& name) {
    // Each recognized def: context adds its known delimiters. Any other name counts only if it
    // classifies as a number, and otherwise adds nothing.
    if (name == QLatin1String("c-like-comment")) {
      AddLineComment(QStringLiteral("//"));
    } else if (name == QLatin1String("c-like-comment-multiline")) {
      AddBlockComment(QStringLiteral("/*"), QStringLiteral("*/"));
    } else if (name == QLatin1String("shell-like-comment")) {
      AddLineComment(QStringLiteral("#"));
    } else if (name == QLatin1String("string")) {
      AddString(QStringLiteral("\""), QStringLiteral("\""), false, true);
    } else if (name == QLatin1String("single-quoted-string")) {
      AddString(QStringLiteral("'"), QStringLiteral("'"), false, true);
    } else if (KindOfName(name) == QLatin1String("number")) {
      d_.Numbers = true;
    }
    return true;
  }

  void Walk(const LangIndex& ix, const QString& ref, int depth) {
    const qsizetype colon = ref.indexOf(u':');
    // A reference without a colon names a context of the same language. An unknown one is ignored
    // without a note.
    if (colon < 0) {
      auto it = ix.contexts.find(ref);
      if (it != ix.contexts.end()) WalkCode(ix, *it->second, depth + 1);
      return;
    }
    const QString lang = ref.left(colon);
    QString name = ref.mid(colon + 1);
    if (lang == QLatin1String("def")) {
      Builtin(name);
      return;
    }
    const LangIndex* other = Other(lang);
    if (!other) {
      // A language missing from the library gets one note and does not fail the description.
      Skip(QStringLiteral("references to the language \"%1\" (not at hand)").arg(lang));
      return;
    }
    // lang:* stands for the other language's main context, the one whose id equals that language's
    // id.
    if (name == QLatin1String("*")) name = other->id;
    auto it = other->contexts.find(name);
    if (it != other->contexts.end()) WalkCode(*other, *it->second, depth + 1);
  }

  // A context met in code: keywords, a container (comment, string, block) or a match rule.
  void WalkCode(const LangIndex& ix, const TLangNode& ctx, int depth) {
    // visited_ is keyed by node address, so a context reached twice, or through a cycle, is
    // handled once. depth bounds the chain of references.
    if (depth > kMaxDepth || !visited_.insert(&ctx).second) return;
    const QString ref = ctx.Attr("ref");
    if (!ref.isEmpty()) {
      Walk(ix, ref, depth);
      return;
    }
    const QString kind = KindOfStyle(ix, ctx.Attr("style-ref"));
    bool hasKeywords = false;
    for (const TLangNode& c : ctx.Children) {
      if (c.Name != QLatin1String("keyword")) continue;
      hasKeywords = true;
      const QString word = Literal(c.Text);
      // A keyword that Literal cannot reduce, or that contains whitespace, is only counted, since
      // it cannot be listed as a word.
      if (word.isEmpty() || !IsPlainWord(word)) {
        ++regexWords_;
        continue;
      }
      // Words styled as string, comment or number, or with no kind, are filed under keyword. A
      // context whose style maps to def:type files its words under Types.
      const QString k = kind.isEmpty() || kind == QLatin1String("string") ||
                                kind == QLatin1String("comment") || kind == QLatin1String("number")
                            ? QStringLiteral("keyword")
                            : kind;
      if (!words_.count(k)) kindOrder_ << k;
      if (!words_[k].contains(word)) words_[k] << word;
    }
    // A keyword context ends here. Its prefix matters only for directives, where a prefix like
    // ^\s*# marks # as the directive sign.
    if (hasKeywords) {
      if (const TLangNode* prefix = ctx.Child("prefix")) {
        if (kind == QLatin1String("directive") && StartsWithHash(Expand(ix, prefix->Text))) {
          d_.Directive = QStringLiteral("#");
        }
      }
      return;
    }
    const TLangNode* start = ctx.Child("start");
    const TLangNode* end = ctx.Child("end");
    const TLangNode* match = ctx.Child("match");
    if (start) {
      // A start element makes the context a container. Without an end element, an empty end
      // pattern is passed.
      WalkContainer(ix, ctx, kind, Expand(ix, start->Text), end ? Expand(ix, end->Text) : QString(),
                    depth);
    } else if (match) {
      if (kind == QLatin1String("number")) {
        d_.Numbers = true;
      } else if (kind == QLatin1String("directive") && StartsWithHash(Expand(ix, match->Text))) {
        d_.Directive = QStringLiteral("#");
      } else if (!kind.isEmpty()) {
        Skip(QStringLiteral("%1 rule \"%2\" (a regular expression)")
                 .arg(kind, ctx.Attr("id").isEmpty() ? QStringLiteral("?") : ctx.Attr("id")));
      }
    }
    // Containers are not searched for includes here. WalkContainer searches them only for plain
    // blocks, so words inside comments and strings are not collected.
    if (!start) WalkIncludes(ix, ctx, depth);
  }

  void WalkIncludes(const LangIndex& ix, const TLangNode& ctx, int depth) {
    if (const TLangNode* inc = ctx.Child("include")) {
      for (const TLangNode& c : inc->Children) {
        // Contexts with a sub-pattern attribute are passed over.
        if (c.Name == QLatin1String("context") && c.Attr("sub-pattern").isEmpty()) {
          WalkCode(ix, c, depth + 1);
        }
      }
    }
  }

  void WalkContainer(const LangIndex& ix, const TLangNode& ctx, const QString& kind,
                     const QString& start, const QString& end, int depth) {
    // A container ends at the line end when it says so, or when its end pattern is just $. Such a
    // comment becomes a line comment, and such a string a single-line string.
    const bool lineEnd =
        ctx.Attr("end-at-line-end") == QLatin1String("true") || end.trimmed() == QLatin1String("$");
    const QString id = ctx.Attr("id").isEmpty() ? QStringLiteral("?") : ctx.Attr("id");
    if (kind == QLatin1String("comment")) {
      const QString l = Literal(start);
      const QString r = lineEnd ? QString() : Literal(end);
      // A start of # with end-at-line-end gives the line comment #. A start of "<!--" with an end
      // of "-->" gives that block pair.
      if (!l.isEmpty() && lineEnd) {
        AddLineComment(l);
      } else if (!l.isEmpty() && !r.isEmpty()) {
        AddBlockComment(l, r);
      } else {
        Skip(QStringLiteral("comment \"%1\" (delimited by a regular expression)").arg(id));
      }
    } else if (kind == QLatin1String("string")) {
      const QString l = Literal(start);
      const QString r = Literal(end);
      if (!l.isEmpty() && !r.isEmpty()) {
        // multiLine is the opposite of lineEnd, so a string with no line-end stop goes to
        // MultiLineStrings.
        AddString(l, r, !lineEnd, HasEscapes(ix, ctx));
      } else {
        Skip(QStringLiteral("string \"%1\" (delimited by a regular expression)").arg(id));
      }
    } else if (kind == QLatin1String("directive")) {
      if (StartsWithHash(start)) d_.Directive = QStringLiteral("#");
    } else if (kind.isEmpty()) {
      WalkIncludes(ix, ctx, depth);  // a plain block of code: its contents count
    }
  }

  // Judges from a string's included contexts whether it has escapes. A reference or style
  // mentioning escape or special-char counts, as does a match starting with a doubled backslash.
  // One hit is enough, and AddString then sets the escape character.
  bool HasEscapes(const LangIndex& ix, const TLangNode& ctx) const {
    const TLangNode* inc = ctx.Child("include");
    if (!inc) return false;
    for (const TLangNode& c : inc->Children) {
      const QString ref = c.Attr("ref");
      if (ref.contains(QLatin1String("escape")) || ref.contains(QLatin1String("special-char"))) {
        return true;
      }
      const QString style = c.Attr("style-ref");
      if (style.contains(QLatin1String("escape"))) return true;
      if (const TLangNode* m = c.Child("match")) {
        if (m->Text.trimmed().startsWith(QLatin1String("\\\\"))) return true;
      }
      // A local reference is followed one step, to test the style of the referenced context
      // itself, when that style has no kind.
      if (!ref.isEmpty() && !ref.contains(u':')) {
        auto it = ix.contexts.find(ref);
        if (it != ix.contexts.end() && KindOfStyle(ix, it->second->Attr("style-ref")).isEmpty() &&
            it->second->Attr("style-ref").contains(QLatin1String("escape"))) {
          return true;
        }
      }
    }
    return false;
  }

  static bool StartsWithHash(const QString& re) {
    // Matches a pattern that starts with # or an escaped #, after an optional "(" and "^" and any
    // whitespace, \s* or [ \t]* before it. Both "^\s*#" and "^[ \t]*\#" count.
    static const QRegularExpression kHash(QStringLiteral(R"(^\(?\^?(\\s\*|\[ \\t\]\*|\s)*\\?#)"));
    return kHash.match(re.trimmed()).hasMatch();
  }

  // Only whitespace disqualifies a word, so punctuation such as "::" or "<=" is kept.
  static bool IsPlainWord(const QString& w) {
    for (const QChar c : w) {
      if (c.isSpace()) return false;
    }
    return true;
  }

  const std::map<QString, std::unique_ptr<TLangNode>>* library_;
  LangIndex main_;
  // mutable because const lookups in Other fill this cache.
  mutable std::map<QString, LangIndex> others_;
  TLanguageDescription d_;
  QString blockStart_, blockEnd_;
  std::set<const TLangNode*> visited_;
  std::map<QString, QStringList> words_;
  QStringList kindOrder_;
  // Counts the keywords that stayed patterns; they are reported as one total.
  int regexWords_ = 0;
  QStringList skipped_;
};

}  // namespace

TLangLibrary::TLangLibrary() = default;
TLangLibrary::~TLangLibrary() = default;

QString TLangLibrary::Add(const QByteArray& xml) {
  // ParseXml throws on any failure before anything is stored. A file whose id is already present
  // replaces the earlier tree.
  std::unique_ptr<TLangNode> root = ParseXml(xml);
  const QString id = root->Attr("id");
  languages_[id] = std::move(root);
  return id;
}

void TLangLibrary::AddFolder(const QString& folder) {
  const QDir dir(folder);
  // Files are read in name order, so with duplicate ids the last name wins. Unreadable, oversized
  // and invalid files are skipped without notice.
  for (const QString& file : dir.entryList({"*.lang"}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(file));
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxLangSize) continue;
    try {
      Add(f.readAll());
    } catch (const ESchemeError&) {
    }
  }
}

bool TLangLibrary::IsHidden(const QString& id) const {
  auto it = languages_.find(id);
  return it != languages_.end() && it->second->Attr("hidden") == QLatin1String("true");
}

QStringList TLangLibrary::Ids() const {
  QStringList ids;
  for (const auto& [id, node] : languages_) ids << id;
  return ids;
}

TLanguageDescription TLangLibrary::Describe(const QString& id) const {
  auto it = languages_.find(id);
  if (it == languages_.end()) throw ESchemeError("unknown language id");
  // A hidden language can still be reached through references from other languages; only
  // describing it directly is refused.
  if (IsHidden(id)) throw ESchemeError("a hidden helper language, not shown on its own");
  return Describer(&languages_, *it->second).Run();
}

// Builds a library of one file. References into other languages are noted in Skipped instead of
// followed, and a hidden language throws.
TLanguageDescription ReadLangFile(const QByteArray& xml) {
  TLangLibrary library;
  const QString id = library.Add(xml);
  return library.Describe(id);
}

}  // namespace vorlan

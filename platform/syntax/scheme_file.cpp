/*
 * Converts a syntax scheme to and from a versioned JSON document, and loads and saves scheme
 * files. Writing and reading walk each block through the same field tables, so both directions use
 * the same key names. Reading checks size, format tag, version and counts, and throws ESchemeError
 * on a broken structure; a member of the wrong type falls back to a default instead.
 * SchemeNameFromJson uses JsonSkimmer to check the structure and pull out the display name without
 * building the whole document. LoadFromFile sends ".lang" files through the language reader and
 * wraps any failure in a message that names the path.
 */
#include "platform/syntax/scheme_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cctype>
#include <vector>

#include "platform/files/safe_file.h"
#include "platform/syntax/lang_reader.h"

namespace vorlan {

namespace {

// Stored as "#rrggbb" text, so any alpha channel is lost on saving.
QJsonValue ColorToJson(const QColor& c) { return c.name(QColor::HexRgb); }

QColor ColorFromJson(const QJsonValue& v, const QColor& fallback) {
  // A missing value, a non-string value or text QColor cannot parse gives the fallback, so a bad
  // colour never fails the whole read.
  if (!v.isString()) return fallback;
  QColor c = QColor::fromString(v.toString());
  return c.isValid() ? c : fallback;
}

// `pairs` decides whether "Right" is written; lists of single delimiters store only "Left", and
// reading them back leaves RightDelimiter empty.
QJsonArray TokensToJson(const std::vector<TSyntaxToken>& tokens, bool pairs) {
  QJsonArray a;
  for (const TSyntaxToken& t : tokens) {
    QJsonObject o;
    o["Left"] = t.LeftDelimiter;
    if (pairs) o["Right"] = t.RightDelimiter;
    o["FontID"] = t.FontID;
    o["UseToken"] = t.UseToken;
    a.append(o);
  }
  return a;
}

// Bounded reads: every value is checked for its type; wrong types take the default.
int Int(const QJsonObject& o, const char* key, int def) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (!v.isDouble()) return def;
  const double d = v.toDouble();
  // The ±1e9 bound keeps the cast below inside int range; fractions are cut toward zero, so 2.7
  // reads as 2 and -2.7 as -2.
  if (d < -1e9 || d > 1e9) return def;
  return static_cast<int>(d);
}
// Only a JSON true or false counts; a number such as 1 gives the default.
bool Bool(const QJsonObject& o, const char* key, bool def) {
  const QJsonValue v = o.value(QLatin1String(key));
  return v.isBool() ? v.toBool() : def;
}
QString Str(const QJsonObject& o, const char* key) {
  // A missing or non-string member reads as an empty string.
  return o.value(QLatin1String(key)).toString();
}

// A missing or non-array value gives an empty list. An element that is not an object throws and
// fails the whole scheme, while a token with an empty left delimiter is dropped silently.
std::vector<TSyntaxToken> TokensFromJson(const QJsonValue& v) {
  std::vector<TSyntaxToken> out;
  for (const QJsonValue& e : v.toArray()) {
    if (!e.isObject()) throw ESchemeError("token is not an object");
    const QJsonObject o = e.toObject();
    TSyntaxToken t;
    t.LeftDelimiter = Str(o, "Left");
    t.RightDelimiter = Str(o, "Right");
    t.FontID = Int(o, "FontID", -1);
    t.UseToken = Bool(o, "UseToken", true);
    if (t.LeftDelimiter.isEmpty()) continue;  // an empty delimiter would match everywhere
    out.push_back(t);
  }
  return out;
}

// The properties of a block that are a switch with its token list, by name.
struct TokenListField {
  // Each row pairs the JSON keys of a switch and its list with pointers to the TSyntaxBlock
  // members they are read into and written from; `pairs` says whether the tokens carry right
  // delimiters.
  const char* use;
  bool TSyntaxBlock::*useMember;
  const char* list;
  std::vector<TSyntaxToken> TSyntaxBlock::*listMember;
  bool pairs;
};

// BlockToJson and BlockFromJson both iterate this table, so a row added here is written and read
// under the same keys with no further code.
constexpr TokenListField kTokenLists[] = {
    {"UseSingleLineComments", &TSyntaxBlock::UseSingleLineComments, "SingleLineCommentDelimiters",
     &TSyntaxBlock::SingleLineCommentDelimiters, false},
    {"UseMultiLineComments", &TSyntaxBlock::UseMultiLineComments, "MultiLineCommentDelimiters",
     &TSyntaxBlock::MultiLineCommentDelimiters, true},
    {"UseFullLineComments", &TSyntaxBlock::UseFullLineComments, "FullLineCommentDelimiters",
     &TSyntaxBlock::FullLineCommentDelimiters, false},
    {"UseSingleLineStrings", &TSyntaxBlock::UseSingleLineStrings, "SingleLineStringDelimiters",
     &TSyntaxBlock::SingleLineStringDelimiters, true},
    {"UseMultiLineStrings", &TSyntaxBlock::UseMultiLineStrings, "MultiLineStringDelimiters",
     &TSyntaxBlock::MultiLineStringDelimiters, true},
    {"UsePrefixedNumbers", &TSyntaxBlock::UsePrefixedNumbers, "NumPrefixes",
     &TSyntaxBlock::NumPrefixes, false},
    {"UseSuffixedNumbers", &TSyntaxBlock::UseSuffixedNumbers, "NumSuffixes",
     &TSyntaxBlock::NumSuffixes, false},
    {"UsePrefixedSuffixedNumbers", &TSyntaxBlock::UsePrefixedSuffixedNumbers, "NumPrefixesSuffixes",
     &TSyntaxBlock::NumPrefixesSuffixes, true},
    {"UsePrefixedIdentifiers", &TSyntaxBlock::UsePrefixedIdentifiers, "IdentPrefixes",
     &TSyntaxBlock::IdentPrefixes, false},
    {"UseSuffixedIdentifiers", &TSyntaxBlock::UseSuffixedIdentifiers, "IdentSuffixes",
     &TSyntaxBlock::IdentSuffixes, false},
    {"UsePrefixedSuffixedIdentifiers", &TSyntaxBlock::UsePrefixedSuffixedIdentifiers,
     "IdentPrefixesSuffixes", &TSyntaxBlock::IdentPrefixesSuffixes, true},
};

struct BoolField {
  const char* name;
  bool TSyntaxBlock::*member;
};
// A missing or mistyped key from this table keeps the value a default TSyntaxBlock holds, while
// token-list switches read as false instead.
constexpr BoolField kBools[] = {
    {"CaseSensitive", &TSyntaxBlock::CaseSensitive},
    {"UseMetaSymbol", &TSyntaxBlock::UseMetaSymbol},
    {"UseMetaToWrapLines", &TSyntaxBlock::UseMetaToWrapLines},
    {"UseSymbols", &TSyntaxBlock::UseSymbols},
    {"UseLineDirectives", &TSyntaxBlock::UseLineDirectives},
    {"UseComments", &TSyntaxBlock::UseComments},
    {"UseStrings", &TSyntaxBlock::UseStrings},
    {"UseNumbers", &TSyntaxBlock::UseNumbers},
    {"UseMultipleNumSuffixes", &TSyntaxBlock::UseMultipleNumSuffixes},
    {"UsePSNumComposition", &TSyntaxBlock::UsePSNumComposition},
    {"UseIdentifiers", &TSyntaxBlock::UseIdentifiers},
    {"UseKeywords", &TSyntaxBlock::UseKeywords},
};

struct IntField {
  const char* name;
  int TSyntaxBlock::*member;
};
// A missing reference reads as -1. In the highlighter that means the block's text style for every
// entry except FIText, which then gets style 0.
constexpr IntField kStyleRefs[] = {
    {"FIText", &TSyntaxBlock::FIText},
    {"FISymbol", &TSyntaxBlock::FISymbol},
    {"FIDirective", &TSyntaxBlock::FIDirective},
    {"FIIntNum", &TSyntaxBlock::FIIntNum},
    {"FIFloatNum", &TSyntaxBlock::FIFloatNum},
    {"FIHexNum", &TSyntaxBlock::FIHexNum},
    {"FIIdentifier", &TSyntaxBlock::FIIdentifier},
};

QJsonObject BlockToJson(const TSyntaxBlock& b) {
  QJsonObject o;
  o["Name"] = b.Name;
  o["ID"] = b.ID;
  o["ParentID"] = b.ParentID;
  QJsonArray delims;
  for (const TBlockDelimiter& d : b.BlockDelimiters) {
    QJsonObject dj;
    dj["Left"] = d.LeftDelimiter;
    dj["Right"] = d.RightDelimiter;
    dj["DelimitersArePartOfBlock"] = d.DelimitersArePartOfBlock;
    delims.append(dj);
  }
  o["BlockDelimiters"] = delims;
  // Every member named in the tables is written, so the output has the full key set even when
  // lists are empty.
  for (const BoolField& f : kBools) o[f.name] = b.*f.member;
  o["MetaSymbol"] = b.MetaSymbol;
  o["LineDirectivePrefix"] = b.LineDirectivePrefix;
  for (const IntField& f : kStyleRefs) o[f.name] = b.*f.member;
  for (const TokenListField& f : kTokenLists) {
    o[f.use] = b.*f.useMember;
    o[f.list] = TokensToJson(b.*f.listMember, f.pairs);
  }
  QJsonArray sets;
  for (const TKeywordSet& k : b.KeywordSets) {
    QJsonObject kj;
    kj["Name"] = k.Name;
    kj["FontID"] = k.FontID;
    kj["UseToken"] = k.UseToken;
    kj["Keywords"] = QJsonArray::fromStringList(k.Words());
    sets.append(kj);
  }
  o["KeywordSets"] = sets;
  return o;
}

TSyntaxBlock BlockFromJson(const QJsonObject& o) {
  TSyntaxBlock b;
  b.Name = Str(o, "Name");
  // ID defaults to 0 and ParentID to -1 when they are absent or not numbers.
  b.ID = Int(o, "ID", 0);
  b.ParentID = Int(o, "ParentID", -1);
  for (const QJsonValue& e : o.value("BlockDelimiters").toArray()) {
    // A non-object delimiter becomes an empty object here, so its left delimiter is empty and it
    // is skipped below.
    const QJsonObject dj = e.toObject();
    TBlockDelimiter d;
    d.LeftDelimiter = Str(dj, "Left");
    d.RightDelimiter = Str(dj, "Right");
    d.DelimitersArePartOfBlock = Bool(dj, "DelimitersArePartOfBlock", true);
    if (!d.LeftDelimiter.isEmpty()) b.BlockDelimiters.push_back(d);
  }
  for (const BoolField& f : kBools) b.*f.member = Bool(o, f.name, b.*f.member);
  // Only the first character is kept, so "ab" becomes "a".
  b.MetaSymbol = Str(o, "MetaSymbol").left(1);
  b.LineDirectivePrefix = Str(o, "LineDirectivePrefix");
  // Style references are not kept from the defaults: a missing one reads as -1.
  for (const IntField& f : kStyleRefs) b.*f.member = Int(o, f.name, -1);
  for (const TokenListField& f : kTokenLists) {
    b.*f.useMember = Bool(o, f.use, false);
    // A token element that is not an object throws out of here and fails the whole scheme.
    b.*f.listMember = TokensFromJson(o.value(QLatin1String(f.list)));
  }
  for (const QJsonValue& e : o.value("KeywordSets").toArray()) {
    const QJsonObject kj = e.toObject();
    TKeywordSet k;
    k.Name = Str(kj, "Name");
    k.FontID = Int(kj, "FontID", -1);
    k.UseToken = Bool(kj, "UseToken", true);
    QStringList words;
    for (const QJsonValue& w : kj.value("Keywords").toArray()) {
      // Non-string and empty keywords are dropped before SetWords sees the list.
      if (w.isString() && !w.toString().isEmpty()) words << w.toString();
    }
    k.SetWords(words);
    b.KeywordSets.push_back(k);
  }
  return b;
}

QJsonObject StyleToJson(const TSchemeStyle& s) {
  QJsonObject o;
  o["FontID"] = s.FontID;
  o["BlockID"] = s.BlockID;
  QJsonObject f;
  f["Name"] = s.Font.Name;
  f["Size"] = s.Font.Size;
  f["Color"] = ColorToJson(s.Font.Color);
  f["Bold"] = s.Font.Bold;
  f["Italic"] = s.Font.Italic;
  f["Underline"] = s.Font.Underline;
  f["StrikeOut"] = s.Font.StrikeOut;
  o["Font"] = f;
  o["BackColor"] = ColorToJson(s.BackColor);
  o["UseDefFont"] = s.UseDefFont;
  o["UseDefBack"] = s.UseDefBack;
  return o;
}

TSchemeStyle StyleFromJson(const QJsonObject& o) {
  TSchemeStyle s;
  s.FontID = Int(o, "FontID", 0);
  s.BlockID = Int(o, "BlockID", 0);
  const QJsonObject f = o.value("Font").toObject();
  // The font name is replaced only by a string value; otherwise the TSchemeStyle default stays.
  if (f.value("Name").isString()) s.Font.Name = Str(f, "Name");
  // A missing size reads as 10 and is then clamped, so 0 becomes 1 and 900 becomes 500.
  s.Font.Size = std::clamp(Int(f, "Size", 10), 1, 500);
  // Unreadable colours fall back to black text on a white background.
  s.Font.Color = ColorFromJson(f.value("Color"), Qt::black);
  s.Font.Bold = Bool(f, "Bold", false);
  s.Font.Italic = Bool(f, "Italic", false);
  s.Font.Underline = Bool(f, "Underline", false);
  s.Font.StrikeOut = Bool(f, "StrikeOut", false);
  s.BackColor = ColorFromJson(o.value("BackColor"), Qt::white);
  s.UseDefFont = Bool(o, "UseDefFont", true);
  s.UseDefBack = Bool(o, "UseDefBack", true);
  return s;
}

}  // namespace

QString SchemeReadErrorText(const QString& path) {
  return QStringLiteral("Can't read syntax scheme from file \"%1\".").arg(path);
}

QByteArray SchemeToJson(const TSyntaxScheme& scheme) {
  QJsonObject root;
  // SchemeFromJson and SchemeNameFromJson check these two values before anything else.
  root["Format"] = scheme_file::kFormat;
  root["Version"] = scheme_file::kVersion;
  root["Name"] = scheme.Name;
  QJsonArray blocks;
  for (const TSyntaxBlock& b : scheme.SyntaxBlocks) blocks.append(BlockToJson(b));
  root["SyntaxBlocks"] = blocks;
  QJsonArray styles;
  for (const TSchemeStyle& s : scheme.FontTable) styles.append(StyleToJson(s));
  root["FontTable"] = styles;
  // QJsonDocument::toJson writes UTF-8, which matches the encoding the readers expect.
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TSyntaxScheme SchemeFromJson(const QByteArray& json) {
  // The size is checked before parsing, so oversized input never reaches the parser.
  if (json.size() > scheme_file::kMaxFileSize) throw ESchemeError("file too large");
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
  if (err.error != QJsonParseError::NoError) {
    throw ESchemeError(QStringLiteral("bad JSON at offset %1: %2")
                           .arg(err.offset)
                           .arg(err.errorString())
                           .toStdString());
  }
  if (!doc.isObject()) throw ESchemeError("not a scheme object");
  const QJsonObject root = doc.object();
  // The format tag is compared before the version, so a foreign JSON file is reported as a bad tag
  // rather than a bad version.
  if (root.value("Format").toString() != QLatin1String(scheme_file::kFormat)) {
    throw ESchemeError("not a syntax scheme (bad format tag)");
  }
  // The version goes through Int, so 1.5 is cut to 1 and accepted, while a missing version reads
  // as 0 and is rejected.
  const int version = Int(root, "Version", 0);
  if (version < 1 || version > scheme_file::kVersion) {
    throw ESchemeError("unsupported scheme version");
  }
  TSyntaxScheme s;
  s.Name = Str(root, "Name");
  // Cleared so that the result holds only the file's blocks, whatever a new TSyntaxScheme starts
  // with.
  s.SyntaxBlocks.clear();
  const QJsonArray blocks = root.value("SyntaxBlocks").toArray();
  // The count is checked before any block is built.
  if (blocks.size() > scheme_file::kMaxBlocks) throw ESchemeError("too many blocks");
  for (const QJsonValue& v : blocks) {
    if (!v.isObject()) throw ESchemeError("block is not an object");
    s.SyntaxBlocks.push_back(BlockFromJson(v.toObject()));
  }
  // At least one block is required, but an empty FontTable is accepted.
  if (s.SyntaxBlocks.empty()) throw ESchemeError("scheme has no blocks");
  const QJsonArray styles = root.value("FontTable").toArray();
  if (styles.size() > scheme_file::kMaxStyles) throw ESchemeError("too many styles");
  for (const QJsonValue& v : styles) {
    if (!v.isObject()) throw ESchemeError("style is not an object");
    s.FontTable.push_back(StyleFromJson(v.toObject()));
  }
  return s;
}

namespace {

// A cursor over JSON text that checks structure without building values.
class JsonSkimmer {
 public:
  // Keeps raw pointers into `text`, which must outlive the skimmer. Every method that meets
  // malformed text throws through Fail.
  explicit JsonSkimmer(const QByteArray& text)
      : p_(text.constData()), end_(text.constData() + text.size()) {}

  // Only these four bytes count as blanks, as in JSON.
  void Blank() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool AtEnd() const { return p_ >= end_; }
  // Returns '\0' past the end; this matches no expected character, so Expect fails there.
  char Peek() const { return p_ < end_ ? *p_ : '\0'; }
  void Expect(char c) {
    Blank();
    if (Peek() != c) Fail();
    ++p_;
  }
  // The raw text of a string, its quotes included.
  QByteArray RawString() {
    Blank();
    const char* start = p_;
    if (Peek() != '"') Fail();
    // A backslash steps over the next byte, so \" does not end the string. A raw control byte
    // below 0x20 fails, as it does in JSON, and so does reaching the end without a closing quote.
    for (++p_; p_ < end_; ++p_) {
      if (*p_ == '\\') {
        ++p_;
      } else if (*p_ == '"') {
        ++p_;
        return QByteArray(start, p_ - start);
      } else if (static_cast<unsigned char>(*p_) < 0x20) {
        Fail();
      }
    }
    Fail();
  }
  QString String() {
    // Wrapping the raw text in brackets lets QJsonDocument decode its escapes; a bad escape makes
    // that parse fail and the array empty, which fails here.
    const QJsonArray a = QJsonDocument::fromJson("[" + RawString() + "]").array();
    if (a.size() != 1 || !a[0].isString()) Fail();
    return a[0].toString();
  }
  // Passes over one value of any kind, checking that brackets pair and strings end.
  void SkipValue() {
    Blank();
    const char c = Peek();
    if (c == '"') {
      RawString();
      return;
    }
    // Consumes the run of letters, digits, '-', '+' and '.' without checking that it spells a
    // valid literal; an empty run, such as a stray ',', fails.
    if (c != '{' && c != '[') {  // a number, true, false or null
      const char* start = p_;
      while (p_ < end_ && (std::isalnum(static_cast<unsigned char>(*p_)) || *p_ == '-' ||
                           *p_ == '+' || *p_ == '.')) {
        ++p_;
      }
      if (p_ == start) Fail();
      return;
    }
    // `open` holds the closer each open bracket expects, and any other byte is stepped over. For
    // example, {"a":[1]} pushes '}', skips "a" and ':', pushes ']', steps over 1, then pops ']'
    // and '}' and returns.
    std::vector<char> open;
    for (;;) {
      Blank();
      if (AtEnd()) Fail();
      const char d = Peek();
      if (d == '"') {
        RawString();
      } else if (d == '{' || d == '[') {
        open.push_back(d == '{' ? '}' : ']');
        ++p_;
      } else if (d == '}' || d == ']') {
        // A closer that does not match the innermost opener fails, so "[}" is rejected.
        if (open.empty() || open.back() != d) Fail();
        open.pop_back();
        ++p_;
        if (open.empty()) return;
      } else {
        ++p_;
      }
    }
  }
  double Number() {
    Blank();
    const char* start = p_;
    while (p_ < end_ && (std::isdigit(static_cast<unsigned char>(*p_)) || *p_ == '-' ||
                         *p_ == '.' || *p_ == 'e' || *p_ == 'E' || *p_ == '+')) {
      ++p_;
    }
    bool ok = false;
    const double d = QByteArray(start, p_ - start).toDouble(&ok);
    if (!ok) Fail();
    return d;
  }
  // Marked [[noreturn]] so that RawString and the other callers can end on a Fail call without a
  // return value.
  [[noreturn]] static void Fail() { throw ESchemeError("not a JSON scheme object"); }

 private:
  const char* p_;
  const char* end_;
};

}  // namespace

QString SchemeNameFromJson(const QByteArray& json) {
  if (json.size() > scheme_file::kMaxFileSize) throw ESchemeError("file too large");
  JsonSkimmer j(json);
  j.Expect('{');
  QString format, name;
  double version = 0;
  bool haveName = false;
  j.Blank();
  // An empty object is rejected at once, since it cannot carry a format tag.
  if (j.Peek() == '}') JsonSkimmer::Fail();
  for (;;) {
    // Keys are compared exactly, and a key that appears again later overwrites the value read
    // earlier.
    const QString key = j.String();
    j.Expect(':');
    j.Blank();
    // Format and Name are read only when their value is a string, and Version only when it is not.
    // Any other shape is skipped and leaves the default, so a string "Version" leaves 0, which
    // fails the check below.
    if (key == QLatin1String("Format") && j.Peek() == '"') {
      format = j.String();
    } else if (key == QLatin1String("Name") && j.Peek() == '"') {
      name = j.String();
      haveName = true;
    } else if (key == QLatin1String("Version") && j.Peek() != '"') {
      version = j.Number();
    } else {
      j.SkipValue();
    }
    j.Blank();
    // After each value there must be either a comma and another member or the closing brace;
    // anything else fails in Expect.
    if (j.Peek() == ',') {
      j.Expect(',');
      continue;
    }
    j.Expect('}');
    break;
  }
  j.Blank();
  // Text after the closing brace fails, so two objects in one file are rejected.
  if (!j.AtEnd()) JsonSkimmer::Fail();
  if (format != QLatin1String(scheme_file::kFormat)) {
    throw ESchemeError("not a syntax scheme (bad format tag)");
  }
  // The version is compared as a double here, without the truncation SchemeFromJson applies.
  if (version < 1 || version > scheme_file::kVersion) {
    throw ESchemeError("unsupported scheme version");
  }
  // A missing name fails, but a present empty name is returned as is.
  if (!haveName) throw ESchemeError("scheme has no name");
  return name;
}

void TSyntaxScheme::LoadFromFile(const QString& path) {
  QFile f(path);
  // The size reported for the file is checked before anything is read.
  if (!f.open(QIODevice::ReadOnly) || f.size() > scheme_file::kMaxFileSize) {
    throw ESchemeError(SchemeReadErrorText(path).toStdString());
  }
  try {
    // The suffix test ignores case. *this is assigned only after reading and conversion succeed,
    // so a failed load leaves the previous scheme in place.
    if (path.endsWith(QLatin1String(".lang"), Qt::CaseInsensitive)) {
      *this = SchemeFromDescription(ReadLangFile(f.readAll()));
    } else {
      *this = SchemeFromJson(f.readAll());
    }
  } catch (const ESchemeError& e) {
    // Rethrown with the path message as what() and the inner message kept as Reason().
    throw ESchemeError(SchemeReadErrorText(path).toStdString(), e.what());
  }
}

void TSyntaxScheme::SaveToFile(const QString& path) const {
  QString error;
  // The error text filled in by WriteFileSafely is added to the message.
  if (!WriteFileSafely(path, SchemeToJson(*this), &error)) {
    throw ESchemeError(QStringLiteral("Can't write syntax scheme to file \"%1\": %2")
                           .arg(path, error)
                           .toStdString());
  }
}

}  // namespace vorlan

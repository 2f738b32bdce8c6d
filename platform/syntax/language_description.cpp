/*
 * Turns a TLanguageDescription into a one-block TSyntaxScheme, and converts descriptions to and
 * from the converter's JSON objects. SchemeFromDescription creates font styles through Styles only
 * as it needs them, so the font table holds just the kinds the description uses, in the order they
 * are first used. Delimiter and keyword lists are filtered on the way for empty, repeated or
 * unmatchable entries. DescriptionFromJson and DescriptionToJson mirror each other member by
 * member; the reader throws ESchemeError on a wrong shape. SplitGlobs sorts file name patterns
 * into extensions and whole names.
 */
#include "platform/syntax/language_description.h"

#include <QJsonArray>
#include <algorithm>
#include <map>
#include <set>

#include "platform/syntax/scheme_file.h"

namespace vorlan {

namespace {

// One palette style; color is a "#rrggbb" text that Get parses with QColor::fromString.
struct PaletteEntry {
  const char* kind;
  const char* color;
  bool bold;
  bool italic;
};

// The palette the hand-made schemes use too (data/syntaxschemes/tools/schemelib.py).
constexpr PaletteEntry kPalette[] = {
    {"text", "#1f2328", false, false},      {"comment", "#6a737d", false, true},
    {"string", "#a31515", false, false},    {"number", "#098658", false, false},
    {"float", "#098658", false, false},     {"hex", "#0b7a75", false, false},
    {"keyword", "#0033b3", true, false},    {"type", "#267f99", false, false},
    {"builtin", "#795e26", false, false},   {"constant", "#0070c1", false, false},
    {"directive", "#af00db", false, false}, {"symbol", "#444d56", false, false},
};

// The font table of one scheme, one entry per kind, in the order first asked for.
class Styles {
 public:
  explicit Styles(TSyntaxScheme* scheme) : scheme_(scheme) {}
  // A kind asked for again returns its cached id. A kind missing from kPalette keeps the colours
  // of the first entry, "text", but still gets its own font id. Example: Get("text") gives 0,
  // Get("symbol") gives 1, and Get("text") again gives 0.
  int Get(const QString& kind) {
    auto it = ids_.find(kind);
    if (it != ids_.end()) return it->second;
    const PaletteEntry* entry = &kPalette[0];
    for (const PaletteEntry& e : kPalette) {
      if (kind == QLatin1String(e.kind)) entry = &e;
    }
    TSchemeStyle s;
    // The id is the table size before the push, so each id is the index of its own entry.
    s.FontID = static_cast<int>(scheme_->FontTable.size());
    s.BlockID = 0;
    s.Font.Color = QColor::fromString(QLatin1String(entry->color));
    s.Font.Bold = entry->bold;
    s.Font.Italic = entry->italic;
    scheme_->FontTable.push_back(s);
    ids_[kind] = s.FontID;
    return s.FontID;
  }

 private:
  TSyntaxScheme* scheme_;
  std::map<QString, int> ids_;
};

// Letters, "_" and any non-ASCII character may appear anywhere, while digits may not come first;
// an empty word fails. So "int32" passes, but "2d" and "operator+" fail.
bool IsSchemeWord(const QString& w) {
  if (w.isEmpty()) return false;
  for (qsizetype i = 0; i < w.size(); ++i) {
    const QChar c = w[i];
    const bool letter = c.unicode() >= 0x80 || c.isLetter() || c == u'_';
    if (!(letter || (i > 0 && c.isDigit()))) return false;
  }
  return true;
}

// Empty delimiters are skipped, and the token's second text stays empty.
std::vector<TSyntaxToken> Tokens(const QStringList& lefts, int font) {
  std::vector<TSyntaxToken> out;
  for (const QString& l : lefts) {
    if (!l.isEmpty()) out.push_back({l, QString(), font, true});
  }
  return out;
}

// Drops pairs with an empty side and any repeat of an earlier pair, keeping the first order.
std::vector<TSyntaxToken> Pairs(const std::vector<TDelimiterPair>& pairs, int font) {
  std::vector<TSyntaxToken> out;
  std::set<TDelimiterPair> seen;
  for (const TDelimiterPair& p : pairs) {
    if (p.first.isEmpty() || p.second.isEmpty() || !seen.insert(p).second) continue;
    out.push_back({p.first, p.second, font, true});
  }
  return out;
}

// A missing or non-array value gives an empty list, because toArray returns an empty array for it;
// a non-text element throws.
QStringList Strings(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& e : v.toArray()) {
    if (!e.isString()) throw ESchemeError("a list holds something other than text");
    out << e.toString();
  }
  return out;
}

// A missing value gives no pairs; each element that is present must be an array of exactly two
// texts.
std::vector<TDelimiterPair> PairsFromJson(const QJsonValue& v) {
  std::vector<TDelimiterPair> out;
  for (const QJsonValue& e : v.toArray()) {
    const QJsonArray a = e.toArray();
    if (a.size() != 2 || !a[0].isString() || !a[1].isString()) {
      throw ESchemeError("a delimiter pair is not two texts");
    }
    out.emplace_back(a[0].toString(), a[1].toString());
  }
  return out;
}

QJsonArray PairsToJson(const std::vector<TDelimiterPair>& pairs) {
  QJsonArray a;
  for (const TDelimiterPair& p : pairs) a.append(QJsonArray{p.first, p.second});
  return a;
}

}  // namespace

// Numbers or an escape character alone do not count as content.
bool TLanguageDescription::HasContent() const {
  bool words = false;
  for (const TKeywordList& k : Keywords) words |= !k.Words.isEmpty();
  return words || !LineComments.isEmpty() || !BlockComments.empty() || !Strings.empty() ||
         !MultiLineStrings.empty() || !Directive.isEmpty();
}

TSyntaxScheme SchemeFromDescription(const TLanguageDescription& d) {
  TSyntaxScheme scheme;
  scheme.Name = d.Name;
  // The scheme's first block is reset to a default block and becomes the description's only block,
  // with ID 0.
  TSyntaxBlock& b = scheme.SyntaxBlocks.front();
  b = TSyntaxBlock();
  b.Name = d.Name;
  b.ID = 0;
  b.CaseSensitive = d.CaseSensitive;
  Styles st(&scheme);
  // Text and symbol are asked for first, so they always get font ids 0 and 1.
  b.FIText = st.Get("text");
  b.UseSymbols = true;
  b.FISymbol = st.Get("symbol");
  if (!d.Escape.isEmpty()) {
    b.UseMetaSymbol = true;
    // Only the first character of Escape is used: "\\x" gives "\\".
    b.MetaSymbol = d.Escape.left(1);
  }
  if (!d.LineComments.isEmpty() || !d.BlockComments.empty()) {
    const int comment = st.Get("comment");
    b.UseComments = true;
    b.UseSingleLineComments = !d.LineComments.isEmpty();
    b.SingleLineCommentDelimiters = Tokens(d.LineComments, comment);
    b.UseMultiLineComments = !d.BlockComments.empty();
    b.MultiLineCommentDelimiters = Pairs(d.BlockComments, comment);
  }
  if (!d.Strings.empty() || !d.MultiLineStrings.empty()) {
    const int string = st.Get("string");
    b.UseStrings = true;
    b.UseSingleLineStrings = !d.Strings.empty();
    b.SingleLineStringDelimiters = Pairs(d.Strings, string);
    b.UseMultiLineStrings = !d.MultiLineStrings.empty();
    b.MultiLineStringDelimiters = Pairs(d.MultiLineStrings, string);
  }
  if (d.Numbers) {
    b.UseNumbers = true;
    b.FIIntNum = st.Get("number");
    b.FIFloatNum = st.Get("float");
    b.FIHexNum = st.Get("hex");
    b.UsePrefixedNumbers = true;
    // The "0x" and "0X" prefixes take the hex style.
    b.NumPrefixes = Tokens({"0x", "0X"}, b.FIHexNum);
  }
  if (!d.Directive.isEmpty()) {
    b.UseLineDirectives = true;
    b.LineDirectivePrefix = d.Directive;
    b.FIDirective = st.Get("directive");
  }
  std::set<QString> seen;  // a word goes to the first list naming it
  for (const TKeywordList& k : d.Keywords) {
    QStringList words;
    for (const QString& w : k.Words) {
      // Without case sensitivity the key is lower-cased, so "If" after "if" is dropped. Only words
      // that pass IsSchemeWord claim a key.
      const QString key = d.CaseSensitive ? w : w.toLower();
      if (IsSchemeWord(w) && seen.insert(key).second) words << w;
    }
    if (words.isEmpty()) continue;
    // Sorts case-insensitively and breaks ties case-sensitively, so the order does not depend on
    // input order: "int", "abs", "Int" becomes "abs", "Int", "int".
    std::sort(words.begin(), words.end(), [](const QString& x, const QString& y) {
      const int c = x.compare(y, Qt::CaseInsensitive);
      return c != 0 ? c < 0 : x < y;
    });
    TKeywordSet set;
    // Lists without a name or kind get defaults; lists of the same kind share one font id.
    set.Name = k.Name.isEmpty() ? QStringLiteral("Keywords") : k.Name;
    set.FontID = st.Get(k.Kind.isEmpty() ? QStringLiteral("keyword") : k.Kind);
    set.SetWords(words);
    b.KeywordSets.push_back(set);
  }
  b.UseKeywords = !b.KeywordSets.empty();
  return scheme;
}

TLanguageDescription DescriptionFromJson(const QJsonObject& o) {
  TLanguageDescription d;
  // Only Id and Name are required. Missing texts read as empty, CaseSensitive defaults to true and
  // Numbers to false.
  d.Id = o.value("Id").toString();
  d.Name = o.value("Name").toString();
  if (d.Id.isEmpty() || d.Name.isEmpty()) throw ESchemeError("a language without id or name");
  d.Globs = Strings(o.value("Globs"));
  d.LineComments = Strings(o.value("LineComments"));
  d.BlockComments = PairsFromJson(o.value("BlockComments"));
  d.Strings = PairsFromJson(o.value("Strings"));
  d.MultiLineStrings = PairsFromJson(o.value("MultiLineStrings"));
  d.Escape = o.value("Escape").toString();
  d.CaseSensitive = o.value("CaseSensitive").toBool(true);
  d.Numbers = o.value("Numbers").toBool(false);
  d.Directive = o.value("Directive").toString();
  // An element that is not an object reads as an empty object, giving a list with no name, kind or
  // words rather than an error.
  for (const QJsonValue& v : o.value("Keywords").toArray()) {
    const QJsonObject k = v.toObject();
    d.Keywords.push_back(
        {k.value("Name").toString(), k.value("Kind").toString(), Strings(k.value("Words"))});
  }
  d.Skipped = Strings(o.value("Skipped"));
  return d;
}

// Writes every member under the name DescriptionFromJson reads.
QJsonObject DescriptionToJson(const TLanguageDescription& d) {
  QJsonObject o;
  o["Id"] = d.Id;
  o["Name"] = d.Name;
  o["Globs"] = QJsonArray::fromStringList(d.Globs);
  o["LineComments"] = QJsonArray::fromStringList(d.LineComments);
  o["BlockComments"] = PairsToJson(d.BlockComments);
  o["Strings"] = PairsToJson(d.Strings);
  o["MultiLineStrings"] = PairsToJson(d.MultiLineStrings);
  o["Escape"] = d.Escape;
  o["CaseSensitive"] = d.CaseSensitive;
  o["Numbers"] = d.Numbers;
  o["Directive"] = d.Directive;
  QJsonArray kws;
  for (const TKeywordList& k : d.Keywords) {
    kws.append(QJsonObject{
        {"Name", k.Name}, {"Kind", k.Kind}, {"Words", QJsonArray::fromStringList(k.Words)}});
  }
  o["Keywords"] = kws;
  o["Skipped"] = QJsonArray::fromStringList(d.Skipped);
  return o;
}

// Either output may be null, and repeats are not added twice. "*.RS" gives ".rs" because mid(1)
// keeps the dot before lower-casing, and "*.tar.gz" gives ".tar.gz". Whole names keep their case;
// a pattern with wildcards, slashes or spaces is neither.
void SplitGlobs(const QStringList& globs, QStringList* extensions, QStringList* fileNames) {
  static const QString kWild = QStringLiteral("*?[]{}");
  auto plain = [](const QString& s) {
    for (const QChar c : s) {
      if (kWild.contains(c) || c == u'/' || c == u'\\' || c.isSpace()) return false;
    }
    return !s.isEmpty();
  };
  for (const QString& g : globs) {
    if (g.startsWith(QLatin1String("*.")) && plain(g.mid(2))) {
      const QString ext = g.mid(1).toLower();
      if (extensions && !extensions->contains(ext)) *extensions << ext;
    } else if (plain(g)) {
      if (fileNames && !fileNames->contains(g)) *fileNames << g;
    }
  }
}

}  // namespace vorlan

/*
 * Runs the highlighting engine over plain lines and turns its per-byte styles into runs of text.
 * HighlightText carries each line's end state into the next, merges bytes into runs of one style
 * and records a look for each nonzero style it meets. StyleCategories names each style by the
 * highest-ranked kind of scheme entry that uses it, and CategoryOf reads that map.
 */
#include "platform/syntax/text_highlight.h"

#include <cstdint>

#include "platform/syntax/scheme_highlighter.h"

namespace vorlan {

namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Colour and font flags are copied whatever UseDefFont says; BackColor stays invalid when
// UseDefBack is set, leaving the view's own background.
TStyleLook LookOf(const TSchemeStyle& style) {
  TStyleLook look;
  look.Color = style.Font.Color;
  if (!style.UseDefBack) look.BackColor = style.BackColor;
  look.Bold = style.Font.Bold;
  look.Italic = style.Font.Italic;
  look.Underline = style.Font.Underline;
  look.StrikeOut = style.Font.StrikeOut;
  return look;
}

THighlightedText HighlightText(const TSyntaxScheme& scheme, const QStringList& lines) {
  TSchemeHighlighter engine(scheme);
  THighlightedText result;
  result.Lines.reserve(lines.size());
  std::vector<uint8_t> styles;
  // State 0 is the root outside every construct; the state StyleLine returns starts the next line,
  // so an open multi-line comment or string goes on.
  int state = 0;
  for (const QString& line : lines) {
    const QByteArray bytes = line.toUtf8();
    const int n = static_cast<int>(bytes.size());
    // One zeroed style byte per UTF-8 byte; an empty line gives n = 0 and no run.
    styles.assign(n, 0);
    state = engine.StyleLine(bytes.constData(), n, state, styles.data());
    TStyledLine styled;
    int start = 0;
    while (start < n) {
      // A style number with no FontTable entry counts as 0, so it joins neighbouring plain bytes
      // in one run.
      const int style = engine.FontTableIndexOf(styles[start]) < 0 ? 0 : styles[start];
      int end = start + 1;
      // A run ends where the style changes at the start of a character; the bytes of one
      // character always share the style of its first byte.
      while (end < n) {
        const int next = engine.FontTableIndexOf(styles[end]) < 0 ? 0 : styles[end];
        // A style change on a continuation byte is ignored, so a two-byte character such as é is
        // never split across runs.
        if (next != style && !IsContinuationByte(bytes[end])) break;
        ++end;
      }
      styled.push_back({QString::fromUtf8(bytes.constData() + start, end - start), style});
      // Each look is stored once, at the first run with that style; FontTableIndexOf is not
      // negative here because such styles were already turned into 0.
      if (style != 0 && result.Looks.count(style) == 0) {
        result.Looks[style] = LookOf(scheme.FontTable[engine.FontTableIndexOf(style)]);
      }
      start = end;
    }
    result.Lines.push_back(std::move(styled));
  }
  return result;
}

std::map<int, QString> StyleCategories(const TSyntaxScheme& scheme) {
  TSchemeHighlighter engine(scheme);
  // Rank by the order of the categories: a lower rank wins.
  static const char* const kOrder[] = {"comment",      "string",     "keyword", "number",
                                       "preprocessor", "identifier", "symbol",  "text"};
  std::map<int, int> rank;  // style -> index in kOrder
  // Keeps the lowest category index per style; e.g. a FontID used for a keyword set (2) and a
  // string delimiter (1) ends as string.
  auto put = [&](int fontId, int category) {
    if (fontId < 0) return;
    const int style = engine.StyleOf(fontId);
    // Style 0 is never ranked; CategoryOf reports it as text.
    if (style == 0) return;
    auto it = rank.find(style);
    if (it == rank.end() || it->second > category) rank[style] = category;
  };
  auto tokens = [&](const std::vector<TSyntaxToken>& list, int category) {
    for (const TSyntaxToken& t : list) put(t.FontID, category);
  };
  for (const TSyntaxBlock& b : scheme.SyntaxBlocks) {
    tokens(b.SingleLineCommentDelimiters, 0);
    tokens(b.MultiLineCommentDelimiters, 0);
    tokens(b.FullLineCommentDelimiters, 0);
    tokens(b.SingleLineStringDelimiters, 1);
    tokens(b.MultiLineStringDelimiters, 1);
    for (const TKeywordSet& k : b.KeywordSets) put(k.FontID, 2);
    for (int id : {b.FIIntNum, b.FIFloatNum, b.FIHexNum}) put(id, 3);
    tokens(b.NumPrefixes, 3);
    tokens(b.NumSuffixes, 3);
    tokens(b.NumPrefixesSuffixes, 3);
    put(b.FIDirective, 4);
    put(b.FIIdentifier, 5);
    tokens(b.IdentPrefixes, 5);
    tokens(b.IdentSuffixes, 5);
    tokens(b.IdentPrefixesSuffixes, 5);
    put(b.FISymbol, 6);
    put(b.FIText, 7);
  }
  std::map<int, QString> out;
  for (const auto& [style, r] : rank) out[style] = QLatin1String(kOrder[r]);
  return out;
}

// Styles missing from the map, including 0, count as text.
QString CategoryOf(const std::map<int, QString>& categories, int style) {
  auto it = categories.find(style);
  return it == categories.end() ? QStringLiteral("text") : it->second;
}

}  // namespace vorlan

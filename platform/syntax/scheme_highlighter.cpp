/*
 * Assigns a style byte to every byte of a line of text, following the rules of a TSyntaxScheme.
 * The constructor turns each syntax block into a Block of UTF-8 token lists, a keyword map,
 * child-block delimiters and a table of bytes that can start a token, and maps font-table entries
 * to style numbers. StyleLine returns a state id: 0 when the line ends in plain text of the root
 * block, otherwise the interned State of the open comment, string or nested blocks. To carry these
 * across lines, each line is passed the id returned for the line before it. Links are found with
 * built-in prefixes plus an optional process-wide test.
 */
#include "platform/syntax/scheme_highlighter.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace vorlan {

namespace {

// Folds only A–Z, so case-insensitive matching ignores case just for ASCII letters.
inline char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(unsigned char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool IsIdentStart(unsigned char c) {
  // Any byte from 0x80 up counts as a letter, so UTF-8 words are scanned as whole identifiers.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}
inline bool IsWordByte(unsigned char c) { return IsIdentStart(c) || IsDigit(c); }
inline bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }
// Printable ASCII that is not a word byte, such as '+' or ';'.
inline bool IsSymbol(unsigned char c) { return c > 32 && c < 127 && !IsWordByte(c); }

std::string Utf8(const QString& s) { return s.toStdString(); }

bool DefaultLinkTest(std::string_view w) {
  auto starts = [&](std::string_view p) {
    if (w.size() <= p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i) {
      if (Fold(w[i]) != p[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://") || starts("ftp://") || starts("www.") ||
         starts("mailto:");
}

// Function-local statics shared by every highlighter and created on first use.
std::mutex& LinkMutex() {
  static std::mutex m;
  return m;
}
TSchemeHighlighter::LinkTest& LinkTestRef() {
  static TSchemeHighlighter::LinkTest test;
  return test;
}

}  // namespace

int StyleNumberForIndex(int index) {
  // Indices 0–30 get styles 1–31, and from index 31 the numbers continue at 40: index 31 gives 40
  // and index 246 gives 255. Index 247 and above, and negatives, give -1, so table entries never
  // receive 0 or 32–39.
  if (index < 0) return -1;
  if (index < 31) return index + 1;
  const int s = index - 31 + 40;
  return s <= 255 ? s : -1;
}

void TSchemeHighlighter::SetLinkTest(LinkTest test) {
  std::lock_guard<std::mutex> lock(LinkMutex());
  // Replaces the process-wide test under the mutex; an empty function turns it off.
  LinkTestRef() = std::move(test);
}

bool TSchemeHighlighter::IsLinkWord(std::string_view word) {
  // The built-in prefixes are checked without the lock. The extra test runs while the mutex is
  // held, so it must not call SetLinkTest.
  if (DefaultLinkTest(word)) return true;
  std::lock_guard<std::mutex> lock(LinkMutex());
  return LinkTestRef() && LinkTestRef()(word);
}

bool TSchemeHighlighter::State::operator<(const State& o) const {
  // A strict order over every field, so that states can be looked up in stateIds_; two states are
  // the same when mode, tok and every frame match.
  if (mode != o.mode) return mode < o.mode;
  if (tok != o.tok) return tok < o.tok;
  if (stack.size() != o.stack.size()) return stack.size() < o.stack.size();
  for (size_t i = 0; i < stack.size(); ++i) {
    if (stack[i].block != o.stack[i].block) return stack[i].block < o.stack[i].block;
    if (stack[i].delim != o.stack[i].delim) return stack[i].delim < o.stack[i].delim;
  }
  return false;
}

TSchemeHighlighter::TSchemeHighlighter(const TSyntaxScheme& scheme) {
  // Style numbers for the font table, in table order.
  for (size_t i = 0; i < scheme.FontTable.size(); ++i) {
    const int style = StyleNumberForIndex(static_cast<int>(i));
    // Entries past the last style number get no style. When a FontID repeats, the later entry's
    // style replaces the earlier one.
    if (style < 0) break;
    styleOfFontSparse_[scheme.FontTable[i].FontID] = style;
    if (fontIndexOfStyle_.size() <= static_cast<size_t>(style)) {
      // Gaps are filled with -1, so styles 32–39 map back to no table entry.
      fontIndexOfStyle_.resize(style + 1, -1);
    }
    fontIndexOfStyle_[style] = static_cast<int>(i);
  }
  // Capped at 255 because a Frame stores block indices in a uint8_t.
  const size_t count = std::min<size_t>(scheme.SyntaxBlocks.size(), 255);
  const std::vector<int> parents = scheme.EffectiveParents();
  blocks_.resize(count);
  for (size_t bi = 0; bi < count; ++bi) {
    const TSyntaxBlock& sb = scheme.SyntaxBlocks[bi];
    Block& b = blocks_[bi];
    b.cs = sb.CaseSensitive;
    b.sText = StyleOf(sb.FIText);
    // A negative font id means the block's text style; an id missing from the font table gives 0
    // through StyleOf.
    auto ref = [&](int id) { return id >= 0 ? StyleOf(id) : b.sText; };
    b.sSymbol = sb.UseSymbols ? ref(sb.FISymbol) : b.sText;
    b.sDirective = ref(sb.FIDirective);
    b.sInt = ref(sb.FIIntNum);
    b.sFloat = ref(sb.FIFloatNum);
    b.sHex = ref(sb.FIHexNum);
    b.sIdent = ref(sb.FIIdentifier);
    b.symbols = sb.UseSymbols;
    b.identifiers = sb.UseIdentifiers;
    b.numbers = sb.UseNumbers;
    // The meta symbol is used only when it is ASCII, because it is compared with single bytes.
    if (sb.UseMetaSymbol && !sb.MetaSymbol.isEmpty() && sb.MetaSymbol[0].unicode() < 128) {
      b.meta = static_cast<char>(sb.MetaSymbol[0].unicode());
      b.metaWrap = sb.UseMetaToWrapLines;
    }
    if (sb.UseLineDirectives) b.directive = Utf8(sb.LineDirectivePrefix);
    auto add = [&](std::vector<Tok>& dst, bool use, const std::vector<TSyntaxToken>& src,
                   int fallback, bool pairs) {
      // Disabled lists, tokens with an empty left delimiter and paired tokens without a right
      // delimiter are skipped; each token takes its own font's style, or the fallback if it has
      // none.
      if (!use) return;
      for (const TSyntaxToken& t : src) {
        if (!t.UseToken || t.LeftDelimiter.isEmpty()) continue;
        if (pairs && t.RightDelimiter.isEmpty()) continue;
        Tok k{Utf8(t.LeftDelimiter), Utf8(t.RightDelimiter),
              t.FontID >= 0 ? StyleOf(t.FontID) : fallback};
        dst.push_back(k);
      }
    };
    const bool comments = sb.UseComments;
    add(b.lineComments, comments && sb.UseSingleLineComments, sb.SingleLineCommentDelimiters,
        b.sText, false);
    add(b.multiComments, comments && sb.UseMultiLineComments, sb.MultiLineCommentDelimiters,
        b.sText, true);
    add(b.fullComments, comments && sb.UseFullLineComments, sb.FullLineCommentDelimiters, b.sText,
        false);
    add(b.slStrings, sb.UseStrings && sb.UseSingleLineStrings, sb.SingleLineStringDelimiters,
        b.sText, true);
    add(b.mlStrings, sb.UseStrings && sb.UseMultiLineStrings, sb.MultiLineStringDelimiters, b.sText,
        true);
    add(b.numPrefixes, b.numbers && sb.UsePrefixedNumbers, sb.NumPrefixes, b.sHex, false);
    // The fallback of 0 lets ScanNumber treat such a suffix as keeping the number's own style.
    add(b.numSuffixes, b.numbers && sb.UseSuffixedNumbers, sb.NumSuffixes, 0, false);
    add(b.numPS, b.numbers && sb.UsePrefixedSuffixedNumbers, sb.NumPrefixesSuffixes, b.sHex, true);
    b.multiSuffix = sb.UseMultipleNumSuffixes;
    add(b.identPrefixes, sb.UsePrefixedIdentifiers, sb.IdentPrefixes, b.sIdent, false);
    add(b.identSuffixes, sb.UseSuffixedIdentifiers, sb.IdentSuffixes, b.sIdent, false);
    add(b.identPS, sb.UsePrefixedSuffixedIdentifiers, sb.IdentPrefixesSuffixes, b.sIdent, true);
    if (sb.UseKeywords) {
      for (const TKeywordSet& set : sb.KeywordSets) {
        if (!set.UseToken) continue;
        const int style = set.FontID >= 0 ? StyleOf(set.FontID) : b.sIdent;
        for (const QString& w : set.Words()) {
          std::string key = Utf8(w);
          if (!b.cs) std::transform(key.begin(), key.end(), key.begin(), Fold);
          // Keys are folded for case-insensitive blocks to match the folding done at lookup.
          b.keywords.emplace(key, style);  // the first set naming a word wins
        }
      }
    }
    for (size_t ci = 0; ci < count; ++ci) {
      // Children are the other blocks whose effective parent is this block's ID; each of their
      // delimiters becomes one entry, and the entry's index is what a Frame stores as `delim`.
      if (ci == bi || parents[ci] != sb.ID) continue;
      for (const TBlockDelimiter& d : scheme.SyntaxBlocks[ci].BlockDelimiters) {
        // Capped at 255 because `delim` is a uint8_t.
        if (b.children.size() >= 255) break;
        b.children.push_back(Child{static_cast<int>(ci), Utf8(d.LeftDelimiter),
                                   Utf8(d.RightDelimiter), d.DelimitersArePartOfBlock});
      }
    }
    auto mark = [&](const std::string& s) {
      if (s.empty()) return;
      const unsigned char c = s[0];
      // Both letter cases: child delimiters of a case-insensitive block may start either way.
      b.starts[c] = true;
      b.starts[static_cast<unsigned char>(Fold(c))] = true;
      if (c >= 'a' && c <= 'z') b.starts[c - 32] = true;
    };
    // Only lists that can start at any position are marked; full-line comments, directives and
    // suffixes are matched elsewhere.
    for (const auto* list : {&b.lineComments, &b.multiComments, &b.slStrings, &b.mlStrings,
                             &b.numPrefixes, &b.numPS, &b.identPrefixes, &b.identPS}) {
      for (const Tok& t : *list) mark(t.left);
    }
    for (const Child& c : b.children) mark(c.left);
  }
  // The root state has normal mode and a single frame for block 0, and takes id 0, which StyleLine
  // returns for a plain line ending.
  State root;
  root.stack.push_back(Frame{});
  states_.push_back(root);
  stateIds_[root] = 0;
}

int TSchemeHighlighter::StyleOf(int fontId) const {
  // Negative or unknown font ids give style 0.
  if (fontId < 0) return 0;
  auto it = styleOfFontSparse_.find(fontId);
  return it == styleOfFontSparse_.end() ? 0 : it->second;
}

int TSchemeHighlighter::FontTableIndexOf(int style) const {
  if (style < 0 || static_cast<size_t>(style) >= fontIndexOfStyle_.size()) return -1;
  return fontIndexOfStyle_[style];
}

bool TSchemeHighlighter::Match(const char* p, const char* end, const std::string& tok, bool cs) {
  const size_t n = tok.size();
  // An empty token never matches, and neither does one longer than the bytes left.
  if (n == 0 || static_cast<size_t>(end - p) < n) return false;
  if (cs) return std::memcmp(p, tok.data(), n) == 0;
  for (size_t i = 0; i < n; ++i) {
    if (Fold(p[i]) != Fold(tok[i])) return false;
  }
  return true;
}

int TSchemeHighlighter::Intern(const State& s) {
  // Returns the existing id for a known state, otherwise appends it; ids stay stable, and states_
  // grows by one for each distinct state seen.
  auto it = stateIds_.find(s);
  if (it != stateIds_.end()) return it->second;
  const int id = static_cast<int>(states_.size());
  states_.push_back(s);
  stateIds_.emplace(s, id);
  return id;
}

int TSchemeHighlighter::ScanNumber(const Block& b, const char* s, int i, int n, int* style) const {
  const char* end = s + n;
  // A hexadecimal run closed by a suffix ("0FFh") is a suffixed hexadecimal number.
  int h = i;
  while (h < n && IsHexDigit(s[h])) ++h;
  // For "0FFh" with suffix "h", the hex run stops at 3, "h" matches and the line ends there, and F
  // is a letter, so the number takes the suffix style (or sHex) and ends at 4. "10h" has no
  // letters, so with a style-0 suffix it falls through to the decimal scan.
  for (const Tok& t : b.numSuffixes) {
    if (h > i && Match(s + h, end, t.left, b.cs) &&
        (h + static_cast<int>(t.left.size()) >= n || !IsWordByte(s[h + t.left.size()]))) {
      bool letters = false;
      for (int k = i; k < h; ++k) letters |= !IsDigit(s[k]);
      if (letters || t.style != 0) {
        *style = t.style != 0 ? t.style : b.sHex;
        return h + static_cast<int>(t.left.size());
      }
    }
  }
  int j = i;
  bool isFloat = false;
  while (j < n && (IsDigit(s[j]) || s[j] == '_')) ++j;
  // A dot counts only when a digit follows, so in "1." the dot is left for the symbol case.
  if (j + 1 < n && s[j] == '.' && IsDigit(s[j + 1])) {
    isFloat = true;
    ++j;
    while (j < n && (IsDigit(s[j]) || s[j] == '_')) ++j;
  }
  // The exponent is taken only when digits follow, so "2e" stays an integer and "e" is left to the
  // suffix loop.
  if (j < n && (s[j] == 'e' || s[j] == 'E')) {
    int k = j + 1;
    if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < n && IsDigit(s[k])) {
      isFloat = true;
      j = k;
      while (j < n && IsDigit(s[j])) ++j;
    }
  }
  *style = isFloat ? b.sFloat : b.sInt;
  bool matched = true;
  // At most one suffix is taken unless multiSuffix is set: with suffixes "u" and "L", "10uL" takes
  // both. "10h" from above matches "h" here, ends at 3 and keeps sInt.
  while (matched && j < n) {
    matched = false;
    for (const Tok& t : b.numSuffixes) {
      if (Match(s + j, end, t.left, b.cs)) {
        j += static_cast<int>(t.left.size());
        if (t.style != 0) *style = t.style;
        matched = b.multiSuffix;
        break;
      }
    }
  }
  return j;
}

int TSchemeHighlighter::StyleLine(const char* s, int n, int stateId, uint8_t* out) {
  // A negative length is treated as an empty line.
  if (n <= 0) n = 0;
  if (blocks_.empty()) {
    std::memset(out, 0, n);
    return 0;
  }
  // An out-of-range id restarts from the root state.
  State st = (stateId >= 0 && static_cast<size_t>(stateId) < states_.size()) ? states_[stateId]
                                                                             : states_[0];
  const char* end = s + n;
  auto fill = [&](int from, int to, int style) {
    if (to > from) std::memset(out + from, style, to - from);
  };
  // Finds the end of a string opened at i (after its left delimiter); returns the index after
  // the closing delimiter, or n with *open set when the line ends first.
  auto scanString = [&](const Block& b, const Tok& t, int i, bool* open, bool* wrapped) {
    *open = true;
    *wrapped = false;
    while (i < n) {
      // The meta symbol hides the next byte, except when the closing delimiter begins with it. A
      // meta symbol as the last byte continues the string only when metaWrap is set.
      if (b.meta && s[i] == b.meta && t.right[0] != b.meta) {
        if (i + 1 >= n) {
          *wrapped = b.metaWrap;
          return n;
        }
        i += 2;
        continue;
      }
      if (Match(s + i, end, t.right, b.cs)) {
        *open = false;
        return i + static_cast<int>(t.right.size());
      }
      ++i;
    }
    return n;
  };

  int i = 0;
  bool lineStart = true;
  while (i < n) {
    const Block& b = blocks_[st.stack.back().block];
    if (st.mode == kComment) {
      // Comments do not nest: the first closer ends the comment, and without one the rest of the
      // line is comment and the mode stays.
      const Tok& t = b.multiComments[st.tok];
      int j = i;
      bool found = false;
      for (; j < n; ++j) {
        if (Match(s + j, end, t.right, b.cs)) {
          found = true;
          break;
        }
      }
      const int stop = found ? j + static_cast<int>(t.right.size()) : n;
      fill(i, stop, t.style);
      i = stop;
      if (found) st.mode = kNormal;
      lineStart = false;
      continue;
    }
    if (st.mode == kString) {
      // tok < 128: a multi-line string; tok >= 128: a single-line string continued by the meta
      // symbol at the end of the previous line.
      const Tok& t = st.tok >= 128 ? b.slStrings[st.tok - 128] : b.mlStrings[st.tok];
      bool open = false, wrapped = false;
      const int stop = scanString(b, t, i, &open, &wrapped);
      fill(i, stop, t.style);
      i = stop;
      // A multi-line string ends only when closed; a continued single-line string also ends when
      // this line does not wrap again.
      if (!open || (st.tok >= 128 && !wrapped)) st.mode = kNormal;
      lineStart = false;
      continue;
    }
    const unsigned char c = s[i];
    // Leading blanks take the text style, and full-line comments and directives are tried only at
    // the first non-blank byte.
    if (lineStart) {
      if (IsBlank(c)) {
        out[i++] = b.sText;
        continue;
      }
      lineStart = false;
      bool whole = false;
      for (const Tok& t : b.fullComments) {
        if (Match(s + i, end, t.left, b.cs)) {
          fill(i, n, t.style);
          whole = true;
          break;
        }
      }
      if (!whole && !b.directive.empty() && Match(s + i, end, b.directive, b.cs)) {
        fill(i, n, b.sDirective);
        whole = true;
      }
      if (whole) {
        i = n;
        break;
      }
    }
    // A word starts where the previous byte is not a word byte, so "b" in "ab" is not a word
    // start.
    const bool wordStart = i == 0 || !IsWordByte(s[i - 1]);
    int identEnd = -1;
    if (IsIdentStart(c) && wordStart) {
      identEnd = i + 1;
      while (identEnd < n && IsWordByte(s[identEnd])) ++identEnd;
      // A link word is plain text: "//" inside "scheme://..." must not open a comment.
      const bool scheme = identEnd + 2 < n && s[identEnd] == ':' && s[identEnd + 1] == '/' &&
                          s[identEnd + 2] == '/';
      const bool www = identEnd - i == 3 && identEnd < n && s[identEnd] == '.' &&
                       Fold(s[i]) == 'w' && Fold(s[i + 1]) == 'w' && Fold(s[i + 2]) == 'w';
      // Any six-letter word followed by ':' is tried here, and IsLinkWord decides whether it is a
      // link.
      const bool mail = identEnd - i == 6 && identEnd < n && s[identEnd] == ':';
      if (scheme || www || mail) {
        int e = identEnd;
        // A link runs until a blank, a quote or an angle bracket.
        while (e < n && !IsBlank(s[e]) && s[e] != '"' && s[e] != '\'' && s[e] != '<' && s[e] != '>')
          ++e;
        if (IsLinkWord(std::string_view(s + i, e - i))) {
          fill(i, e, b.sText);
          i = e;
          continue;
        }
      }
    }
    // The end of the current block.
    if (st.stack.size() > 1) {
      // The current block's closer is checked before children and tokens, using the parent's case
      // rule; it takes the block's text style when delimiters are part of the block, and the
      // parent's otherwise.
      const Block& parent = blocks_[st.stack[st.stack.size() - 2].block];
      const Child& ch = parent.children[st.stack.back().delim];
      if (!ch.right.empty() && Match(s + i, end, ch.right, parent.cs)) {
        const int stop = i + static_cast<int>(ch.right.size());
        fill(i, stop, ch.part ? b.sText : parent.sText);
        i = stop;
        st.stack.pop_back();
        continue;
      }
    }
    // A byte that cannot start a child delimiter or token skips all of the checks below.
    if (b.starts[c]) {
      bool done = false;
      for (size_t k = 0; k < b.children.size() && !done; ++k) {
        const Child& ch = b.children[k];
        if (Match(s + i, end, ch.left, b.cs)) {
          const int stop = i + static_cast<int>(ch.left.size());
          fill(i, stop, ch.part ? blocks_[ch.block].sText : b.sText);
          i = stop;
          // Beyond 64 frames the delimiter is still coloured but no frame is pushed.
          if (st.stack.size() < 64) {
            st.stack.push_back(Frame{static_cast<uint8_t>(ch.block), static_cast<uint8_t>(k)});
          }
          done = true;
        }
      }
      if (done) continue;
      // Multi-line comments first: "--[[" must win over "--".
      const char* here = s + i;
      auto any = [](const Tok&) { return true; };
      // Only multi-line comment indices below 128 can be stored in `tok`, whose values from 128 up
      // mark continued single-line strings.
      if (const int k = FirstToken(b.multiComments, 128, here, end, b.cs, any); k >= 0) {
        const Tok& t = b.multiComments[k];
        const int stop = i + static_cast<int>(t.left.size());
        fill(i, stop, t.style);
        i = stop;
        st.mode = kComment;
        st.tok = static_cast<uint8_t>(k);
        continue;
      }
      // A line comment colours the rest of the line and ends the scan.
      if (const int k = FirstToken(b.lineComments, SIZE_MAX, here, end, b.cs, any); k >= 0) {
        fill(i, n, b.lineComments[k].style);
        i = n;
        break;
      }
      // Multi-line strings first: """ must win over ".
      const int ml = FirstToken(b.mlStrings, 128, here, end, b.cs, any);
      // Single-line strings are looked for only when no multi-line string starts here.
      const int sl = ml >= 0 ? -1 : FirstToken(b.slStrings, 128, here, end, b.cs, any);
      if (ml >= 0 || sl >= 0) {
        const Tok& t = ml >= 0 ? b.mlStrings[ml] : b.slStrings[sl];
        bool open = false, wrapped = false;
        const int stop = scanString(b, t, i + static_cast<int>(t.left.size()), &open, &wrapped);
        fill(i, stop, t.style);
        i = stop;
        // An open multi-line string carries over to the next line; an open single-line string
        // carries over only when it wrapped, and otherwise ends at the line end.
        if (ml >= 0 && open) {
          st.mode = kString;
          st.tok = static_cast<uint8_t>(ml);
        } else if (sl >= 0 && open && wrapped) {
          st.mode = kString;
          st.tok = static_cast<uint8_t>(128 + sl);
        }
        continue;
      }
      // Prefixed numbers and identifiers: the token's end is where the scan below stops.
      int stop = i;
      // The prefix must be followed by a hex digit, as in "$1F", and the token runs to the end of
      // the hex run.
      auto hexAfter = [&](const Tok& t) {
        const int after = i + static_cast<int>(t.left.size());
        if (after >= n || !IsHexDigit(s[after])) return false;
        stop = after;
        while (stop < n && (IsHexDigit(s[stop]) || s[stop] == '_')) ++stop;
        return true;
      };
      // The word after the prefix must be followed directly by the right delimiter, or the token
      // does not match.
      auto hexWordThenRight = [&](const Tok& t) {
        const int after = i + static_cast<int>(t.left.size());
        if (after >= n || !IsHexDigit(s[after])) return false;
        int j = after;
        while (j < n && IsWordByte(s[j])) ++j;
        if (!Match(s + j, end, t.right, b.cs)) return false;
        stop = j + static_cast<int>(t.right.size());
        return true;
      };
      auto identAfter = [&](const Tok& t) {
        const int after = i + static_cast<int>(t.left.size());
        if (after >= n || !IsIdentStart(s[after])) return false;
        stop = after + 1;
        while (stop < n && IsWordByte(s[stop])) ++stop;
        return true;
      };
      // Matches only when the right delimiter appears later on the same line.
      auto rightOnLine = [&](const Tok& t) {
        int j = i + static_cast<int>(t.left.size());
        while (j < n && !Match(s + j, end, t.right, b.cs)) ++j;
        if (j >= n) return false;
        stop = j + static_cast<int>(t.right.size());
        return true;
      };
      const Tok* prefixed = nullptr;
      // Number prefixes are tried only at word starts, while identifier prefixes are tried
      // anywhere.
      if (wordStart) {
        if (const int k = FirstToken(b.numPrefixes, SIZE_MAX, here, end, b.cs, hexAfter); k >= 0) {
          prefixed = &b.numPrefixes[k];
        } else if (const int k2 = FirstToken(b.numPS, SIZE_MAX, here, end, b.cs, hexWordThenRight);
                   k2 >= 0) {
          prefixed = &b.numPS[k2];
        }
      }
      if (!prefixed) {
        if (const int k = FirstToken(b.identPrefixes, SIZE_MAX, here, end, b.cs, identAfter);
            k >= 0) {
          prefixed = &b.identPrefixes[k];
        } else if (const int k2 = FirstToken(b.identPS, SIZE_MAX, here, end, b.cs, rightOnLine);
                   k2 >= 0) {
          prefixed = &b.identPS[k2];
        }
      }
      if (prefixed) {
        fill(i, stop, prefixed->style);
        i = stop;
        continue;
      }
    }
    // Numbers start only at word starts, so digits inside "x1" stay part of the identifier.
    if (b.numbers && wordStart && IsDigit(c)) {
      int style = b.sInt;
      const int j = ScanNumber(b, s, i, n, &style);
      fill(i, j, style);
      i = j;
      continue;
    }
    if (identEnd > 0) {
      int style = b.identifiers ? b.sIdent : b.sText;
      int stop = identEnd;
      bool keyword = false;
      if (!b.keywords.empty()) {
        std::string_view word(s + i, identEnd - i);
        char buf[64];
        // For case-insensitive blocks the word is folded into a stack buffer; words longer than 64
        // bytes are looked up as written.
        if (!b.cs && word.size() <= sizeof buf) {
          for (size_t k = 0; k < word.size(); ++k) buf[k] = Fold(word[k]);
          word = std::string_view(buf, word.size());
        }
        auto it = b.keywords.find(word);
        if (it != b.keywords.end()) {
          style = it->second;
          keyword = true;
        }
      }
      // Only words that are not keywords can take an identifier suffix, which extends the token
      // past the word.
      if (!keyword) {
        for (const Tok& t : b.identSuffixes) {
          if (Match(s + identEnd, end, t.left, b.cs)) {
            style = t.style;
            stop = identEnd + static_cast<int>(t.left.size());
            break;
          }
        }
      }
      fill(i, stop, style);
      i = stop;
      continue;
    }
    if (IsWordByte(c)) {  // the rest of a word that began before this position
      int j = i + 1;
      while (j < n && IsWordByte(s[j])) ++j;
      fill(i, j, b.identifiers ? b.sIdent : b.sText);
      i = j;
      continue;
    }
    // Printable ASCII punctuation takes the symbol style, and any other byte takes the text style.
    out[i++] = IsSymbol(c) ? b.sSymbol : b.sText;
  }
  // Plain text in the root block returns 0 without a lookup; any other end state is interned.
  if (st.mode == kNormal && st.stack.size() == 1) return 0;
  return Intern(st);
}

}  // namespace vorlan

// The highlighting engine: a scheme compiled for fast matching, styling one line of UTF-8 bytes
// at a time. Knows nothing of widgets; TSyntaxParser feeds it from the editor.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/syntax/syntax_scheme.h"

namespace vorlan {

// Style numbers handed out to FontTable entries (Scintilla reserves 32..39).
int StyleNumberForIndex(int index);  // index in FontTable order → style number, -1 if none left

class TSchemeHighlighter {
 public:
  TSchemeHighlighter() = default;
  explicit TSchemeHighlighter(const TSyntaxScheme& scheme);

  // The style number used for a FontID (-1 / unknown → 0, the plain style).
  int StyleOf(int fontId) const;
  // The FontTable index shown in a style number, -1 for the plain style.
  int FontTableIndexOf(int style) const;

  // Styles `len` bytes of one line (without its line end) starting in the state `state`
  // (0 = outside every construct, at the root block); writes one style byte per input byte and
  // returns the state at the end of the line. Thread-compatible; states are interned per object.
  int StyleLine(const char* text, int len, int state, uint8_t* styles);

  // Words that must not be read as comments or code: the link test. Checked at word starts for
  // words holding "://" or beginning "www.". Defaults to web addresses only.
  using LinkTest = std::function<bool(std::string_view word)>;
  static void SetLinkTest(LinkTest test);
  static bool IsLinkWord(std::string_view word);

 private:
  struct Tok {
    std::string left, right;
    int style = 0;
  };
  struct Child {
    int block = 0;
    std::string left, right;
    bool part = true;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  struct Block {
    bool cs = true;
    char meta = 0;
    bool metaWrap = false;
    int sText = 0, sSymbol = 0, sDirective = 0, sInt = 0, sFloat = 0, sHex = 0, sIdent = 0;
    bool symbols = false, identifiers = false, numbers = false;
    std::string directive;
    std::vector<Tok> lineComments, multiComments, fullComments, slStrings, mlStrings;
    std::vector<Tok> numPrefixes, numSuffixes, numPS, identPrefixes, identSuffixes, identPS;
    bool multiSuffix = false;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> keywords;
    std::vector<Child> children;
    bool starts[256] = {};  // bytes that can begin a child, comment, string or prefix
  };
  enum Mode : uint8_t { kNormal = 0, kComment = 1, kString = 2 };
  struct Frame {
    uint8_t block = 0;
    uint8_t delim = 0;  // index into the parent's children list that opened this block
    bool operator==(const Frame&) const = default;
  };
  struct State {
    std::vector<Frame> stack;  // stack[0] is the root
    Mode mode = kNormal;
    uint8_t tok = 0;  // multi-line comment / string token index
    bool operator<(const State& o) const;
  };

  static bool Match(const char* p, const char* end, const std::string& tok, bool cs);
  // Index of the first of the first `limit` tokens whose left part matches at p and that
  // `accept` takes; -1 when there is none.
  template <class Accept>
  static int FirstToken(const std::vector<Tok>& toks, size_t limit, const char* p, const char* end,
                        bool cs, Accept accept) {
    for (size_t k = 0; k < toks.size() && k < limit; ++k) {
      if (Match(p, end, toks[k].left, cs) && accept(toks[k])) return static_cast<int>(k);
    }
    return -1;
  }
  int Intern(const State& s);
  int ScanNumber(const Block& b, const char* s, int i, int n, int* style) const;

  std::vector<Block> blocks_;
  std::vector<int> styleOfFont_;  // index: FontID (dense up to max), value: style number
  std::map<int, int> styleOfFontSparse_;
  std::vector<int> fontIndexOfStyle_;
  std::vector<State> states_;
  std::map<State, int> stateIds_;
};

}  // namespace vorlan

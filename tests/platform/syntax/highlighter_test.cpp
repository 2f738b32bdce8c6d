/*
 * Checks TSchemeHighlighter against the scheme files shipped in the source tree's syntax scheme
 * folder. Most tests are rows of text lines with a mask per line. Each line is styled by
 * StyleLine, and the state it returns is fed into the next line. Allowed turns each mask letter
 * into the set of style numbers that byte may carry in the root block. Further tests cover the
 * static link test that keeps "//" inside a link word from starting a comment, and moving into and
 * out of HTML's script and style blocks. The last test restarts styling from a stored line state.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/syntax/scheme_file.h"
#include "platform/syntax/scheme_highlighter.h"

namespace vorlan {
namespace {

// Builds a shipped scheme's path from its base name, for example "lua" gives
// ".../data/syntaxschemes/lua.sch".
QString SchemePath(const QString& base) {
  return QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes/") + base + ".sch";
}

// LoadFromFile's exception is not caught here, so a missing scheme file ends the test with that
// error.
TSyntaxScheme Load(const QString& base) {
  TSyntaxScheme s;
  s.LoadFromFile(SchemePath(base));
  return s;
}

// The styles a mask letter allows in a block:
// c comment, s string, k keyword (any set), n integer, f float, h hexadecimal, d directive,
// y symbol, t text, v prefixed identifier, '.' anything.
std::set<int> Allowed(const TSchemeHighlighter& h, const TSyntaxBlock& b, char kind) {
  // A letter can stand for several styles. For example, 'c' gathers the fonts of the single-line,
  // multi-line and full-line comment delimiters, so a byte passes if its style is any one of them.
  // A letter with no case here gives an empty set, and every byte marked with it fails.
  std::set<int> out;
  auto addTokens = [&](const std::vector<TSyntaxToken>& list) {
    // StyleOf maps a FontID to the style number StyleLine writes, so masks are compared in style
    // numbers, not font IDs.
    for (const TSyntaxToken& t : list) out.insert(h.StyleOf(t.FontID));
  };
  switch (kind) {
    case 'c':
      addTokens(b.SingleLineCommentDelimiters);
      addTokens(b.MultiLineCommentDelimiters);
      addTokens(b.FullLineCommentDelimiters);
      break;
    case 's':
      addTokens(b.SingleLineStringDelimiters);
      addTokens(b.MultiLineStringDelimiters);
      break;
    case 'k':
      for (const TKeywordSet& k : b.KeywordSets) out.insert(h.StyleOf(k.FontID));
      break;
    case 'n':
      out.insert(h.StyleOf(b.FIIntNum));
      break;
    case 'f':
      out.insert(h.StyleOf(b.FIFloatNum));
      break;
    case 'h':
      out.insert(h.StyleOf(b.FIHexNum));
      break;
    case 'd':
      out.insert(h.StyleOf(b.FIDirective));
      break;
    case 'y':
      out.insert(h.StyleOf(b.FISymbol));
      break;
    case 't':
      out.insert(h.StyleOf(b.FIText));
      break;
    case 'v':
      addTokens(b.IdentPrefixes);
      break;
  }
  return out;
}

// One row: a scheme base name plus lines and masks as parallel lists, with one mask character for
// each byte of the matching line.
struct Case {
  const char* scheme;
  std::vector<const char*> lines;
  std::vector<const char*> masks;
};

class HighlightTable : public ::testing::TestWithParam<Case> {};

TEST_P(HighlightTable, StylesEveryByteAsExpected) {
  const Case& c = GetParam();
  const TSyntaxScheme scheme = Load(c.scheme);
  TSchemeHighlighter h(scheme);
  const TSyntaxBlock& root = scheme.SyntaxBlocks[0];
  // Styling starts in state 0, the root. The state returned for each line is passed to the next,
  // so comments and strings can run across lines.
  int state = 0;
  for (size_t l = 0; l < c.lines.size(); ++l) {
    const std::string line = c.lines[l];
    const std::string mask = c.masks[l];
    // A mask of the wrong length would shift every later byte, so the line is abandoned.
    ASSERT_EQ(line.size(), mask.size()) << line;
    std::vector<uint8_t> styles(line.size());
    state = h.StyleLine(line.data(), static_cast<int>(line.size()), state, styles.data());
    for (size_t i = 0; i < line.size(); ++i) {
      if (mask[i] == '.') continue;
      // Masks are checked against the root block's styles only, so every row is expected to stay
      // in the root block.
      const std::set<int> ok = Allowed(h, root, mask[i]);
      // The message names the scheme, the line, the byte offset, the character and the style
      // actually found, so a failing row can be located.
      EXPECT_TRUE(ok.count(styles[i]))
          << c.scheme << ": \"" << line << "\" byte " << i << " ('" << line[i] << "') style "
          << int(styles[i]) << " is not '" << mask[i] << "'";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, HighlightTable,
    ::testing::Values(Case{"cpp_builder", {"int x = 0x1F; // c"}, {"kkk.t.y.hhhhy.cccc"}},
                      Case{"cpp_builder", {R"(s = "a\"b//c";)"}, {"t.y.sssssssssy"}},
                      Case{"cpp_builder", {R"("/* x */" 1)"}, {"sssssssss.n"}},
                      Case{"cpp_builder", {"1 2.5 3e10 0xFF 10UL"}, {"n.fff.ffff.hhhh.nnnn"}},
                      Case{"cpp_builder", {"#include <vcl.h>"}, {"dddddddddddddddd"}},
                      Case{"cpp_builder", {"a /* b", "c */ d"}, {"t.cccc", "cccc.t"}},
                      Case{"cpp_builder", {"__fastcall __property"}, {"kkkkkkkkkk.kkkkkkkkkk"}},
                      Case{"cpp_builder", {"x http://a.b/c y"}, {"t.tttttttttttt.t"}},
                      Case{"delphi", {"{$IFDEF X}"}, {"dddddddddd"}},
                      Case{"delphi", {"BEGIN // x", "{ c } End;"}, {"kkkkk.cccc", "ccccc.kkky"}},
                      Case{"delphi", {"x := $FF + 12;"}, {"t.yy.hhh.y.nny"}},
                      Case{"delphi",
                           {"s := 'it''s';", "(* a", "b *) nil"},
                           {"t.yy.sssssssy", "cccc", "cccc.kkk"}},
                      Case{"python", {"x = \"\"\"a", "b\"\"\" + 1"}, {"t.y.ssss", "ssss.y.n"}},
                      Case{"python", {"s = \"ab\\", "cd\" # c"}, {"t.y.ssss", "sss.ccc"}},
                      Case{"python", {"def f(): return None"}, {"kkk.tyyy.kkkkkk.kkkk"}},
                      Case{"lua", {"--[[ x ]] y -- z"}, {"ccccccccc.t.cccc"}},
                      Case{"java", {"@Override int n = 0;"}, {"vvvvvvvvv.kkk.t.y.ny"}},
                      Case{"sql_oracle", {"select * from t -- c"}, {"kkkkkk.y.kkkk.t.cccc"}},
                      Case{"visualbasic", {"Dim s As String ' c"}, {"kkk.t.kk.kkkkkk.ccc"}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      // Several rows share a scheme, so the row index keeps the test names unique.
      return std::string(info.param.scheme) + "_" + std::to_string(info.index);
    });

TEST(Highlighter, LinkWordHidesCommentDelimiterOnlyWhenTheProgramSaysSo) {
  const TSyntaxScheme scheme = Load("cpp_builder");
  TSchemeHighlighter h(scheme);
  // Byte 9 is the second '/' of "//" in the link word. The last byte is the closing quote of 'x',
  // which would fall inside a comment if "//" opened one.
  const std::string line = "see vnk://000A - 'x'";
  std::vector<uint8_t> styles(line.size());
  const int comment = h.StyleOf(scheme.SyntaxBlocks[0].SingleLineCommentDelimiters[0].FontID);
  // The link test is static and shared by every highlighter, so it is reset to empty before and
  // after this test. Empty means no word counts as a link.
  TSchemeHighlighter::SetLinkTest({});
  h.StyleLine(line.data(), static_cast<int>(line.size()), 0, styles.data());
  EXPECT_EQ(styles[9], comment);  // "//" opens a comment in a plain word
  TSchemeHighlighter::SetLinkTest(
      [](std::string_view w) { return w.size() > 6 && w.substr(0, 6) == "vnk://"; });
  h.StyleLine(line.data(), static_cast<int>(line.size()), 0, styles.data());
  EXPECT_NE(styles[9], comment);
  EXPECT_NE(styles[line.size() - 1], comment);
  TSchemeHighlighter::SetLinkTest({});
}

TEST(Highlighter, HtmlEntersAndLeavesScriptAndStyleBlocks) {
  const TSyntaxScheme scheme = Load("html");
  TSchemeHighlighter h(scheme);
  // Throws when the scheme has no block with that name, so a renamed block fails the test instead
  // of reading a wrong one.
  auto blockNamed = [&](const QString& name) -> const TSyntaxBlock& {
    for (const TSyntaxBlock& b : scheme.SyntaxBlocks) {
      if (b.Name == name) return b;
    }
    throw std::runtime_error("no block");
  };
  const TSyntaxBlock& js = blockNamed("JavaScript");
  const TSyntaxBlock& tag = blockNamed("Tag");
  const TSyntaxBlock& css = blockNamed("Style Sheet");
  const int jsKeyword = h.StyleOf(js.KeywordSets[0].FontID);
  const int jsComment = h.StyleOf(js.SingleLineCommentDelimiters[0].FontID);
  const int tagName = h.StyleOf(tag.KeywordSets[0].FontID);
  const int cssProperty = h.StyleOf(css.KeywordSets[0].FontID);
  const int rootText = h.StyleOf(scheme.SyntaxBlocks[0].FIText);

  // These lines move from the root into the script block at "<SCRIPT>" and stay there for the
  // JavaScript line. They leave at "</script>", then enter and leave a style block within the last
  // line.
  const std::vector<std::string> lines = {"<P>var</P><SCRIPT>", "var x = 1; // <b>",
                                          "</script> var <style>p { color: red }</style>"};
  std::vector<std::vector<uint8_t>> styles;
  int state = 0;
  for (const std::string& l : lines) {
    styles.emplace_back(l.size());
    state = h.StyleLine(l.data(), static_cast<int>(l.size()), state, styles.back().data());
  }
  EXPECT_EQ(state, 0);                  // back at the root after the style block
  EXPECT_EQ(styles[0][1], tagName);     // "P" inside a tag, case-insensitive
  EXPECT_EQ(styles[0][3], rootText);    // "var" outside script is plain text
  EXPECT_EQ(styles[1][0], jsKeyword);   // "var" inside the script block
  EXPECT_EQ(styles[1][11], jsComment);  // "//"
  EXPECT_EQ(styles[1][14], jsComment);  // "<b>" inside the comment, not a tag
  EXPECT_EQ(styles[2][11], rootText);   // "var" after </script>
  // The offset of "color" is looked up rather than counted by hand.
  const size_t color = lines[2].find("color");
  EXPECT_EQ(styles[2][color], cssProperty);  // CSS property inside <style>
}

TEST(Highlighter, RestyleFromAnyLineGivesTheSameResult) {
  // Line states make styling restartable: styling lines 2..3 alone from the stored state
  // equals styling all lines at once.
  const TSyntaxScheme scheme = Load("cpp_builder");
  TSchemeHighlighter h(scheme);
  const std::vector<std::string> lines = {"int a; /* one", "two", "three */ int b;", "x"};
  std::vector<int> states;
  std::vector<std::vector<uint8_t>> all;
  int state = 0;
  for (const std::string& l : lines) {
    all.emplace_back(l.size());
    state = h.StyleLine(l.data(), static_cast<int>(l.size()), state, all.back().data());
    states.push_back(state);
  }
  std::vector<uint8_t> again(lines[2].size());
  h.StyleLine(lines[2].data(), static_cast<int>(lines[2].size()), states[1], again.data());
  EXPECT_EQ(again, all[2]);
  EXPECT_NE(states[0], 0);
  EXPECT_EQ(states[2], 0);
}

}  // namespace
}  // namespace vorlan

/*
 * Tests HighlightText against a small syntax scheme. Each input line should become a list of
 * styled runs split at keywords, comments and strings, and a multi-line comment left open on one
 * line should keep its style on the next. The result's Looks should hold only the font-table
 * colours of the styles the text actually used. Runs turns each run's style back into a FontTable
 * entry through a TSchemeHighlighter built from the same scheme, so the tests can compare plain
 * (text, font id) pairs. A scheme with no rules is expected to leave each line as one unstyled
 * run.
 */
#include "platform/syntax/text_highlight.h"

#include <gtest/gtest.h>

#include "platform/syntax/scheme_highlighter.h"

namespace vorlan {
namespace {

// These values are stored as FontID in the scheme's font table, and Runs reports them back.
// Expectations can therefore name a kind instead of a style index.
enum FontId { kKeyword = 1, kComment = 2, kString = 3 };

// Builds one font-table entry. A background is set, and UseDefBack cleared, only when back is
// non-empty; otherwise the style keeps the view's default background, which the test at 86 expects
// to show as an invalid BackColor.
TSchemeStyle Style(int fontId, const char* color, bool bold, bool italic, const char* back = "") {
  TSchemeStyle style;
  style.FontID = fontId;
  style.Font.Color = QColor(QString::fromLatin1(color));
  style.Font.Bold = bold;
  style.Font.Italic = italic;
  if (*back != 0) {
    style.BackColor = QColor(QString::fromLatin1(back));
    style.UseDefBack = false;
  }
  return style;
}

/// Keywords "int" and "return", "//" and "/* */" comments, '"' strings.
TSyntaxScheme SmallScheme() {
  TSyntaxScheme scheme;
  scheme.Name = "Small";
  // Only the first syntax block is filled. Each rule group needs both its Use flag and its
  // delimiter or keyword list, and comments and strings also need their single-line or multi-line
  // switch.
  TSyntaxBlock& b = scheme.SyntaxBlocks[0];
  b.UseKeywords = true;
  b.KeywordSets = {{"Words", "int,return", kKeyword, true}};
  b.UseComments = true;
  b.UseSingleLineComments = true;
  b.SingleLineCommentDelimiters = {{"//", "", kComment, true}};
  b.UseMultiLineComments = true;
  b.MultiLineCommentDelimiters = {{"/*", "*/", kComment, true}};
  b.UseStrings = true;
  b.UseSingleLineStrings = true;
  b.SingleLineStringDelimiters = {{"\"", "\"", kString, true}};
  scheme.FontTable = {Style(kKeyword, "#0000ff", true, false),
                      Style(kComment, "#008000", false, true),
                      Style(kString, "#a31515", false, false, "#fff0f0")};
  return scheme;
}

/// The runs of a line as "text|font id" pairs (font id -1 for plain text).
std::vector<std::pair<QString, int>> Runs(const THighlightedText& text, size_t line,
                                          const TSyntaxScheme& scheme) {
  // The engine is built from the same scheme, so FontTableIndexOf searches the same table the
  // highlighter used. A negative index means the run's style matches no entry, and the run is
  // reported as -1.
  TSchemeHighlighter engine(scheme);
  std::vector<std::pair<QString, int>> runs;
  // at() throws for a line past the end, which fails the test instead of reading out of range.
  for (const TStyledRun& run : text.Lines.at(line)) {
    const int index = engine.FontTableIndexOf(run.Style);
    runs.emplace_back(run.Text, index < 0 ? -1 : scheme.FontTable[index].FontID);
  }
  return runs;
}

TEST(TextHighlight, RunsFollowTheSchemeAcrossLines) {
  const TSyntaxScheme scheme = SmallScheme();
  // Four lines: a keyword followed by a trailing line comment; an unclosed block comment; the
  // close of that comment followed by a keyword and a string; and an empty line. The non-ASCII
  // letters must stay inside their comment and string runs.
  const THighlightedText text = HighlightText(
      scheme, {QStringLiteral("int x = 1; // note"), QStringLiteral("/* open"),
               QStringLiteral("still \u00e4 */ return \"s\u00fc\u00df\";"), QString()});
  using R = std::vector<std::pair<QString, int>>;
  ASSERT_EQ(text.Lines.size(), 4u);
  // Gaps between tokens become plain runs with id -1, and the line comment runs to the end of the
  // line, "//" included.
  EXPECT_EQ(Runs(text, 0, scheme), (R{{"int", kKeyword}, {" x = 1; ", -1}, {"// note", kComment}}));
  EXPECT_EQ(Runs(text, 1, scheme), (R{{"/* open", kComment}}));
  EXPECT_EQ(Runs(text, 2, scheme), (R{{QStringLiteral("still \u00e4 */"), kComment},
                                      {" ", -1},
                                      {"return", kKeyword},
                                      {" ", -1},
                                      {QStringLiteral("\"s\u00fc\u00df\""), kString},
                                      {";", -1}}));
  // An empty input line yields a line with no runs, not one empty run.
  EXPECT_TRUE(text.Lines[3].empty());
}

TEST(TextHighlight, LooksAreTheFontTableColoursOfTheStylesUsed) {
  const TSyntaxScheme scheme = SmallScheme();
  const THighlightedText text = HighlightText(scheme, {QStringLiteral("return \"x\";")});
  // Looks gets one entry per style that occurs in the text, so the unused comment style is absent.
  ASSERT_EQ(text.Looks.size(), 2u);  // keyword and string; no comment in the text
  TSchemeHighlighter engine(scheme);
  // StyleOf maps a font id to the style key used by Looks.
  const TStyleLook keyword = text.Looks.at(engine.StyleOf(kKeyword));
  EXPECT_EQ(keyword.Color, QColor("#0000ff"));
  EXPECT_TRUE(keyword.Bold);
  EXPECT_FALSE(keyword.Italic);
  EXPECT_FALSE(keyword.BackColor.isValid());  // the view's own background
  const TStyleLook string = text.Looks.at(engine.StyleOf(kString));
  EXPECT_EQ(string.Color, QColor("#a31515"));
  EXPECT_EQ(string.BackColor, QColor("#fff0f0"));
}

TEST(TextHighlight, ASchemeWithoutRulesLeavesPlainText) {
  const THighlightedText text =
      HighlightText(TSyntaxScheme(), {QStringLiteral("int x; // \u4e2d")});
  ASSERT_EQ(text.Lines.size(), 1u);
  // Without rules the whole line is a single run with style 0.
  EXPECT_EQ(text.Lines[0], (TStyledLine{{QStringLiteral("int x; // \u4e2d"), 0}}));
  EXPECT_TRUE(text.Looks.empty());
}

}  // namespace
}  // namespace vorlan

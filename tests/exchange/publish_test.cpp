/*
 * Tests publishing topic records as Markdown or HTML files. It covers safe file names, code
 * fences, HTML escaping, syntax colour taken from scheme files, and numbering of names that
 * collide. Records are brace-built in the order folder path, name, keywords, syntax, lines.
 * Colouring needs a schemes folder; WriteSmallScheme writes one scheme there and RuleOfSpan reads
 * back the style rule around a piece of text.
 */
#include "exchange/publish.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/syntax/syntax_scheme.h"
#include "tests/support/html_spans.h"

namespace vorlan {
namespace {

using testing_support::RuleOfSpan;

TEST(PublishTest, NamesAreSafeForEveryFileSystem) {
  // Reserved characters and TAB become "_", and trailing dots and blanks are cut. Device names,
  // alone or before an extension, get a leading "_", but longer words such as "Console" do not. A
  // name of only dots becomes "_". Names are cut to 100 characters, and letters outside ASCII are
  // kept.
  const std::vector<std::pair<QString, QString>> cases = {
      {"Plain name", "Plain name"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"tab\there", "tab_here"},
      {"dots... ", "dots"},
      {"CON", "_CON"},
      {"nul.txt", "_nul.txt"},
      {"Console", "Console"},
      {"...", "_"},
      {QString(120, 'x'), QString(100, 'x')},
      {QStringLiteral("\u00c4rger \u4e2d"), QStringLiteral("\u00c4rger \u4e2d")},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(SafeFileName(name), safe) << name.toStdString();
}

TEST(PublishTest, FencesAreLongerThanAnyBacktickRunAndNameTheLanguage) {
  // A text line holds a run of four backticks, so the fence uses five. "C++ (Builder)" names the
  // cpp fence language, "{none}" names none, and "Python" becomes "python".
  const QString md = TopicMarkdown({"R\t", "Fences", "k", "C++ (Builder)", {"```", "x ```` y"}});
  EXPECT_EQ(md, "# Fences\n\n*Keywords:* k\n\n`````cpp\n```\nx ```` y\n`````\n");
  EXPECT_EQ(FenceLanguage("{none}"), "");
  EXPECT_EQ(FenceLanguage("Python"), "python");
}

TEST(PublishTest, HtmlIsEscapedAndSelfContained) {
  const QString html = TopicHtml({"R\t", "<b>", "", "Unknown", {"if (a < b && c) {}"}});
  EXPECT_TRUE(html.contains("<title>&lt;b&gt;</title>"));
  EXPECT_TRUE(html.contains("<pre><code>if (a &lt; b &amp;&amp; c) {}</code></pre>"));
  // The absence of "http" shows the page links to no outside resource.
  EXPECT_FALSE(html.contains("http"));
}

/// A scheme file "small.sch" named "Small Lang": keywords "int" and "return" (blue, bold),
/// "//" comments (green, italic) and '"' strings (dark red on pink).
void WriteSmallScheme(const QString& folder) {
  // Style IDs 1 to 3 match the third field of the keyword, comment and string entries.
  TSyntaxScheme scheme;
  scheme.Name = "Small Lang";
  TSyntaxBlock& b = scheme.SyntaxBlocks[0];
  b.UseKeywords = true;
  b.KeywordSets = {{"Words", "int,return", 1, true}};
  b.UseComments = true;
  b.UseSingleLineComments = true;
  b.SingleLineCommentDelimiters = {{"//", "", 2, true}};
  b.UseStrings = true;
  b.UseSingleLineStrings = true;
  b.SingleLineStringDelimiters = {{"\"", "\"", 3, true}};
  scheme.FontTable.resize(3);
  const char* colors[] = {"#0000ff", "#008000", "#a31515"};
  for (int i = 0; i < 3; ++i) {
    scheme.FontTable[i].FontID = i + 1;
    scheme.FontTable[i].Font.Color = QColor(colors[i]);
  }
  scheme.FontTable[0].Font.Bold = true;
  scheme.FontTable[1].Font.Italic = true;
  scheme.FontTable[2].BackColor = QColor("#fff0f0");
  scheme.FontTable[2].UseDefBack = false;
  scheme.SaveToFile(folder + "/small.sch");
}

QString ReadText(const QString& path) {
  QFile file(path);
  // An unreadable file gives an empty string, so a later check fails as a mismatch instead of
  // stopping the test.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(PublishTest, HtmlPagesShowTheColoursOfTheTopicsScheme) {
  QTemporaryDir schemes;
  QTemporaryDir out;
  WriteSmallScheme(schemes.path());
  // The syntax names the scheme as the syntax box does: by its display name, in any case.
  const std::vector<ExchangeRecord> topics = {
      {"R\t", "Small", "", "small LANG", {"int f() {", "  return \"done\"; // the end", "}"}},
      {"R\t", "Unknown", "", "No Such Scheme", {"int x; // plain"}},
  };
  QString error;
  // "small LANG" finds the "Small Lang" scheme whatever the case. "No Such Scheme" finds none, so
  // that page stays plain. Coloured words are wrapped in spans with class names.
  ASSERT_TRUE(PublishTopics(topics, out.path(), PublishFormat::kHtml, schemes.path(), &error))
      << error.toStdString();
  const QString html = ReadText(out.filePath("Small.html"));
  EXPECT_EQ(RuleOfSpan(html, "int"), "color:#0000ff;font-weight:bold");
  EXPECT_EQ(RuleOfSpan(html, "return"), "color:#0000ff;font-weight:bold");
  EXPECT_EQ(RuleOfSpan(html, "// the end"), "color:#008000;font-style:italic");
  EXPECT_EQ(RuleOfSpan(html, "&quot;done&quot;"), "color:#a31515;background:#fff0f0");
  EXPECT_TRUE(
      html.contains("<pre><code>"
                    "<span class=\"s1\">int</span> f() {\n"
                    "  <span class=\"s1\">return</span> "))
      << html.toStdString();
  // A syntax without a scheme file keeps the text plain.
  EXPECT_TRUE(
      ReadText(out.filePath("Unknown.html")).contains("<pre><code>int x; // plain</code></pre>"));
}

TEST(PublishTest, HostileTextStaysEscapedInColouredPages) {
  QTemporaryDir schemes;
  QTemporaryDir out;
  WriteSmallScheme(schemes.path());
  const QString hostile = "</pre><script>alert('&')</script>";
  // Hostile markup is placed in the name, the keywords and the text, inside and outside strings
  // and comments.
  const std::vector<ExchangeRecord> topics = {
      {"R\t",
       "</title><script>x</script>",
       "<b>\"k\"</b>",
       "Small Lang",
       {hostile, "\"" + hostile + "\" // " + hostile, "return \"a&b\" <img src=x onerror=y>"}},
  };
  QString error;
  const auto written =
      PublishTopics(topics, out.path(), PublishFormat::kHtml, schemes.path(), &error);
  ASSERT_TRUE(written) << error.toStdString();
  // Every written file is checked, the index included. Each topic page has exactly one closing pre
  // tag, and the index has none.
  for (const QString& file : *written) {
    const QString html = ReadText(file);
    SCOPED_TRACE(file.toStdString());
    EXPECT_FALSE(html.contains("<script")) << html.toStdString();
    EXPECT_FALSE(html.contains("<img")) << html.toStdString();
    EXPECT_FALSE(html.contains("</title><")) << html.toStdString();
    EXPECT_EQ(html.count("</pre>"), file.endsWith("index.html") ? 0 : 1);
  }
  const QString page = ReadText(written->front());
  const QString escaped = "&lt;/pre&gt;&lt;script&gt;alert('&amp;')&lt;/script&gt;";
  EXPECT_TRUE(page.contains("<pre><code>" + escaped + "\n")) << page.toStdString();
  EXPECT_EQ(RuleOfSpan(page, "&quot;" + escaped + "&quot;"), "color:#a31515;background:#fff0f0");
  EXPECT_EQ(RuleOfSpan(page, "// " + escaped), "color:#008000;font-style:italic");
  EXPECT_EQ(RuleOfSpan(page, "&quot;a&amp;b&quot;"), "color:#a31515;background:#fff0f0");
  EXPECT_TRUE(page.contains("Keywords: &lt;b&gt;&quot;k&quot;&lt;/b&gt;")) << page.toStdString();
}

TEST(PublishTest, SameNamesInOneFolderGetNumbers) {
  QTemporaryDir dir;
  // "Note" and "note" collide in folder A, so the second gets " (2)". A topic named "index" at the
  // top collides with the generated index.md and becomes "index (2).md". Folder "B/C" becomes B_C.
  // index.md is listed last.
  const std::vector<ExchangeRecord> topics = {
      {"R\tA\t", "Note", "", "", {"1"}},
      {"R\tA\t", "note", "", "", {"2"}},
      {"R\t", "index", "", "", {"3"}},
      {"R\tB/C\t", "Note", "", "", {"4"}},
  };
  QString error;
  const auto written =
      PublishTopics(topics, dir.path(), PublishFormat::kMarkdown, QString(), &error);
  ASSERT_TRUE(written) << error.toStdString();
  QStringList relative;
  for (const QString& file : *written) relative << QDir(dir.path()).relativeFilePath(file);
  EXPECT_EQ(relative,
            (QStringList{"A/Note.md", "A/note (2).md", "index (2).md", "B_C/Note.md", "index.md"}));
}

}  // namespace
}  // namespace vorlan

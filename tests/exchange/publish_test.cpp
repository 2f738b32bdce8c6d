#include "exchange/publish.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vorlan {
namespace {

TEST(PublishTest, NamesAreSafeForEveryFileSystem) {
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
  const QString md = TopicMarkdown({"R\t", "Fences", "k", "C++ (Builder)", {"```", "x ```` y"}});
  EXPECT_EQ(md, "# Fences\n\n*Keywords:* k\n\n`````cpp\n```\nx ```` y\n`````\n");
  EXPECT_EQ(FenceLanguage("{none}"), "");
  EXPECT_EQ(FenceLanguage("Python"), "python");
}

TEST(PublishTest, HtmlIsEscapedAndSelfContained) {
  const QString html = TopicHtml({"R\t", "<b>", "", "Unknown", {"if (a < b && c) {}"}});
  EXPECT_TRUE(html.contains("<title>&lt;b&gt;</title>"));
  EXPECT_TRUE(html.contains("<pre><code>if (a &lt; b &amp;&amp; c) {}</code></pre>"));
  EXPECT_FALSE(html.contains("http"));
}

TEST(PublishTest, SameNamesInOneFolderGetNumbers) {
  QTemporaryDir dir;
  const std::vector<ExchangeRecord> topics = {
      {"R\tA\t", "Note", "", "", {"1"}},
      {"R\tA\t", "note", "", "", {"2"}},
      {"R\t", "index", "", "", {"3"}},
      {"R\tB/C\t", "Note", "", "", {"4"}},
  };
  QString error;
  const auto written = PublishTopics(topics, dir.path(), PublishFormat::kMarkdown, &error);
  ASSERT_TRUE(written) << error.toStdString();
  QStringList relative;
  for (const QString& file : *written) relative << QDir(dir.path()).relativeFilePath(file);
  EXPECT_EQ(relative,
            (QStringList{"A/Note.md", "A/note (2).md", "index (2).md", "B_C/Note.md", "index.md"}));
}

}  // namespace
}  // namespace vorlan

// Topic search without a window: the folding and word rules, SearchTopics over a real table and
// tree, the search history, and the tree filter's index.

#include "kb/topic_search.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include "kb/text_fold.h"
#include "kb/topic_filter.h"
#include "platform/tree/tree_order.h"
#include "topic_table_fixture.h"

namespace vorlan {
namespace {

// --- folding and the word rule ---

struct MatchCase {
  const char* s;  // UTF-8
  const char* t;
  bool caseSensitive;
  bool wholeWords;
  int expected;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << "'" << c.t << "' in '" << c.s << "'" << (c.caseSensitive ? " case" : "")
      << (c.wholeWords ? " words" : "");
}

class MatchRuleTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchRuleTest, FindsAsTheRulesSay) {
  const MatchCase& c = GetParam();
  TopicTextMatcher matcher(QString::fromUtf8(c.t), c.caseSensitive, c.wholeWords);
  EXPECT_EQ(matcher.Find(QString::fromUtf8(c.s)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchRuleTest,
    ::testing::Values(
        // ASCII: the classic rules
        MatchCase{"Hello World", "hello", false, false, 0},
        MatchCase{"Hello World", "hello", true, false, -1},
        MatchCase{"Hello World", "World", true, false, 6},
        MatchCase{"abc", "c", false, false, 2},  // one character at the very end
        MatchCase{"", "a", false, false, -1}, MatchCase{"a", "", false, false, -1},
        MatchCase{"ab", "abc", false, false, -1},
        MatchCase{"x_abc", "abc", false, true, 2},     // the underscore separates words
        MatchCase{"abc1", "abc", false, true, 0},      // so does a digit
        MatchCase{"abc def", "abc", false, true, 0},   // and a blank
        MatchCase{"find abc", "abc", false, true, 5},  // and the end of the text
        MatchCase{"xabc", "abc", false, true, -1},     // a letter before
        MatchCase{"abcx", "abc", false, true, -1},     // a letter after
        // the leftmost occurrence decides; later ones are not tried
        MatchCase{"abcx abc", "abc", false, true, -1},
        // every letter folds and joins words
        MatchCase{"ÉTÉ", "été", false, false, 0}, MatchCase{"été", "ÉTÉ", false, false, 0},
        MatchCase{"ÉTÉ", "été", true, false, -1}, MatchCase{"Ärger", "ärger", false, true, 0},
        MatchCase{"écho", "cho", false, true, -1},  // "é" is a letter
        MatchCase{"naïve", "na", false, true, -1},  // so is "ï"
        MatchCase{"Déjà vu", "DÉJÀ", false, true, 0},
        MatchCase{"→abc←", "abc", false, true, 1},  // arrows are no letters
        MatchCase{"ПРИВЕТ мир", "привет", false, true, 0},
        MatchCase{"𝐀bc", "bc", false, true, -1},  // a letter beyond the 16-bit range
        MatchCase{"x𝐀bc", "𝐀bc", false, false, 1},
        // positions count UTF-16 units of the text as typed
        MatchCase{"Één été", "ÉTÉ", false, true, 4}));

TEST(FoldForFilterTest, DropsCaseAndAccents) {
  EXPECT_EQ(FoldForFilter(u"Été à Noël"), QStringLiteral("ete a noel"));
  EXPECT_EQ(FoldForFilter(u"PLAIN Ascii"), QStringLiteral("plain ascii"));
}

TEST(SearchHistoryTest, NewestFirstCaseInsensitiveUniqueAtMost15) {
  QStringList history;
  for (int i = 0; i < 20; ++i) AddToSearchHistory(history, QStringLiteral("text %1").arg(i));
  ASSERT_EQ(history.size(), 15);
  EXPECT_EQ(history.front(), QStringLiteral("text 19"));
  AddToSearchHistory(history, QStringLiteral("TEXT 10"));
  EXPECT_EQ(history.size(), 15);
  EXPECT_EQ(history.front(), QStringLiteral("TEXT 10"));
  EXPECT_FALSE(history.contains(QStringLiteral("text 10")));
  AddToSearchHistory(history, QString());
  EXPECT_EQ(history.front(), QStringLiteral("TEXT 10"));
}

// --- SearchTopics over a table and a tree ---

// Root
//   Alpha            (folder)
//     Sub            (folder)
//       Deep Topic   (7)
//     alpha one      (5)  keywords "red green"
//     Beta_2         (6)  no keywords, text "line zero\r\nbeta here"
//   Gamma            (8)  keywords "x", text "ÉTÉ chaud\r\nbetaword"
class SearchTopicsTest : public TopicTableFixture {
 protected:
  void SetUp() override {
    TopicTableFixture::SetUp();
    AddTopic(5, "alpha one", "red green", {"first", "second"});
    AddTopic(6, "Beta_2", "", {"line zero", "beta here"});
    AddTopic(7, "Deep Topic", "deep", {"deep text"});
    AddTopic(8, "Gamma", "x", {"ÉTÉ chaud", "betaword"});
    root = tree.AddNode(nullptr, kRootCaption, kRootData, kClosedFolderImage);
    alpha = tree.AddNode(root, "Alpha", kFolderData, kClosedFolderImage);
    sub = tree.AddNode(alpha, "Sub", kFolderData, kClosedFolderImage);
    deep = tree.AddNode(sub, "Deep Topic", 7, kTopicImage);
    one = tree.AddNode(alpha, "alpha one", 5, kTopicImage);
    beta = tree.AddNode(alpha, "Beta_2", 6, kTopicImage);
    gamma = tree.AddNode(root, "Gamma", 8, kTopicImage);
  }

  TopicSearchResult Search(const QString& text, const TreeNode* start, bool all = false,
                           const QString& scope = QString()) {
    options.text = text;
    return SearchTopics(tree, topics, options, scope, start, all);
  }

  Tree tree;
  TopicSearchOptions options;
  TreeNode *root, *alpha, *sub, *deep, *one, *beta, *gamma;
};

TEST_F(SearchTopicsTest, TitlesFollowTheCaseOption) {
  options.keywords = false;
  EXPECT_EQ(Search("gamma", root).first.node, gamma);
  options.caseSensitive = true;
  EXPECT_FALSE(Search("gamma", root).Found());
  EXPECT_EQ(Search("Gamma", root).first.node, gamma);
}

TEST_F(SearchTopicsTest, WholeWordsSkipsTouchingLettersAndMovesOn) {
  options.wholeWords = true;
  const TopicSearchResult result = Search("beta", root);  // "Beta_2": the underscore separates
  ASSERT_EQ(result.first.node, beta);
  EXPECT_EQ(result.first.match.kind, TopicMatchKind::kTitle);
  options.titles = false;
  options.keywords = false;
  options.content = true;
  // "betaword" in Gamma touches a letter: only Beta_2's text line 1 counts.
  const TopicSearchResult all = Search("beta", root, true);
  ASSERT_EQ(all.hits.size(), 1u);
  EXPECT_EQ(all.hits[0].node, beta);
}

TEST_F(SearchTopicsTest, ContentHitAtTheStartOfALineInATopicWithoutKeywords) {
  options.titles = false;
  options.content = true;
  const TopicSearchResult result = Search("BETA here", root);
  ASSERT_EQ(result.first.node, beta);
  EXPECT_EQ(result.first.match.kind, TopicMatchKind::kContent);
  EXPECT_EQ(result.first.match.line, 1);
  EXPECT_EQ(result.first.match.position, 0);
  EXPECT_EQ(result.first.match.length, 9);
}

TEST_F(SearchTopicsTest, ContentFoldsEveryLetter) {
  options.titles = options.keywords = false;
  options.content = true;
  const TopicSearchResult result = Search("été", root);
  ASSERT_EQ(result.first.node, gamma);
  EXPECT_EQ(result.first.match.line, 0);
  EXPECT_EQ(result.first.match.position, 0);
  options.caseSensitive = true;
  EXPECT_FALSE(Search("été", root).Found());
  const TopicSearchResult chaud = Search("chaud", root);
  ASSERT_EQ(chaud.first.node, gamma);
  EXPECT_EQ(chaud.first.match.position, 4);
}

TEST_F(SearchTopicsTest, KeywordsComeAfterTheTitle) {
  const TopicSearchResult result = Search("green", root);
  ASSERT_EQ(result.first.node, one);
  EXPECT_EQ(result.first.match.kind, TopicMatchKind::kKeywords);
  EXPECT_EQ(result.first.match.position, 4);
}

TEST_F(SearchTopicsTest, NextContinuesFromTheHitAndNeverWraps) {
  options.content = true;
  EXPECT_EQ(Search("e", root).first.node, deep);
  EXPECT_EQ(Search("e", deep).first.node, one);
  EXPECT_EQ(Search("e", one).first.node, beta);
  EXPECT_EQ(Search("e", beta).first.node, gamma);
  EXPECT_FALSE(Search("e", gamma).Found());
}

TEST_F(SearchTopicsTest, BackwardFromTheFirstTopicFindsNothing) {
  options.forward = false;
  EXPECT_FALSE(Search("Deep", deep).Found());
  EXPECT_EQ(Search("Deep", gamma).first.node, deep);
}

TEST_F(SearchTopicsTest, SelectedFolderEndsAtTheFirstTopicOfASubfolder) {
  options.global = false;
  // The walk from Alpha meets Deep Topic first: its folder path differs, the search ends.
  EXPECT_FALSE(Search("alpha one", alpha, false, FolderPathOf(alpha)).Found());
  // From Sub, Deep Topic is in the folder, then alpha one is not.
  EXPECT_EQ(Search("Deep", sub, false, FolderPathOf(sub)).first.node, deep);
  EXPECT_FALSE(Search("alpha one", sub, false, FolderPathOf(sub)).Found());
}

TEST_F(SearchTopicsTest, FindAllCollectsEveryHitInTreeOrder) {
  options.content = true;
  const TopicSearchResult result = Search("E", nullptr, true);
  ASSERT_EQ(result.hits.size(), 4u);
  EXPECT_EQ(result.hits[0].node, deep);
  EXPECT_EQ(result.hits[3].node, gamma);
  EXPECT_EQ(result.hits[3].match.kind, TopicMatchKind::kContent);
  EXPECT_EQ(Search("nowhere", nullptr, true).hits.size(), 0u);
}

TEST_F(SearchTopicsTest, FindAllLocatesTextHitsWhenAsked) {
  options.titles = options.keywords = false;
  options.content = true;
  options.text = "HERE";
  const TopicSearchResult result =
      SearchTopics(tree, topics, options, QString(), nullptr, true, true);
  ASSERT_EQ(result.hits.size(), 1u);
  EXPECT_EQ(result.hits[0].match.line, 1);
  EXPECT_EQ(result.hits[0].match.position, 5);
}

// --- the filter's index ---

TEST_F(SearchTopicsTest, FilterMatchesEveryWordInAnyOrderIgnoringAccents) {
  TopicFilterIndex index;
  index.Build(topics);
  EXPECT_EQ(index.Match("ete"), std::vector<int>{8});
  EXPECT_EQ(index.Match("CHAUD été"), std::vector<int>{8});
  EXPECT_EQ(index.Match("beta"), (std::vector<int>{6, 8}));
  EXPECT_EQ(index.Match("beta he"), std::vector<int>{6});      // typing on narrows
  EXPECT_EQ(index.Match("beta"), (std::vector<int>{6, 8}));    // deleting widens again
  EXPECT_EQ(index.Match("green alpha"), std::vector<int>{5});  // keywords and name
  EXPECT_TRUE(index.Match("green nowhere").empty());
  EXPECT_EQ(index.Match("  ").size(), 4u);
}

TEST_F(SearchTopicsTest, FilterIndexIsBuiltAgainWhenTheTableChanges) {
  TopicFilterIndex index;
  const QStringList files = {path, QString(path).replace(".dbf", ".dbt")};
  EXPECT_TRUE(index.Refresh(topics, files));
  EXPECT_FALSE(index.Refresh(topics, files));
  EXPECT_TRUE(index.Match("fresh").empty());
  AddTopic(9, "Fresh", "", {"new"});
  EXPECT_TRUE(index.Refresh(topics, files));
  EXPECT_EQ(index.Match("fresh"), std::vector<int>{9});
}

}  // namespace
}  // namespace vorlan

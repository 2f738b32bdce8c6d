/*
 * Unit tests of the window's text helpers, run without a window: the caption of the topic page,
 * the checks on a name before it is saved, the wording of the save and delete questions, and
 * keyword completion with its search for an entry whose next character after the typed text is a
 * space.
 */
#include "app/topic_texts.h"

#include <gtest/gtest.h>

#include "app/keyword_completion.h"

namespace vorlan {
namespace {

TEST(TopicTextsTest, PageCaption) {
  // An empty name gives the padded default caption; names up to 25 characters are kept whole, and
  // a 30-character name is cut to 22 characters plus "...", 25 in all.
  EXPECT_EQ(TopicSheetCaption(""), "  Topic Editor  ");
  EXPECT_EQ(TopicSheetCaption(QString(25, 'a')), QString(25, 'a'));
  EXPECT_EQ(TopicSheetCaption(QString(30, 'b')), QString(22, 'b') + "...");
}

TEST(TopicTextsTest, NamesLoseControlCharactersAndLongOnesAreRefused) {
  // Tab, CR and LF are removed; 150 characters are accepted, and 151 make AcceptedName return an
  // empty string while TidyNameField cuts the text to 150 characters instead.
  EXPECT_EQ(AcceptedName("a\tb\r\nc"), "abc");
  EXPECT_EQ(AcceptedName(QString(150, 'x')), QString(150, 'x'));
  EXPECT_EQ(AcceptedName(QString(151, 'x')), "");
  EXPECT_EQ(TidyNameField(QString(151, 'x')), QString(150, 'x'));
}

TEST(TopicTextsTest, Questions) {
  EXPECT_EQ(SaveTopicQuestion("N"), "Save changes to topic:\n   'N' ?");
  EXPECT_EQ(DeleteTopicQuestion("T"), "Are you sure you want to delete the topic:\n\n'T'?");
  EXPECT_EQ(DeleteFolderQuestion("F"),
            "'F' is a folder.\n\nAre you sure you want to delete it and all of it's contents?");
}

struct CompletionCase {
  const char* text;
  const char* expected;
  int selectFrom;
};

class KeywordCompletionTest : public ::testing::TestWithParam<CompletionCase> {};

// selectFrom is where the added rest of the completion starts; it is checked only when a
// completion was made, because an empty result says nothing about the position.
TEST_P(KeywordCompletionTest, CompletesFromTheFirstMatchingItem) {
  const QStringList items = {"alpha beta", "Alpine", "delphi", "gamma"};
  int selectFrom = -1;
  const QString completed = CompleteKeyword(GetParam().text, items, &selectFrom);
  EXPECT_EQ(completed, QString::fromUtf8(GetParam().expected));
  if (!completed.isEmpty()) {
    EXPECT_EQ(selectFrom, GetParam().selectFrom);
  }
}

// The typed prefix keeps its case ("ALPI" gives "ALPIne", "De" gives "Delphi"), the first matching
// item wins ("al" picks "alpha beta" ahead of "Alpine"), and an exact full match, no match or
// empty text gives an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, KeywordCompletionTest,
                         ::testing::Values(CompletionCase{"al", "alpha beta", 2},
                                           CompletionCase{"ALPI", "ALPIne", 4},
                                           CompletionCase{"De", "Delphi", 2},
                                           CompletionCase{"gamma", "", 0},
                                           CompletionCase{"x", "", 0}, CompletionCase{"", "", 0}));

TEST(KeywordSpaceTest, ItemWithSpaceAfterTheTypedText) {
  const QStringList items = {"alphabet", "alpha beta"};
  // "ALPHA" matches "alpha beta" at index 1, ignoring case, because a space follows the typed text
  // there, while "alphabet" goes on with a letter; "beta" starts no item, so the result is -1.
  EXPECT_EQ(FindKeywordWithSpace("ALPHA", items), 1);
  EXPECT_EQ(FindKeywordWithSpace("beta", items), -1);
}

}  // namespace
}  // namespace vorlan

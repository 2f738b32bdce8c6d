// The plain rules behind the text commands and the editor options fields.
#include "editor/text_commands.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

// InsertLineBreaks with width 3 breaks after each TAB as it would after a blank, inserting CR LF.
TEST(LineBreaks, LoneLineEndsShortTextsAndOtherLineEnds) {
  EXPECT_EQ(RemoveLineBreaks("a\nb\rc"), "a\nb\rc") << "only CR LF pairs are line breaks";
  EXPECT_EQ(RemoveLineBreaks("\r\n"), "\r\n") << "shorter than 3 characters";
  EXPECT_EQ(InsertLineBreaks("ab\tcd\tef", 3), "ab\t\r\ncd\t\r\nef") << "TAB breaks as a blank";
  // A document with LF line ends is transformed as if they were CR LF.
  EXPECT_EQ(FromCrLf(RemoveLineBreaks(ToCrLf("a\nb\n\nc", "\n")), "\n"), "a b \nc");
}

// The minus sign is dropped, surrounding blanks are allowed, and anything that is not an integer
// gives no line. The most negative int has no positive value, so the test expects it to become the
// largest int.
TEST(GotoLine, NumbersSignsAndText) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"12", 12},
      {"-12", 12},
      {" 7 ", 7},
      {"0", 0},
      {"twelve", std::nullopt},
      {"", std::nullopt},
      {"1.5", std::nullopt},
      {"-2147483648", 2147483647},
  };
  for (const auto& [entered, line] : cases) EXPECT_EQ(GotoLineNumber(entered), line) << entered;
}

TEST(GotoLine, HistoryMovesEntriesUpAndKeepsFifteen) {
  QStringList history;
  // Sixteen entries, newest first, are cut to fifteen by dropping "1". Entering 9 again moves it
  // to the front without a copy.
  for (int i = 1; i <= 16; ++i) history = GotoHistoryAfter(history, i);
  ASSERT_EQ(history.size(), 15);
  EXPECT_EQ(history.first(), "16");
  EXPECT_EQ(history.last(), "2");
  history = GotoHistoryAfter(history, 9);
  EXPECT_EQ(history.first(), "9");
  EXPECT_EQ(history.count("9"), 1);
  EXPECT_EQ(history.size(), 15);
}

TEST(EditorOptionsFields, ReservedNamesAndStoredConfigurations) {
  // Reserved names match whole and in any case. ConfigurationNames drops them and keeps the others
  // in order.
  EXPECT_TRUE(IsReservedConfigName("fileeditorconfigname"));
  EXPECT_TRUE(IsReservedConfigName("TOPICEDITORCONFIGNAME"));
  EXPECT_FALSE(IsReservedConfigName("FileEditorConfig"));
  EXPECT_EQ(ConfigurationNames({"Wide", "TopicEditorConfigName", "Narrow", "FileEditorConfigName"}),
            (QStringList{"Wide", "Narrow"}));
}

TEST(EditorOptionsFields, NumbersAndTabStopsWhenLeft) {
  // A leading zero is dropped, text falls back to the given value, and a negative number stays.
  // For tab stops, blanks and semicolons are removed rather than turned into commas, so "8; 12"
  // becomes "812". Empty or non-numeric input gives "9,17".
  EXPECT_EQ(NumberFieldOnExit("03", 1), "3");
  EXPECT_EQ(NumberFieldOnExit("x", 5), "5");
  EXPECT_EQ(NumberFieldOnExit("-4", 5), "-4");
  EXPECT_EQ(TabStopsOnExit("4 ,8; 12"), "4,812");
  EXPECT_EQ(TabStopsOnExit(""), "9,17");
  EXPECT_EQ(TabStopsOnExit("abc"), "9,17");
  // A bare "vorlan" in any case turns options 1 and 3 into 2; option 5 stays. A full path keeps
  // its option.
  EXPECT_EQ(EditorPictureOptionFor("Vorlan", 1), 2);
  EXPECT_EQ(EditorPictureOptionFor("vorlan", 3), 2);
  EXPECT_EQ(EditorPictureOptionFor("vorlan", 5), 5);
  EXPECT_EQ(EditorPictureOptionFor("/pics/vorlan.bmp", 1), 1);
}

}  // namespace
}  // namespace vorlan

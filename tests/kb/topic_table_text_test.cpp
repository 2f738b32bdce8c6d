/*
 * Tests the text helpers. One turns month/day/year text into a locale's short date, or "err".
 * Others split and join memo lines on CR LF, LF or CR, and a byte splitter reuses its output list
 * and must match the QString splitter. The last two trim control codes from the right and sort
 * keywords without regard to case. Where output depends on the locale or on another splitter,
 * expectations are computed by that locale or splitter rather than written out.
 */
#include "kb/topic_table_text.h"

#include <gtest/gtest.h>

#include "kb/keyword_list.h"
#include "kb/topic_table_dates.h"

namespace vorlan {
namespace {

struct DateCase {
  const char* text;
  // A year of 0 marks input that must give "err"; month and day are then ignored.
  int year, month, day;  // year 0: "err"
};

// Lets gtest show a failing parameter by its quoted text instead of raw bytes.
void PrintTo(const DateCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class FormatDeletionDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(FormatDeletionDateTest, UsesTheLocaleShortFormat) {
  const DateCase& c = GetParam();
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::German, QLocale::Germany)}) {
    // The expectation is built from the same locale, so one case list serves both US month-first
    // and German day-first order.
    const QString expected =
        c.year == 0 ? QStringLiteral("err")
                    : locale.toString(QDate(c.year, c.month, c.day), QLocale::ShortFormat);
    EXPECT_EQ(FormatDeletionDate(c.text, locale), expected) << c.text;
  }
}

// Two-digit years are split between centuries: "89" gives 2089 while "95" gives 1995, and "0"
// gives 2000. Month 13, February 30, dashes, two or four fields and a letter all give "err".
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatDeletionDateTest,
    ::testing::Values(DateCase{"", 0, 0, 0}, DateCase{"13/01/2020", 0, 0, 0},
                      DateCase{"02/30/2020", 0, 0, 0}, DateCase{"1-2-2020", 0, 0, 0},
                      DateCase{"1/2", 0, 0, 0}, DateCase{"a/2/2020", 0, 0, 0},
                      DateCase{"1/2/3/4", 0, 0, 0}, DateCase{"01/02/89", 2089, 1, 2},
                      DateCase{"01/02/95", 1995, 1, 2}, DateCase{"12/31/99", 1999, 12, 31},
                      DateCase{"02/29/2024", 2024, 2, 29}, DateCase{"7/4/0", 2000, 7, 4}));

TEST(FormatDeletionDate, GermanShortFormatIsDayFirst) {
  // The input is month first, so 01/02 is January 2 and German output starts with the day, 02.
  EXPECT_TRUE(FormatDeletionDate("01/02/2024", QLocale(QLocale::German)).startsWith("02.01."));
}

TEST(MemoLines, SplitAndJoin) {
  EXPECT_EQ(JoinMemoLines({"a", "", "b"}), "a\r\n\r\nb");
  EXPECT_EQ(SplitMemoLines("a\r\n\r\nb"), QStringList({"a", "", "b"}));
  // A lone LF or CR each end a line, and a break at the very end adds no empty last line.
  EXPECT_EQ(SplitMemoLines("a\nb\rc\r\n"), QStringList({"a", "b", "c"}));
  EXPECT_EQ(SplitMemoLines(""), QStringList());
  // A leading break yields an empty first line, and leading spaces inside a line are kept.
  EXPECT_EQ(SplitMemoLines("\r\n     x\r\n"), QStringList({"", "     x"}));
}

TEST(MemoLines, SplitIntoAListReusesItAndGivesTheSameLines) {
  const QStringList texts = {"a\r\n\r\nb",     "a\nb\rc\r\n", "",
                             "\r\n     x\r\n", "\r",          "\n\n",
                             "no break",       "\r\r\n\n",    QString(40, 'y') + "\r\nz"};
  // Starts with more entries than any case yields, so stale entries left from an earlier split
  // would show up as a mismatch.
  QStringList lines = {"left", "over", "from", "before", "and", "more"};
  for (const QString& text : texts) {
    SplitMemoLines(QStringView(text), lines);
    EXPECT_EQ(lines, SplitMemoLines(text)) << text.toStdString();
  }
}

TEST(MemoLines, AsciiBytesSplitAsTheirText) {
  const QList<QByteArray> ascii = {
      "a\r\n\r\nb",     "a\nb\rc\r\n",   "",
      "\r\n     x\r\n", "tab\there\x01", QByteArray(100, 'q') + "\n" + QByteArray(17, 'r')};
  QStringList lines = {"left", "over"};
  for (const QByteArray& bytes : ascii) {
    ASSERT_TRUE(SplitAsciiMemoLines(bytes, lines)) << bytes.toStdString();
    EXPECT_EQ(lines, SplitMemoLines(QString::fromUtf8(bytes))) << bytes.toStdString();
  }
  // A non-ASCII byte makes the splitter return false, whether it comes early (UTF-8 é) or after 62
  // plain bytes (0x80).
  for (const QByteArray& bytes :
       {QByteArray("caf\xc3\xa9"), QByteArray(40, 'a') + "\r\n" + QByteArray(20, 'b') + "\x80"}) {
    EXPECT_FALSE(SplitAsciiMemoLines(bytes, lines)) << bytes.toStdString();
  }
}

TEST(MemoLines, AsciiSplitAgreesForEveryLineLengthBreakAndPlace) {
  // Lines of every length from empty to longer than a block of 64 bytes, each line break kind,
  // shifted so that breaks (and the two halves of CR LF) fall on every place of a block.
  QStringList lines;
  for (const QByteArray& lineBreak : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
    for (int length = 0; length <= 70; ++length) {
      for (int shift = 0; shift < 64; shift += 7) {
        QByteArray bytes(shift, 's');
        // i % 2 alternates lengths length and length + 1, and each line uses its own letter, so
        // merged or shifted lines are caught.
        for (int i = 0; i < 5; ++i) bytes += QByteArray(length + i % 2, 'a' + i) + lineBreak;
        // Covers a trailing break, no final break (chopped) and text after the last break.
        for (const QByteArray& text : {bytes, bytes.chopped(lineBreak.size()), bytes + "end"}) {
          ASSERT_TRUE(SplitAsciiMemoLines(text, lines));
          // fromLatin1 matches the byte splitter here because every byte is ASCII.
          ASSERT_EQ(lines, SplitMemoLines(QString::fromLatin1(text))) << text.toStdString();
        }
      }
    }
  }
}

TEST(TrimRightControl, RemovesCodesUpTo32AtTheEndOnly) {
  // Tab, CR, LF, 0x01 and space are all stripped from the end, while the leading and inner spaces
  // stay.
  EXPECT_EQ(TrimRightControl(" a b \t\r\n\x01 "), " a b");
  EXPECT_EQ(TrimRightControl("   "), "");
}

TEST(SortedUniqueKeywords, IgnoresCaseForOrderAndDuplicates) {
  const std::vector<KeywordItem> items = {
      {"beta", 1}, {"Alpha", 2}, {"alpha", 3}, {"BETA", 4}, {"gamma", 5}};
  // The first spelling in input order survives, so "Alpha" (item 2) beats "alpha" and "beta" (item
  // 1) beats "BETA".
  EXPECT_EQ(SortedUniqueKeywords(items, QLocale(QLocale::English)),
            QStringList({"Alpha", "beta", "gamma"}));
}

}  // namespace
}  // namespace vorlan

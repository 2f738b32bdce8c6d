// vorlan-kb search, run as the real program on a database made by vorlan-kb itself.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "kb_program.h"

namespace vorlan {
namespace {

using Outcome = testing_support::ProcessOutcome;

class KbSearchCommandTest : public ::testing::Test {
 protected:
  // The temp folder is made before any run because every Run points VORLAN_TEMP_DIR at it. The two
  // topics get their text from standard input, so the searches below have a body line, a folder, a
  // name and keywords to hit.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("temp")));
    db_ = dir_.filePath("s.vnb");
    ASSERT_EQ(Run({"new", db_}).exitCode, 0);
    ASSERT_EQ(
        Run({"add", db_, "--name", "Summer", "--folder", "Notes\\Seasons", "--keywords", "warm"},
            "first line\nÉTÉ chaud\n")
            .exitCode,
        0);
    ASSERT_EQ(
        Run({"add", db_, "--name", "Winter_cold", "--keywords", "snow"}, "chaudron\n").exitCode, 0);
  }

  // Each call starts a fresh vorlan-kb process with the system environment plus this test's temp
  // folder, and waits for it to end.
  Outcome Run(const QStringList& args, const QByteArray& input = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VORLAN_TEMP_DIR", dir_.filePath("temp"));
    return testing_support::RunProcess(testing_support::kKbProgram, args, environment, input);
  }

  QTemporaryDir dir_;
  QString db_;
};

TEST_F(KbSearchCommandTest, PrintsIdFolderNameAndTheMatchingLine) {
  const Outcome found = Run({"search", db_, "été"});
  EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
  // Each hit is one tab-separated line: id, folder, name, then the text that matched. The
  // lower-case query finds the upper-case body line, so case is ignored by default, accented
  // letters included.
  EXPECT_EQ(found.out, QStringLiteral("5\tNotes\\Seasons\tSummer\tÉTÉ chaud\n"));
}

TEST_F(KbSearchCommandTest, EveryHitInTreeOrderWithTheNameOrKeywordsWhenTheHitIsThere) {
  const Outcome found = Run({"search", db_, "CHAUD"});
  EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
  // Winter_cold has no folder, so its second field is empty.
  EXPECT_EQ(found.out, QStringLiteral("5\tNotes\\Seasons\tSummer\tÉTÉ chaud\n"
                                      "6\t\tWinter_cold\tchaudron\n"));
  EXPECT_EQ(Run({"search", db_, "snow"}).out, QStringLiteral("6\t\tWinter_cold\tsnow\n"));
  EXPECT_EQ(Run({"search", db_, "winter"}).out, QStringLiteral("6\t\tWinter_cold\tWinter_cold\n"));
}

TEST_F(KbSearchCommandTest, OptionsNarrowTheSearch) {
  // With --words, chaud matches the word in ÉTÉ chaud but not the start of chaudron.
  EXPECT_EQ(Run({"search", db_, "chaud", "--words"}).out,
            QStringLiteral("5\tNotes\\Seasons\tSummer\tÉTÉ chaud\n"));
  EXPECT_EQ(Run({"search", db_, "cold", "--words"}).out,
            QStringLiteral("6\t\tWinter_cold\tWinter_cold\n"));  // the underscore separates
  // Neither a title nor the keywords contain chaud, so nothing is found and the exit code is 1.
  EXPECT_EQ(Run({"search", db_, "chaud", "--titles", "--keywords"}).exitCode, 1);
  // With --case, lower-case été no longer finds upper-case ÉTÉ.
  EXPECT_EQ(Run({"search", db_, "été", "--case"}).exitCode, 1);
  EXPECT_EQ(Run({"search", db_, "ÉTÉ", "--case", "--content"}).exitCode, 0);
}

TEST_F(KbSearchCommandTest, NothingFoundExitsOneWithoutOutput) {
  const Outcome none = Run({"search", db_, "nowhere"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_TRUE(none.out.isEmpty());
  EXPECT_TRUE(none.err.isEmpty());
  EXPECT_EQ(Run({"search", db_}).exitCode, 1);  // no text: the usage line
}

}  // namespace
}  // namespace vorlan

/*
 * Runs ParseStartOptions over a table of command lines. Each case gives the words passed and the
 * flags expected back, along with the first refused option and the words left as file arguments.
 * The table covers options before and after a file name, unknown options, and words after "--".
 */
#include "app/start_options.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

TEST(StartOptionsTest, OptionsAreTakenOutBeforeTheFirstArgument) {
  struct Case {
    QStringList arguments;
    bool minimised;
    bool help;
    bool version;
    QString unknown;
    QStringList rest;
  };
  const Case cases[] = {
      {{}, false, false, false, {}, {}},
      {{"a.vnb"}, false, false, false, {}, {"a.vnb"}},
      {{"--minimized", "a.vnb"}, true, false, false, {}, {"a.vnb"}},
      {{"a.vnb", "-iconic"}, true, false, false, {}, {"a.vnb"}},
      {{"--help"}, false, true, false, {}, {}},
      {{"a.vnb", "-h"}, false, true, false, {}, {"a.vnb"}},
      {{"--version"}, false, false, true, {}, {}},
      // Not an option of ours: refused, the first one named.
      {{"--minimised", "--bogus", "a.vnb"}, false, false, false, "--minimised", {"a.vnb"}},
      {{"-x"}, false, false, false, "-x", {}},
      // After "--" every word is a file, and "-" alone is no option.
      {{"--", "-notes.vnb", "--help"}, false, false, false, {}, {"-notes.vnb", "--help"}},
      {{"-"}, false, false, false, {}, {"-"}},
  };
  // The joined command line is printed with each failure, so a failing row can be told apart.
  for (const Case& c : cases) {
    const TStartOptions options = ParseStartOptions(c.arguments);
    const std::string line = c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.minimised, c.minimised) << line;
    EXPECT_EQ(options.help, c.help) << line;
    EXPECT_EQ(options.version, c.version) << line;
    EXPECT_EQ(options.unknownOption, c.unknown) << line;
    EXPECT_EQ(options.arguments, c.rest) << line;
  }
}

}  // namespace
}  // namespace vorlan

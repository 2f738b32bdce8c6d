#include "app/start_options.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

TEST(StartOptionsTest, MinimisedOptionsAreTakenOutBeforeTheFirstArgument) {
  struct Case {
    QStringList arguments;
    bool minimised;
    QStringList rest;
  };
  const Case cases[] = {
      {{}, false, {}},
      {{"a.vnb"}, false, {"a.vnb"}},
      {{"--minimized", "a.vnb"}, true, {"a.vnb"}},
      {{"a.vnb", "-iconic"}, true, {"a.vnb"}},
      {{"--minimised"}, false, {"--minimised"}},  // not an option of ours: an argument
  };
  for (const Case& c : cases) {
    const TStartOptions options = ParseStartOptions(c.arguments);
    EXPECT_EQ(options.minimised, c.minimised) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.arguments, c.rest) << c.arguments.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace vorlan

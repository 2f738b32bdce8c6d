/*
 * Checks how a tool is kept as one text line of a ToolList and stored in the settings hive.
 * SetToolLine turns a ToolRecord into "name=name" followed by tab-separated fields, and
 * ParseToolLine reads those fields back but takes the mark from the list entry. SaveToolList and
 * LoadToolList move the saved entries to and from numbered subkeys under the User Tools key. The
 * store tests use SettingsTest, so each test works on its own hive file.
 */
#include "settings/tool_list.h"

#include "settings/breggy.h"
#include "tests/settings/settings_fixture.h"

namespace vorlan {
namespace {

// Program, working folder and parameters are fixed; only the name and mark vary between tests.
ToolRecord Tool(const QString& name, int mark = kToolChanged) {
  return {name, "/usr/bin/" + name, "/tmp", "-x \"%1\"", mark};
}

TEST(ToolLine, IsNameEqualsNameAndTabSeparatedFields) {
  ToolList list;
  // Index 5 is past the end of the empty list, so the line is appended; index 0 below then
  // replaces it and the size stays 1.
  SetToolLine(list, 5, Tool("grep"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].text, "grep=grep\t/usr/bin/grep\t/tmp\t-x \"%1\"\t2");
  EXPECT_EQ(list[0].mark, kToolChanged);
  SetToolLine(list, 0, Tool("sed", kToolLoaded));
  EXPECT_EQ(list.size(), 1u);
  // The last text field follows the record's mark: kToolLoaded gives 1 here where kToolChanged
  // gave 2 above.
  EXPECT_EQ(list[0].text, "sed=sed\t/usr/bin/sed\t/tmp\t-x \"%1\"\t1");
  ToolRecord back;
  ASSERT_TRUE(ParseToolLine(list, 0, back));
  EXPECT_EQ(back, Tool("sed", kToolLoaded));
}

TEST(ToolLine, NamesAreCutTo41Characters) {
  ToolList list;
  const QString name(45, 'n');
  // An index of -1 appends; the 45-character name comes back as its first 41 characters.
  SetToolLine(list, -1, Tool(name));
  ToolRecord back;
  ASSERT_TRUE(ParseToolLine(list, 0, back));
  EXPECT_EQ(back.name, name.left(41));
}

struct ParseCase {
  const char* label;
  QString line;
  bool ok;
  ToolRecord tool;  // mark taken from the line's attached value (2)
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.label; }

class ParseTool : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTool, SplitsTheFieldsAfterTheEqualsSign) {
  const ToolList list{{GetParam().line, kToolChanged}};
  // Every field starts with a value no case expects, so a passing case proves each field, mark
  // included, was overwritten.
  ToolRecord tool{"keep", "keep", "keep", "keep", 9};
  EXPECT_EQ(ParseToolLine(list, 0, tool), GetParam().ok);
  if (GetParam().ok) {
    EXPECT_EQ(tool, GetParam().tool);
  }
}

const QString k257(257, 'f');
const QString k258(258, 'f');

// A field counts only when a tab closes it, so "p" without one comes back empty and text after the
// fourth tab is ignored. The name "a=b" shows that '=' signs inside a name survive.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseTool,
    ::testing::Values(
        ParseCase{"Full", "a=a\tf\tw\tp\t1", true, {"a", "f", "w", "p", 2}},
        ParseCase{"TextAfterTheFourthTabIgnored",
                  "a=a\tf\tw\tp\tmore\tstuff",
                  true,
                  {"a", "f", "w", "p", 2}},
        ParseCase{"FieldWithoutClosingTabDropped", "a=a\tf\tw\tp", true, {"a", "f", "w", "", 2}},
        ParseCase{"EmptyFields", "a=a\t\t\t\t1", true, {"a", "", "", "", 2}},
        ParseCase{"NothingAfterEquals", "a=", false, {}}, ParseCase{"NoEquals", "abc", false, {}},
        ParseCase{"Field257Kept", "a=a\t" + k257 + "\tw\tp\t1", true, {"a", k257, "w", "p", 2}},
        ParseCase{
            "Field258StopsTheSplit", "a=a\t" + k258 + "\tw\tp\t1", true, {"a", "", "", "", 2}},
        ParseCase{"NameWithEquals", "a=b=a=b\tf\tw\tp\t1", true, {"a=b", "f", "w", "p", 2}}),
    [](const auto& info) { return std::string(info.param.label); });

// An index equal to the size and a negative index are both rejected, unlike SetToolLine, which
// appends for them.
TEST(ToolLine, IndexOutsideTheListFails) {
  const ToolList list{{"a=a\tf\tw\tp\t1", 1}};
  ToolRecord tool;
  EXPECT_FALSE(ParseToolLine(list, 1, tool));
  EXPECT_FALSE(ParseToolLine(list, -1, tool));
}

using ToolListStore = testing::SettingsTest;

// Of four entries only two reach the hive: the kToolNotSaved one is skipped and "broken" has no
// '=' (the NoEquals case), so "third" is stored as 001 with no gap, and both load back marked
// kToolLoaded.
TEST_F(ToolListStore, SavingNumbersTheSavedToolsWithoutHoles) {
  ToolList list;
  SetToolLine(list, -1, Tool("first"));
  SetToolLine(list, -1, Tool("skipped", kToolNotSaved));
  SetToolLine(list, -1, Tool("third", kToolLoaded));
  list.push_back({"broken", kToolChanged});
  SaveToolList(list);
  Registry reg = Hive();
  ASSERT_TRUE(reg.OpenKey(Key("\\User Tools"), false));
  EXPECT_EQ(reg.GetKeyNames(), QStringList({"000", "001"}));
  ASSERT_TRUE(reg.OpenKey(Key("\\User Tools\\001"), false));
  // Exactly these four values are stored, so the mark itself is not kept in the hive.
  EXPECT_EQ(reg.GetValueNames(), QStringList({"Name", "Filename", "WorkDir", "Params"}));
  EXPECT_EQ(reg.ReadString("Name"), "third");

  const ToolList loaded = LoadToolList();
  ASSERT_EQ(loaded.size(), 2u);
  ToolRecord tool;
  ASSERT_TRUE(ParseToolLine(loaded, 1, tool));
  EXPECT_EQ(tool, Tool("third", kToolLoaded));
  EXPECT_EQ(loaded[0].mark, kToolLoaded);
}

TEST_F(ToolListStore, SavingReplacesEveryEarlierToolAndLoadingSkipsIncompleteOnes) {
  ToolList list;
  // Twelve tools first, then a save of one, which must also remove the other eleven subkeys rather
  // than just overwrite 000.
  for (int i = 0; i < 12; ++i) SetToolLine(list, -1, Tool(QString("t%1").arg(i)));
  SaveToolList(list);
  SaveToolList({{ToolLineText(Tool("only")), kToolChanged}});
  {
    Registry reg = Hive();
    reg.OpenKey(Key("\\User Tools\\005"), true);
    reg.WriteString("Name", "no file name");
    reg.Close();
  }
  const ToolList loaded = LoadToolList();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_TRUE(loaded[0].text.startsWith("only=only\t"));
  // Saving an empty list keeps the User Tools key but leaves it with no subkeys.
  SaveToolList({});
  Registry reg = Hive();
  ASSERT_TRUE(reg.OpenKey(Key("\\User Tools"), false));
  EXPECT_TRUE(reg.GetKeyNames().isEmpty());
}

TEST_F(ToolListStore, LoadingFollowsTheSubkeyOrder) {
  // Subkeys are written out of order, each value set to its own number, so the loaded text starts
  // "000=", "002=", "010=" in that order; the gap at 001 is no error.
  for (const char* number : {"010", "002", "000"}) {
    Registry reg = Hive();
    reg.OpenKey(Key(QString("\\User Tools\\") + number), true);
    for (const char* value : {"Name", "Filename", "WorkDir", "Params"}) {
      reg.WriteString(value, QString(number));
    }
    reg.Close();
  }
  const ToolList loaded = LoadToolList();
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_TRUE(loaded[0].text.startsWith("000="));
  EXPECT_TRUE(loaded[1].text.startsWith("002="));
  EXPECT_TRUE(loaded[2].text.startsWith("010="));
}

}  // namespace
}  // namespace vorlan

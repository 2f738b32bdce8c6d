/*
 * Tests for the option readers and writers. Each Write/Read pair must round-trip, and the tests
 * check under which key ("\Options", "\Options\BkUp", "\Win") and with which registry type each
 * value lands. Further cases cover bad stored data: non-zero integers read as true, a wrong data
 * type raises ERegistryException, out-of-range backup days fall back to 7, and an unusable font
 * record is refused. MainFontTest builds a QGuiApplication once per suite, because QFont needs
 * one.
 */
#include <QDir>
#include <QGuiApplication>

#include "platform/registry/registry_error.h"
#include "settings/breggy.h"
#include "tests/settings/settings_fixture.h"

namespace vorlan {
namespace {

using OptionsTest = testing::SettingsTest;

TEST_F(OptionsTest, OptionValuesRoundTripUnderTheirKeys) {
  WriteNewTopicSyntax("Java");
  WriteUseToolTips(false);
  WriteTreeWidth(321);
  // The two fields are stored separately, as LineBreakEdge (0 here) and LineBreakChar (72).
  WriteLineBreakOptions({false, 72});
  // The four fields are stored under "\Options\BkUp" as Prompt, New, Days and iDays, in that
  // order.
  WriteBackupOptions({false, true, false, 30});
  EXPECT_EQ(ReadNewTopicSyntax(), "Java");
  EXPECT_FALSE(ReadUseToolTips());
  // The stored 321 is above the minimum of 10, so it is returned unchanged.
  EXPECT_EQ(RestoreTreeWidth(10), 321);
  EXPECT_EQ(ReadLineBreakOptions(), (LineBreakOptions{false, 72}));
  EXPECT_EQ(ReadBackupOptions(), (BackupOptions{false, true, false, 30}));

  Registry reg = Hive();
  ASSERT_TRUE(reg.OpenKey(Key("\\Options"), false));
  EXPECT_EQ(reg.GetDataType("NewTopicSyntax"), kRegSz);
  EXPECT_EQ(reg.ReadInteger("UseToolTips"), 0);
  EXPECT_EQ(reg.ReadInteger("LineBreakEdge"), 0);
  EXPECT_EQ(reg.ReadInteger("LineBreakChar"), 72);
  ASSERT_TRUE(reg.OpenKey(Key("\\Options\\BkUp"), false));
  EXPECT_EQ(reg.GetValueNames(), QStringList({"Prompt", "New", "Days", "iDays"}));
  ASSERT_TRUE(reg.OpenKey(Key("\\Win"), false));
  // The tree width lives under "\Win" as "Spltr_2", not under "\Options".
  EXPECT_EQ(reg.ReadInteger("Spltr_2"), 321);
}

// The switch is read as an integer, so -7 counts as on just as 1 does.
TEST_F(OptionsTest, AnyNonZeroIntegerReadsAsTrue) {
  Registry reg = Hive();
  reg.OpenKey(Key("\\Options"), true);
  reg.WriteInteger("UseToolTips", -7);
  reg.Close();
  EXPECT_TRUE(ReadUseToolTips());
}

// A string where an integer is expected must not read as false; the exception message quotes the
// value's name.
TEST_F(OptionsTest, AValueOfTheWrongTypeFailsWithItsName) {
  Registry reg = Hive();
  reg.OpenKey(Key("\\Options"), true);
  reg.WriteString("UseToolTips", "yes");
  reg.Close();
  try {
    ReadUseToolTips();
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Invalid data type for 'UseToolTips'");
  }
}

// One stored iDays value and the day count the reader must report for it.
struct DaysCase {
  int stored;
  int read;
};

void PrintTo(const DaysCase& c, std::ostream* os) { *os << c.stored << " -> " << c.read; }

class BackupDays : public testing::SettingsTest, public ::testing::WithParamInterface<DaysCase> {};

// Only iDays is written, so the three switches read as their defaults (true). Days outside 1 to 60
// inclusive become 7: 0, 61 and -3 give 7, while 1, 60 and 14 pass through.
TEST_P(BackupDays, OutsideOneToSixtyReadsAsSeven) {
  Registry reg = Hive();
  reg.OpenKey(Key("\\Options\\BkUp"), true);
  reg.WriteInteger("iDays", GetParam().stored);
  reg.Close();
  EXPECT_EQ(ReadBackupOptions(), (BackupOptions{true, true, true, GetParam().read}));
}

INSTANTIATE_TEST_SUITE_P(Bounds, BackupDays,
                         ::testing::Values(DaysCase{0, 7}, DaysCase{1, 1}, DaysCase{60, 60},
                                           DaysCase{61, 7}, DaysCase{-3, 7}, DaysCase{14, 14}));

struct WidthCase {
  // The minimum the caller passes to RestoreTreeWidth.
  int stored;  // -1: not stored
  int minimum;
  int width;
};

void PrintTo(const WidthCase& c, std::ostream* os) {
  *os << c.stored << ", min " << c.minimum << " -> " << c.width;
}

class TreeWidth : public testing::SettingsTest, public ::testing::WithParamInterface<WidthCase> {};

// The result is the larger of the stored width and the minimum. For example, 50 against 200 gives
// 200, and with nothing stored the minimum itself is returned.
TEST_P(TreeWidth, IsTheStoredWidthOrTheMinimum) {
  if (GetParam().stored >= 0) WriteTreeWidth(GetParam().stored);
  EXPECT_EQ(RestoreTreeWidth(GetParam().minimum), GetParam().width);
}

// The main window passes a quarter of its client width: 800 / 4 = 200.
INSTANTIATE_TEST_SUITE_P(Cases, TreeWidth,
                         ::testing::Values(WidthCase{50, 800 / 4, 200}, WidthCase{300, 200, 300},
                                           WidthCase{-1, 150, 150}, WidthCase{0, 0, 0}));

// The writer appends "/" only when it is missing, so passing "folder/" does not double it. A
// stored folder that does not exist makes the reader use the default instead, which is the given
// base plus "syntaxschemes/", again with a single separator.
TEST_F(OptionsTest, SchemesPathIsStoredWithATrailingSeparatorAndUsedOnlyWhenItExists) {
  const QString folder = TempFile("schemes");
  ASSERT_TRUE(QDir().mkpath(folder));
  WriteSchemesPath(folder);
  Registry reg = Hive();
  ASSERT_TRUE(reg.OpenKey(Key("\\Options"), false));
  EXPECT_EQ(reg.ReadString("PathToSchemes"), folder + "/");
  EXPECT_EQ(ReadSchemesPath("/opt/vorlan"), folder + "/");
  WriteSchemesPath(folder + "/");
  EXPECT_EQ(ReadSchemesPath("/opt/vorlan"), folder + "/");
  WriteSchemesPath(TempFile("missing"));
  EXPECT_EQ(ReadSchemesPath("/opt/vorlan/"), "/opt/vorlan/syntaxschemes/");
}

TEST_F(OptionsTest, AnEmptyStoredSchemesPathGivesTheDefault) {
  Registry reg = Hive();
  reg.OpenKey(Key("\\Options"), true);
  reg.WriteString("PathToSchemes", "");
  reg.Close();
  EXPECT_EQ(ReadSchemesPath("/opt/vorlan"), "/opt/vorlan/syntaxschemes/");
}

class MainFontTest : public testing::SettingsTest {
 protected:
  // QGuiApplication keeps a reference to argc and argv, so they and the application are static and
  // live for the whole process. The offscreen platform is chosen only if the environment does not
  // name one already.
  static void SetUpTestSuite() {
    if (QGuiApplication::instance() == nullptr) {
      if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "vorlan_settings_tests";
      static char* argv[] = {name, nullptr};
      static QGuiApplication app(argc, argv);
    }
  }
};

// The font is stored as a 60-byte binary record, and every attribute set here must survive the
// trip, including the style hint.
TEST_F(MainFontTest, RoundTripsThroughTheFontRecord) {
  QFont font("DejaVu Sans Mono");
  font.setPointSize(12);
  font.setWeight(QFont::Bold);
  font.setItalic(true);
  font.setUnderline(true);
  font.setStyleHint(QFont::TypeWriter);
  WriteMainFont(font);
  {
    Registry reg = Hive();
    ASSERT_TRUE(reg.OpenKey(Key("\\Options"), false));
    EXPECT_EQ(reg.GetDataType("Font"), kRegBinary);
    EXPECT_EQ(reg.GetDataSize("Font"), 60);
  }
  QFont read;
  ASSERT_TRUE(ReadMainFont(read));
  EXPECT_EQ(read.family(), "DejaVu Sans Mono");
  EXPECT_EQ(read.pointSize(), 12);
  EXPECT_EQ(read.weight(), QFont::Bold);
  EXPECT_TRUE(read.italic());
  EXPECT_TRUE(read.underline());
  EXPECT_FALSE(read.strikeOut());
  EXPECT_EQ(read.styleHint(), QFont::TypeWriter);
}

// None of the three byte patterns decodes to a font: 60 'x' bytes leave no terminating zero in the
// face name, and 20 bytes is not the record's size. Each time ReadMainFont returns false and the
// passed font is left unchanged.
TEST_F(MainFontTest, BytesThatMakeNoFontLeaveTheFontAlone) {
  const QFont original("Serif", 17);
  for (const QByteArray& stored :
       {QByteArray(60, 'x'), QByteArray(20, '\0'), QByteArray(60, '\0')}) {
    Registry reg = Hive();
    reg.OpenKey(Key("\\Options"), true);
    reg.WriteBinaryData("Font", stored);
    reg.Close();
    QFont font = original;
    EXPECT_FALSE(ReadMainFont(font));
    EXPECT_EQ(font, original);
  }
}

}  // namespace
}  // namespace vorlan

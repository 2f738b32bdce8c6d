#include <QFile>
#include <map>

#include "settings/breggy.h"
#include "settings/default_file_types.h"
#include "tests/settings/settings_fixture.h"

namespace vorlan {
namespace {

class FileTypesTest : public testing::SettingsTest {
 protected:
  // Every value of "Editor\FileTypes", name → data.
  std::map<QString, QString> FileTypes() {
    std::map<QString, QString> result;
    Registry reg = Hive();
    if (!reg.OpenKey(Key("\\Editor\\FileTypes"), false)) return result;
    for (const QString& name : reg.GetValueNames()) result[name] = reg.ReadString(name);
    return result;
  }
  QString Touch(const QString& name) {
    const QString path = TempFile(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return path;
  }
};

TEST_F(FileTypesTest, TheFirstRunWritesTheDefaultTableAndReturnsTheFilter) {
  const QString filter = PrepareFileDialogFilter();
  EXPECT_EQ(filter,
            "Any File (*.*)|*.*|C/C+     (*.awk,*.c,*.cc,*.cpp,*.h,*.hpp)|"
            "*.awk;*.c;*.cc;*.cpp;*.h;*.hpp|Delphi   (*.dfm,*.dpr,*.inc,*.int,*.pas)|"
            "*.dfm;*.dpr;*.inc;*.int;*.pas|HTML     (*.htm,*.html)|*.htm;*.html|"
            "Java     (*.jav,*.java,*.js)|*.jav;*.java;*.js|Perl     (*.cgi,*.pl,*.pm)|"
            "*.cgi;*.pl;*.pm|Rich Text (*.rtf)|*.rtf|SQL      (*.sql)|*.sql|"
            "VB       (*.bas,*.cls,*.frm,*.vbs)|*.bas;*.cls;*.frm;*.vbs");
  const std::map<QString, QString> types = FileTypes();
  // Every extension of four characters or fewer, the lowest row winning.
  std::map<QString, QString> expected;
  const auto rows = DefaultFileTypes();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    for (const QString& ext : QString(row->extensions).split(';', Qt::SkipEmptyParts)) {
      if (ext.size() <= 4) expected[ext] = row->scheme;
    }
  }
  EXPECT_EQ(types, expected);
  EXPECT_EQ(types.at(".PAS"), "Delphi");
  EXPECT_EQ(types.at(".SQL"), "PL/SQL");
  EXPECT_EQ(types.at(".VBS"), "VBScript");
  EXPECT_EQ(types.at(".C"), "C");
  for (const char* skipped : {".HTML", ".SHTML", ".JAVA"}) EXPECT_EQ(types.count(skipped), 0u);
}

TEST_F(FileTypesTest, LaterRunsKeepTheUsersFileTypes) {
  PrepareFileDialogFilter();
  {
    Registry reg = Hive();
    reg.OpenKey(Key("\\Editor\\FileTypes"), false);
    reg.DeleteValue(".PAS");
    reg.Close();
  }
  PrepareFileDialogFilter();
  EXPECT_EQ(FileTypes().count(".PAS"), 0u);
}

// Items are not trimmed: " .pm" (four characters, not starting with ".") gets a dot in front.
TEST_F(FileTypesTest, SetSchemeExtensionsReplacesTheSchemesUntrimmedItems) {
  WriteDefaultFileTypes();
  SetSchemeExtensions("perl", "pl; .pm");
  const std::map<QString, QString> types = FileTypes();
  EXPECT_EQ(types.at(".PL"), "perl");
  EXPECT_EQ(types.at(". .PM"), "perl");
  for (const char* gone : {".CGI", ".PH", ".PM"}) EXPECT_EQ(types.count(gone), 0u) << gone;
  EXPECT_EQ(types.at(".PAS"), "Delphi");
}

struct ItemsCase {
  const char* list;
  std::vector<const char*> values;
};

void PrintTo(const ItemsCase& c, std::ostream* os) { *os << '"' << c.list << '"'; }

class SchemeItems : public FileTypesTest, public ::testing::WithParamInterface<ItemsCase> {};

TEST_P(SchemeItems, SplitsUpperCasesAndSkips) {
  WriteDefaultFileTypes();
  SetSchemeExtensions("Mine", GetParam().list);
  std::vector<QString> mine;
  for (const auto& [name, data] : FileTypes()) {
    if (data == "Mine") mine.push_back(name);
  }
  std::vector<QString> expected(GetParam().values.begin(), GetParam().values.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(mine, expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, SchemeItems,
                         ::testing::Values(ItemsCase{"", {}}, ItemsCase{";;", {}},
                                           ItemsCase{"abc", {".ABC"}},
                                           ItemsCase{"abcd;.abcd;abcde", {".ABCD"}},
                                           ItemsCase{"x;;.y;", {".X", ".Y"}},
                                           ItemsCase{"a.b", {".A.B"}}));

TEST_F(FileTypesTest, SetSchemeExtensionsNeedsTheKeyAndAName) {
  SetSchemeExtensions("Perl", ".PL");
  EXPECT_TRUE(FileTypes().empty());
  WriteDefaultFileTypes();
  const auto before = FileTypes();
  SetSchemeExtensions("", ".ZZ");
  EXPECT_EQ(FileTypes(), before);
}

TEST_F(FileTypesTest, GetSchemeForFileLooksUpTheExtensionOfAnExistingFile) {
  WriteDefaultFileTypes();
  SetSchemeExtensions("Lower", ".low");
  EXPECT_EQ(GetSchemeForFile(Touch("unit.pas")), "DELPHI");
  EXPECT_EQ(GetSchemeForFile(Touch("UNIT2.Pas")), "DELPHI");
  EXPECT_EQ(GetSchemeForFile(Touch("x.low")), "LOWER");
  EXPECT_EQ(GetSchemeForFile(Touch("page.html")), "");
  EXPECT_EQ(GetSchemeForFile(Touch("Makefile")), "");
  EXPECT_EQ(GetSchemeForFile(TempFile("missing.pas")), "");
}

}  // namespace
}  // namespace vorlan

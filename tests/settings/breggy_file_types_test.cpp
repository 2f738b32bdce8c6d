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
  // Every extension of the default rows however long, the lowest row winning; then every name
  // of the converted languages that no default row has.
  std::map<QString, QString> expected;
  const auto rows = DefaultFileTypes();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    for (const QString& ext : QString(row->extensions).split(';', Qt::SkipEmptyParts)) {
      expected[ext] = row->scheme;
    }
  }
  for (const ConvertedFileType& row : ConvertedFileTypes()) {
    for (const QString& name : (QString(row.extensions) + ';' + row.fileNames).split(';')) {
      if (!name.isEmpty()) expected.emplace(name.toUpper(), row.scheme);
    }
  }
  EXPECT_EQ(types, expected);
  EXPECT_GT(types.size(), 700u);
  EXPECT_EQ(types.at(".PAS"), "Delphi");
  EXPECT_EQ(types.at(".SQL"), "PL/SQL");
  EXPECT_EQ(types.at(".VBS"), "VBScript");
  EXPECT_EQ(types.at(".C"), "C");
  EXPECT_EQ(types.at(".HTML"), "HTML");
  EXPECT_EQ(types.at(".JAVA"), "Java");
  EXPECT_EQ(types.at(".RS"), "Rust");
  EXPECT_EQ(types.at("MAKEFILE"), "Makefile");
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

// Both writers of the table, the first-run default rule and the association dialog's rule, on a
// table that also holds values of other types (left there by another program): those name no
// scheme, so storing, listing and looking up go around them and leave them as they are, unless
// an item of the same name replaces one.
struct ForeignCase {
  const char* label;
  ExtensionRule rule;
  const char* list;
  std::vector<const char*> mine;  // the values that name "Mine" afterwards, in table order
  bool dwordReplaced;             // the list names ".cfg", the foreign DWORD's name
};

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.label; }

class ForeignValue : public FileTypesTest, public ::testing::WithParamInterface<ForeignCase> {
 protected:
  void SetUp() override {
    WriteDefaultFileTypes();
    SetSchemeExtensions("Mine", "old", GetParam().rule);
    Registry reg = Hive();
    ASSERT_TRUE(reg.OpenKey(Key("\\Editor\\FileTypes"), false));
    reg.WriteInteger(".cfg", 7);
    reg.WriteBinaryData(".bin", QByteArray("\x01\x02", 2));
    reg.Close();
  }
  // The names of the string values that name `scheme`, in table order.
  std::vector<QString> NamesOf(const QString& scheme) {
    std::vector<QString> names;
    Registry reg = Hive();
    reg.OpenKey(Key("\\Editor\\FileTypes"), false);
    for (const QString& name : reg.GetValueNames()) {
      if (reg.GetDataType(name) == kRegSz && reg.ReadString(name) == scheme) names.push_back(name);
    }
    return names;
  }
};

TEST_P(ForeignValue, NamesNoSchemeForEitherRule) {
  const ForeignCase& c = GetParam();
  SetSchemeExtensions("mine", c.list, c.rule);  // the scheme's former values go, any case

  const std::vector<QString> expected(c.mine.begin(), c.mine.end());
  EXPECT_EQ(NamesOf("mine"), expected);
  EXPECT_TRUE(NamesOf("Mine").empty());
  QString listed;
  for (const QString& name : expected) listed += name + ';';
  EXPECT_EQ(ReadSchemeExtensions("MINE"), listed);
  EXPECT_EQ(ReadSchemeExtensions("Delphi").split(';', Qt::SkipEmptyParts).size(), 5);

  Registry reg = Hive();
  ASSERT_TRUE(reg.OpenKey(Key("\\Editor\\FileTypes"), false));
  EXPECT_EQ(reg.GetDataType(".bin"), kRegBinary);
  EXPECT_EQ(reg.GetDataType(".cfg"), c.dwordReplaced ? kRegSz : kRegDword);
  EXPECT_EQ(GetSchemeForFile(Touch("settings.cfg")), c.dwordReplaced ? "MINE" : "");
  EXPECT_EQ(GetSchemeForFile(Touch("blob.bin")), "");
  EXPECT_EQ(GetSchemeForFile(Touch("unit.pas")), "DELPHI");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ForeignValue,
    ::testing::Values(
        ForeignCase{"DefaultTable", kDefaultTableRule, "zz; .pm;.html", {".ZZ", ". .PM"}, false},
        // The registry keeps a replaced value's name as it was first written (".CFG": the
        // first run stored it for a converted language before the foreign value took it).
        ForeignCase{"DefaultTableOverTheForeignName", kDefaultTableRule, "CFG", {".CFG"}, true},
        // Names the first run stored keep their place and case.
        ForeignCase{
            "Dialog", kAssociationDialogRule, ".ZZ;.html;abcde;x", {".HTML", ".zz", ".x"}, false},
        ForeignCase{"DialogOverTheForeignName", kAssociationDialogRule, ".cfg;", {".CFG"}, true},
        ForeignCase{"DialogEmptyList", kAssociationDialogRule, "", {}, false}),
    [](const ::testing::TestParamInfo<ForeignCase>& info) {
      return std::string(info.param.label);
    });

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
  EXPECT_EQ(GetSchemeForFile(Touch("page.html")), "HTML");
  EXPECT_EQ(GetSchemeForFile(Touch("Makefile")), "");
  EXPECT_EQ(GetSchemeForFile(TempFile("missing.pas")), "");
}

// A table an older version stored gets the converted languages' names once: what the user
// set stays, what the user removes later stays removed.
TEST_F(FileTypesTest, AnOlderTableGetsTheMissingFileTypesOnce) {
  {
    Registry reg = Hive();
    reg.CreateKey(Key("\\Editor\\FileTypes"));
    reg.OpenKey(Key("\\Editor\\FileTypes"), false);
    reg.WriteString(".rs", "Mine");
    reg.Close();
  }
  PrepareFileDialogFilter();
  std::map<QString, QString> types = FileTypes();
  EXPECT_EQ(types.at(".rs"), "Mine");
  EXPECT_EQ(types.at(".GO"), "Go");
  EXPECT_EQ(types.at("DOCKERFILE"), "Dockerfile");
  EXPECT_EQ(types.count(".MXT"), 0u);  // the old default rows are not stored again
  {
    Registry reg = Hive();
    reg.OpenKey(Key("\\Editor\\FileTypes"), false);
    reg.DeleteValue(".GO");
    reg.Close();
  }
  PrepareFileDialogFilter();
  EXPECT_EQ(FileTypes().count(".GO"), 0u);
}

struct NameCase {
  const char* file;
  const char* scheme;
};

class SchemeForNames : public FileTypesTest, public ::testing::WithParamInterface<NameCase> {};

// With the stored table and, before the first run stored one, with the default table alike.
TEST_P(SchemeForNames, WholeNamesThenExtensionsLongestFirst) {
  EXPECT_EQ(SchemeForFileName(GetParam().file).toLower(), QString(GetParam().scheme).toLower());
  WriteDefaultFileTypes();
  EXPECT_EQ(SchemeForFileName(GetParam().file).toLower(), QString(GetParam().scheme).toLower());
}

INSTANTIATE_TEST_SUITE_P(
    Files, SchemeForNames,
    ::testing::Values(NameCase{"/src/Makefile", "Makefile"}, NameCase{"GNUmakefile", "Makefile"},
                      NameCase{"/p/CMakeLists.txt", "CMake"}, NameCase{"config.cmake.in", "CMake"},
                      NameCase{"/home/u/.bashrc", "Shell Script"},
                      NameCase{"Dockerfile", "Dockerfile"}, NameCase{"lib.rs", "Rust"},
                      NameCase{"a.b/main.GO", "Go"}, NameCase{"x.yaml", "YAML"},
                      NameCase{"index.html", "HTML"}, NameCase{"unit.pas", "Delphi"},
                      NameCase{"notes", ""}, NameCase{"a.unknownext", ""}));

}  // namespace
}  // namespace vorlan

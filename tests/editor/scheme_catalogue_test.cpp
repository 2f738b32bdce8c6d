/*
 * Tests the syntax scheme catalogue, which scans a folder of .sch files and reports entries to a
 * host. FakeHost records those menu entries, the menu break position and file-page refills. Other
 * tests cover case-insensitive lookup, applying a scheme to a memo source by name or by file, and
 * loading code templates from the scheme's folder. They also check that a broken scheme file
 * leaves the previous scheme in place. A parameterised suite runs the shipped schemes on a first
 * run and checks common file names, extensions and first lines.
 */
#include "editor/scheme_catalogue.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "editor_fixture.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "platform/syntax/scheme_file.h"
#include "settings/breggy.h"

namespace vorlan {
namespace {

// Stands in for the program's menus and records what the catalogue reports.
class FakeHost : public ISyntaxListsHost {
 public:
  QStringList items;
  int breakAt = -1;
  int refills = 0;
  void ClearSyntaxLists() override {
    items.clear();
    // Clearing also resets breakAt, so a rescan that sets no break leaves -1.
    breakAt = -1;
  }
  void AddSyntaxEntry(int index, const QString& name) override {
    // Entries must arrive with indices counting up from 0 after each clear.
    EXPECT_EQ(index, items.size());
    items << name;
  }
  void BreakNewTopicSyntaxMenu(int position) override { breakAt = position; }
  void RefillFilePages() override { ++refills; }
  QFontMetrics InterfaceFontMetrics() const override { return QFontMetrics(QApplication::font()); }
};

class Catalogue : public testing::EditorSettingsTest {
 protected:
  // The trailing slash lets file names be appended directly.
  QString folder = Path("schemes/");
  FakeHost host;
  // The callback reads folder each time it is called.
  TSchemeCatalogue catalogue{[this] { return folder; }};
  QStringList errors;

  void SetUp() override {
    QDir().mkpath(folder);
    catalogue.SetHost(&host);
    // Scheme errors are collected instead of shown.
    catalogue.OnSchemeError = [this](const QString& e) { errors << e; };
  }
  void WriteScheme(const QString& file, const QString& name) {
    TSyntaxScheme s;
    s.Name = name;
    // The saved scheme has only its name set.
    s.SaveToFile(folder + file);
  }
};

TEST_F(Catalogue, ScanSortsKeepsNoneFirstAndSkipsUnreadableFiles) {
  WriteScheme("zeta.sch", "zeta");
  WriteScheme("alpha.v2.sch", "Alpha");
  WriteScheme("dup.sch", "Alpha");
  QFile bad(folder + "bad.sch");
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("garbage");
  bad.close();
  catalogue.RescanSchemes();
  // "{none}" comes first and the rest are sorted by name. Duplicate names are kept, and the
  // unreadable file gets no entry.
  ASSERT_EQ(host.items, QStringList({"{none}", "Alpha", "Alpha", "zeta"}));
  EXPECT_EQ(catalogue.SchemeList().size(), 4u);
  ASSERT_EQ(errors.size(), 1);
  // Exactly one message, naming the unreadable file.
  EXPECT_EQ(errors[0], "Can't read syntax scheme from file \"" + folder + "bad.sch\".");
  const TFoundScheme found = catalogue.FindScheme("ALPHA");
  EXPECT_EQ(found.Index, 1);  // the first of two equal names
  EXPECT_TRUE(found.Path == folder + "alpha.sch" || found.Path == folder + "dup.sch");
  // "{none}" has no file behind it.
  EXPECT_EQ(catalogue.FindScheme("{none}").Path, QString());
  // An unknown name gives index 0, the "{none}" slot.
  EXPECT_EQ(catalogue.FindScheme("missing").Index, 0);
  EXPECT_GT(catalogue.DropWidth(), 0);
  // Five entries set no menu break.
  EXPECT_EQ(host.breakAt, -1);
  EXPECT_GE(host.refills, 1);
}

TEST_F(Catalogue, TwelveEntriesBreakTheMenuAtTheSeventh) {
  for (int i = 0; i < 11; ++i)
    WriteScheme(QString("s%1.sch").arg(i), QString("S%1").arg(i, 2, 10, QChar('0')));
  catalogue.RescanSchemes();
  EXPECT_EQ(host.items.size(), 12);
  // 11 scheme files plus "{none}" make 12 entries, and the break falls at position 7.
  EXPECT_EQ(host.breakAt, 7);
}

TEST_F(Catalogue, EmptyFolderOffersOnlyNone) {
  catalogue.RescanSchemes();
  EXPECT_EQ(host.items, QStringList({"{none}"}));
}

TEST_F(Catalogue, ApplyByNameByExtensionAndTemplates) {
  WriteScheme("delphi.sch", "Delphi");
  catalogue.RescanSchemes();
  TMemoSource source;
  TDCMemo memo;
  TDCMemo partner;
  memo.SetMemoSource(&source);
  // Both views share one source, so a scheme applied to the source reaches each of them.
  partner.SetMemoSource(&source);
  // The lower-case name finds "Delphi", and the call returns the scheme file's path.
  const QString path = catalogue.ApplyScheme(source, "delphi");
  ASSERT_NE(source.SyntaxScheme(), nullptr);
  EXPECT_EQ(source.SyntaxScheme()->Name, "Delphi");
  EXPECT_EQ(path, folder + "delphi.sch");
  EXPECT_NE(memo.SyntaxParser(), nullptr);

  // Templates: none yet, then the scheme's file.
  LoadCodeTemplates(&memo, &partner, path);
  // No .ctp file exists yet, so no templates are loaded.
  EXPECT_EQ(memo.TemplatesType(), TTemplatesType::None);
  QDir().mkpath(folder + "codetemplates");
  TCodeTemplates t;
  t.Items = {{"b", "begin end", "begin\n  |\nend;"}};
  t.SaveToFile(folder + "codetemplates/delphi.ctp");
  // The template file sits in the scheme folder's codetemplates subfolder and is named after the
  // scheme file.
  EXPECT_EQ(TemplateFileFor(path), folder + "codetemplates/delphi.ctp");
  LoadCodeTemplates(&memo, &partner, path);
  EXPECT_EQ(memo.TemplatesType(), TTemplatesType::Custom);
  // The partner view gets the same templates.
  EXPECT_EQ(partner.CodeTemplates().Items.size(), 1u);

  // "{NONE}" matches without case and clears the scheme.
  catalogue.ApplyScheme(source, "{NONE}");
  EXPECT_EQ(source.SyntaxScheme(), nullptr);

  // A scheme file removed behind the program's back: one rescan, then plain text.
  catalogue.ApplyScheme(source, "Delphi");
  QFile::remove(folder + "delphi.sch");
  EXPECT_EQ(catalogue.ApplyScheme(source, "Delphi"), QString());
  EXPECT_EQ(source.SyntaxScheme(), nullptr);
  // Applying the missing file triggers a rescan, which leaves only "{none}".
  EXPECT_EQ(host.items, QStringList({"{none}"}));

  // By extension through the settings store's table.
  WriteScheme("delphi.sch", "Delphi");
  catalogue.RescanSchemes();
  // The default table maps .pas to Delphi.
  WriteDefaultFileTypes();
  QFile unit(Path("unit1.pas"));
  ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
  unit.close();
  // An existing .pas file gives a positive result and sets the scheme.
  EXPECT_EQ(catalogue.ApplySchemeForFile(source, Path("unit1.pas")), 1);
  EXPECT_NE(source.SyntaxScheme(), nullptr);
  // A file that does not exist gives 0 and clears the scheme, even though its extension is in the
  // table.
  EXPECT_EQ(catalogue.ApplySchemeForFile(source, Path("missing.pas")), 0);
  EXPECT_EQ(source.SyntaxScheme(), nullptr);
}

TEST_F(Catalogue, UnreadableSchemeKeepsThePreviousOne) {
  WriteScheme("good.sch", "Good");
  catalogue.RescanSchemes();
  TMemoSource source;
  catalogue.ApplyScheme(source, "Good");
  QFile f(folder + "good.sch");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{broken");
  f.close();
  // The broken file throws, and the previous scheme object stays on the source.
  EXPECT_THROW(catalogue.ApplyScheme(source, "Good"), ESchemeError);
  ASSERT_NE(source.SyntaxScheme(), nullptr);
  EXPECT_EQ(source.SyntaxScheme()->Name, "Good");
}

// A file of each common language gets its scheme without any setting: the first run's table
// with the shipped schemes, by extension, whole name or first line.
struct CommonFile {
  const char* name;
  const char* firstLine;
  const char* scheme;
};

void PrintTo(const CommonFile& c, std::ostream* os) { *os << c.name; }

class CommonFiles : public testing::EditorSettingsTest,
                    public ::testing::WithParamInterface<CommonFile> {};

TEST_P(CommonFiles, GetTheirSchemeOnTheFirstRun) {
  // Runs the first-run preparation in the fresh hive this fixture points at.
  PrepareFileDialogFilter();
  TSchemeCatalogue catalogue(
      [] { return QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes"); });
  catalogue.RescanSchemes();
  const QString file = Path(GetParam().name);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Most cases write nothing. Files without an extension rely on their whole name or their first
  // line.
  f.write(GetParam().firstLine);
  f.close();
  TMemoSource source;
  EXPECT_GT(catalogue.ApplySchemeForFile(source, file), 0);
  ASSERT_NE(source.SyntaxScheme(), nullptr);
  EXPECT_EQ(source.SyntaxScheme()->Name, GetParam().scheme);
}

// "tool" has no extension and is matched by its first line. "notes.txt" expects Ruby from its
// first line instead of its .txt extension.
INSTANTIATE_TEST_SUITE_P(
    Languages, CommonFiles,
    ::testing::Values(CommonFile{"main.go", "", "Go"}, CommonFile{"lib.rs", "", "Rust"},
                      CommonFile{"app.ts", "", "TypeScript"}, CommonFile{"Main.kt", "", "Kotlin"},
                      CommonFile{"View.swift", "", "Swift"}, CommonFile{"init.lua", "", "Lua"},
                      CommonFile{"app.rb", "", "Ruby"}, CommonFile{"Program.cs", "", "C#"},
                      CommonFile{"run.sh", "", "Shell Script"},
                      CommonFile{"README.md", "", "Markdown"}, CommonFile{"ci.yaml", "", "YAML"},
                      CommonFile{"package.json", "", "JSON"}, CommonFile{"index.html", "", "HTML"},
                      CommonFile{"Main.java", "", "Java"}, CommonFile{"Makefile", "", "Makefile"},
                      CommonFile{"Dockerfile", "", "Dockerfile"},
                      CommonFile{"CMakeLists.txt", "", "CMake"},
                      CommonFile{".bashrc", "", "Shell Script"},
                      CommonFile{"Cargo.toml", "", "TOML"}, CommonFile{"query.sql", "", "PL/SQL"},
                      CommonFile{"tool", "#!/usr/bin/env python3\n", "Python"},
                      CommonFile{"feed", "<?xml version=\"1.0\"?>\n", "XML"},
                      CommonFile{"notes.txt", "# vim: set ft=ruby:\n", "Ruby"}));

}  // namespace
}  // namespace vorlan

// "vorlan-kb syntaxes" and "vorlan-kb highlight" run as processes of their own, with the
// schemes beside the program and a settings file of the test's own.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "kb_program.h"

namespace vorlan {
namespace {

using Outcome = testing_support::ProcessOutcome;

class KbSyntaxCommands : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  // The path is returned even when opening fails; EXPECT is used instead of ASSERT because gtest's
  // ASSERT macros only compile in functions returning void.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  // Each run gets the system environment with VORLAN_REGISTRY_FILE set to user.reg inside the
  // temporary folder, which no test creates beforehand.
  Outcome Run(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VORLAN_REGISTRY_FILE", dir_.filePath("user.reg"));
    return testing_support::RunProcess(testing_support::kKbProgram, args, env);
  }

  QTemporaryDir dir_;
};

TEST_F(KbSyntaxCommands, SyntaxesListsFourHundredSchemesWithTheirFileTypes) {
  const Outcome o = Run({"syntaxes"});
  ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
  // Each non-empty line must hold exactly three tab-separated fields: scheme name, extensions and
  // whole file names, the last two as ';'-separated lists. rows is keyed by name, so a repeated
  // name keeps only its last line.
  const QStringList lines = o.out.split('\n', Qt::SkipEmptyParts);
  EXPECT_GE(lines.size(), 400);
  std::map<QString, QStringList> rows;
  for (const QString& l : lines) {
    const QStringList fields = l.split('\t');
    ASSERT_EQ(fields.size(), 3) << l.toStdString();
    rows[fields[0]] = fields;
  }
  EXPECT_TRUE(rows["Rust"][1].split(';').contains(".rs"));
  EXPECT_TRUE(rows["Go"][1].split(';').contains(".go"));
  EXPECT_TRUE(rows["Makefile"][2].split(';').contains("makefile"));
  EXPECT_TRUE(rows["CMake"][2].split(';').contains("cmakelists.txt"));
}

// The scheme comes from the name, the whole file name or the first line.
struct PickCase {
  const char* file;
  const char* text;
  const char* run;  // "start\tlength\tcategory" expected among the runs
};

// gtest calls this to print a case, so a failing instance is named by its file name instead of raw
// bytes.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.file; }

class HighlightPicks : public KbSyntaxCommands, public ::testing::WithParamInterface<PickCase> {};

TEST_P(HighlightPicks, TheSchemeTheProgramWouldChoose) {
  const Outcome o = Run({"highlight", Write(GetParam().file, GetParam().text), "--tokens"});
  ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
  // With --tokens the program prints its runs as start, length and category lines; only the
  // expected line has to appear among them.
  EXPECT_TRUE(o.out.split('\n').contains(GetParam().run)) << o.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, HighlightPicks,
    ::testing::Values(PickCase{"main.rs", "// c\nfn x() {}\n", "5\t2\tkeyword"},
                      PickCase{"Makefile", "# c\nall:\n", "0\t3\tcomment"},
                      PickCase{"tool", "#!/usr/bin/env python3\nx = 'a'\n", "27\t3\tstring"},
                      PickCase{"data", "<?xml version=\"1.0\"?>\n<!-- c -->\n", "22\t10\tcomment"},
                      PickCase{"notes", "plain words\n", "0\t11\ttext"}));

TEST_F(KbSyntaxCommands, HtmlAndAnsiUseTheSchemesColours) {
  const QString file = Write("a.go", "// hi\n");
  const Outcome html = Run({"highlight", file, "--html"});
  ASSERT_EQ(html.exitCode, 0) << html.err.toStdString();
  EXPECT_TRUE(html.out.contains("<html")) << html.out.toStdString();
  EXPECT_TRUE(html.out.contains("color:#6a737d")) << html.out.toStdString();  // the comment
  const Outcome ansi = Run({"highlight", file, "--ansi"});
  ASSERT_EQ(ansi.exitCode, 0);
  // The 24-bit foreground 106;115;125 in the ANSI output is the same colour as #6a737d in the
  // HTML.
  EXPECT_TRUE(ansi.out.startsWith("\x1b[38;2;106;115;125;3m// hi\x1b[0m"))
      << ansi.out.toStdString();
}

// Each failure exits with 2 and gives its reason on standard error.
TEST_F(KbSyntaxCommands, UnknownSyntaxesAndUnreadableFilesExitTwoWithAMessage) {
  const QString file = Write("a.c", "int x;\n");
  Outcome o = Run({"highlight", file, "--syntax", "No Such Language"});
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_TRUE(o.err.contains("unknown syntax \"No Such Language\"")) << o.err.toStdString();
  o = Run({"highlight", dir_.filePath("missing.c")});
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_TRUE(o.err.contains("missing.c: no such file")) << o.err.toStdString();
  o = Run({"highlight", dir_.path()});
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_TRUE(o.err.contains("not a file")) << o.err.toStdString();
  o = Run({"highlight", file, "--syntax", "c"});  // names are matched ignoring case
  EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
}

}  // namespace
}  // namespace vorlan

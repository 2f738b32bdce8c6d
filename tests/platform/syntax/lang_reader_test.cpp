// The ".lang" reader on odd inputs, and the converted schemes on samples of many languages.
#include "platform/syntax/lang_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/syntax/scheme_file.h"
#include "platform/syntax/scheme_folder.h"
#include "platform/syntax/text_highlight.h"

namespace vorlan {
namespace {

// Wraps a body in a minimal <language> element with id "t" and name "Test". attrs is spliced into
// the opening tag, so Lang("", "hidden=\"true\"") gives a hidden language with an empty body.
QByteArray Lang(const char* body, const char* attrs = "") {
  return QByteArray("<?xml version=\"1.0\"?>\n<language id=\"t\" name=\"Test\" version=\"2.0\" ") +
         attrs + ">\n" + body + "\n</language>\n";
}

// One reader case. If error is set, reading must throw ESchemeError with that text somewhere in
// the message, and check is not used. Otherwise check inspects the description that was read.
struct OddCase {
  const char* label;
  QByteArray xml;
  const char* error;  // a part of the reason when reading must fail, else null
  std::function<void(const TLanguageDescription&)> check;
};

// Makes gtest print a case by its label instead of its XML and function.
void PrintTo(const OddCase& c, std::ostream* os) { *os << c.label; }

class LangReaderOdd : public ::testing::TestWithParam<OddCase> {};

TEST_P(LangReaderOdd, DescribesWhatItCanAndNamesTheRest) {
  const OddCase& c = GetParam();
  // Only ESchemeError is caught, so a different exception type escapes and fails the test.
  if (c.error) {
    try {
      ReadLangFile(c.xml);
      FAIL() << "read without an error";
    } catch (const ESchemeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    return;
  }
  // After check passes, the description is also turned into a scheme and sent through SchemeToJson
  // and SchemeFromJson. The result must equal the scheme it started from, so no case can produce
  // something the file format drops.
  const TLanguageDescription d = ReadLangFile(c.xml);
  c.check(d);
  // Whatever was read makes a scheme that survives its own file format.
  const TSyntaxScheme scheme = SchemeFromDescription(d);
  EXPECT_EQ(SchemeFromJson(SchemeToJson(scheme)), scheme);
}

using Pairs = std::vector<TDelimiterPair>;

// The first four rows are refusals: broken XML, a different root element, a missing id and a
// hidden language. The rest read partial descriptions and check what they carry.
const OddCase kOddCases[] = {
    {"not XML", "<language id=\"t\"><unclosed>", "bad XML", nullptr},
    {"another XML document", "<?xml version=\"1.0\"?><html/>", "not a GtkSourceView", nullptr},
    {"no id", "<language name=\"x\"/>", "no id", nullptr},
    {"hidden helper", Lang("", "hidden=\"true\""), "hidden", nullptr},
    {"metadata only",
     Lang("<metadata><property name=\"globs\">*.tst;Testfile</property>"
          "<property name=\"line-comment-start\">NB\\.</property>"
          "<property name=\"block-comment-start\">(*</property>"
          "<property name=\"block-comment-end\">*)</property></metadata>"),
     nullptr,
     [](const TLanguageDescription& d) {
       EXPECT_EQ(d.Name, "Test");
       EXPECT_EQ(d.Globs, QStringList({"*.tst", "Testfile"}));
       EXPECT_EQ(d.LineComments, QStringList({"NB."}));  // unescaped
       EXPECT_EQ(d.BlockComments, Pairs({{"(*", "*)"}}));
     }},
    {"keywords by style kind, regex words skipped, case from the options",
     Lang("<styles><style id=\"kw\" map-to=\"def:keyword\"/><style id=\"ty\" map-to=\"t:kw2\"/>"
          "<style id=\"kw2\" map-to=\"def:type\"/></styles>"
          "<default-regex-options case-sensitive=\"false\"/>"
          "<definitions><context id=\"t\"><include>"
          "<context id=\"k\" style-ref=\"kw\"><keyword>if</keyword><keyword>el(se|if)</keyword>"
          "</context><context id=\"y\" style-ref=\"ty\"><keyword>int</keyword></context>"
          "</include></context></definitions>"),
     nullptr,
     [](const TLanguageDescription& d) {
       ASSERT_EQ(d.Keywords.size(), 2u);
       EXPECT_EQ(d.Keywords[0].Kind, "keyword");
       EXPECT_EQ(d.Keywords[0].Words, QStringList({"if"}));
       EXPECT_EQ(d.Keywords[1].Kind, "type");
       EXPECT_FALSE(d.CaseSensitive);
       EXPECT_TRUE(d.Skipped.join(' ').contains("1 keyword patterns"));
     }},
    {"strings: plain, optional prefix through a define-regex, regex-only",
     Lang("<styles><style id=\"string\" map-to=\"def:string\"/></styles><definitions>"
          "<define-regex id=\"prefix\">(b|B)?</define-regex>"
          "<context id=\"t\"><include>"
          "<context id=\"dq\" style-ref=\"string\" end-at-line-end=\"true\">"
          "<start>\\%{prefix}\"</start><end>\"</end>"
          "<include><context ref=\"def:escape\"/></include></context>"
          "<context id=\"tq\" style-ref=\"string\"><start>'''</start><end>'''</end></context>"
          "<context id=\"rx\" style-ref=\"string\"><start>[a-z]+\\{</start><end>\\}</end>"
          "</context></include></context></definitions>"),
     nullptr,
     [](const TLanguageDescription& d) {
       EXPECT_EQ(d.Strings, Pairs({{"\"", "\""}}));
       EXPECT_EQ(d.MultiLineStrings, Pairs({{"'''", "'''"}}));
       EXPECT_EQ(d.Escape, "\\");
       EXPECT_TRUE(d.Skipped.join(' ').contains("string \"rx\""))
           << d.Skipped.join('|').toStdString();
     }},
    {"nested contexts: a plain block counts, a string's inside does not",
     Lang("<styles><style id=\"s\" map-to=\"def:string\"/><style id=\"k\" map-to=\"def:keyword\"/>"
          "</styles><definitions><context id=\"t\"><include>"
          "<context id=\"block\"><start>\\{</start><end>\\}</end><include>"
          "<context style-ref=\"k\"><keyword>inner</keyword></context></include></context>"
          "<context id=\"str\" style-ref=\"s\"><start>\"</start><end>\"</end><include>"
          "<context style-ref=\"k\"><keyword>notkw</keyword></context></include></context>"
          "</include></context></definitions>"),
     nullptr,
     [](const TLanguageDescription& d) {
       ASSERT_EQ(d.Keywords.size(), 1u);
       EXPECT_EQ(d.Keywords[0].Words, QStringList({"inner"}));
       EXPECT_EQ(d.MultiLineStrings, Pairs({{"\"", "\""}}));
     }},
    {"a context that includes itself",
     Lang("<definitions><context id=\"t\"><include><context ref=\"t\"/>"
          "<context ref=\"def:shell-like-comment\"/><context ref=\"other:thing\"/>"
          "</include></context></definitions>"),
     nullptr,
     [](const TLanguageDescription& d) {
       EXPECT_EQ(d.LineComments, QStringList({"#"}));
       EXPECT_TRUE(d.Skipped.join(' ').contains("\"other\""));
     }},
    {"preprocessor lines and number rules",
     Lang("<styles><style id=\"pp\" map-to=\"def:preprocessor\"/>"
          "<style id=\"n\" map-to=\"def:decimal\"/></styles><definitions><context id=\"t\">"
          "<include><context id=\"p\" style-ref=\"pp\" end-at-line-end=\"true\">"
          "<start>^\\s*#</start></context><context id=\"num\" style-ref=\"n\">"
          "<match>[0-9]+</match></context></include></context></definitions>"),
     nullptr,
     [](const TLanguageDescription& d) {
       EXPECT_EQ(d.Directive, "#");
       EXPECT_TRUE(d.Numbers);
     }},
};

INSTANTIATE_TEST_SUITE_P(Inputs, LangReaderOdd, ::testing::ValuesIn(kOddCases));

// The library resolves the ref "t:t" into language t, added earlier, so u gets t's ";;" line
// comment.
TEST(LangLibrary, FollowsReferencesIntoOtherLanguages) {
  TLangLibrary library;
  library.Add(
      Lang("<styles><style id=\"c\" map-to=\"def:comment\"/></styles><definitions>"
           "<context id=\"t\"><include><context id=\"lc\" style-ref=\"c\" "
           "end-at-line-end=\"true\"><start>;;</start></context></include></context>"
           "</definitions>"));
  library.Add(
      "<language id=\"u\" name=\"User\"><definitions><context id=\"u\"><include>"
      "<context ref=\"t:t\"/></include></context></definitions></language>");
  EXPECT_EQ(library.Describe("u").LineComments, QStringList({";;"}));
  // On its own the file names what it could not follow.
  EXPECT_TRUE(ReadLangFile("<language id=\"u\" name=\"User\"><definitions><context id=\"u\">"
                           "<include><context ref=\"t:t\"/></include></context></definitions>"
                           "</language>")
                  .Skipped.join(' ')
                  .contains("\"t\""));
}

// Samples in many languages, each checked for a comment, a string and a keyword run with the
// scheme the program ships for it.
struct Sample {
  // A display name, looked up in the scanned folder with FindSchemeIn.
  const char* scheme;  // display name
  const char* text;
  // Each run pairs a piece of the text with the category its style must map to.
  std::vector<std::pair<const char*, const char*>> runs;  // text -> category
};

void PrintTo(const Sample& s, std::ostream* os) { *os << s.scheme; }

class ConvertedSamples : public ::testing::TestWithParam<Sample> {};

// For each piece, the test finds the first line containing it. It walks that line's styled runs,
// adding up their lengths, until it reaches the run that covers the piece's first character. That
// run must cover the whole piece, and its style must map to the expected category.
TEST_P(ConvertedSamples, ColourCommentsStringsAndKeywords) {
  const Sample& s = GetParam();
  const QString folder = QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes");
  // The list is a function-local static, so the folder is scanned once and shared by every sample.
  static const TSchemeList list = ScanSchemeFolder(folder);
  const TFoundScheme found = FindSchemeIn(list, folder, s.scheme);
  // An empty Path means no scheme in the folder has that display name.
  ASSERT_FALSE(found.Path.isEmpty()) << s.scheme;
  TSyntaxScheme scheme;
  scheme.LoadFromFile(found.Path);
  const QStringList lines = QString::fromUtf8(s.text).split('\n');
  const THighlightedText text = HighlightText(scheme, lines);
  const std::map<int, QString> categories = StyleCategories(scheme);
  for (const auto& [piece, category] : s.runs) {
    QString seen;
    // The search stops at the first line where a run gave a category. If no line contains the
    // piece, seen stays empty and the final check fails showing an empty category.
    for (qsizetype i = 0; i < lines.size() && seen.isEmpty(); ++i) {
      const qsizetype at = lines[i].indexOf(QString::fromUtf8(piece));
      if (at < 0) continue;
      qsizetype pos = 0;
      for (const TStyledRun& run : text.Lines[static_cast<size_t>(i)]) {
        // For example, a piece at offset 5 with runs of lengths 3 and 4 lies in the second run,
        // which spans 3 to 6. The piece must then end by offset 7.
        if (at >= pos && at < pos + run.Text.size()) {
          seen = CategoryOf(categories, run.Style);
          EXPECT_GE(pos + run.Text.size(), at + qsizetype(strlen(piece)))
              << s.scheme << ": \"" << piece << "\" is cut into runs";
          break;
        }
        pos += run.Text.size();
      }
    }
    EXPECT_EQ(seen.toStdString(), category) << s.scheme << ": \"" << piece << "\"";
  }
}

// Prolog and Makefile rows check only a comment and a string, with no keyword run.
const Sample kSamples[] = {
    {"Haskell",
     "-- note\nmain = putStrLn \"hi\" where x = 1",
     {{"-- note", "comment"}, {"\"hi\"", "string"}, {"where", "keyword"}}},
    {"Julia",
     "# note\nfunction f(x)\n  return \"s\"\nend",
     {{"# note", "comment"}, {"\"s\"", "string"}, {"function", "keyword"}}},
    {"Dart",
     "// note\nclass A { final s = 'x'; }",
     {{"// note", "comment"}, {"'x'", "string"}, {"class", "keyword"}}},
    {"Scala",
     "/* note */ object A { val s = \"x\" }",
     {{"/* note */", "comment"}, {"\"x\"", "string"}, {"object", "keyword"}}},
    {"Erlang",
     "% note\n-module(a).\nf() -> case x of _ -> \"s\" end.",
     {{"% note", "comment"}, {"\"s\"", "string"}, {"case", "keyword"}}},
    {"OCaml",
     "(* note *) let s = \"x\" in s",
     {{"(* note *)", "comment"}, {"\"x\"", "string"}, {"let", "keyword"}}},
    {"D",
     "// note\nimport std.stdio; string s = \"x\";",
     {{"// note", "comment"}, {"\"x\"", "string"}, {"import", "keyword"}}},
    {"Ada",
     "-- note\nprocedure P is S : String := \"x\"; begin null; end P;",
     {{"-- note", "comment"}, {"\"x\"", "string"}, {"procedure", "keyword"}}},
    {"Prolog", "% note\nfoo(X) :- X = \"s\".", {{"% note", "comment"}, {"\"s\"", "string"}}},
    {"R", "# note\nif (x) \"s\"", {{"# note", "comment"}, {"\"s\"", "string"}, {"if", "keyword"}}},
    {"Groovy",
     "// note\ndef s = 'x'\nif (s) println s",
     {{"// note", "comment"}, {"'x'", "string"}, {"if", "keyword"}}},
    {"Vala",
     "// note\npublic class A { string s = \"x\"; }",
     {{"// note", "comment"}, {"\"x\"", "string"}, {"class", "keyword"}}},
    {"Solidity",
     "// note\nfunction f() { while (x) break; string s = \"x\"; }",
     {{"// note", "comment"}, {"\"x\"", "string"}, {"break", "keyword"}}},
    {"Elm",
     "-- note\nmodule Main exposing (..)\ns = \"x\"",
     {{"-- note", "comment"}, {"\"x\"", "string"}, {"module", "keyword"}}},
    {"Lua",
     "-- note\nlocal s = \"x\"",
     {{"-- note", "comment"}, {"\"x\"", "string"}, {"local", "keyword"}}},
    {"Makefile", "# note\nall:\n\techo \"x\"", {{"# note", "comment"}, {"\"x\"", "string"}}},
    {"Verilog",
     "// note\nmodule m; initial $display(\"x\"); endmodule",
     {{"// note", "comment"}, {"\"x\"", "string"}, {"module", "keyword"}}},
    {"Rust",
     "// note\nfn main() { let s = \"x\"; }",
     {{"// note", "comment"}, {"\"x\"", "string"}, {"fn", "keyword"}}},
};

INSTANTIATE_TEST_SUITE_P(Languages, ConvertedSamples, ::testing::ValuesIn(kSamples));

// The temporary folder holds a copied c.sch, a valid mine.lang and a malformed broken.lang. The
// scan returns three entries, with C and Mine at indexes 1 and 2. The broken file is left out of
// the list and reported once, with its file name and the reader's "bad XML" reason.
TEST(SchemeFolderLang, ADroppedLangFileLoadsAndABrokenOneIsNamedWithItsReason) {
  QTemporaryDir dir;
  const QString src = QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes/");
  ASSERT_TRUE(QFile::copy(src + "c.sch", dir.filePath("c.sch")));
  QFile good(dir.filePath("mine.lang"));
  ASSERT_TRUE(good.open(QIODevice::WriteOnly));
  good.write(
      "<language id=\"mine\" name=\"Mine\"><metadata><property name=\"line-comment-start\">"
      "!!</property></metadata></language>");
  good.close();
  QFile bad(dir.filePath("broken.lang"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("<language id=\"b\"><oops></language>");
  bad.close();
  QStringList errors;
  const TSchemeList list = ScanSchemeFolder(dir.path(), &errors);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].Name, "C");
  EXPECT_EQ(list[2].Name, "Mine");
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("broken.lang")) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains("bad XML")) << errors[0].toStdString();
  // FindSchemeIn finds the .lang scheme by "mine", and its Path loads like any scheme file.
  const TFoundScheme found = FindSchemeIn(list, dir.path(), "mine");
  TSyntaxScheme scheme;
  scheme.LoadFromFile(found.Path);
  const THighlightedText text = HighlightText(scheme, {"x !! note"});
  // "x !! note" splits into two runs: the plain "x " and a comment from "!!" to the end of the
  // line.
  ASSERT_EQ(text.Lines[0].size(), 2u);
  EXPECT_EQ(text.Lines[0][1].Text, "!! note");
  EXPECT_EQ(CategoryOf(StyleCategories(scheme), text.Lines[0][1].Style), "comment");
}

TEST(SchemeFolderLang, TheShippedFolderHoldsFourHundredSchemes) {
  QStringList errors;
  const TSchemeList list =
      ScanSchemeFolder(QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes"), &errors);
  // Every shipped file must scan without a single error.
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  EXPECT_GE(list.size(), 401u);  // "{none}" and 400 languages
}

// The folder scan reads names only; it still refuses what is not a whole scheme object.
struct NameCase {
  // The JSON text handed to SchemeNameFromJson.
  const char* json;
  const char* name;  // null: refused
};

class SchemeNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SchemeNames, ReadTheTopLevelNameOrRefuse) {
  const NameCase& c = GetParam();
  // A null name means the text must be refused with ESchemeError.
  if (c.name) {
    EXPECT_EQ(SchemeNameFromJson(c.json), QString::fromUtf8(c.name));
    return;
  }
  EXPECT_THROW(SchemeNameFromJson(c.json), ESchemeError) << c.json;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SchemeNames,
    ::testing::Values(
        NameCase{R"({"SyntaxBlocks":[{"Name":"inner"}],"Format":"vorlan-syntax-scheme",
                    "Version":1,"Name":"Out \"er\" \u00e9"})",
                 "Out \"er\" \xc3\xa9"},
        NameCase{R"({"Format":"vorlan-syntax-scheme","Version":1,"Name":"","X":[1,{"a":"]"}]})",
                 ""},
        NameCase{"garbage", nullptr}, NameCase{"", nullptr}, NameCase{"{}", nullptr},
        NameCase{R"({"Format":"vorlan-syntax-scheme","Version":1,"Name":"A","X":[1,2})", nullptr},
        NameCase{R"({"Format":"vorlan-syntax-scheme","Version":1,"Name":"A"} x)", nullptr},
        NameCase{R"({"Format":"vorlan-syntax-scheme","Version":1,"Name":"Ab)", nullptr},
        NameCase{R"({"Format":"other","Version":1,"Name":"A"})", nullptr},
        NameCase{R"({"Format":"vorlan-syntax-scheme","Version":9,"Name":"A"})", nullptr},
        NameCase{R"({"Format":"vorlan-syntax-scheme","Version":1,"Blocks":[{"Name":"A"}]})",
                 nullptr}));

}  // namespace
}  // namespace vorlan

/*
 * Checks the .reg text format in both directions. FormatRegFile turns a RegKeyNode tree into
 * UTF-16LE "Windows Registry Editor Version 5.00" text with CRLF line ends, and ParseRegFile turns
 * bytes back into a tree plus a list of warnings. Trees are built directly on RegKeyNode or
 * through a TreeHive over a root node, and parsed results are queried through a TreeHive as well.
 * Expected texts are written with "\n" and converted with Crlf and Utf16File, so the comparisons
 * are byte for byte, byte-order mark included.
 */
#include <gtest/gtest.h>

#include "platform/registry/reg_file.h"
#include "platform/registry/tree_hive.h"
#include "tests/platform/registry/reg_test_util.h"

namespace vorlan {
namespace {

using testing::Utf16File;

// Replaces every LF, so text that already held CRLF would gain a second CR; the expected texts use
// "\n" only.
QString Crlf(const char* text) {
  return QString::fromUtf8(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// Each int is truncated to a char, so 0xff becomes the byte ff.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

// Bytes 0, 1, ..., count-1; Sequence(30) gives 00 through 1d.
QByteArray Sequence(int count) {
  QByteArray out;
  for (int i = 0; i < count; ++i) out.append(static_cast<char>(i));
  return out;
}

// The expected text shows that every parent key gets its own header even when it has no values.
// Empty comes before Options although it was created later. Values keep insertion order, and the
// default value is written as @. Dwords are eight lowercase hex digits, and every key ends with a
// blank line.
TEST(RegFileWriter, WritesTheRegistryEditorExportForm) {
  RegKeyNode root;
  TreeHive hive(&root);
  ASSERT_TRUE(hive.CreateKey(QStringLiteral("Software\\Greyhollow\\Vorlan\\Options")));
  ASSERT_TRUE(hive.CreateKey(QStringLiteral("Software\\Greyhollow\\Vorlan\\Empty")));
  const QString options = QStringLiteral("Software\\Greyhollow\\Vorlan\\Options");
  hive.SetValue(options, QStringLiteral("NewTopicSyntax"), RegValue::String("Delphi"));
  hive.SetValue(options, QStringLiteral("LineBreakChar"), RegValue::Dword(42));
  // Both the name and the data escape quotes and backslashes with a backslash.
  hive.SetValue(options, QStringLiteral("Say \"hi\""), RegValue::String("C:\\tmp\\\"x\""));
  hive.SetValue(options, QString(), RegValue::String("default"));
  hive.SetValue(options, QStringLiteral("Font"), RegValue::Binary(Sequence(30)));

  // The Font line starts with 11 characters, and 22 groups of three bring it to 77. So bytes 00 to
  // 15 fill the first line, and the last eight follow on an indented continuation line.
  const QString expected = Crlf(
      "Windows Registry Editor Version 5.00\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software]\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Greyhollow]\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Greyhollow\\Vorlan]\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Greyhollow\\Vorlan\\Empty]\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Greyhollow\\Vorlan\\Options]\n"
      "\"NewTopicSyntax\"=\"Delphi\"\n"
      "\"LineBreakChar\"=dword:0000002a\n"
      "\"Say \\\"hi\\\"\"=\"C:\\\\tmp\\\\\\\"x\\\"\"\n"
      "@=\"default\"\n"
      "\"Font\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
      "  16,17,18,19,1a,1b,1c,1d\n"
      "\n");
  // Compares the exact bytes, including the UTF-16 byte-order mark.
  EXPECT_EQ(FormatRegFile(root), Utf16File(expected));
}

struct WrapCase {
  const char* label;
  // Name of the single binary value.
  const char* name;
  // Number of 0xab bytes in the value.
  int size;
  const char* lines;  // the value's lines, "\n"-separated
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.label; }

class HexWrap : public ::testing::TestWithParam<WrapCase> {};

// The registry editor ends a line once it reaches 77 characters: 25 bytes per continuation line.
TEST_P(HexWrap, BreaksLinesAtTheRegistryEditorsWidth) {
  // One key K holding one binary value, so the output is the fixed header, the key line and the
  // value lines.
  RegKeyNode root;
  root.AddSubkey("K").SetValue(QString::fromLatin1(GetParam().name),
                               RegValue::Binary(QByteArray(GetParam().size, '\xab')));
  // Adds the closing CRLF of the last value line and the blank line that ends the key.
  const QString text = QStringLiteral(
                           "Windows Registry Editor Version 5.00\r\n\r\n"
                           "[HKEY_CURRENT_USER\\K]\r\n") +
                       Crlf(GetParam().lines) + QStringLiteral("\r\n\r\n");
  EXPECT_EQ(FormatRegFile(root), Utf16File(text));
}

// ThreeLines traces the widths: 23 bytes on the first line, 25 on the second, which is 48, and the
// 49th alone on the third. Empty leaves nothing after "hex:", and OneMore shows that the 24th byte
// starts a new line.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexWrap,
    ::testing::Values(
        WrapCase{"Empty", "E", 0, "\"E\"=hex:"}, WrapCase{"OneByte", "E", 1, "\"E\"=hex:ab"},
        // "E"=hex: is 8 characters; 23 groups of 3 reach 77.
        WrapCase{"OneMore", "E", 24,
                 "\"E\"=hex:ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,"
                 "ab,\\\n  ab"},
        WrapCase{"FullLine", "E", 23,
                 "\"E\"=hex:ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,"
                 "ab"},
        WrapCase{"ThreeLines", "E", 49,
                 "\"E\"=hex:ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,"
                 "ab,\\\n  ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,"
                 "ab,ab,\\\n  ab"}),
    [](const auto& info) { return std::string(info.param.label); });

// Values the text form cannot show plainly are written as hex with their type number. This covers
// a multi-string, a string containing a line break, and a dword only two bytes long. Parsing them
// back gives the same value list without warnings, and looking up "k" in lowercase finds K.
TEST(RegFileWriter, KeepsOtherTypesAndIrregularStringsAsHex) {
  RegKeyNode root;
  RegKeyNode& key = root.AddSubkey("K");
  key.SetValue("Multi", RegValue{kRegMultiSz, Bytes({0x61, 0, 0, 0, 0, 0})});
  key.SetValue("Lines", RegValue::String("a\nb"));
  key.SetValue("Short", RegValue{kRegDword, Bytes({1, 2})});
  const QString text = QStringLiteral(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\K]\r\n"
      "\"Multi\"=hex(7):61,00,00,00,00,00\r\n"
      "\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\r\n"
      "\"Short\"=hex(4):01,02\r\n\r\n");
  EXPECT_EQ(FormatRegFile(root), Utf16File(text));
  const RegFileContents back = ParseRegFile(FormatRegFile(root));
  EXPECT_TRUE(back.warnings.isEmpty());
  ASSERT_NE(back.root.FindSubkey("k"), nullptr);
  EXPECT_EQ(back.root.FindSubkey("k")->values(), key.values());
}

// Builds a tree with every kind of value and checks that writing and reading it gives it back.
TEST(RegFileRoundTrip, ReadsBackWhatItWrote) {
  // Values are set through a TreeHive so the tree is built as the hive code builds it.
  RegKeyNode root;
  TreeHive hive(&root);
  hive.CreateKey("Software\\Greyhollow\\Vorlan\\User Tools\\000");
  // A key name with non-ASCII letters and quotes, which must survive escaping in a header line.
  hive.CreateKey("Software\\Ünïcode \"key\"");
  const QString key = "Software\\Greyhollow\\Vorlan\\User Tools\\000";
  // Backslash, quotes, semicolons and brackets inside the data must not be mistaken for syntax.
  hive.SetValue(key, "Name", RegValue::String("Grüße \\ \"quoted\" ;; [x]"));
  hive.SetValue(key, "Empty", RegValue::String(""));
  // Largest dword, which must stay 0xFFFFFFFF after reading back.
  hive.SetValue(key, "Neg", RegValue::Dword(0xFFFFFFFFu));
  // 200 bytes span several wrapped lines.
  hive.SetValue(key, "Big", RegValue::Binary(Sequence(200)));
  // A binary value with no bytes, written as a bare "hex:".
  hive.SetValue(key, "NoBytes", RegValue::Binary({}));
  hive.SetValue(key, "", RegValue::String("default"));
  const RegFileContents back = ParseRegFile(FormatRegFile(root));
  EXPECT_TRUE(back.warnings.isEmpty()) << back.warnings.join('\n').toStdString();
  // Formatting the parsed tree again must give identical bytes, which also checks order and types.
  EXPECT_EQ(FormatRegFile(back.root), FormatRegFile(root));
  // TreeHive takes a non-const pointer; the test only queries it.
  TreeHive reread(const_cast<RegKeyNode*>(&back.root));
  // The lowercase name still finds Name, so value lookup ignores case.
  EXPECT_EQ(reread.GetValue(key, "name"), RegValue::String("Grüße \\ \"quoted\" ;; [x]"));
  // Insertion order is kept, with the default value, named by an empty string, last.
  EXPECT_EQ(reread.ValueNames(key), QStringList({"Name", "Empty", "Neg", "Big", "NoBytes", ""}));
  // Key lookup ignores case, including the non-ASCII letters.
  EXPECT_TRUE(reread.KeyExists("software\\ünïcode \"KEY\""));
}

TEST(RegFileParser, SkipsADamagedLineAndKeepsTheRest) {
  const QByteArray text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\A]\r\n"
      "\"One\"=dword:00000001\r\n"
      "\"Two\"=dword:zz\r\n"    // bad number
      "\"Three=\"x\"\r\n"       // unterminated name
      "garbage here\r\n"        // not a line of any kind
      "\"Four\"=hex:01,0g\r\n"  // bad byte
      "\"Five\"=\"five\"\r\n"
      "[HKEY_LOCAL_MACHINE\\Other]\r\n"  // another hive: skipped with its values
      "\"Six\"=\"six\"\r\n"
      "[HKEY_CURRENT_USER\\B\r\n"  // no closing bracket
      "\"Seven\"=\"seven\"\r\n"
      "[HKEY_CURRENT_USER\\C]\r\n"
      "\"Eight\"=\"eight\"\r\n";
  const RegFileContents contents = ParseRegFile(text);
  ASSERT_EQ(contents.warnings.size(), 6) << contents.warnings.join('\n').toStdString();
  EXPECT_TRUE(contents.warnings[0].startsWith("line 5:"));
  TreeHive hive(const_cast<RegKeyNode*>(&contents.root));
  EXPECT_EQ(hive.ValueNames("A"), QStringList({"One", "Five"}));
  EXPECT_EQ(hive.SubKeyNames(""), QStringList({"A", "C"}));
  EXPECT_EQ(hive.GetValue("C", "Eight"), RegValue::String("eight"));
}

struct InputCase {
  const char* label;
  QByteArray bytes;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.label; }

class RegFileInputForms : public ::testing::TestWithParam<InputCase> {};

// Each input form must give the same tree: a non-ASCII string, a dword, binary data continued
// across a line, and a key with no values.
TEST_P(RegFileInputForms, ReadsTheSameTree) {
  const RegFileContents contents = ParseRegFile(GetParam().bytes);
  EXPECT_TRUE(contents.warnings.isEmpty()) << contents.warnings.join('\n').toStdString();
  TreeHive hive(const_cast<RegKeyNode*>(&contents.root));
  EXPECT_EQ(hive.GetValue("Software\\V", "Text"), RegValue::String(QString::fromUtf8("Grüße")));
  EXPECT_EQ(hive.GetValue("Software\\V", "N"), RegValue::Dword(7));
  EXPECT_EQ(hive.GetValue("Software\\V", "B"), RegValue::Binary(Bytes({1, 2, 3, 0xff})));
  EXPECT_TRUE(hive.KeyExists("Software\\V\\Empty"));
}

// Written with "\n" and a UTF-8 literal; each case converts it to its own encoding and line ends.
const char kBody[] =
    "[HKEY_CURRENT_USER\\Software\\V]\n"
    "\"Text\"=\"Grüße\"\n"
    "\"N\"=dword:00000007\n"
    "\"B\"=hex:01,02,\\\n"
    "  03,ff\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\V\\Empty]\n";

// The forms are UTF-16 with CRLF; UTF-8 with CRLF and no byte-order mark; UTF-8 with a byte-order
// mark and LF; and REGEDIT4 in UTF-8. The Latin-1 REGEDIT4 case differs from the UTF-8 one only in
// how the non-ASCII letters are encoded, so the parser must accept either.
INSTANTIATE_TEST_SUITE_P(
    Forms, RegFileInputForms,
    ::testing::Values(
        InputCase{"Utf16",
                  Utf16File(Crlf("Windows Registry Editor Version 5.00\n\n") + Crlf(kBody))},
        InputCase{"Utf8Crlf",
                  (Crlf("Windows Registry Editor Version 5.00\n\n") + Crlf(kBody)).toUtf8()},
        InputCase{"Utf8WithBom", QByteArray("\xEF\xBB\xBF") +
                                     QByteArray("Windows Registry Editor Version 5.00\n\n") +
                                     QByteArray(kBody)},
        InputCase{"Regedit4Utf8", QByteArray("REGEDIT4\n\n") + QByteArray(kBody)},
        InputCase{"Regedit4Ansi", QByteArray("REGEDIT4\r\n\r\n") +
                                      QString::fromUtf8(kBody).toLatin1().replace("\n", "\r\n")}),
    [](const auto& info) { return std::string(info.param.label); });

// A header with a leading minus deletes A\B with its values, and "z"=- deletes a value. A repeated
// header for A\C adds to the same key. The hex(2) default value is kept as kRegExpandSz with its
// bytes unchanged.
TEST(RegFileParser, AppliesDeletionsAndKeepsValueTypesItDoesNotUse) {
  const QByteArray text =
      "REGEDIT4\n"
      "[HKEY_CURRENT_USER\\A\\B]\n\"x\"=\"1\"\n\"y\"=\"2\"\n"
      "[HKEY_CURRENT_USER\\A\\C]\n@=hex(2):25,00,00,00\n"
      "[-HKEY_CURRENT_USER\\A\\B]\n"
      "[HKEY_CURRENT_USER\\A\\C]\n\"z\"=\"3\"\n\"z\"=-\n";
  const RegFileContents contents = ParseRegFile(text);
  EXPECT_TRUE(contents.warnings.isEmpty());
  TreeHive hive(const_cast<RegKeyNode*>(&contents.root));
  EXPECT_FALSE(hive.KeyExists("A\\B"));
  EXPECT_EQ(hive.ValueNames("A\\C"), QStringList({""}));
  EXPECT_EQ(hive.GetValue("A\\C", ""), (RegValue{kRegExpandSz, Bytes({0x25, 0, 0, 0})}));
}

// Parsing and reformatting must only return. Neither the results nor the warnings are checked for
// inputs such as a bare byte-order mark, an empty header, an empty path segment, NUL bytes and a
// continuation at end of input.
TEST(RegFileParser, NeverFailsOnOddInput) {
  const QByteArray inputs[] = {"",
                               "\xFF\xFE",
                               "\xFF\xFE[",
                               "[",
                               "[]",
                               "\"",
                               "@",
                               "\"a\"=hex:\\",
                               "[HKEY_CURRENT_USER\\\\x]",
                               QByteArray(5, '\0'),
                               "[HKEY_CURRENT_USER\\x]\n\"a\"=hex:01,\\"};
  for (const QByteArray& input : inputs) {
    const RegFileContents contents = ParseRegFile(input);
    (void)FormatRegFile(contents.root);
  }
}

}  // namespace
}  // namespace vorlan

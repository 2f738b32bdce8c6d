/*
 * Tests TSyntaxScheme's file format. FullScheme sets every property away from its default, so a
 * save-then-load round trip exposes any field that is lost. Other tests check the single block of
 * a new scheme, and that an unreadable file throws ESchemeError naming the path while leaving the
 * target scheme as it was. Another loads a block tree with bad parent links and checks that
 * EffectiveParents gives one without loops. The last checks how keyword text is quoted.
 */
#include "platform/syntax/scheme_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/syntax/syntax_scheme.h"

namespace vorlan {
namespace {

// A scheme in which every property differs from its default.
TSyntaxScheme FullScheme() {
  // A new scheme already has one block, so SyntaxBlocks[0] is edited in place rather than a block
  // being added.
  TSyntaxScheme s;
  s.Name = "Every Property";
  TSyntaxBlock& b = s.SyntaxBlocks[0];
  b.Name = "Root";
  b.ID = 3;
  b.BlockDelimiters = {{"<%", "%>", false}};
  b.CaseSensitive = false;
  b.UseMetaSymbol = true;
  b.MetaSymbol = "\\";
  b.UseMetaToWrapLines = true;
  b.FIText = 0;
  b.FISymbol = 1;
  b.FIDirective = 2;
  b.FIIntNum = 3;
  b.FIFloatNum = 4;
  b.FIHexNum = 5;
  b.FIIdentifier = 6;
  b.UseSymbols = true;
  b.UseLineDirectives = true;
  b.LineDirectivePrefix = "#";
  b.UseComments = true;
  b.UseSingleLineComments = true;
  b.SingleLineCommentDelimiters = {{"//", "", 7, false}};
  b.UseMultiLineComments = true;
  b.MultiLineCommentDelimiters = {{"/*", "*/", 7, true}};
  b.UseFullLineComments = true;
  b.FullLineCommentDelimiters = {{"REM", "", 7, true}};
  b.UseStrings = true;
  b.UseSingleLineStrings = true;
  b.SingleLineStringDelimiters = {{"\"", "\"", 8, true}};
  b.UseMultiLineStrings = true;
  b.MultiLineStringDelimiters = {{"\"\"\"", "\"\"\"", 8, true}};
  b.UseNumbers = true;
  b.UsePrefixedNumbers = true;
  b.NumPrefixes = {{"0x", "", 5, true}};
  b.UseSuffixedNumbers = true;
  b.NumSuffixes = {{"h", "", 5, true}};
  b.UseMultipleNumSuffixes = true;
  b.UsePrefixedSuffixedNumbers = true;
  b.NumPrefixesSuffixes = {{"16#", "#", 5, true}};
  b.UsePSNumComposition = true;
  b.UseIdentifiers = true;
  b.UsePrefixedIdentifiers = true;
  b.IdentPrefixes = {{"$", "", 6, true}};
  b.UseSuffixedIdentifiers = true;
  b.IdentSuffixes = {{"%", "", 6, true}};
  b.UsePrefixedSuffixedIdentifiers = true;
  b.IdentPrefixesSuffixes = {{"[", "]", 6, true}};
  b.UseKeywords = true;
  TKeywordSet set;
  set.Name = "Words";
  // The words with a space, a comma and a quote exercise the quoting of the stored keyword text.
  set.SetWords({"begin", "end", "with, comma", "quote\"d"});
  set.FontID = 9;
  set.UseToken = false;
  b.KeywordSets = {set};
  TSyntaxBlock child;
  child.Name = "Child";
  child.ID = 4;
  // The child names its parent by the root's ID 3, not by its index.
  child.ParentID = 3;
  s.SyntaxBlocks.push_back(child);
  // Ten styles with font IDs 0 to 9, alternating between blocks 3 and 4. For example, id 3 gets
  // block 4, size 14, colour (30,20,30), UseDefFont false and UseDefBack true.
  for (int id = 0; id < 10; ++id) {
    TSchemeStyle st;
    st.FontID = id;
    st.BlockID = id % 2 ? 4 : 3;
    st.Font = {"Consolas", 11 + id, QColor(10 * id, 20, 30), id == 1, id == 2, id == 3, id == 4};
    st.BackColor = QColor(200, 210, 220 + id);
    st.UseDefFont = id % 2 == 0;
    st.UseDefBack = id % 3 == 0;
    s.FontTable.push_back(st);
  }
  return s;
}

TEST(SchemeFile, SaveAndLoadKeepEveryProperty) {
  QTemporaryDir dir;
  const QString path = dir.filePath("every.sch");
  const TSyntaxScheme original = FullScheme();
  original.SaveToFile(path);
  TSyntaxScheme loaded;
  loaded.LoadFromFile(path);
  // The whole-scheme comparison relies on operator== covering every field that FullScheme sets.
  EXPECT_EQ(loaded, original);
  EXPECT_EQ(loaded.SyntaxBlocks[0].KeywordSets[0].Words(),
            QStringList({"begin", "end", "with, comma", "quote\"d"}));
}

TEST(SchemeFile, NewSchemeHasOneDefaultBlock) {
  TSyntaxScheme s;
  ASSERT_EQ(s.SyntaxBlocks.size(), 1u);
  EXPECT_EQ(s.SyntaxBlocks[0].Name, "Default");
  EXPECT_EQ(s.SyntaxBlocks[0].ParentID, -1);
}

TEST(SchemeFile, UnreadableFilesGiveTheMessageAndKeepTheScheme) {
  QTemporaryDir dir;
  // Seven unreadable contents: empty, not JSON, a JSON array, another Format, an unsupported
  // Version, an empty block list and a block that is not an object.
  const std::vector<QByteArray> bad = {
      "",
      "not json",
      "[]",
      R"({"Format":"other","Version":1})",
      R"({"Format":"vorlan-syntax-scheme","Version":99,"SyntaxBlocks":[{}]})",
      R"({"Format":"vorlan-syntax-scheme","Version":1,"SyntaxBlocks":[]})",
      R"({"Format":"vorlan-syntax-scheme","Version":1,"SyntaxBlocks":[1]})"};
  for (size_t i = 0; i < bad.size(); ++i) {
    const QString path = dir.filePath(QString("bad%1.sch").arg(i));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bad[i]);
    f.close();
    // Loading into a scheme that is already filled lets the comparison after the catch show that a
    // failed load changes nothing.
    TSyntaxScheme s = FullScheme();
    try {
      s.LoadFromFile(path);
      ADD_FAILURE() << "loaded case " << i;
    } catch (const ESchemeError& e) {
      // The message is the same fixed text with the quoted path, whatever made the file
      // unreadable.
      EXPECT_EQ(QString::fromUtf8(e.what()),
                "Can't read syntax scheme from file \"" + path + "\".");
    }
    EXPECT_EQ(s, FullScheme()) << i;
  }
  TSyntaxScheme s;
  // A file that does not exist also throws.
  EXPECT_THROW(s.LoadFromFile(dir.filePath("missing.sch")), ESchemeError);
}

TEST(SchemeFile, DamagedBlockTreeStillLoadsWithEveryBlockPlaced) {
  TSyntaxScheme s;
  auto add = [&](int id, int parent) {
    TSyntaxBlock b;
    b.Name = QString("B%1").arg(id);
    b.ID = id;
    b.ParentID = parent;
    s.SyntaxBlocks.push_back(b);
  };
  add(1, 0);   // fine
  add(2, 77);  // parent names no block
  add(3, 4);   // 3 and 4 form a cycle
  add(4, 3);
  add(5, 5);  // its own parent
  QTemporaryDir dir;
  s.SaveToFile(dir.filePath("damaged.sch"));
  TSyntaxScheme loaded;
  loaded.LoadFromFile(dir.filePath("damaged.sch"));
  // The default block plus the five added ones gives six blocks. parents follows SyntaxBlocks by
  // index, with -1 meaning top level.
  ASSERT_EQ(loaded.SyntaxBlocks.size(), 6u);
  const std::vector<int> parents = loaded.EffectiveParents();
  EXPECT_EQ(parents[0], -1);
  EXPECT_EQ(parents[1], 0);
  EXPECT_EQ(parents[2], -1);
  EXPECT_EQ(parents[5], -1);
  // The cycle is broken: at least one of its blocks is at the top level and the other hangs
  // below it, so walking up from any block ends.
  EXPECT_TRUE((parents[3] == -1 && parents[4] == 3) || (parents[4] == -1 && parents[3] == 4) ||
              (parents[3] == -1 && parents[4] == -1));
  // Still usable by the highlighter and the editor: the original ParentIDs are kept as written.
  EXPECT_EQ(loaded.SyntaxBlocks[2].ParentID, 77);
}

TEST(SchemeFile, KeywordTextQuotesWhereNeeded) {
  TKeywordSet k;
  k.SetWords({"a", "b c", "d,e", "f\"g"});
  // Words holding a space, comma or quote are wrapped in quotes, and inner quotes are doubled, so
  // f"g is stored as "f""g". The plain "a" stays bare.
  EXPECT_EQ(k.Keywords, "a,\"b c\",\"d,e\",\"f\"\"g\"");
  EXPECT_EQ(k.Words(), QStringList({"a", "b c", "d,e", "f\"g"}));
}

}  // namespace
}  // namespace vorlan

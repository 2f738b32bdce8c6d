// The syntax scheme model: blocks of highlighting rules, their tokens and keyword sets, and the
// font table of styles they refer to. Loaded from and saved to ".sch" files (scheme_file.h).
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

namespace vorlan {

// An entry of a delimiter, prefix or suffix list. Single lists use only LeftDelimiter.
struct TSyntaxToken {
  QString LeftDelimiter;
  QString RightDelimiter;
  int FontID = -1;  // style of the token, -1 = the block's text style
  bool UseToken = true;
  bool operator==(const TSyntaxToken&) const = default;
};

// A pair that opens and closes a block inside its parent.
struct TBlockDelimiter {
  QString LeftDelimiter;
  QString RightDelimiter;
  bool DelimitersArePartOfBlock = true;  // delimiters styled by the inner block, else the parent
  bool operator==(const TBlockDelimiter&) const = default;
};

struct TKeywordSet {
  QString Name;
  QString Keywords;  // comma-separated, double-quoted where needed
  int FontID = -1;
  bool UseToken = true;
  bool operator==(const TKeywordSet&) const = default;

  QStringList Words() const;
  void SetWords(const QStringList& words);
};

struct TSchemeFont {
  QString Name = "Courier New";
  int Size = 10;
  QColor Color = Qt::black;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const TSchemeFont&) const = default;
};

// A FontTable entry. UseDefFont/UseDefBack: take the editor's font/colour instead.
struct TSchemeStyle {
  int FontID = 0;
  int BlockID = 0;
  TSchemeFont Font;
  QColor BackColor = Qt::white;
  bool UseDefFont = true;
  bool UseDefBack = true;
  bool operator==(const TSchemeStyle&) const = default;
};

struct TSyntaxBlock {
  QString Name;
  int ID = 0;
  int ParentID = -1;
  std::vector<TBlockDelimiter> BlockDelimiters;
  bool CaseSensitive = true;
  bool UseMetaSymbol = false;
  QString MetaSymbol;  // at most one character
  bool UseMetaToWrapLines = false;
  int FIText = -1;
  int FISymbol = -1;
  int FIDirective = -1;
  int FIIntNum = -1;
  int FIFloatNum = -1;
  int FIHexNum = -1;
  int FIIdentifier = -1;
  bool UseSymbols = false;
  bool UseLineDirectives = false;
  QString LineDirectivePrefix;
  bool UseComments = false;
  bool UseSingleLineComments = false;
  std::vector<TSyntaxToken> SingleLineCommentDelimiters;
  bool UseMultiLineComments = false;
  std::vector<TSyntaxToken> MultiLineCommentDelimiters;
  bool UseFullLineComments = false;
  std::vector<TSyntaxToken> FullLineCommentDelimiters;
  bool UseStrings = false;
  bool UseSingleLineStrings = false;
  std::vector<TSyntaxToken> SingleLineStringDelimiters;
  bool UseMultiLineStrings = false;
  std::vector<TSyntaxToken> MultiLineStringDelimiters;
  bool UseNumbers = false;
  bool UsePrefixedNumbers = false;
  std::vector<TSyntaxToken> NumPrefixes;
  bool UseSuffixedNumbers = false;
  std::vector<TSyntaxToken> NumSuffixes;
  bool UseMultipleNumSuffixes = false;
  bool UsePrefixedSuffixedNumbers = false;
  std::vector<TSyntaxToken> NumPrefixesSuffixes;
  bool UsePSNumComposition = false;
  bool UseIdentifiers = false;
  bool UsePrefixedIdentifiers = false;
  std::vector<TSyntaxToken> IdentPrefixes;
  bool UseSuffixedIdentifiers = false;
  std::vector<TSyntaxToken> IdentSuffixes;
  bool UsePrefixedSuffixedIdentifiers = false;
  std::vector<TSyntaxToken> IdentPrefixesSuffixes;
  bool UseKeywords = false;
  std::vector<TKeywordSet> KeywordSets;
  bool operator==(const TSyntaxBlock&) const = default;
};

class TSyntaxScheme {
 public:
  TSyntaxScheme();  // a new scheme: one block "Default"

  QString Name;
  std::vector<TSyntaxBlock> SyntaxBlocks;
  std::vector<TSchemeStyle> FontTable;

  bool operator==(const TSyntaxScheme&) const = default;

  const TSyntaxBlock* FindBlock(int id) const;
  const TSchemeStyle* FindStyle(int fontId) const;
  int NewBlockID() const;
  int NewFontID() const;

  // The parent each block is shown under: its ParentID when that names another block and does
  // not lead into a cycle, else -1 (top level). Index-aligned with SyntaxBlocks. A damaged file
  // (unknown parent, cycle) thus still gives a tree in which every block appears once.
  std::vector<int> EffectiveParents() const;

  // Loads a ".sch" file, or converts a GtkSourceView ".lang" file (lang_reader.h); throws
  // ESchemeError with "Can't read syntax scheme from file "<path>"." when the file is missing or
  // damaged, leaving *this unchanged.
  void LoadFromFile(const QString& path);
  // Writes atomically (temporary file + rename); throws ESchemeError on failure.
  void SaveToFile(const QString& path) const;
};

}  // namespace vorlan

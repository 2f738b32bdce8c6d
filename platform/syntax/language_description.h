// A language as the converters see it: the constructs a syntax scheme can express (comments,
// strings, keyword lists by kind, numbers, directive lines) and the file names it claims. The
// ".lang" reader (lang_reader.h) and the description files written by the Pygments converter
// (scripts/pygments_to_descriptions.py) both give one; SchemeFromDescription turns it into a
// scheme, so every converted scheme is built the same way.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/syntax/syntax_scheme.h"

namespace vorlan {

struct TKeywordList {
  QString Name;  // shown in the scheme editor: "Keywords", "Types", ...
  QString Kind;  // keyword, type, builtin, constant, directive
  QStringList Words;
  bool operator==(const TKeywordList&) const = default;
};

using TDelimiterPair = std::pair<QString, QString>;

struct TLanguageDescription {
  QString Id;         // short lower-case name: the scheme's file base name
  QString Name;       // the display name
  QStringList Globs;  // file name patterns as the source gives them: "*.rs", "Makefile"
  QStringList LineComments;
  std::vector<TDelimiterPair> BlockComments;
  std::vector<TDelimiterPair> Strings;           // end at the line end
  std::vector<TDelimiterPair> MultiLineStrings;  // run on across lines
  QString Escape;  // the escape character inside strings, empty for none
  bool CaseSensitive = true;
  bool Numbers = false;
  QString Directive;  // lines starting with this are directives ("#"), empty for none
  std::vector<TKeywordList> Keywords;
  QStringList Skipped;  // what the source has that a scheme cannot express, with the reason

  // True when the description gives a scheme anything to colour.
  bool HasContent() const;
  bool operator==(const TLanguageDescription&) const = default;
};

// The scheme for a description: one block, styles from the shared palette of the converted
// schemes. Keyword words with characters a scheme cannot match as one word are dropped.
TSyntaxScheme SchemeFromDescription(const TLanguageDescription& d);

// The description files of the Pygments converter: one JSON object per language with the
// member names of TLanguageDescription. Throws ESchemeError with a reason on a wrong shape.
TLanguageDescription DescriptionFromJson(const QJsonObject& o);
QJsonObject DescriptionToJson(const TLanguageDescription& d);

// The extensions (".rs", lower case) and whole file names ("Makefile") of the globs; patterns
// that are neither ("*.[ch]", "Makefile.*") are left out.
void SplitGlobs(const QStringList& globs, QStringList* extensions, QStringList* fileNames);

}  // namespace vorlan

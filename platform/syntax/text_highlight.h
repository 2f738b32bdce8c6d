// Colouring a text without an editor: the highlighting engine run over its lines, giving runs
// of text with the style they are shown in and how each style looks. What the editor paints is
// what a page written from these runs shows.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "platform/syntax/syntax_scheme.h"

namespace vorlan {

// How text of one style looks. The font family and size are left to the view.
struct TStyleLook {
  QColor Color;      // text colour
  QColor BackColor;  // invalid: the view's own background
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const TStyleLook&) const = default;
};

// The look of a font table entry with syntax colours on.
TStyleLook LookOf(const TSchemeStyle& style);

struct TStyledRun {
  QString Text;
  int Style = 0;  // 0: plain text, in the view's own colours
  bool operator==(const TStyledRun&) const = default;
};
using TStyledLine = std::vector<TStyledRun>;

struct THighlightedText {
  std::vector<TStyledLine> Lines;   // one per input line; an empty line has no run
  std::map<int, TStyleLook> Looks;  // every style other than 0 that a run uses
};

// Colours `lines` (without line ends) with `scheme` as the editor does: each line starts in the
// state the one before ended in, so comments and strings run on across lines.
THighlightedText HighlightText(const TSyntaxScheme& scheme, const QStringList& lines);

// What each style of a scheme shows, by style number as the runs of HighlightText carry it:
// "comment", "string", "keyword", "number", "preprocessor", "symbol", "identifier" or "text"
// (style 0 and styles the scheme uses for nothing else). A style used for two kinds takes the
// first of that order.
std::map<int, QString> StyleCategories(const TSyntaxScheme& scheme);
QString CategoryOf(const std::map<int, QString>& categories, int style);

}  // namespace vorlan

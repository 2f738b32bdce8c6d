// Option sets and small value types of the memo component.
#pragma once

#include <QString>
#include <QStringList>

namespace vorlan {

// Source options (editing behaviour shared by every view of a source).
enum class TMemoSourceOption : unsigned {
  AutoIndent = 1u << 0,
  UseTabCharacter = 1u << 1,
  SmartTab = 1u << 2,
  BackspaceUnindents = 1u << 3,
  CursorOnTabs = 1u << 4,
  GroupUndo = 1u << 5,
  BeyondFileEnd = 1u << 6,
  PersistentBlocks = 1u << 7,
  OverwriteBlocks = 1u << 8,
  FindTextAtCursor = 1u << 9,
  ForceCutCopy = 1u << 10,
  OptimalFill = 1u << 11,
  SelectFoundText = 1u << 12,
};
using TMemoSourceOptions = unsigned;
inline bool Has(TMemoSourceOptions set, TMemoSourceOption o) {
  return (set & static_cast<unsigned>(o)) != 0;
}
inline TMemoSourceOptions With(TMemoSourceOptions set, TMemoSourceOption o, bool on) {
  return on ? (set | static_cast<unsigned>(o)) : (set & ~static_cast<unsigned>(o));
}

// Search and replace settings of a source (the find and replace dialogs edit them).
enum class TSearchScope { Global, Selected };
enum class TSearchOrigin { FromCursor, EntireScope };

struct TSearchOptions {
  QString Text;
  QString ReplaceText;
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool RegularExpressions = false;
  bool Backward = false;
  TSearchScope Scope = TSearchScope::Global;
  TSearchOrigin Origin = TSearchOrigin::FromCursor;
  bool ReplaceMode = false;
  bool PromptOnReplace = false;
};

// Answers to the replace prompt.
enum class TReplaceAnswer { Yes, No, All, Cancel };

// Background picture placement of a view (the list order used by stored configurations).
enum class TBackgroundOption {
  None = 0,
  Center = 1,
  Stretch = 2,
  Tile = 3,
  HorizontalGradient = 4,
  VerticalGradient = 5,
};

// Print options of a view.
enum class TPrintOption : unsigned {
  WrapLines = 1u << 0,
  InColor = 1u << 1,
  PrintHeader = 1u << 2,
  PrintSyntax = 1u << 3,
  ShowProgress = 1u << 4,
  PrintSelection = 1u << 5,
};
using TPrintOptions = unsigned;
inline constexpr TPrintOptions kDefaultPrintOptions = 0x1f;

// Tab stops text such as "9,17" → the tab width in columns (difference of the first two stops,
// or first stop - 1); 8 when the text says nothing usable.
int TabWidthFromStops(const QString& stops);

}  // namespace vorlan

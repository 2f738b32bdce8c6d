#pragma once

// The Edit and Search commands. They act on the focused text view (`ActiveMemo`) and its
// source; without one, the editing commands go to the focused edit field or combo box (the
// tree's in-place caption editor is such a field). Enabling follows the focused control.

#include <QPointer>
#include <QString>
#include <functional>

#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "platform/syntax/syntax_scheme.h"

class QLineEdit;
class QWidget;

namespace vorlan {

/// What the Edit and Search menus offer for the current focus.
struct TEditMenuState {
  bool editMenu = false;  // the menu itself
  bool undo = false;
  bool redo = false;
  bool cut = false;  // also Copy
  bool paste = false;
  bool selectAll = false;
  bool changeCase = false;
  bool memoItems = false;  // Redo, Word Wrap, Comment Block, Line Breaks shown
  bool wordWrap = false;   // the check mark
  bool commentBlock = false;
  bool lineBreaks = false;
  bool find = false;  // Find, Find Next, Replace
  bool gotoLine = false;
  bool clearBookmarks = false;
};

/// The comment delimiters the active scheme offers for "Comment Block".
struct TCommentDelimiters {
  QString blockOpen;
  QString blockClose;
  QString linePrefix;
  bool CanComment() const {
    return (!blockOpen.isEmpty() && !blockClose.isEmpty()) || !linePrefix.isEmpty();
  }
};

/// The first block with a single-line comment gives the line prefix; the first block with at
/// least two multi-line comment delimiters gives the block pair (its first entry).
TCommentDelimiters FindCommentDelimiters(const TSyntaxScheme* scheme);

class TEditCommands {
 public:
  TDCMemo* ActiveMemo() const { return activeMemo_; }
  TMemoSource* ActiveMemoSource() const;
  /// `SetActiveMemo`. The file view last focused (`ActiveFileMemo`) is kept by the file pages.
  void SetActiveMemo(TDCMemo* memo);

  /// The control the fallbacks act on (the application's focus widget by default).
  std::function<QWidget*()> FocusedControl;
  /// Controls the Edit menu ignores (the topic syntax box).
  std::function<bool(QWidget*)> ExcludedFromEditMenu;

  void Undo1Click();
  void Redo1Click();
  void Cut1Click();
  void Copy1Click();
  void Paste1Click();
  void SelectAll1Click();
  void Uppercase1Click(bool upper);
  void CommentBlock1Click();
  void WordWrap1Click(bool on);
  void Find1Click();
  void FindNext1Click();
  void Replace1Click();
  void ClearAllBookmarks1Click();
  void CurrentLine1Click();

  TEditMenuState MenuState() const;

 private:
  QWidget* Focused() const;
  /// The focused single-line edit (a line edit, or an editable combo box's edit), or null.
  QLineEdit* FocusedEdit() const;
  bool HasLines() const;
  /// Runs `onSource` on the active source, else `onEdit` on the focused edit field.
  template <typename OnSource, typename OnEdit>
  void Route(OnSource onSource, OnEdit onEdit);

  QPointer<TDCMemo> activeMemo_;
};

}  // namespace vorlan

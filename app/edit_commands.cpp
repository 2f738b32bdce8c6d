/*
 * Sends the Edit and Search menu commands to the active memo's text source or, when there is none,
 * to the focused line edit or editable combo box. Route makes that choice for each plain command.
 * MenuState computes the menu's enabled items in the same order of preference. activeMemo_ is a
 * QPointer, so a destroyed view reads as null and the commands fall back to the focused field.
 */
#include "app/edit_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <functional>

namespace vorlan {

TCommentDelimiters FindCommentDelimiters(const TSyntaxScheme* scheme) {
  TCommentDelimiters found;
  if (scheme == nullptr) return found;
  for (const TSyntaxBlock& block : scheme->SyntaxBlocks) {
    // Only the first single-line prefix found is kept.
    if (found.linePrefix.isEmpty() && !block.SingleLineCommentDelimiters.empty()) {
      found.linePrefix = block.SingleLineCommentDelimiters.front().LeftDelimiter;
    }
    // The block needs at least two multi-line entries, but only its first pair is used. The loop
    // then stops, so blocks after it add no line prefix. For example, if the first block has only
    // a pair, the prefix stays empty even when a later block defines one.
    if (block.MultiLineCommentDelimiters.size() >= 2) {
      found.blockOpen = block.MultiLineCommentDelimiters.front().LeftDelimiter;
      found.blockClose = block.MultiLineCommentDelimiters.front().RightDelimiter;
      break;
    }
  }
  return found;
}

TMemoSource* TEditCommands::ActiveMemoSource() const {
  return activeMemo_ != nullptr ? activeMemo_->MemoSource() : nullptr;
}

void TEditCommands::SetActiveMemo(TDCMemo* memo) {
  activeMemo_ = memo;
  // The memo is also recorded as its source's active view.
  if (memo != nullptr && memo->MemoSource() != nullptr) memo->MemoSource()->SetActiveView(memo);
}

QWidget* TEditCommands::Focused() const {
  // A set FocusedControl replaces the application's focus widget for every fallback and for
  // MenuState.
  return FocusedControl ? FocusedControl() : QApplication::focusWidget();
}

QLineEdit* TEditCommands::FocusedEdit() const {
  QWidget* focus = Focused();
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) return edit;
  // A combo box that cannot be edited gives no field, so the text commands do nothing on it.
  if (auto* combo = qobject_cast<QComboBox*>(focus); combo != nullptr && combo->isEditable()) {
    return combo->lineEdit();
  }
  return nullptr;
}

bool TEditCommands::HasLines() const {
  TMemoSource* source = ActiveMemoSource();
  return source != nullptr && source->Length() > 0;
}

template <typename OnSource, typename OnEdit>
void TEditCommands::Route(OnSource onSource, OnEdit onEdit) {
  if (TMemoSource* source = ActiveMemoSource()) {
    // std::invoke lets a caller pass either a member function pointer or a lambda for each side.
    std::invoke(onSource, *source);
  } else if (QLineEdit* edit = FocusedEdit()) {
    std::invoke(onEdit, *edit);
  }
}

void TEditCommands::Undo1Click() { Route(&TMemoSource::Undo, &QLineEdit::undo); }

void TEditCommands::Redo1Click() {
  Route(
      [](TMemoSource& source) {
        source.Redo();
        // The source is marked modified after a redo as well.
        source.SetModified(true);
      },
      &QLineEdit::redo);
}

void TEditCommands::Cut1Click() { Route(&TMemoSource::Cut, &QLineEdit::cut); }
void TEditCommands::Copy1Click() { Route(&TMemoSource::Copy, &QLineEdit::copy); }
void TEditCommands::Paste1Click() { Route(&TMemoSource::Paste, &QLineEdit::paste); }
void TEditCommands::SelectAll1Click() { Route(&TMemoSource::SelectAll, &QLineEdit::selectAll); }

void TEditCommands::Uppercase1Click(bool upper) {
  if (TMemoSource* source = ActiveMemoSource()) {
    if (upper) {
      source->UpperCaseSelection();
    } else {
      source->LowerCaseSelection();
    }
    return;
  }
  QLineEdit* edit = FocusedEdit();
  if (edit == nullptr || !edit->hasSelectedText()) return;
  const int start = edit->selectionStart();
  const QString selected = edit->selectedText();
  // insert() replaces the selection as one undoable step; every letter changes, not only ASCII
  edit->insert(upper ? selected.toUpper() : selected.toLower());
  // The selection is rebuilt from the old start to the cursor after the insert, so it covers the
  // new text even when its length changed.
  edit->setSelection(start, edit->cursorPosition() - start);
}

void TEditCommands::CommentBlock1Click() {
  TMemoSource* source = ActiveMemoSource();
  if (source == nullptr) return;
  const TCommentDelimiters d = FindCommentDelimiters(source->SyntaxScheme().get());
  // A block pair is preferred. A line prefix is used only when there is no complete pair, and it
  // is passed with an empty closing delimiter.
  if (!d.blockOpen.isEmpty() && !d.blockClose.isEmpty()) {
    source->BlockComment(d.blockOpen, d.blockClose);
  } else if (!d.linePrefix.isEmpty()) {
    source->BlockComment(d.linePrefix, QString());
  }
}

void TEditCommands::WordWrap1Click(bool on) {
  if (activeMemo_ != nullptr) activeMemo_->SetWordWrap(on);
}

void TEditCommands::Find1Click() {
  if (HasLines()) activeMemo_->ExecuteFindDialog();
}

void TEditCommands::FindNext1Click() {
  if (!HasLines()) return;
  TMemoSource* source = ActiveMemoSource();
  // Find Next with no search text yet opens the Find dialog instead.
  if (source->SearchOptions().Text.isEmpty()) {
    activeMemo_->ExecuteFindDialog();
  } else {
    source->FindNext();
  }
}

void TEditCommands::Replace1Click() {
  if (!HasLines()) return;
  // Replace mode is set on the source's search options before the dialog opens.
  ActiveMemoSource()->SearchOptions().ReplaceMode = true;
  activeMemo_->ExecuteReplaceDialog();
}

void TEditCommands::ClearAllBookmarks1Click() {
  if (TMemoSource* source = ActiveMemoSource()) source->ClearAllBookmarks();
}

void TEditCommands::CurrentLine1Click() {
  TMemoSource* source = ActiveMemoSource();
  if (source == nullptr) return;
  int line = 0;
  int index = 0;
  activeMemo_->getCursorPosition(&line, &index);
  // Removes every bookmark on the cursor's line, however many there are.
  for (int number : source->BookmarksOnLine(line)) source->ClearBookmark(number);
}

TEditMenuState TEditCommands::MenuState() const {
  TEditMenuState s;
  QWidget* focus = Focused();
  auto* combo = qobject_cast<QComboBox*>(focus);
  const bool excluded = focus == nullptr || (ExcludedFromEditMenu && ExcludedFromEditMenu(focus)) ||
                        (combo != nullptr && !combo->isEditable());
  // An active memo keeps the menu enabled even when the focused control is one the menu ignores.
  s.editMenu = !excluded || activeMemo_ != nullptr;
  const bool clipboardText = !QApplication::clipboard()->text().isEmpty();
  if (TMemoSource* source = ActiveMemoSource()) {
    const bool selection = source->HasSelection();
    s.undo = source->CanUndo();
    s.redo = source->CanRedo();
    // ForceCutCopy enables Cut and Copy without a selection.
    s.cut = selection || Has(source->Options(), TMemoSourceOption::ForceCutCopy);
    s.paste = clipboardText;
    s.selectAll = true;
    s.changeCase = selection;
    s.memoItems = true;
    s.wordWrap = activeMemo_->WordWrap();
    s.commentBlock = selection && FindCommentDelimiters(source->SyntaxScheme().get()).CanComment();
    s.lineBreaks = selection;
    s.find = source->Length() > 0;
    s.gotoLine = true;
    s.clearBookmarks = source->HasBookmarks();
  } else if (QLineEdit* edit = FocusedEdit()) {
    const bool selection = edit->hasSelectedText();
    s.undo = edit->isUndoAvailable();
    s.redo = edit->isRedoAvailable();
    s.cut = selection;
    // Paste also needs the field to be writable; memo items, find and bookmarks stay off for a
    // plain field.
    s.paste = clipboardText && !edit->isReadOnly();
    s.selectAll = true;
    s.changeCase = selection;
  }
  return s;
}

}  // namespace vorlan

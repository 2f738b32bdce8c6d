// TMemoSource: the text of one or more views. Owns the document (text, undo, modified state,
// bookmarks), the file name, the source options and the search settings. Commands that act on a
// selection (clipboard, case, comment, find) act on the active view: the attached view that last
// had the focus, or the first attached one.
#pragma once

#include <Qsci/qscidocument.h>

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/memo/memo_options.h"
#include "platform/memo/text_codec.h"
#include "platform/syntax/syntax_scheme.h"

class QsciScintilla;
class QDialog;

namespace vorlan {

class TDCMemo;

class TMemoSource : public QObject {
  Q_OBJECT

 public:
  static constexpr int kBookmarkCount = 10;  // bookmarks 1..10

  explicit TMemoSource(QObject* parent = nullptr);
  ~TMemoSource() override;

  // The shared document. Views attach to it through TDCMemo::SetMemoSource. A copy must not
  // outlive every editor widget: releasing a document needs a live QScintilla editor.
  QsciDocument Document() const;

  // Text
  QString Text() const;
  void SetText(const QString& text);       // clears undo; not modified afterwards
  void SetUtf8Text(QByteArrayView bytes);  // the same with the editor's own bytes
  QByteArray Utf8Text() const;
  int LineCount() const;
  QString Line(int line) const;  // without line end
  int Length() const;            // bytes

  // File
  QString FileName() const { return fileName_; }
  void SetFileName(const QString& name);
  // UTF-8 files (with or without byte-order mark) are read as such, others as code page 1252;
  // a save writes the same encoding back (UTF-8 when the text no longer fits 1252). Both return
  // false with a message in *error.
  bool LoadFromFile(const QString& path, QString* error = nullptr);
  // The text of a file already read (`path` becomes the file name): UTF-8 bytes go to the editor
  // as they are, without a round trip through QString.
  void LoadFromBytes(const QString& path, QByteArrayView bytes);
  // Atomic. A code page 1252 file whose text now holds a character 1252 cannot hold is not
  // written (false, see TextFitsEncoding): its encoding changes only through ChangeToUtf8.
  bool SaveToFile(const QString& path, QString* error = nullptr);
  // The encoding the file was read in and is written in again, and the line break that new lines
  // get (the first one of the text set; LF for a text without one).
  bool IsUtf8() const { return utf8_; }
  bool HasByteOrderMark() const { return bom_; }
  TLineBreak LineBreak() const;
  // Whether the text can be written in the file's encoding: always for UTF-8; for code page 1252
  // while every character has a 1252 form.
  bool TextFitsEncoding() const;
  // From now on the text is written as UTF-8 without a byte-order mark.
  void ChangeToUtf8();

  // Modified state
  bool Modified() const;
  void SetModified(bool modified);

  // Bookmarks 1..10: each on at most one line; they follow inserted and deleted lines.
  void SetBookmark(int number, int line);
  void ClearBookmark(int number);
  void ClearAllBookmarks();
  int BookmarkLine(int number) const;  // -1 when not set
  bool HasBookmarks() const;
  std::vector<int> BookmarksOnLine(int line) const;
  void GotoBookmark(int number);  // caret of the active view to the bookmark's line

  // Undo
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  void BeginUndoGroup();  // groups nest; the outermost End closes the undo step
  void EndUndoGroup();
  void ClearUndo();
  // Kept for the editor configuration only: Scintilla cannot drop the oldest undo steps, so the
  // editor's undo history itself is unbounded.
  int UndoLimit() const { return undoLimit_; }
  void SetUndoLimit(int limit) { undoLimit_ = limit; }

  // Selection commands on the active view; without a selection, its persistent block (if any)
  // stands for the selection.
  bool HasSelection() const;
  QString SelectedText() const;
  void Cut();
  void Copy();
  void Paste();
  bool CanPaste() const;
  void SelectAll();
  void UpperCaseSelection();
  void LowerCaseSelection();
  // (open, close): open before the first selected line, close after the last;
  // (prefix, empty): prefix in front of every selected line. One undo step; nothing without a
  // selection.
  void BlockComment(const QString& open, const QString& close);

  // Find and replace with SearchOptions(). Find starts at the origin the options give; FindNext
  // continues from the caret. Both select the match in the active view and return false when
  // nothing more is found. ReplaceNext replaces the selected match and finds the next one;
  // ReplaceAll replaces every match in the scope as one undo step and returns the count.
  TSearchOptions& SearchOptions() { return search_; }
  bool Find();
  bool FindNext();
  bool ReplaceNext();
  int ReplaceAll();
  // Asked before each replacement when PromptOnReplace is set; without it every match is
  // replaced.
  std::function<TReplaceAnswer(const QString& found)> OnReplacePrompt;

  // Source options and indentation settings, applied to every attached view.
  TMemoSourceOptions Options() const { return options_; }
  void SetOptions(TMemoSourceOptions options);
  int BlockIndent() const { return blockIndent_; }
  void SetBlockIndent(int n);
  int SpacesInTab() const { return spacesInTab_; }
  void SetSpacesInTab(int n);
  QString TabStops() const { return tabStops_; }
  void SetTabStops(const QString& stops);

  // The syntax scheme shown by every view (each view makes its own parser); null = none.
  void SetSyntaxScheme(std::shared_ptr<const TSyntaxScheme> scheme);
  std::shared_ptr<const TSyntaxScheme> SyntaxScheme() const { return scheme_; }

  // Views. A view registers itself; the active view receives selection commands.
  const std::vector<TDCMemo*>& Views() const { return views_; }
  TDCMemo* ActiveView() const;
  void SetActiveView(TDCMemo* view);
  void AttachView(TDCMemo* view);
  void DetachView(TDCMemo* view);

  // The dialog-creation hook: called with every find, replace and print dialog the component
  // creates for this source, before it is shown.
  std::function<void(QDialog*)> OnCreateDialog;
  void NotifyDialogCreated(QDialog* dialog);

  // The hidden editor that keeps the document alive; document-wide commands go through it.
  QsciScintilla* DocumentEditor() const { return keeper_.get(); }

 signals:
  void FileNameChanged(const QString& name);
  // The encoding or the line break changed (a text or file was loaded, ChangeToUtf8).
  void EncodingChanged();
  void ModifiedChanged(bool modified);
  void TextChanged();
  void OptionsChanged();
  void SyntaxSchemeChanged();

 private:
  QsciScintilla* Target() const;  // active view, or the hidden editor
  void CaseSelection(bool upper);
  void SelectBlockForCommand();  // the active view's persistent block becomes its selection
  bool SearchFrom(int from, int to, bool select);
  int SearchFlags() const;
  void EmitModifiedIfChanged();

  std::unique_ptr<QsciScintilla> keeper_;
  QString fileName_;
  bool utf8_ = true;
  bool bom_ = false;
  bool forcedModified_ = false;
  bool lastModified_ = false;
  int undoLimit_ = 32767;
  int undoDepth_ = 0;
  // Typing replaces a selection and words undo as one step, as in most editors.
  TMemoSourceOptions options_ = static_cast<unsigned>(TMemoSourceOption::AutoIndent) |
                                static_cast<unsigned>(TMemoSourceOption::GroupUndo) |
                                static_cast<unsigned>(TMemoSourceOption::OverwriteBlocks) |
                                static_cast<unsigned>(TMemoSourceOption::SelectFoundText);
  int blockIndent_ = 2;
  int spacesInTab_ = 8;
  QString tabStops_ = "9,17";
  TSearchOptions search_;
  std::shared_ptr<const TSyntaxScheme> scheme_;
  std::vector<TDCMemo*> views_;
  TDCMemo* active_ = nullptr;
};

}  // namespace vorlan

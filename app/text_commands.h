#pragma once

// The text commands that change or move through the focused view's text beyond the plain
// editing ones of TEditCommands: the line-break commands and their "Repeat Last", go to line
// with its history, and printing through the editor component's print dialog with print
// options shared by every view while the program runs.

#include <QPointer>
#include <QString>
#include <memory>

#include "app/edit_commands.h"
#include "app/text_command_dialogs.h"
#include "platform/memo/memo_options.h"

class QWidget;

namespace vorlan {

/// `LineBreakOp`: the last line-break command.
enum class TLineBreakOp { None = 0, AtWindowEdge = 1, AtCharacter = 2, Remove = 3 };

class TTextCommands {
 public:
  /// `edit` gives the active view and must outlive this object; the dialogs are owned by
  /// `dialogParent`.
  TTextCommands(TEditCommands& edit, QWidget* dialogParent);

  TLineBreakOp LineBreakOp() const { return lineBreakOp_; }

  /// "&Insert...": the line-break panel with the stored settings; Okay replaces the selection
  /// by its lines joined and broken again, and stores the settings.
  void Insert1Click();
  /// "&Remove": the selection's lines joined.
  void Remove1Click();
  /// "Repeat &Last": the last line-break command on the selection, without the panel.
  void RepeatLast1Click();
  /// "Goto &Line...": the go-to-line dialog; the caret moves to the line, keeping its column.
  void GotoLine1Click();

  /// Prints `memo` through the component's print dialog with `PrintOptions`, keeping what the
  /// dialog chose. A non-empty `headerName` stands as the source's file name meanwhile (the page
  /// header shows it) and the name is empty again afterwards.
  void PrintMemo(TDCMemo* memo, const QString& headerName = QString());

  /// `PrintOptions`.
  TPrintOptions PrintOptions = kDefaultPrintOptions;

  /// The dialogs (the line-break panel is made at its first use, the go-to-line dialog at once).
  TInsertCRLFPnl& LineBreakDialog();
  TdlgGotoLine& GotoLineDialog() { return *gotoLine_; }

  /// The number of character columns the view shows: its width less the margins and one
  /// character, divided by the character width.
  static int WindowEdgeColumns(const TDCMemo& memo);

 private:
  /// The selection of the active view with its line ends as CR LF, or nothing.
  bool SelectionText(QString& text) const;
  /// Replaces the active view's selection, `text` having CR LF line ends.
  void ReplaceSelection(const QString& text);
  void InsertBreaks(bool atEdge, int count);

  TEditCommands& edit_;
  QPointer<QWidget> dialogParent_;
  QPointer<TInsertCRLFPnl> lineBreaks_;
  QPointer<TdlgGotoLine> gotoLine_;
  TLineBreakOp lineBreakOp_ = TLineBreakOp::None;
};

}  // namespace vorlan

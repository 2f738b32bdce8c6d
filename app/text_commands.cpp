/*
 * Runs the line-break, go-to-line and print commands on the view that TEditCommands reports
 * active. Selected text is converted to CR LF line ends for the text helpers, then back to the
 * view's own line end when it replaces the selection. lineBreakOp_ remembers the last line-break
 * command so RepeatLast1Click can redo it without the panel. Print options carry over from one
 * print to the next.
 */
#include "app/text_commands.h"

#include <QComboBox>
#include <QFontMetrics>
#include <algorithm>

#include "editor/text_commands.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "settings/breggy.h"

namespace vorlan {

namespace {

// Any mode other than Windows or Mac counts as LF.
QString EolOf(const TDCMemo& memo) {
  switch (memo.eolMode()) {
    case QsciScintilla::EolWindows:
      return QStringLiteral("\r\n");
    case QsciScintilla::EolMac:
      return QStringLiteral("\r");
    default:
      return QStringLiteral("\n");
  }
}

/// Puts the source's file name back to empty when it goes, whatever ended the printing.
struct TTemporaryFileName {
  TMemoSource* source = nullptr;
  // The destructor runs on every exit from PrintMemo, including an exception from the print
  // dialog, so the header name does not stay on the source.
  ~TTemporaryFileName() {
    if (source != nullptr) source->SetFileName(QString());
  }
};

}  // namespace

TTextCommands::TTextCommands(TEditCommands& edit, QWidget* dialogParent)
    : edit_(edit), dialogParent_(dialogParent), gotoLine_(new TdlgGotoLine(dialogParent)) {}

TInsertCRLFPnl& TTextCommands::LineBreakDialog() {
  // lineBreaks_ is a QPointer, so if its parent has deleted the panel the pointer reads null and a
  // new panel is made.
  if (lineBreaks_ == nullptr) lineBreaks_ = new TInsertCRLFPnl(dialogParent_);
  return *lineBreaks_;
}

int TTextCommands::WindowEdgeColumns(const TDCMemo& memo) {
  int margins = 0;
  for (int i = 0; i < memo.margins(); ++i) margins += memo.marginWidth(i);
  // At least 1, so the division below cannot divide by zero; the width of 'X' stands for every
  // character.
  const int charWidth = std::max(1, QFontMetrics(memo.MemoFont()).horizontalAdvance(u'X'));
  const int width = memo.viewport()->width() - margins - charWidth;
  // For example, a viewport 820 px wide with 20 px of margins and 8 px characters gives
  // (820-20-8)/8 = 99 columns; a view too narrow still gives 1.
  return std::max(1, width / charWidth);
}

bool TTextCommands::SelectionText(QString& text) const {
  TDCMemo* memo = edit_.ActiveMemo();
  if (memo == nullptr || !memo->hasSelectedText()) return false;
  text = ToCrLf(memo->selectedText(), EolOf(*memo));
  // An empty converted selection counts as none, so callers do nothing.
  return !text.isEmpty();
}

void TTextCommands::ReplaceSelection(const QString& text) {
  TDCMemo* memo = edit_.ActiveMemo();
  // An active view is assumed here: both callers reach this only after SelectionText has
  // succeeded.
  memo->replaceSelectedText(FromCrLf(text, EolOf(*memo)));
}

void TTextCommands::InsertBreaks(bool atEdge, int count) {
  QString text;
  if (!SelectionText(text)) return;
  // Existing breaks are removed first, so breaking again at a new width keeps none of the old
  // ones.
  text = RemoveLineBreaks(text);
  lineBreakOp_ = atEdge ? TLineBreakOp::AtWindowEdge : TLineBreakOp::AtCharacter;
  // At the window edge the count is ignored and the view's columns are measured now, at the view's
  // current size.
  const int limit = atEdge ? WindowEdgeColumns(*edit_.ActiveMemo()) : count;
  ReplaceSelection(InsertLineBreaks(text, limit));
}

void TTextCommands::Insert1Click() {
  if (edit_.ActiveMemo() == nullptr) return;
  TInsertCRLFPnl& dialog = LineBreakDialog();
  dialog.SetLineBreakOptions(ReadLineBreakOptions());
  if (dialog.exec() != QDialog::Accepted) return;
  const LineBreakOptions options = dialog.GetLineBreakOptions();
  InsertBreaks(options.atEdge, options.count);
  // The settings are stored only on Okay, after the breaks are in.
  WriteLineBreakOptions(options);
}

void TTextCommands::Remove1Click() {
  QString text;
  if (!SelectionText(text)) return;
  lineBreakOp_ = TLineBreakOp::Remove;
  ReplaceSelection(RemoveLineBreaks(text));
}

void TTextCommands::RepeatLast1Click() {
  QString text;
  if (!SelectionText(text)) return;
  switch (lineBreakOp_) {
    case TLineBreakOp::AtWindowEdge:
      // Repeat takes the stored count, not the panel's; the edge case measures the view instead.
      InsertBreaks(true, ReadLineBreakOptions().count);
      break;
    case TLineBreakOp::AtCharacter:
      InsertBreaks(false, ReadLineBreakOptions().count);
      break;
    case TLineBreakOp::Remove:
      Remove1Click();
      break;
    case TLineBreakOp::None:
      break;
  }
}

void TTextCommands::GotoLine1Click() {
  TDCMemo* memo = edit_.ActiveMemo();
  TMemoSource* source = edit_.ActiveMemoSource();
  if (memo == nullptr || source == nullptr) return;
  TdlgGotoLine& dialog = *gotoLine_;
  dialog.PrepareShow();
  if (dialog.exec() != QDialog::Accepted) return;
  int line = 0;
  int column = 0;
  memo->getCursorPosition(&line, &column);
  // Text that GotoLineNumber cannot read falls back to the caret's own line counted from 1, which
  // then ends at the same-line check below.
  const int number = GotoLineNumber(dialog.ComboBox1->currentText()).value_or(line + 1);
  // The history is updated before the move, even when the caret stays put.
  dialog.SetHistory(GotoHistoryAfter(dialog.History(), number));
  // Past the last line the caret stops on it; line 0 means the first.
  const int target = std::clamp(number, 1, std::max(1, source->LineCount())) - 1;
  if (target == line) return;
  const int length = static_cast<int>(source->Line(target).size());
  // The column is kept but clipped to the target line's length as the source reports it: column 30
  // on a 12-long line lands at 12.
  memo->setCursorPosition(target, std::min(column, length));
  memo->ensureLineVisible(target);
}

void TTextCommands::PrintMemo(TDCMemo* memo, const QString& headerName) {
  if (memo == nullptr) return;
  // Declared before the name is set, so its destructor puts the name back to empty on any return
  // or exception.
  TTemporaryFileName restore;
  if (!headerName.isEmpty() && memo->MemoSource() != nullptr) {
    memo->MemoSource()->SetFileName(headerName);
    restore.source = memo->MemoSource();
  }
  memo->SetPrintOptions(PrintOptions);
  memo->ExecutePrintDialog();
  // Read back after the dialog, so the next print of any view starts from what this one chose.
  PrintOptions = memo->PrintOptions();
}

}  // namespace vorlan

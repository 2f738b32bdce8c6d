/*
 * TMemoPrinter is a QsciPrinter that sets 15 mm margins on every side and, when the header option
 * is on, reserves a line at the top of each page for the file name and page number. PrintMemo
 * turns the memo's print option bits into wrap mode, colour mode, the header flag and Scintilla's
 * print colour mode. It hides the editor's edge line while printing and restores it after. It then
 * prints either the whole text or the lines the selection covers.
 */
#include "platform/memo/memo_printer.h"

#include <QFileInfo>
#include <QPainter>

#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "platform/memo/syntax_parser.h"

namespace vorlan {

namespace {
using Sci = QsciScintillaBase;
bool HasOpt(TPrintOptions set, TPrintOption o) { return (set & static_cast<unsigned>(o)) != 0; }
}  // namespace

TMemoPrinter::TMemoPrinter() : QsciPrinter(QPrinter::HighResolution) {
  setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

// The area's top moves down even when drawing is false, so pages measured for layout match the
// pages drawn. For example, h = 40 puts the rule at 50 below the top and starts the text at 60.
void TMemoPrinter::formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) {
  if (!printHeader_) return;
  QFont f("Sans Serif");
  f.setPointSize(9);
  painter.save();
  painter.setFont(f);
  const QFontMetrics fm(f, painter.device());
  const int h = fm.height();
  if (drawing) {
    const QRect line(area.left(), area.top(), area.width(), h);
    painter.setPen(Qt::black);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, header_);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1").arg(pagenr));
    painter.drawLine(area.left(), area.top() + h + h / 4, area.right(), area.top() + h + h / 4);
  }
  painter.restore();
  area.setTop(area.top() + h + h / 2);
}

bool TMemoPrinter::PrintMemo(TDCMemo* memo) {
  if (!memo) return false;
  const TPrintOptions o = memo->PrintOptions();
  printHeader_ = HasOpt(o, TPrintOption::PrintHeader);
  const QString fileName = memo->MemoSource() ? memo->MemoSource()->FileName() : QString();
  header_ = fileName;
  setDocName(fileName.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(fileName).fileName());
  setWrapMode(HasOpt(o, TPrintOption::WrapLines) ? QsciScintilla::WrapWord
                                                 : QsciScintilla::WrapNone);
  setColorMode(HasOpt(o, TPrintOption::InColor) ? QPrinter::Color : QPrinter::GrayScale);
  // Syntax colours are used only when colour printing is on too; otherwise the text prints black
  // on white.
  const bool syntax = HasOpt(o, TPrintOption::PrintSyntax) && HasOpt(o, TPrintOption::InColor);
  memo->SendScintilla(Sci::SCI_SETPRINTCOLOURMODE,
                      syntax ? Sci::SC_PRINT_COLOURONWHITE : Sci::SC_PRINT_BLACKONWHITE);
  // The right-margin line is for the screen only.
  const QsciScintilla::EdgeMode edge = memo->edgeMode();
  memo->setEdgeMode(QsciScintilla::EdgeNone);
  // -1/-1 makes printRange print the whole text. A selection gives its first and last line
  // numbers, so whole lines are printed, including the parts outside the selection.
  int from = -1, to = -1;
  if (HasOpt(o, TPrintOption::PrintSelection) && memo->hasSelectedText()) {
    int lf = 0, inf = 0, lt = 0, it = 0;
    memo->getSelection(&lf, &inf, &lt, &it);
    from = lf;
    to = lt;
  }
  const int pages = printRange(memo, from, to);
  memo->setEdgeMode(edge);
  // Zero pages, for example when the printer could not start, reports failure.
  return pages > 0;
}

}  // namespace vorlan

// Printing of a view through QsciPrinter, with a header line (file name and page number).
#pragma once

#include <Qsci/qsciprinter.h>

#include <QString>

namespace vorlan {

class TDCMemo;

class TMemoPrinter : public QsciPrinter {
 public:
  TMemoPrinter();

  // Prints the memo's text (or selection) with its print options; false when nothing could be
  // printed (printer not ready, empty text).
  bool PrintMemo(TDCMemo* memo);

  QString HeaderText() const { return header_; }

 protected:
  void formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) override;

 private:
  QString header_;
  bool printHeader_ = true;
};

}  // namespace vorlan

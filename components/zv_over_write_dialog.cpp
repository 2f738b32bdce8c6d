/*
 * Execute checks the name, builds and configures a modal TOvrWrtDlg, beeps, announces the dialog
 * through DialogShown and returns exec()'s result.
 */
#include "components/zv_over_write_dialog.h"

#include <QApplication>

namespace vorlan {

int TzvOverWriteDialog::Execute(QWidget* parent) {
  if (fileName_.isEmpty()) throw EInvalidFileName(fileName_);
  TOvrWrtDlg dialog(parent);
  dialog.SetFileName(fileName_);
  dialog.ApplyButtonOptions(opts_);
  dialog.ApplyDefault(default_);
  QApplication::beep();
  emit DialogShown(&dialog);
  return dialog.exec();
}

}  // namespace vorlan

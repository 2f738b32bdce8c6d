#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>

#include "components/ovr_wrt_dlg.h"

class QWidget;

namespace vorlan {

/// Raised by TzvOverWriteDialog::Execute for an empty file name.
class EInvalidFileName : public std::runtime_error {
 public:
  explicit EInvalidFileName(const QString& name)
      : std::runtime_error(("'" + name + "' is not a valid filename").toStdString()) {}
};

/// The overwrite confirmation. Set FileName, ButtonOpts and ButtonDefault, then Execute: it
/// beeps, shows a TOvrWrtDlg modally and returns 6 Yes, 7 No, 10 Yes to all, 9 No to all or
/// 2 Cancel (also when the window is closed).
class TzvOverWriteDialog : public QObject {
  Q_OBJECT

 public:
  explicit TzvOverWriteDialog(QObject* parent = nullptr) : QObject(parent) {}

  QString FileName() const { return fileName_; }
  void SetFileName(const QString& name) { fileName_ = name; }
  TBtn_Opts ButtonOpts() const { return opts_; }
  void SetButtonOpts(TBtn_Opts opts) { opts_ = opts; }
  TBtn_Default ButtonDefault() const { return default_; }
  void SetButtonDefault(TBtn_Default def) { default_ = def; }

  /// Throws EInvalidFileName ("'' is not a valid filename") for an empty FileName, showing
  /// nothing. parent: the window the prompt belongs to (may be null).
  int Execute(QWidget* parent = nullptr);

 signals:
  /// The prompt is about to be shown modally (tests answer it from here).
  void DialogShown(vorlan::TOvrWrtDlg* dialog);

 private:
  QString fileName_;
  TBtn_Opts opts_ = boYesNo;
  TBtn_Default default_ = bdYes;
};

}  // namespace vorlan

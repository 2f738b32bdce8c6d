#pragma once

// The import dialog "Import Topics": the exchange file and the placement and clash options.
// A thin view: Choice() reads the controls back into ImportOptions.

#include <QDialog>

#include "app/prompter.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace vorlan {

class TExpImp_Topic : public QDialog {
  Q_OBJECT

 public:
  explicit TExpImp_Topic(QWidget* parent = nullptr);

  /// The file and options as the controls show them.
  TImportChoice Choice() const;

  QLineEdit* Edit1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QCheckBox* CreateFolders = nullptr;
  QCheckBox* ImportedFolder = nullptr;
  QGroupBox* ReplaceGroup = nullptr;
  QRadioButton* SkipIt = nullptr;
  QRadioButton* AddNew = nullptr;
  QRadioButton* Confirm = nullptr;
  QRadioButton* Always = nullptr;
  QPushButton* OkayBtn = nullptr;

  /// Asks for the file (the browse button); replaced by tests.
  std::function<QString()> BrowseForFile;

 private:
  void Edit1Change();
};

}  // namespace vorlan

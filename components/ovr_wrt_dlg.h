#pragma once

// The overwrite prompt's form: caption "Confirm"; "Overwrite file:" with the file's name, size,
// date and attributes, a caution line in red where it applies, and one of three button rows:
//   YesNoPnl    (0): "&Yes" 6, "&No" 7, "&Cancel" 2
//   YesToAllPnl (1): "&Yes" 6, "Yes to &All" 10, "&No" 7, "&Cancel" 2
//   NoToAllPnl  (2): "&Yes" 6, "&No" 7, "No to &All" 9, "&Cancel" 2
// Closing the window gives 2. Buttons other than No and Cancel are disabled when the file is
// missing, read-only or a folder.

#include <QDialog>
#include <QString>
#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace vorlan {

enum TBtn_Opts { boYesNo = 0, boYesToAll = 1, boNoToAll = 2 };
enum TBtn_Default { bdYes, bdNo, bdCancel };

class TOvrWrtDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TOvrWrtDlg(QWidget* parent = nullptr);

  void SetFileName(const QString& fileName) { fileName_ = fileName; }
  QString FileName() const { return fileName_; }
  /// Shows the row whose tag is `options`.
  void ApplyButtonOptions(TBtn_Opts options);
  /// Re-applies the options and makes the buttons whose result matches `def` the default ones.
  void ApplyDefault(TBtn_Default def);
  /// Fills the labels from the file and sizes the window (run when shown).
  void ShowFileInfo();

  /// The visible row.
  QWidget* VisibleRow() const;
  /// The button of the visible row with that result, or null.
  QPushButton* RowButton(int result) const;

  QLabel* Label1 = nullptr;
  QLabel* FNameL = nullptr;
  QLabel* SizeL = nullptr;
  QLabel* DateL = nullptr;
  QLabel* AttrL = nullptr;
  QLabel* CautionL = nullptr;
  QFrame* Bevel1 = nullptr;
  QWidget* Panel1 = nullptr;
  QWidget* YesNoPnl = nullptr;
  QWidget* YesToAllPnl = nullptr;
  QWidget* NoToAllPnl = nullptr;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* MakeRow(int tag, const std::array<int, 4>& results, int count);
  void FocusDefault();

  QString fileName_;
  TBtn_Opts options_ = boYesNo;
  TBtn_Default default_ = bdYes;
};

}  // namespace vorlan

#pragma once

// The password dialog with four panels, one visible at a time (the client area takes its size);
// the caller sets the caption and picks the panel.
//   ChangePWrdPnl  set a password: two masked entries; "&Okay" when the first has >= 5 characters
//                  and both are equal; any change of the first empties the second. Below them
//                  the choice of the mode: StrongModeRadio (checked when the panel is built)
//                  or CompatibleModeRadio, each described in a label. Okay gives mrOk,
//                  EnteredKey() = PasswordKey(first entry) and EnteredMode() = the choice.
//   DecryptFilePnl prove the password for ExpectedKey: "&Okay" enabled when not empty; it gives
//                  mrOk for the right password, mrCancel for a wrong one (no message).
//   EncryptFilePnl as DecryptFilePnl, and Okay also sets EnteredKey() (the open prompt).
//                  With SetCheckedByCaller(true) (a strong key, which takes a key derivation to
//                  check), Okay on either panel gives mrOk for any entry; the caller checks.
//   ProgPnl        "Encrypting file..." above a progress bar.
// DecryptFilePnl and EncryptFilePnl have "&Cancel" beside "&Okay". Cancel, Escape and closing
// the window give mrCancel.

#include <QDialog>
#include <QString>
#include <cstdint>

#include "crypto/database_key.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vorlan {

class Tdlg_Encrypt : public QDialog {
  Q_OBJECT

 public:
  enum class TPanel { ChangePassword, DecryptFile, Progress, EncryptFile };

  explicit Tdlg_Encrypt(QWidget* parent = nullptr);

  void ShowPanel(TPanel panel);
  TPanel Panel() const { return panel_; }
  /// The database's file name for DecryptFNameL and EncryptFNameL (shortened to fit).
  void SetFileName(const QString& fileName);
  void SetExpectedKey(uint32_t key) { expectedKey_ = key; }
  uint32_t ExpectedKey() const { return expectedKey_; }
  /// The key entered through ChangePWrdPnl or EncryptFilePnl's Okay (0 until then).
  uint32_t EnteredKey() const { return enteredKey_; }
  /// The mode chosen on ChangePWrdPnl.
  EncryptionMode EnteredMode() const;
  void SetCheckedByCaller(bool checked) { checkedByCaller_ = checked; }

  QWidget* ChangePWrdPnl = nullptr;
  QLineEdit* ValidateEdit1 = nullptr;
  QLineEdit* ValidateEdit2 = nullptr;
  QLabel* ValidateHintL = nullptr;  // why equal entries cannot be used
  QRadioButton* StrongModeRadio = nullptr;
  QLabel* StrongModeL = nullptr;
  QRadioButton* CompatibleModeRadio = nullptr;
  QLabel* CompatibleModeL = nullptr;
  QPushButton* ValidateOkBtn = nullptr;
  QPushButton* ValidateCancelBtn = nullptr;

  QWidget* DecryptFilePnl = nullptr;
  QLabel* DecryptFNameL = nullptr;
  QLineEdit* DecryptEdit = nullptr;
  QPushButton* DecryptBtn = nullptr;
  QPushButton* DecryptCancelBtn = nullptr;

  QWidget* ProgPnl = nullptr;
  QLabel* ActionL = nullptr;
  QProgressBar* ProgBar = nullptr;

  QWidget* EncryptFilePnl = nullptr;
  QLabel* EncryptFNameL = nullptr;
  QLineEdit* EncryptEdit = nullptr;
  QPushButton* EncryptBtn = nullptr;
  QPushButton* EncryptCancelBtn = nullptr;

 public slots:
  void reject() override;

 private:
  void BuildChangePanel();
  void BuildDecryptPanel();
  void BuildProgressPanel();
  void BuildEncryptPanel();
  void ValidateEdit1Change();
  void ValidateEdit2Change();
  void ValidateOkBtnClick();
  void DecryptBtnClick();
  void EncryptBtnClick();

  TPanel panel_ = TPanel::ChangePassword;
  QString fileName_;
  uint32_t expectedKey_ = 0;
  uint32_t enteredKey_ = 0;
  bool checkedByCaller_ = false;
};

}  // namespace vorlan

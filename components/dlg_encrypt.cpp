/*
 * Hosts four alternative panels in one fixed-size dialog: password change with a mode choice,
 * decrypt, encrypt, and progress. Each panel is built hidden at the origin. ShowPanel makes only
 * the chosen one visible, sizes the dialog to it, and picks its default button and focus. Button
 * enabling and click results come from PasswordOkEnabled, ChangePasswordOkEnabled,
 * ChangePasswordHint and PasswordResult. A successful change or encrypt also stores a key in
 * enteredKey_. Every Build call must run before ShowPanel, which touches every panel and every
 * okay button.
 */
#include "components/dlg_encrypt.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "components/encrypt_rules.h"
#include "components/minimize_name.h"
#include "components/modal_result.h"
#include "crypto/password_key.h"

namespace vorlan {

namespace {

constexpr int kPanelWidth = 320;
constexpr int kLeft = 12;
// 296 pixels: the panel width less a 12-pixel margin on each side.
constexpr int kEditWidth = kPanelWidth - 2 * kLeft;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

QWidget* MakePanel(QWidget* parent, const QString& name, int height) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  panel->setGeometry(0, 0, kPanelWidth, height);
  // Panels start hidden; only ShowPanel reveals one.
  panel->hide();
  return panel;
}

QLabel* MakeLabel(QWidget* panel, const QString& name, const QString& text, int top) {
  auto* label = new QLabel(text, panel);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(kLeft, top, kEditWidth, 18);
  return label;
}

QLineEdit* MakePasswordEdit(QWidget* panel, const QString& name, int top) {
  auto* edit = new QLineEdit(panel);
  edit->setObjectName(name);
  edit->setEchoMode(QLineEdit::Password);
  edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
  // The length limit stops typing beyond kMaxPasswordLength characters.
  edit->setMaxLength(kMaxPasswordLength);
  edit->setGeometry(kLeft, top, kEditWidth, 24);
  return edit;
}

QPushButton* MakeButton(QWidget* panel, const QString& name, const QString& caption, int left,
                        int top) {
  auto* button = new QPushButton(caption, panel);
  button->setObjectName(name);
  button->setGeometry(left, top, kButtonWidth, kButtonHeight);
  return button;
}

}  // namespace

Tdlg_Encrypt::Tdlg_Encrypt(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  BuildChangePanel();
  BuildDecryptPanel();
  BuildProgressPanel();
  BuildEncryptPanel();
  // The change-password panel is the one shown until a caller picks another.
  ShowPanel(TPanel::ChangePassword);
}

void Tdlg_Encrypt::BuildChangePanel() {
  ChangePWrdPnl = MakePanel(this, QStringLiteral("ChangePWrdPnl"), 290);
  MakeLabel(ChangePWrdPnl, QStringLiteral("Label1"),
            QStringLiteral("Enter Password  ( Minimum 5 chars. )"), 10);
  ValidateEdit1 = MakePasswordEdit(ChangePWrdPnl, QStringLiteral("ValidateEdit1"), 30);
  MakeLabel(ChangePWrdPnl, QStringLiteral("Label2"), QStringLiteral("Validate Password"), 60);
  ValidateEdit2 = MakePasswordEdit(ChangePWrdPnl, QStringLiteral("ValidateEdit2"), 80);
  // The mode: strong unless the user picks the compatible one, each said for what it is.
  const auto modeChoice = [this](const QString& name, const QString& caption, int top) {
    auto* radio = new QRadioButton(caption, ChangePWrdPnl);
    radio->setObjectName(name);
    radio->setGeometry(kLeft, top, kEditWidth, 20);
    return radio;
  };
  const auto modeText = [this](const QString& name, const char* text, int top) {
    QLabel* label = MakeLabel(ChangePWrdPnl, name, QString::fromUtf8(text), top);
    label->setGeometry(kLeft + 20, top, kEditWidth - 20, 46);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
  };
  StrongModeRadio = modeChoice(QStringLiteral("StrongModeRadio"), QStringLiteral("&Strong"), 110);
  StrongModeL = modeText(QStringLiteral("StrongModeL"), kStrongModeText, 130);
  CompatibleModeRadio =
      modeChoice(QStringLiteral("CompatibleModeRadio"), QStringLiteral("Co&mpatible"), 180);
  CompatibleModeL = modeText(QStringLiteral("CompatibleModeL"), kCompatibleModeText, 200);
  // The two radios share a parent, so Qt makes them mutually exclusive; Strong starts checked.
  StrongModeRadio->setChecked(true);
  ValidateHintL = MakeLabel(ChangePWrdPnl, QStringLiteral("ValidateHintL"), QString(), 250);
  // The width is 320 - 150 - 20 - 12 - 6 = 132, so the hint spans x 12..144 and stops 6 pixels
  // left of Okay at x 150.
  ValidateHintL->setGeometry(kLeft, 248, kPanelWidth - 2 * kButtonWidth - 20 - kLeft - 6, 36);
  ValidateHintL->setWordWrap(true);
  // Okay sits at x 150 and Cancel at 320 - 75 - 12 = 233, leaving 8 pixels between them.
  ValidateOkBtn = MakeButton(ChangePWrdPnl, QStringLiteral("ValidateOkBtn"),
                             QStringLiteral("&Okay"), kPanelWidth - 2 * kButtonWidth - 20, 255);
  ValidateCancelBtn =
      MakeButton(ChangePWrdPnl, QStringLiteral("ValidateCancelBtn"), QStringLiteral("&Cancel"),
                 kPanelWidth - kButtonWidth - kLeft, 255);
  // Okay stays disabled until the two edits satisfy ChangePasswordOkEnabled.
  ValidateOkBtn->setEnabled(false);
  connect(ValidateEdit1, &QLineEdit::textChanged, this, &Tdlg_Encrypt::ValidateEdit1Change);
  connect(ValidateEdit2, &QLineEdit::textChanged, this, &Tdlg_Encrypt::ValidateEdit2Change);
  connect(ValidateOkBtn, &QPushButton::clicked, this, &Tdlg_Encrypt::ValidateOkBtnClick);
  // Cancel on every panel goes through reject and so returns mrCancel.
  connect(ValidateCancelBtn, &QPushButton::clicked, this, &Tdlg_Encrypt::reject);
}

void Tdlg_Encrypt::BuildDecryptPanel() {
  DecryptFilePnl = MakePanel(this, QStringLiteral("DecryptFilePnl"), 110);
  MakeLabel(DecryptFilePnl, QStringLiteral("Label3"), QStringLiteral("Password"), 10);
  DecryptFNameL = MakeLabel(DecryptFilePnl, QStringLiteral("DecryptFNameL"), QString(), 28);
  DecryptEdit = MakePasswordEdit(DecryptFilePnl, QStringLiteral("DecryptEdit"), 48);
  DecryptBtn = MakeButton(DecryptFilePnl, QStringLiteral("DecryptBtn"), QStringLiteral("&Okay"),
                          kPanelWidth - 2 * kButtonWidth - 20, 78);
  DecryptCancelBtn = MakeButton(DecryptFilePnl, QStringLiteral("DecryptCancelBtn"),
                                QStringLiteral("&Cancel"), kPanelWidth - kButtonWidth - kLeft, 78);
  connect(DecryptCancelBtn, &QPushButton::clicked, this, &Tdlg_Encrypt::reject);
  DecryptBtn->setEnabled(false);
  // The okay button is re-evaluated on every edit, so it is enabled only while PasswordOkEnabled
  // accepts the text.
  connect(DecryptEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { DecryptBtn->setEnabled(PasswordOkEnabled(text)); });
  connect(DecryptBtn, &QPushButton::clicked, this, &Tdlg_Encrypt::DecryptBtnClick);
}

void Tdlg_Encrypt::BuildProgressPanel() {
  ProgPnl = MakePanel(this, QStringLiteral("ProgPnl"), 70);
  ActionL = MakeLabel(ProgPnl, QStringLiteral("ActionL"), QStringLiteral("Encrypting file..."), 10);
  ProgBar = new QProgressBar(ProgPnl);
  ProgBar->setObjectName(QStringLiteral("ProgBar"));
  ProgBar->setGeometry(kLeft, 34, kEditWidth, 20);
  // The progress panel has no okay button and no focus target; its bar runs from 0 to 100.
  ProgBar->setRange(0, 100);
  ProgBar->setValue(0);
}

void Tdlg_Encrypt::BuildEncryptPanel() {
  EncryptFilePnl = MakePanel(this, QStringLiteral("EncryptFilePnl"), 110);
  MakeLabel(EncryptFilePnl, QStringLiteral("Label4"), QStringLiteral("Password"), 10);
  EncryptFNameL = MakeLabel(EncryptFilePnl, QStringLiteral("EncryptFNameL"), QString(), 28);
  EncryptEdit = MakePasswordEdit(EncryptFilePnl, QStringLiteral("EncryptEdit"), 48);
  EncryptBtn = MakeButton(EncryptFilePnl, QStringLiteral("EncryptBtn"), QStringLiteral("&Okay"),
                          kPanelWidth - 2 * kButtonWidth - 20, 78);
  EncryptCancelBtn = MakeButton(EncryptFilePnl, QStringLiteral("EncryptCancelBtn"),
                                QStringLiteral("&Cancel"), kPanelWidth - kButtonWidth - kLeft, 78);
  connect(EncryptCancelBtn, &QPushButton::clicked, this, &Tdlg_Encrypt::reject);
  EncryptBtn->setEnabled(false);
  connect(EncryptEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { EncryptBtn->setEnabled(PasswordOkEnabled(text)); });
  connect(EncryptBtn, &QPushButton::clicked, this, &Tdlg_Encrypt::EncryptBtnClick);
}

void Tdlg_Encrypt::ShowPanel(TPanel panel) {
  panel_ = panel;
  QWidget* shown = nullptr;
  QPushButton* okay = nullptr;
  QWidget* focus = nullptr;
  switch (panel) {
    case TPanel::ChangePassword:
      // Progress leaves okay and focus null, so no okay button is the default and focus stays
      // where it was.
      shown = ChangePWrdPnl, okay = ValidateOkBtn, focus = ValidateEdit1;
      break;
    case TPanel::DecryptFile:
      shown = DecryptFilePnl, okay = DecryptBtn, focus = DecryptEdit;
      break;
    case TPanel::Progress:
      shown = ProgPnl;
      break;
    case TPanel::EncryptFile:
      shown = EncryptFilePnl, okay = EncryptBtn, focus = EncryptEdit;
      break;
  }
  for (QWidget* p : {ChangePWrdPnl, DecryptFilePnl, ProgPnl, EncryptFilePnl}) {
    p->setVisible(p == shown);
  }
  for (QPushButton* b : {ValidateOkBtn, DecryptBtn, EncryptBtn}) b->setDefault(b == okay);
  shown->move(0, 0);
  // The dialog takes the panel's size: 320 x 290 for the change panel, 320 x 110 for decrypt and
  // encrypt, and 320 x 70 for progress.
  setFixedSize(shown->size());
  if (focus) focus->setFocus();
}

void Tdlg_Encrypt::SetFileName(const QString& fileName) {
  fileName_ = fileName;
  for (QLabel* label : {DecryptFNameL, EncryptFNameL}) {
    // The text gets the panel width less the label's left margin on both sides, which is 320 - 24
    // = 296 here. MinimizeName shortens the name to that width in the label's font, and the
    // tooltip keeps the full name.
    const int width = label->parentWidget()->width() - 2 * label->x();
    label->setText(MinimizeName(fileName, QFontMetrics(label->font()), width));
    label->setToolTip(fileName);
  }
}

void Tdlg_Encrypt::ValidateEdit1Change() {
  ValidateEdit2->clear();  // runs ValidateEdit2Change
  // Changing the first password always empties the confirmation, so it has to be typed again to
  // match. The direct call then refreshes the button and the hint from both edits.
  ValidateEdit2Change();
}

void Tdlg_Encrypt::ValidateEdit2Change() {
  // The button state and the hint are both recomputed from the current pair of texts.
  ValidateOkBtn->setEnabled(ChangePasswordOkEnabled(ValidateEdit1->text(), ValidateEdit2->text()));
  ValidateHintL->setText(ChangePasswordHint(ValidateEdit1->text(), ValidateEdit2->text()));
}

void Tdlg_Encrypt::ValidateOkBtnClick() {
  // The rules are checked again here, so a click never accepts a pair they reject.
  if (!ChangePasswordOkEnabled(ValidateEdit1->text(), ValidateEdit2->text())) return;
  // The key comes from the first edit; the dialog then ends with mrOk.
  enteredKey_ = PasswordKey(ValidateEdit1->text());
  done(mrOk);
}

EncryptionMode Tdlg_Encrypt::EnteredMode() const {
  // The mode is compatible only when its radio is checked; any other state counts as strong.
  return CompatibleModeRadio->isChecked() ? EncryptionMode::kCompatible : EncryptionMode::kStrong;
}

void Tdlg_Encrypt::DecryptBtnClick() {
  // When checkedByCaller_ is set, the dialog only checks the password's form and leaves the key
  // comparison to the caller.
  if (checkedByCaller_) {
    done(PasswordOkEnabled(DecryptEdit->text()) ? mrOk : mrCancel);
    return;
  }
  // Otherwise PasswordResult compares the password against expectedKey_, and its code becomes the
  // dialog's result.
  done(PasswordResult(DecryptEdit->text(), expectedKey_));
}

void Tdlg_Encrypt::EncryptBtnClick() {
  const QString password = EncryptEdit->text();
  if (checkedByCaller_) {
    done(PasswordOkEnabled(password) ? mrOk : mrCancel);
    return;
  }
  // This follows the same split as decrypting; here the result also decides which key is kept.
  const int result = PasswordResult(password, expectedKey_);
  // The key the password opens (an older database may hold the key of its 8-bit form).
  enteredKey_ = result == mrOk ? expectedKey_ : PasswordKey(password);
  done(result);
}

void Tdlg_Encrypt::reject() { done(mrCancel); }

}  // namespace vorlan

/*
 * Tests the encryption dialog and the rule functions beside it. The change-password rule is
 * checked twice from one table, once as the pure function and once by typing into the dialog, so
 * the widget cannot drift from the rule. Other tests cover the hint shown when a password yields
 * no usable key, clearing of the second entry, the key and mode kept on Okay, and creating and
 * checking database keys. They also cover the file panels' match-or-cancel result and the progress
 * panel. Results are read with result() after show() and clicks, without exec().
 */
#include "components/dlg_encrypt.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "components/encrypt_rules.h"
#include "components/modal_result.h"
#include "crypto/password_key.h"

namespace vorlan {
namespace {

struct ChangeCase {
  const char* name;
  const char* first;
  const char* second;
  bool enabled;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// Key clicks where Qt Test can type the text, otherwise the text as typed by an input method.
void Type(QLineEdit* edit, const QString& text) {
  bool ascii = true;
  // ascii stays true only while every UTF-16 unit is below 128; a single character such as ü sends
  // the whole string through insert().
  for (QChar ch : text) ascii = ascii && ch.unicode() < 128;
  if (ascii) {
    QTest::keyClicks(edit, text);
  } else {
    edit->insert(text);
  }
}

class ChangePasswordRuleTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangePasswordRuleTest, OkayNeedsFiveEqualCharacters) {
  const ChangeCase& c = GetParam();
  EXPECT_EQ(ChangePasswordOkEnabled(QString::fromUtf8(c.first), QString::fromUtf8(c.second)),
            c.enabled);
}

TEST_P(ChangePasswordRuleTest, TypedIntoTheDialog) {
  const ChangeCase& c = GetParam();
  Tdlg_Encrypt dlg;
  // ShowPanel picks which panel is visible; ChangePassword holds both validation edits and their
  // Okay button.
  dlg.ShowPanel(Tdlg_Encrypt::TPanel::ChangePassword);
  dlg.show();
  Type(dlg.ValidateEdit1, QString::fromUtf8(c.first));
  Type(dlg.ValidateEdit2, QString::fromUtf8(c.second));
  // The button state must equal the pure rule for the same pair, keeping dialog and rule in step.
  EXPECT_EQ(dlg.ValidateOkBtn->isEnabled(), c.enabled);
}

// Four matching characters are refused and five accepted, and the pair must match exactly in case
// and length. grüße counts as five QChars though it is six bytes in UTF-8, and eleven zeros pass
// where twelve are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangePasswordRuleTest,
    ::testing::Values(ChangeCase{"Empty", "", "", false},
                      ChangeCase{"FourSame", "abcd", "abcd", false},
                      ChangeCase{"FiveSame", "abcde", "abcde", true},
                      ChangeCase{"FiveDifferent", "abcde", "abcdf", false},
                      ChangeCase{"CaseDiffers", "Abcde", "abcde", false},
                      ChangeCase{"SecondLonger", "abcde", "abcdef", false},
                      ChangeCase{"NonAscii", "grüße", "grüße", true},
                      // Keys of 0 would leave the database plain.
                      ChangeCase{"TwelveZeros", "000000000000", "000000000000", false},
                      ChangeCase{"TwentyFourSpaces", "                        ",
                                 "                        ", false},
                      ChangeCase{"ElevenZeros", "00000000000", "00000000000", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncryptDialog, APasswordWithoutAKeyIsRefusedWithAReason) {
  Tdlg_Encrypt dlg;
  dlg.show();
  QTest::keyClicks(dlg.ValidateEdit1, "000000000000");  // twelve zeros hash to 0
  QTest::keyClicks(dlg.ValidateEdit2, "000000000000");
  EXPECT_FALSE(dlg.ValidateOkBtn->isEnabled());
  // A refusal for this reason fills the hint label; once the pair is usable the label is empty
  // again.
  EXPECT_FALSE(dlg.ValidateHintL->text().isEmpty());
  QTest::keyClick(dlg.ValidateEdit1, Qt::Key_Backspace);  // eleven: a usable password
  // Editing the first entry empties the second, so the eleven zeros have to be typed into it
  // again.
  QTest::keyClicks(dlg.ValidateEdit2, "00000000000");
  EXPECT_TRUE(dlg.ValidateOkBtn->isEnabled());
  EXPECT_TRUE(dlg.ValidateHintL->text().isEmpty());
}

TEST(EncryptDialog, EditingTheFirstEntryEmptiesTheSecond) {
  Tdlg_Encrypt dlg;
  dlg.show();
  // Without ShowPanel the dialog starts on the change-password panel with Okay disabled.
  EXPECT_EQ(dlg.Panel(), Tdlg_Encrypt::TPanel::ChangePassword);
  EXPECT_FALSE(dlg.ValidateOkBtn->isEnabled());
  QTest::keyClicks(dlg.ValidateEdit1, "secret");
  QTest::keyClicks(dlg.ValidateEdit2, "secret");
  ASSERT_TRUE(dlg.ValidateOkBtn->isEnabled());
  // One Backspace turns secret into secre and clears the second entry, so Okay is disabled again.
  QTest::keyClick(dlg.ValidateEdit1, Qt::Key_Backspace);
  EXPECT_TRUE(dlg.ValidateEdit2->text().isEmpty());
  EXPECT_FALSE(dlg.ValidateOkBtn->isEnabled());
}

TEST(EncryptDialog, OkayStoresTheKeyOfTheNewPassword) {
  Tdlg_Encrypt dlg;
  dlg.setWindowTitle("Set Password");
  dlg.show();
  QTest::keyClicks(dlg.ValidateEdit1, "secret");
  QTest::keyClicks(dlg.ValidateEdit2, "secret");
  QTest::mouseClick(dlg.ValidateOkBtn, Qt::LeftButton);
  EXPECT_EQ(dlg.result(), mrOk);
  // EnteredKey is the PasswordKey of the typed text, and the edits mask input and accept up to 255
  // characters.
  EXPECT_EQ(dlg.EnteredKey(), PasswordKey("secret"));
  EXPECT_EQ(dlg.ValidateEdit1->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dlg.ValidateEdit1->maxLength(), 255);
}

// The mode: strong unless the user picks the compatible one, whose limits the panel states.
TEST(EncryptDialog, TheModeChoiceIsStrongByDefaultAndSaysWhatCompatibleMeans) {
  // A fresh dialog on each pass shows that strong mode is checked at every start, not only the
  // first.
  for (const bool pickCompatible : {false, true}) {
    Tdlg_Encrypt dlg;
    dlg.ShowPanel(Tdlg_Encrypt::TPanel::ChangePassword);
    dlg.show();
    EXPECT_TRUE(dlg.StrongModeRadio->isChecked());
    // isVisibleTo(&dlg) checks visibility relative to the dialog, independent of whether the
    // window itself is mapped.
    EXPECT_TRUE(dlg.CompatibleModeRadio->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.CompatibleModeL->text(),
              "Compatible with older files; keeps text from casual reading, not from a "
              "determined reader");
    if (pickCompatible) {
      // The click lands near the left edge of the radio button.
      QTest::mouseClick(dlg.CompatibleModeRadio, Qt::LeftButton, {}, QPoint(8, 10));
    }
    Type(dlg.ValidateEdit1, "secret");
    Type(dlg.ValidateEdit2, "secret");
    QTest::mouseClick(dlg.ValidateOkBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(dlg.EnteredMode(),
              pickCompatible ? EncryptionMode::kCompatible : EncryptionMode::kStrong);
  }
}

TEST(EncryptDialog, NewKeysFollowTheModeAndProveTheirPassword) {
  // NewDatabaseKey gives an empty result on refusal, tested as a bool; the third argument sets the
  // derivation cost for the strong mode.
  const auto strong = NewDatabaseKey("secret", EncryptionMode::kStrong, CheapestKdfCost());
  ASSERT_TRUE(strong);
  EXPECT_EQ(strong->mode(), EncryptionMode::kStrong);
  EXPECT_TRUE(PasswordOpensKey("secret", *strong));
  // Changing the case of one letter makes the strong key refuse the password.
  EXPECT_FALSE(PasswordOpensKey("secreT", *strong));
  const auto compatible = NewDatabaseKey("secret", EncryptionMode::kCompatible);
  ASSERT_TRUE(compatible);
  // A compatible key carries the same value that PasswordKey computes for the password.
  EXPECT_EQ(compatible->compatibleKey(), PasswordKey("secret"));
  EXPECT_TRUE(PasswordOpensKey("secret", *compatible));
  // Refused here: a three-character password, twelve zeros, mode kNone, and a default DatabaseKey
  // that no password opens.
  EXPECT_FALSE(NewDatabaseKey("abc", EncryptionMode::kStrong, CheapestKdfCost()));
  EXPECT_FALSE(NewDatabaseKey(QString(12, '0'), EncryptionMode::kStrong, CheapestKdfCost()));
  EXPECT_FALSE(NewDatabaseKey("secret", EncryptionMode::kNone));
  EXPECT_FALSE(PasswordOpensKey("secret", DatabaseKey()));
}

// A strong key is checked by the caller (it takes a key derivation): Okay gives Ok for any
// entry, and the caller tells a wrong password.
TEST(EncryptDialog, PanelsLeaveTheCheckOfAStrongKeyToTheCaller) {
  for (const auto panel : {Tdlg_Encrypt::TPanel::DecryptFile, Tdlg_Encrypt::TPanel::EncryptFile}) {
    Tdlg_Encrypt dlg;
    // No expected key is set; with the caller check on, Okay closes with Ok whatever was typed.
    dlg.SetCheckedByCaller(true);
    dlg.ShowPanel(panel);
    dlg.show();
    QLineEdit* edit =
        panel == Tdlg_Encrypt::TPanel::DecryptFile ? dlg.DecryptEdit : dlg.EncryptEdit;
    QPushButton* okay =
        panel == Tdlg_Encrypt::TPanel::DecryptFile ? dlg.DecryptBtn : dlg.EncryptBtn;
    Type(edit, "anything");
    QTest::mouseClick(okay, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), mrOk);
  }
}

TEST(EncryptDialog, CancelAndClosingGiveCancel) {
  Tdlg_Encrypt dlg;
  dlg.show();
  QTest::mouseClick(dlg.ValidateCancelBtn, Qt::LeftButton);
  EXPECT_EQ(dlg.result(), mrCancel);
  // A second dialog on the DecryptFile panel shows that closing the window gives Cancel too.
  Tdlg_Encrypt closed;
  closed.ShowPanel(Tdlg_Encrypt::TPanel::DecryptFile);
  closed.show();
  closed.close();
  EXPECT_EQ(closed.result(), mrCancel);
}

struct PasswordCase {
  const char* name;
  Tdlg_Encrypt::TPanel panel;
  const char* typed;
  int result;
};

void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.name; }

class PasswordPanelTest : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordPanelTest, RightPasswordOkWrongPasswordLikeCancel) {
  const PasswordCase& c = GetParam();
  // The dialog's result must agree with PasswordResult for the same typed text and key, which the
  // later checks confirm.
  const uint32_t key = PasswordKey("opensesame");
  Tdlg_Encrypt dlg;
  dlg.ShowPanel(c.panel);
  dlg.SetExpectedKey(key);
  dlg.SetFileName("/home/user/data/Welcome.vnb");
  dlg.show();
  const bool decrypt = c.panel == Tdlg_Encrypt::TPanel::DecryptFile;
  QLineEdit* edit = decrypt ? dlg.DecryptEdit : dlg.EncryptEdit;
  QPushButton* okay = decrypt ? dlg.DecryptBtn : dlg.EncryptBtn;
  QLabel* name = decrypt ? dlg.DecryptFNameL : dlg.EncryptFNameL;
  // The label may hold more than the base name, so only its end is checked.
  EXPECT_TRUE(name->text().endsWith("Welcome.vnb"));
  // The dialog takes the size of the panel it shows.
  EXPECT_EQ(dlg.size(), (decrypt ? dlg.DecryptFilePnl : dlg.EncryptFilePnl)->size());
  // Okay stays disabled until something is typed.
  EXPECT_FALSE(okay->isEnabled());
  QTest::keyClicks(edit, QString::fromUtf8(c.typed));
  ASSERT_TRUE(okay->isEnabled());
  QTest::mouseClick(okay, Qt::LeftButton);
  // A wrong password gives mrCancel, the same result as cancelling.
  EXPECT_EQ(dlg.result(), c.result);
  EXPECT_EQ(PasswordResult(QString::fromUtf8(c.typed), key), c.result);
  // EnteredKey is checked only for an accepted password on the encrypt panel.
  if (!decrypt && c.result == mrOk) {
    EXPECT_EQ(dlg.EnteredKey(), key);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PasswordPanelTest,
    ::testing::Values(
        PasswordCase{"DecryptRight", Tdlg_Encrypt::TPanel::DecryptFile, "opensesame", mrOk},
        PasswordCase{"DecryptWrong", Tdlg_Encrypt::TPanel::DecryptFile, "opensesamE", mrCancel},
        PasswordCase{"EncryptRight", Tdlg_Encrypt::TPanel::EncryptFile, "opensesame", mrOk},
        PasswordCase{"EncryptWrong", Tdlg_Encrypt::TPanel::EncryptFile, "guess", mrCancel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncryptDialog, KeyZeroIsNeverMatched) { EXPECT_EQ(PasswordResult("", 0), mrCancel); }

TEST(EncryptDialog, ProgressPanelSaysWhatItDoes) {
  Tdlg_Encrypt dlg;
  dlg.ShowPanel(Tdlg_Encrypt::TPanel::Progress);
  // The dialog is never shown, so isVisibleTo reports which panel would be visible inside it.
  EXPECT_EQ(dlg.ActionL->text(), QStringLiteral("Encrypting file..."));
  EXPECT_TRUE(dlg.ProgPnl->isVisibleTo(&dlg));
  EXPECT_FALSE(dlg.ChangePWrdPnl->isVisibleTo(&dlg));
}

}  // namespace
}  // namespace vorlan

/*
 * Implements TPrompter with modal Qt dialogs and the program's own dialogs, all parented to
 * owner_. Each method runs one dialog to completion and turns its result into the interface's
 * form: an empty file name or a rejected dialog becomes nothing, and the modal results mrYes, mrNo
 * and the like become TDeleteAnswer values or message-box buttons, anything unmapped being read as
 * Cancel. The three password methods set up different panels of Tdlg_Encrypt; in strong mode the
 * check of a typed password is left out of the dialog and done by the caller or, when removing
 * encryption, here after the dialog closes.
 */
#include "app/qt_prompter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "app/busy_cursor.h"
#include "app/expimp_topic.h"
#include "app/maintenance_dialogs.h"
#include "components/dlg_confirm_del.h"
#include "components/dlg_encrypt.h"
#include "components/encrypt_rules.h"
#include "components/modal_result.h"
#include "components/zv_over_write_dialog.h"
#include "editor/dialog_ask.h"
#include "kb/combined_file.h"

namespace vorlan {
namespace {

// Shared by OpenFileName and SaveFileName, so both offer only database files.
const QString kFilter = QStringLiteral("Vorlan Files (*.vnb)");

}  // namespace

QMessageBox::StandardButton TQtPrompter::Message(const QString& caption, const QString& text,
                                                 QMessageBox::Icon icon,
                                                 QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, caption, text, buttons, owner_);
  FitTitle(box);
  // With standard buttons exec returns the StandardButton value of the button clicked, which the
  // cast passes on.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

int TQtPrompter::Choose(const QString& caption, const QString& text, QMessageBox::Icon icon,
                        const QStringList& buttons) {
  // Custom buttons take ActionRole and exec's return value does not identify them, so the answer
  // is found by looking up clickedButton among the added buttons.
  QMessageBox box(icon, caption, text, QMessageBox::NoButton, owner_);
  std::vector<QPushButton*> pushed;
  for (const QString& name : buttons)
    pushed.push_back(box.addButton(name, QMessageBox::ActionRole));
  if (!pushed.empty()) {
    box.setDefaultButton(pushed.front());
    box.setEscapeButton(pushed.back());
  }
  box.exec();
  const auto chosen = std::find(pushed.begin(), pushed.end(), box.clickedButton());
  // Example: buttons "Save", "Discard", "Cancel"; Enter picks "Save" and gives 0, Escape picks
  // "Cancel" and gives 2, and a clicked button not among these three gives -1.
  return chosen == pushed.end() ? -1 : static_cast<int>(chosen - pushed.begin());
}

std::optional<QString> TQtPrompter::InputText(const QString& caption, const QString& prompt,
                                              const QString& defaultText) {
  bool ok = false;
  const QString text =
      QInputDialog::getText(owner_, caption, prompt, QLineEdit::Normal, defaultText, &ok);
  // Only cancelling yields nothing; an accepted empty text comes back as an empty string.
  if (!ok) return std::nullopt;
  return text;
}

TDeleteAnswer TQtPrompter::ConfirmDelete(const QString& text) {
  TdlgConfirmDel dlg(owner_);
  dlg.SetMessageText(text);
  // Only the three mapped results are told apart; every other result becomes kCancel.
  switch (dlg.exec()) {
    case mrYes:
      return TDeleteAnswer::kYes;
    case mrYesToAll:
      return TDeleteAnswer::kYesToAll;
    case mrNo:
      return TDeleteAnswer::kNo;
    default:
      return TDeleteAnswer::kCancel;
  }
}

std::optional<QString> TQtPrompter::AskPassword(const QString& combinedFile) {
  ReadOutcome outcome = ReadOutcome::kRead;
  // When no protection is reported or the file is not encrypted, no dialog is shown and the caller
  // gets nothing, as on Cancel.
  const std::optional<FileProtection> protection = PeekProtection(combinedFile, outcome);
  if (!protection || protection->mode == EncryptionMode::kNone) return std::nullopt;
  Tdlg_Encrypt dlg(owner_);
  dlg.setWindowTitle(QStringLiteral("Password"));
  dlg.SetFileName(combinedFile);
  // The dialog compares what is typed against the compatible form of the stored key.
  dlg.SetExpectedKey(protection->compatibleKey);
  // A strong key takes a key derivation to check: the open does it and says when it is wrong.
  dlg.SetCheckedByCaller(protection->mode == EncryptionMode::kStrong);
  dlg.ShowPanel(Tdlg_Encrypt::TPanel::EncryptFile);
  if (dlg.exec() != mrOk) return std::nullopt;
  // The plain password is returned; in strong mode the caller still has to find out whether it
  // opens the file.
  return dlg.EncryptEdit->text();
}

std::optional<DatabaseKey> TQtPrompter::AskNewPasswordKey(const QString& combinedFile) {
  Tdlg_Encrypt dlg(owner_);
  dlg.setWindowTitle(QStringLiteral("Set Password"));
  dlg.SetFileName(combinedFile);
  dlg.ShowPanel(Tdlg_Encrypt::TPanel::ChangePassword);
  if (dlg.exec() != mrOk || dlg.EnteredKey() == 0) return std::nullopt;
  TBusyCursor busy;  // the strong mode's key derivation takes about half a second
  // The key is built from the text of the first entry field and the mode chosen in the dialog.
  return NewDatabaseKey(dlg.ValidateEdit1->text(), dlg.EnteredMode());
}

bool TQtPrompter::ProveRemovePassword(const QString& combinedFile, const DatabaseKey& key) {
  Tdlg_Encrypt dlg(owner_);
  dlg.setWindowTitle(QStringLiteral("Remove Encryption"));
  dlg.SetFileName(combinedFile);
  // As in AskPassword, the dialog is given the compatible form of the key, and in strong mode the
  // comparison is left to this method.
  dlg.SetExpectedKey(key.compatibleKey());
  const bool strong = key.mode() == EncryptionMode::kStrong;
  dlg.SetCheckedByCaller(strong);
  dlg.ShowPanel(Tdlg_Encrypt::TPanel::DecryptFile);
  if (dlg.exec() != mrOk) return false;
  // Outside strong mode an Ok is returned as proof with no further check here.
  if (!strong) return true;
  bool opens = false;
  {
    // The busy cursor lives in its own block so that it is gone before the warning below appears.
    TBusyCursor busy;
    opens = PasswordOpensKey(dlg.DecryptEdit->text(), key);
  }
  if (!opens) {
    // A wrong password is reported here, so the caller only sees false.
    Message(QStringLiteral("Remove Encryption"), QStringLiteral("Wrong password."),
            QMessageBox::Warning, QMessageBox::Ok);
  }
  return opens;
}

std::optional<QString> TQtPrompter::OpenFileName(const QString& caption) {
  // An empty name means the dialog was cancelled.
  const QString name = QFileDialog::getOpenFileName(owner_, caption, QString(), kFilter);
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::optional<QString> TQtPrompter::SaveFileName(const QString& caption, const QString& suggested) {
  // Qt's own overwrite question is turned off, so an existing file that is chosen comes back
  // unconfirmed.
  const QString name = QFileDialog::getSaveFileName(owner_, caption, suggested, kFilter, nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::optional<QString> TQtPrompter::ExportFileName() {
  // The caption says what the file is worth: the exchange key is the same for everybody.
  const QString name = QFileDialog::getSaveFileName(
      owner_, QStringLiteral("Export Topics (scrambled with a key every Vorlan shares)"), QString(),
      QStringLiteral("Vorlan Export File (*.vnx)"), nullptr, QFileDialog::DontConfirmOverwrite);
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::optional<QString> TQtPrompter::OpenSourceFileName(const QString& filter, int filterIndex) {
  // `filter` holds names and mask lists alternating, separated by '|', with the masks of one list
  // separated by ';'.
  const QStringList filters = filter.split(QLatin1Char('|'));
  QStringList entries;  // "name (masks)" as the Qt dialog wants them, masks with spaces
  // Items are taken two at a time and a trailing name without masks is dropped. Example: "Text
  // (*.txt)|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All (*)", each name cut before
  // its first '(' and followed by its converted masks.
  for (qsizetype i = 0; i + 1 < filters.size(); i += 2) {
    QString mask = filters[i + 1] == QStringLiteral("*.*") ? QStringLiteral("*") : filters[i + 1];
    entries << filters[i].section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") +
                   mask.replace(QLatin1Char(';'), QLatin1Char(' ')) + QStringLiteral(")");
  }
  // filterIndex counts from 1; an index outside the entries gives an empty string as the initial
  // filter.
  QString selected = entries.value(filterIndex - 1);
  const QString name = QFileDialog::getOpenFileName(owner_, QStringLiteral("Open File"), QString(),
                                                    entries.join(QStringLiteral(";;")), &selected);
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::optional<QString> TQtPrompter::SaveSourceFileName(const QString& current) {
  // The overwrite question is the program's own.
  const QString name = QFileDialog::getSaveFileName(owner_, QStringLiteral("Save File As"), current,
                                                    QStringLiteral("Any File (*)"), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::optional<QString> TQtPrompter::FolderName(const QString& caption) {
  // Cancelling returns an empty path, which is read as nothing.
  const QString name = QFileDialog::getExistingDirectory(owner_, caption);
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::optional<TImportChoice> TQtPrompter::AskImportTopics() {
  TExpImp_Topic dialog(owner_);
  // Choice is read only from an accepted dialog.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

QMessageBox::StandardButton TQtPrompter::ConfirmOverwrite(const QString& target) {
  // The overwrite dialog is built without a parent; Execute receives owner_ instead.
  TzvOverWriteDialog prompt;
  prompt.SetFileName(target);
  prompt.SetButtonOpts(boYesNo);
  prompt.SetButtonDefault(bdYes);
  // Only mrYes and mrNo are mapped; every other result answers Cancel.
  switch (prompt.Execute(owner_)) {
    case mrYes:
      return QMessageBox::Yes;
    case mrNo:
      return QMessageBox::No;
    default:
      return QMessageBox::Cancel;
  }
}

std::optional<int> TQtPrompter::AskPackDays() {
  TPackDialog dialog(owner_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.PackDays();
}

TreeNode* TQtPrompter::UndeleteTopics(Database& db) {
  TRecover_Topics dialog(db, owner_);
  // The exec result is not used; the answer comes only from UsedFolder.
  dialog.exec();
  return dialog.UsedFolder();
}

std::optional<BackupRules> TQtPrompter::EditBackupRules(const BackupRules& rules) {
  TdlgBackup dialog(rules, owner_);
  // The edited rules come back only on acceptance; `rules` itself is never changed here.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Rules();
}

}  // namespace vorlan

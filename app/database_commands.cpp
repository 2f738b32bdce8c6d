/*
 * Implements the Vorlan menu's database commands over a Database, a TPrompter and the recent-file
 * list. Each command first saves pending topic edits and checks the encryption reminder, then asks
 * for a file name, settles its ".vnb" extension and confirms an overwrite before handing over to
 * SwitchTo. SwitchTo closes the current database, opens the new one and reopens the previous one
 * when the new open fails, then always runs OpenAttempted. A Cancel answer becomes an EAbort
 * exception that leaves the whole command and passes to the caller. RemindFlag, Backup and
 * PackDays are public state that the window and these commands share between calls.
 */
#include "app/database_commands.h"

#include <QFileInfo>

#include "app/busy_cursor.h"
#include "app/silent_abort.h"
#include "app/topic_texts.h"
#include "kb/combined_file_create.h"
#include "kb/database_maintenance.h"
#include "kb/tree_file.h"
#include "platform/registry/registry_error.h"

namespace vorlan {
namespace {

// The one extension a database file gets: CheckDatabaseExtension adds or substitutes it, and Open
// forces it onto the chosen name.
const QString kExtension = QStringLiteral(".vnb");
const QString kNoLongerEncrypted = QStringLiteral(
    "This file is no longer encrypted.\n"
    "To protect it again, set a password with Vorlan > Encryption...");

// Compares absolute paths with case ignored, so "data/Notes.VNB" and "data/notes.vnb" name the
// same file, and so do a relative and a full spelling of it.
bool SameFile(const QString& a, const QString& b) {
  return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(),
                                                 Qt::CaseInsensitive) == 0;
}

}  // namespace

bool ConfirmOverwrite(const QString& target, const QString& current, TPrompter& prompter) {
  // The comparison with `current` is plain text with case ignored, not SameFile, so a relative and
  // an absolute spelling of the current file still reach the prompt.
  if (!QFileInfo::exists(target) || target.compare(current, Qt::CaseInsensitive) == 0) return true;
  switch (prompter.ConfirmOverwrite(target)) {
    case QMessageBox::Yes:
      return true;
    case QMessageBox::No:
      return false;
    // Any answer other than Yes or No, such as Cancel or a closed box, abandons the command.
    default:
      throw EAbort();
  }
}

QString CheckDatabaseExtension(const QString& name, TPrompter& prompter) {
  const QFileInfo info(name);
  const QString suffix = info.suffix();
  // "notes" becomes "notes.vnb", and "notes.VNB" is kept as typed.
  if (suffix.isEmpty()) return name + kExtension;
  if (suffix.compare(QStringLiteral("vnb"), Qt::CaseInsensitive) == 0) return name;
  // Any other suffix, such as "notes.txt", is offered in its ChangeFileExt form. No and Cancel
  // both give an empty name, and every caller stops on an empty name.
  const QString fixed = ChangeFileExt(name, kExtension);
  const QMessageBox::StandardButton answer = prompter.Message(
      QStringLiteral("Error"), InvalidExtensionQuestion(name, QLatin1Char('.') + suffix, fixed),
      QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  return answer == QMessageBox::Yes ? fixed : QString();
}

TDatabaseCommands::TDatabaseCommands(Database& db, TPrompter& prompter, TMRUFileList& recent)
    : db_(db), prompter_(prompter), recent_(recent) {}

void TDatabaseCommands::ShowError(const QString& text) {
  prompter_.Message(QStringLiteral("Error"), text, QMessageBox::Critical, QMessageBox::Ok);
}

void TDatabaseCommands::Remember(const QString& fileName) {
  try {
    // A settings store that cannot be written is shown but not passed on, so the open that called
    // this still goes ahead.
    recent_.AddItem(fileName);
  } catch (const ERegistryException& e) {
    ShowError(QString::fromUtf8(e.what()));
  }
}

void TDatabaseCommands::Forget(const QString& fileName) {
  try {
    recent_.RemoveItem(fileName);
  } catch (const ERegistryException& e) {
    ShowError(QString::fromUtf8(e.what()));
  }
}

bool TDatabaseCommands::CloseCurrent() {
  // With no database open there is nothing to save, so the switch can go ahead.
  if (db_.CurrentDatabaseName().isEmpty()) return true;
  TBusyCursor busy;
  const bool saved = db_.CloseDatabase();
  if (!saved) ShowError(db_.LastError());
  return saved;
}

OpenResult TDatabaseCommands::SwitchTo(const QString& fileName) {
  OpenResult result;
  try {
    const QString previous = db_.CurrentDatabaseName();
    // Options for reopening the database being left, taken before it closes: its key is kept so no
    // password is asked again, and a file that has vanished is not created.
    OpenOptions back;
    back.createMissing = false;
    back.knownKey = db_.CurrentKey();
    // A database that could not be saved stays open: switching would drop its working files.
    if (!CloseCurrent()) throw EAbort();
    // A pending reminder belongs to the database being left and must not fire for the next one.
    RemindFlag = false;
    TBusyCursor busy;
    result = db_.OpenDatabase(fileName);
    // An open that did not happen (a password cancelled or wrong, a file refused) leaves the
    // window with the database it had.
    if (!result.ok() && result.outcome != OpenOutcome::kPostponed && !previous.isEmpty() &&
        !SameFile(previous, result.combinedFile)) {
      // The reopen's own result is not checked; the caller still gets the failed result of
      // `fileName`.
      db_.OpenDatabase(previous, back);
    }
  } catch (...) {
    if (OpenAttempted) OpenAttempted();
    throw;
  }
  if (OpenAttempted) OpenAttempted();
  return result;
}

void TDatabaseCommands::NewVorlan1Click() {
  // Saving the pending topic comes first and may throw EAbort on Cancel, before any dialog has
  // opened.
  if (SavePendingTopic) SavePendingTopic();
  if (!EncryptionReminder()) return;
  const std::optional<QString> chosen =
      prompter_.SaveFileName(QStringLiteral("New Vorlan"), SuggestNewDatabaseName(ProgramFolder));
  if (!chosen || chosen->isEmpty()) return;
  const QString name = CheckDatabaseExtension(*chosen, prompter_);
  if (name.isEmpty()) return;
  if (QFileInfo::exists(name)) {
    // The open database cannot be the target. Any other existing file is confirmed with an empty
    // `current`, so every existing name asks.
    if (SameFile(name, db_.CurrentDatabaseName())) {
      ShowError(QStringLiteral("Cannot overwrite the open database:\n '") + name +
                QStringLiteral("'"));
      return;
    }
    if (!ConfirmOverwrite(name, QString(), prompter_)) return;
  }
  QString error;
  // An empty result means the file was not made. The error text from the call is shown if there is
  // one; otherwise a generic message is shown.
  if (CreateEmptyCombinedFile(name, &error).isEmpty()) {
    ShowError(error.isEmpty() ? QStringLiteral("Unable to create ") + name : error);
    return;
  }
  SwitchTo(name);
}

void TDatabaseCommands::OpenVorlan1Click() {
  if (SavePendingTopic) SavePendingTopic();
  // The tree is written before the reminder, so a reminder that stops the command still leaves the
  // tree saved.
  db_.SaveTree();
  if (!EncryptionReminder()) return;
  const std::optional<QString> chosen = prompter_.OpenFileName(QStringLiteral("Open Vorlan"));
  if (!chosen || chosen->isEmpty()) return;
  // Whatever extension was picked, the ".vnb" file next to it is opened; if that file is missing
  // the command ends without a message.
  const QString target = ChangeFileExt(*chosen, kExtension);
  if (!QFileInfo::exists(target)) return;
  // May throw EAbort on Cancel, which stops the command before the current database closes.
  OfferBackup();
  SwitchTo(target);
}

void TDatabaseCommands::ReopenClick(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) {
    // A missing file is taken off the recent list and reported, and nothing else happens.
    Forget(fileName);
    prompter_.Message(QStringLiteral("Vorlan"),
                      QStringLiteral("File not found:\n   '") + fileName + QStringLiteral("'"),
                      QMessageBox::Information, QMessageBox::Ok);
    return;
  }
  if (!EncryptionReminder()) return;
  if (SavePendingTopic) SavePendingTopic();
  OfferBackup();
  // The menu has already dropped the entry, so it is added back before the switch.
  Remember(fileName);
  SwitchTo(fileName);
}

void TDatabaseCommands::SaveVorlanAs1Click() {
  if (!db_.IsOpen()) return;
  if (SavePendingTopic) SavePendingTopic();
  if (!EncryptionReminder()) return;
  const QString current = db_.CurrentDatabaseName();
  const std::optional<QString> chosen = prompter_.SaveFileName(
      QStringLiteral("Save Vorlan As"), QFileInfo::exists(current) ? current : QString());
  if (!chosen || chosen->isEmpty()) return;
  const QString target = CheckDatabaseExtension(*chosen, prompter_);
  // Saving onto the open file itself does nothing.
  if (target.isEmpty() || SameFile(target, current)) return;
  if (!ConfirmOverwrite(target, current, prompter_)) return;
  // The tree is written before the copy so that the copy holds the latest structure.
  db_.SaveTree();
  bool copied = false;
  {
    TBusyCursor busy;
    copied = db_.CopyDatabaseTo(target);
  }
  if (!copied) {
    ShowError(db_.LastError().isEmpty() ? QStringLiteral("Unable to copy the database to ") + target
                                        : db_.LastError());
    return;
  }
  // After the copy the window works on the copy, and the original is closed through SwitchTo.
  SwitchTo(target);
}

void TDatabaseCommands::Encryption1Click() {
  if (!db_.IsOpen()) return;
  const QString file = db_.CurrentDatabaseName();
  const QMessageBox::StandardButtons yesNoCancel =
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  db_.SaveTree();
  // An unencrypted database is offered encryption; an encrypted one is offered removal of its
  // password.
  if (db_.CurrentKey().mode() == EncryptionMode::kNone) {
    if (prompter_.Message(QStringLiteral("Confirm"),
                          QStringLiteral("Current file is not encrypted, do you want\n"
                                         "to choose a password and encrypt it?"),
                          QMessageBox::Question, yesNoCancel) != QMessageBox::Yes) {
      return;
    }
    std::optional<DatabaseKey> key = prompter_.AskNewPasswordKey(file);
    // A cancelled password dialog, or a key with no encryption, leaves the database as it was.
    if (!key || key->mode() == EncryptionMode::kNone) return;
    db_.SetCurrentKey(std::move(*key));
    TBusyCursor busy;
    // The new key is written at once by a full save, not on the next close.
    if (!db_.SaveDatabase()) ShowError(db_.LastError());
    return;
  }
  if (prompter_.Message(QStringLiteral("Confirm"),
                        QStringLiteral("Current file is encrypted, do you want\n"
                                       "to remove the password and encryption?"),
                        QMessageBox::Question, yesNoCancel) != QMessageBox::Yes) {
    return;
  }
  // The current password must be proved before the key is cleared.
  if (!prompter_.ProveRemovePassword(file, db_.CurrentKey())) return;
  db_.SetCurrentKey(DatabaseKey());
  {
    TBusyCursor busy;
    if (!db_.SaveDatabase()) ShowError(db_.LastError());
  }
  // The flag is set only on Yes, and the next EncryptionReminder reports it once.
  RemindFlag = prompter_.Message(QStringLiteral("Confirm"),
                                 QStringLiteral("Do you want to be reminded to encrypt this\n"
                                                "file when you close it?"),
                                 QMessageBox::Question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TDatabaseCommands::EncryptionReminder() {
  if (!RemindFlag) return true;
  // Cleared before returning false, so the user's next attempt at the same command goes through.
  // For example, the first Open after removing the password only shows the reminder, and the
  // second Open proceeds.
  RemindFlag = false;
  // The password is gone by now: the reminder says so, and how to set one again.
  prompter_.Message(QStringLiteral("Reminder"), kNoLongerEncrypted, QMessageBox::Information,
                    QMessageBox::Ok);
  return false;
}

QMessageBox::StandardButton TDatabaseCommands::BackupPromptCheck() {
  if (!db_.IsOpen()) return QMessageBox::No;
  const QString question = BackupQuestion(db_.CurrentDatabaseName(), Backup);
  // An empty question means the backup options do not ask at this point, and that counts as No.
  if (question.isEmpty()) return QMessageBox::No;
  const QMessageBox::StandardButton answer =
      prompter_.Message(QStringLiteral("Confirm"), question, QMessageBox::Question,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Cancel, or a closed box, abandons the calling command.
  if (answer != QMessageBox::Yes && answer != QMessageBox::No) throw EAbort();
  return answer;
}

void TDatabaseCommands::OfferBackup() {
  if (BackupPromptCheck() == QMessageBox::Yes) BackupVorlan1Click();
}

void TDatabaseCommands::BackupVorlan1Click() {
  if (!db_.IsOpen()) return;
  if (!EncryptionReminder()) return;
  BackupResult result;
  {
    TBusyCursor busy;
    result = BackupDatabase(db_);
  }
  if (!result.ok()) ShowError(result.error);
}

void TDatabaseCommands::PackDatabase1Click() {
  if (!db_.IsOpen()) return;
  const std::optional<int> days = prompter_.AskPackDays();
  if (!days) return;
  // The day count is kept even when the pack then fails, so the next dialog can offer it.
  PackDays = *days;
  PackDatabaseResult result;
  {
    TBusyCursor busy;
    result = PackDatabase(db_, PackDays);
  }
  // A refused exclusive open has been reported by the table ("Unable to pack database.").
  if (!result.ok() && result.outcome != PackDatabaseResult::Outcome::kExclusiveRefused) {
    ShowError(result.error);
  }
}

void TDatabaseCommands::BackupPrompt1Click() {
  const std::optional<BackupRules> rules = prompter_.EditBackupRules(Backup);
  if (!rules) return;
  Backup = *rules;
  // The options are in force in memory even when no writer is set.
  if (WriteBackupRules) WriteBackupRules(Backup);
}

}  // namespace vorlan

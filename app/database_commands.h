#pragma once

// The database commands of the Vorlan menu: New, Open, Reopen, Save As, Encryption, and the
// close of the program's database. A plain class over the database, the prompter and the
// recent list; the main window wires it to its menu items.

#include <QString>
#include <functional>

#include "app/prompter.h"
#include "kb/database.h"
#include "platform/mru/mru_file_list.h"

namespace vorlan {

/// What the status bar says while no database is open.
inline const QString kNoDatabaseHint =
    QStringLiteral("No database is open: use Vorlan > New Vorlan or Vorlan > Open Vorlan.");

/// `ConfirmOverwrite`: true when `target` does not exist or is `current` (case ignored);
/// otherwise asks through the overwrite prompt: Yes gives true, No false, and Cancel abandons
/// the whole command (throws EAbort).
bool ConfirmOverwrite(const QString& target, const QString& current, TPrompter& prompter);

/// `CheckDatabaseExtension`: the name to use (with ".vnb"), or empty when the user did not
/// answer Yes to the invalid-extension question. A name without extension gets ".vnb".
QString CheckDatabaseExtension(const QString& name, TPrompter& prompter);

class TDatabaseCommands {
 public:
  /// Every reference must outlive the commands.
  TDatabaseCommands(Database& db, TPrompter& prompter, TMRUFileList& recent);

  /// Saves pending topic edits after asking (throws EAbort on Cancel).
  std::function<void()> SavePendingTopic;
  /// The folder where New proposes "Untitled.vnb".
  QString ProgramFolder;
  /// Runs at the end of every open attempt (New, Open, Reopen, Save As and the window's own
  /// opens), also one that failed or threw: the window enables or disables its editing areas
  /// and loads the selected node.
  std::function<void()> OpenAttempted;

  /// "&New Vorlan".
  void NewVorlan1Click();
  /// "&Open Vorlan" and the toolbar button.
  void OpenVorlan1Click();
  /// An entry of "Reopen" (already dropped from the list by the menu).
  void ReopenClick(const QString& fileName);
  /// "Save Vorlan &As".
  void SaveVorlanAs1Click();
  /// "&Encryption...": sets or removes the password and rewrites the file at once.
  void Encryption1Click();
  /// The encryption reminder before a close: when the remind flag is set, says that the file is
  /// no longer encrypted, clears the flag and returns false (the close is abandoned).
  bool EncryptionReminder();
  /// Set after the password was removed and the user asked to be reminded; cleared by an open.
  bool RemindFlag = false;

  /// The backup options the prompt follows (read from the settings at start).
  BackupRules Backup;
  /// Stores the options the Backup Prompt dialog accepted.
  std::function<void(const BackupRules&)> WriteBackupRules;
  /// The day count of the last accepted pack dialog.
  int PackDays = 30;
  /// `BackupPromptCheck`: asks whether to back the database up now when the options say so
  /// (BackupQuestion). Yes or No; Cancel abandons the calling command (throws EAbort). No
  /// without asking when no database is open.
  QMessageBox::StandardButton BackupPromptCheck();
  /// The prompt before the current database is closed: asks (BackupPromptCheck) and backs up
  /// on Yes. Throws EAbort on Cancel.
  void OfferBackup();
  /// "&Backup Vorlan": writes the tree, saves and copies the combined file to NAME.bak. A
  /// failure is shown with its reason; success says nothing.
  void BackupVorlan1Click();
  /// "&Pack Database...": asks the day count, backs up, packs and saves; a failed backup
  /// stops the pack.
  void PackDatabase1Click();
  /// "&Backup Prompt...": shows the options and writes them to the settings on Okay.
  void BackupPrompt1Click();

  /// Saves and closes the open database (switching or ending). False when the combined file
  /// could not be written (the working files stay).
  bool CloseCurrent();
  /// Closes the current database and opens `fileName`; OpenAttempted runs afterwards. When the
  /// current database cannot be saved it stays open and the switch is abandoned (EAbort, after
  /// the error was shown); when `fileName` does not open (a password cancelled or wrong, a file
  /// refused), the database closed for it is opened again.
  OpenResult SwitchTo(const QString& fileName);

 private:
  void ShowError(const QString& text);
  /// Adds or drops a recent entry; a settings store that cannot be written is reported.
  void Remember(const QString& fileName);
  void Forget(const QString& fileName);

  Database& db_;
  TPrompter& prompter_;
  TMRUFileList& recent_;
};

}  // namespace vorlan

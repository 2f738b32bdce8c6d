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
  /// The encryption reminder before a close: when the remind flag is set, shows "This file was
  /// encrypted.", clears the flag and returns false (the close is abandoned).
  bool EncryptionReminder();
  /// Set after the password was removed and the user asked to be reminded; cleared by an open.
  bool RemindFlag = false;

  /// Saves and closes the open database (switching or ending). False when the combined file
  /// could not be written (the working files stay).
  bool CloseCurrent();
  /// Closes the current database and opens `fileName`; OpenAttempted runs afterwards.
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

#pragma once

// Every question and message the main window puts to the user goes through a TPrompter, so
// that tests answer them without modal loops. TQtPrompter (qt_prompter.h) is the real one.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "crypto/database_key.h"
#include "exchange/topic_exchange.h"
#include "kb/backup.h"

namespace vorlan {

class Database;
class TreeNode;

/// What the import dialog "Import Topics" (TExpImp_Topic) was closed with: the exchange file and
/// the placement and clash options (ImportOptions::confirmReplace is left to the caller).
struct TImportChoice {
  QString fileName;
  ImportOptions options;
};

/// Answers of the delete confirmation (the result values of TdlgConfirmDel).
enum class TDeleteAnswer { kYes, kNo, kYesToAll, kCancel };

class TPrompter {
 public:
  virtual ~TPrompter() = default;

  /// A message box owned by and centred on the main window. Returns the button chosen.
  virtual QMessageBox::StandardButton Message(const QString& caption, const QString& text,
                                              QMessageBox::Icon icon,
                                              QMessageBox::StandardButtons buttons) = 0;
  /// A question whose buttons carry their own captions (`buttons`, left to right; the first is
  /// the default, the last answers Escape): the index of the button chosen, -1 for none.
  virtual int Choose(const QString& caption, const QString& text, QMessageBox::Icon icon,
                     const QStringList& buttons) = 0;
  /// An input box; nothing when cancelled.
  virtual std::optional<QString> InputText(const QString& caption, const QString& prompt,
                                           const QString& defaultText) = 0;
  /// The delete confirmation dialog showing `text`.
  virtual TDeleteAnswer ConfirmDelete(const QString& text) = 0;
  /// The password of an encrypted database; nothing when cancelled.
  virtual std::optional<QString> AskPassword(const QString& combinedFile) = 0;
  /// The password dialog "Set Password" for `combinedFile`: the key of the new password in the
  /// mode the user chose (strong unless he picked the compatible one), or nothing on Cancel.
  virtual std::optional<DatabaseKey> AskNewPasswordKey(const QString& combinedFile) = 0;
  /// The password dialog "Remove Encryption": true when the password of `key` was entered.
  virtual bool ProveRemovePassword(const QString& combinedFile, const DatabaseKey& key) = 0;
  /// File dialogs with the filter "Vorlan Files (*.vnb)"; nothing when cancelled.
  virtual std::optional<QString> OpenFileName(const QString& caption) = 0;
  virtual std::optional<QString> SaveFileName(const QString& caption, const QString& suggested) = 0;
  /// The save dialog of Export Topics, filter "Vorlan Export File (*.vnx)"; nothing when
  /// cancelled.
  virtual std::optional<QString> ExportFileName() = 0;
  /// The source file dialogs: Open with `filter` starting at entry `filterIndex` (from 1), and
  /// Save File As with "Any File (*.*)" starting at `current`; nothing when cancelled.
  virtual std::optional<QString> OpenSourceFileName(const QString& filter, int filterIndex) = 0;
  virtual std::optional<QString> SaveSourceFileName(const QString& current) = 0;
  /// A folder chosen in the folder dialog; nothing when cancelled.
  virtual std::optional<QString> FolderName(const QString& caption) = 0;
  /// The import dialog "Import Topics"; nothing when it is not closed with "&Okay".
  virtual std::optional<TImportChoice> AskImportTopics() = 0;
  /// The overwrite prompt for `target` (TzvOverWriteDialog): Yes, No or Cancel.
  virtual QMessageBox::StandardButton ConfirmOverwrite(const QString& target) = 0;
  /// The pack dialog: the day count, or nothing on Cancel.
  virtual std::optional<int> AskPackDays() = 0;
  /// The Undelete Topics dialog over the open `db`: the undelete folder it used (its children
  /// sorted), or null when nothing was undeleted.
  virtual TreeNode* UndeleteTopics(Database& db) = 0;
  /// The Backup Prompt dialog showing `rules`: the new options after Okay, nothing on Cancel.
  virtual std::optional<BackupRules> EditBackupRules(const BackupRules& rules) = 0;
};

}  // namespace vorlan

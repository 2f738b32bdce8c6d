#pragma once

// The prompter of the running program: message boxes, input boxes and file dialogs owned by and
// centred on the main window; the delete confirmation TdlgConfirmDel and the password dialog
// Tdlg_Encrypt of the components.

#include <QWidget>

#include "app/prompter.h"

namespace vorlan {

class TQtPrompter : public TPrompter {
 public:
  /// `owner` (the main window) must outlive the prompter.
  explicit TQtPrompter(QWidget* owner) : owner_(owner) {}

  QMessageBox::StandardButton Message(const QString& caption, const QString& text,
                                      QMessageBox::Icon icon,
                                      QMessageBox::StandardButtons buttons) override;
  int Choose(const QString& caption, const QString& text, QMessageBox::Icon icon,
             const QStringList& buttons) override;
  std::optional<QString> InputText(const QString& caption, const QString& prompt,
                                   const QString& defaultText) override;
  TDeleteAnswer ConfirmDelete(const QString& text) override;
  std::optional<QString> AskPassword(const QString& combinedFile) override;
  std::optional<DatabaseKey> AskNewPasswordKey(const QString& combinedFile) override;
  bool ProveRemovePassword(const QString& combinedFile, const DatabaseKey& key) override;
  std::optional<QString> OpenFileName(const QString& caption) override;
  std::optional<QString> SaveFileName(const QString& caption, const QString& suggested) override;
  std::optional<QString> ExportFileName() override;
  std::optional<QString> OpenSourceFileName(const QString& filter, int filterIndex) override;
  std::optional<QString> SaveSourceFileName(const QString& current) override;
  std::optional<TImportChoice> AskImportTopics() override;
  std::optional<QString> FolderName(const QString& caption) override;
  QMessageBox::StandardButton ConfirmOverwrite(const QString& target) override;
  std::optional<int> AskPackDays() override;
  TreeNode* UndeleteTopics(Database& db) override;
  std::optional<BackupRules> EditBackupRules(const BackupRules& rules) override;

 private:
  QWidget* owner_;
};

}  // namespace vorlan

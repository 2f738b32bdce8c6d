#pragma once

// The dialogs of database upkeep: the pack dialog, Undelete Topics (TRecover_Topics) and the
// Backup Prompt options (TdlgBackup). Each is a thin view over kb/database_maintenance.h and
// kb/backup.h; the rules they apply to typed values are plain functions below.

#include <QDialog>
#include <QString>
#include <vector>

#include "kb/backup.h"
#include "kb/database_maintenance.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace vorlan {

class Database;

/// The pack day count typed into the pack dialog: a whole number, made positive; 30 when the
/// text is not one.
int PackDaysFromText(const QString& text);
/// The backup age typed into TdlgBackup: a whole number; 7 when it is not one or is 0 or less.
int BackupDaysFromText(const QString& text);

/// "Remove deleted topics older than N days." Opens at 30; the spin edit wraps within 0..365.
class TPackDialog : public QDialog {
 public:
  explicit TPackDialog(QWidget* parent = nullptr);
  /// The day count after Okay (the text as PackDaysFromText reads it).
  int PackDays() const;

  QSpinBox* SpinEdit1 = nullptr;
  QPushButton* OkayBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
};

/// Undelete Topics: the deleted topics of `db` in a list sorted by a clicked column, brought
/// back into the tree's undelete folder with "&Undelete".
class TRecover_Topics : public QDialog {
 public:
  /// `db` must outlive the dialog.
  TRecover_Topics(Database& db, QWidget* parent = nullptr);

  /// The undelete folder used while the dialog was open (its children sorted), or null.
  TreeNode* UsedFolder() const { return undeleter_.UsedFolder(); }

  /// Sorts by `column` (a second click on the same column reverses the order); texts compared
  /// ignoring case.
  void ListView1ColumnClick(int column);
  /// Undeletes the selected items, last to first.
  void UndeleteBtnClick();

  QTreeWidget* ListView1 = nullptr;
  QPushButton* UndeleteBtn = nullptr;
  QPushButton* CloseBtn = nullptr;

 protected:
  void done(int result) override;

 private:
  void Sort();

  Database& db_;
  TopicUndeleter undeleter_;
  std::vector<DeletedTopic> topics_;
  int sortColumn_ = 0;
  bool ascending_ = true;
};

/// Backup Prompt: the four backup options; "&Okay" is enabled by the first change.
class TdlgBackup : public QDialog {
 public:
  explicit TdlgBackup(const BackupRules& rules, QWidget* parent = nullptr);
  /// The options as the dialog shows them (after Okay).
  BackupRules Rules() const;

  QCheckBox* NotBackedUp = nullptr;
  QCheckBox* OlderThan = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QLabel* Label1 = nullptr;
  QCheckBox* DoNotPrompt = nullptr;
  QPushButton* OkayBtn = nullptr;
  QPushButton* Button2 = nullptr;

 private:
  void DoNotPromptClick();
};

}  // namespace vorlan

// The three association dialogs: the scheme/extension list (TEdit_FileAssoc), the extension
// editor of one scheme (TFileAssoc_Editor) and the default table (TDef_F_Exts). They only show
// and edit a TFileAssocModel; nothing is stored before "&Okay" of TEdit_FileAssoc.
#pragma once

#include <QDialog>
#include <functional>

#include "editor/file_associations.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vorlan {

class TDef_F_Exts : public QDialog {
  Q_OBJECT

 public:
  explicit TDef_F_Exts(QWidget* parent = nullptr);
  // Selects the row of `scheme` (row 0 when there is none) and makes it visible.
  void SelectScheme(const QString& scheme);
  QString SelectedExtensions() const;
  QTreeWidget* ListView() const { return list_; }

 private:
  QTreeWidget* list_;
};

class TFileAssoc_Editor : public QDialog {
  Q_OBJECT

 public:
  explicit TFileAssoc_Editor(QWidget* parent = nullptr);
  void Edit(const QString& scheme, const QString& extensions);
  QString Extensions() const;
  QLineEdit* FileTypesEdit() const { return edit_; }
  QPushButton* OkayButton() const { return okay_; }
  void ShowDefaults();  // "&Defaults..."

 private:
  QLabel* label_;
  QLineEdit* edit_;
  QPushButton* okay_;
  TDef_F_Exts* defaults_ = nullptr;
};

class TEdit_FileAssoc : public QDialog {
  Q_OBJECT

 public:
  explicit TEdit_FileAssoc(QWidget* parent = nullptr);
  // Fills the list from the scheme names (the topic syntax box's items; "{none}" is skipped).
  void Open(const QStringList& schemes);
  TFileAssocModel& Model() { return model_; }
  QTreeWidget* ListView() const { return list_; }
  QPushButton* OkayButton() const { return okay_; }

  void EditSelected();    // "&Edit" / double click
  void NewScheme();       // "&New"
  void DeleteSelected();  // "&Delete"
  void Okay();            // stores every row and closes

  // Seams for tests: the input box and the questions (defaults show real dialogs).
  std::function<QString(const QString& defaultName, bool* ok)> AskName;
  std::function<bool(const QString& question)> Confirm;
  std::function<void(const QString& message)> ShowError;
  std::function<bool(TFileAssoc_Editor& editor)> RunEditor;

 private:
  void Refill(int select);
  int Selected() const;
  TFileAssocModel model_;
  QTreeWidget* list_;
  QPushButton* okay_;
  TFileAssoc_Editor* editor_ = nullptr;
};

}  // namespace vorlan

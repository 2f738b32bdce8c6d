// The tool list dialog (TTools_Config) and the tool editor (TTools_Editor). The list dialog
// edits a working copy of the stored list and writes it only on "&Okay".
#pragma once

#include <QDialog>

#include "editor/dialog_ask.h"
#include "settings/tool_list.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace vorlan {

/// True when `name` clashes with a tool of `list` (the part of each line before "=", without
/// regard to case); the row `editRow` itself never clashes (-1: a new tool).
bool ToolNameClashes(const ToolList& list, const QString& name, int editRow);

/// The filter of the tool editor's file dialog: programs first, then help files and any file.
/// Where programs carry no extension, the first entry takes every name and the dialog lists
/// only the files the user may run (TFileChoice::executables).
QString ToolProgramFilter();

class TTools_Editor : public QDialog {
  Q_OBJECT

 public:
  TTools_Editor(const TAsk& ask, QWidget* parent = nullptr);
  /// Fills the fields from `tool`; `list` and `editRow` (-1 for a new tool) serve the name check.
  void Edit(const ToolRecord& tool, const ToolList& list, int editRow);
  /// The record after "&Okay": the fields, the name cut to 41 characters, mark 2.
  const ToolRecord& Tool() const { return tool_; }
  void OkayClick();
  void BrowseClick();

  QLineEdit* NameE = nullptr;
  QLineEdit* FileNameE = nullptr;
  QLineEdit* WorkDirE = nullptr;
  QLineEdit* ParamsE = nullptr;
  QCheckBox* PlaceholdersCB = nullptr;
  QPushButton* BrowseBtn = nullptr;
  QPushButton* OkayBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  void UpdateOkay();
  TAsk ask_;
  ToolRecord tool_;
  const ToolList* list_ = nullptr;
  int editRow_ = -1;
};

class TTools_Config : public QDialog {
  Q_OBJECT

 public:
  TTools_Config(const TAsk& ask, QWidget* parent = nullptr);
  const ToolList& List() const { return list_; }

  void NewClick();
  void EditClick();
  void DeleteClick();
  void OkayClick();
  void Move(int step);  // -1 up, +1 down
  /// Shows the tool editor; the default runs it modally. Tests drive the editor here.
  std::function<bool(TTools_Editor& editor)> RunEditor;

  QListWidget* ToolsLB = nullptr;
  QPushButton* NewBtn = nullptr;
  QPushButton* EditBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
  QPushButton* OkayBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QToolButton* UpBtn = nullptr;
  QToolButton* DownBtn = nullptr;

 private:
  void Refill(int select);
  void UpdateButtons();
  void Changed();
  int Row() const;
  TAsk ask_;
  ToolList list_;
};

}  // namespace vorlan

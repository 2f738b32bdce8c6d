// The code template editor (TCode_Template_Editor) and its edit panel. The dialog edits its
// own collection; editors see the result only through the saved ".ctp" file.
#pragma once

#include <QDialog>

#include "editor/dialog_ask.h"
#include "platform/memo/code_templates.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace vorlan {

class TDCMemo;

/// The modal "Add"/"Edit" panel: name, description and code of one template.
class TTemplateEditPanel : public QDialog {
  Q_OBJECT

 public:
  explicit TTemplateEditPanel(QWidget* parent = nullptr);
  void Fill(const QString& caption, const TCodeTemplate& t, const QFont& codeFont);
  TCodeTemplate Template() const;
  /// Asked on "&Okay"; the panel closes only when it returns true.
  std::function<bool()> Validate;

  QLineEdit* Edit1 = nullptr;  // Name
  QLineEdit* Edit2 = nullptr;  // Description
  QPlainTextEdit* Memo2 = nullptr;
  QPushButton* OkayBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  void UpdateOkay();
};

class TCode_Template_Editor : public QDialog {
  Q_OBJECT

 public:
  explicit TCode_Template_Editor(const TAsk& ask, QWidget* parent = nullptr);

  /// Where the open dialog starts: `schemesPath` + "codetemplates/".
  void SetSchemesPath(const QString& schemesPath) { schemesPath_ = schemesPath; }
  /// Starts on the template file of the source editor's scheme: loaded when it exists (caption
  /// and save name follow it), empty otherwise. A damaged file is reported and the dialog
  /// starts empty.
  void StartOn(const QString& templateFile);
  /// The collection in the grid's row order.
  TCodeTemplates RowsInOrder() const;
  const TCodeTemplates& Collection() const { return templates_; }
  QString SaveTarget() const { return saveName_; }
  /// Shows the panel; the default runs it modally. Tests drive the panel here.
  std::function<bool(TTemplateEditPanel& panel)> RunPanel;

  void NewBtnClick();
  void AddBtnClick();
  void EditBtnClick();
  void DeleteBtnClick();
  void OpenBtnClick();
  void SaveBtnClick();
  void SortBy(int column);
  void Move(int step);
  void GridClick();

  QTableWidget* Grid = nullptr;
  TDCMemo* DCMemo1 = nullptr;
  QPushButton* NewBtn = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* EditBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* OpenBtn = nullptr;
  QToolButton* UpBtn = nullptr;
  QToolButton* DownBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void Refill(int select);
  int Row() const;
  int ItemOfRow(int row) const;
  void RunEditPanel(int item);  // -1: add
  void SetFileCaption(const QString& file);
  void Changed();

  TAsk ask_;
  TCodeTemplates templates_;
  std::vector<int> rows_;  // collection index shown in each grid row
  QString schemesPath_;
  QString saveName_;
  int sortColumn_ = -1;
  bool sortDescending_ = false;
};

}  // namespace vorlan

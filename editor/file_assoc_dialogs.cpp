/*
 * Builds the association dialogs on top of a TFileAssocModel. TEdit_FileAssoc lists the model's
 * scheme rows; Edit, New and Delete change only the model, and Refill rebuilds the list after each
 * change. Okay stores the model and closes the dialog. Editing a row opens a reused
 * TFileAssoc_Editor, which normalises the typed extensions and can take a row from a reused
 * TDef_F_Exts table of defaults. The four std::function members of TEdit_FileAssoc wrap the input
 * box, the question, the error box and the editor run, so tests can replace them.
 */
#include "editor/file_assoc_dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/scheme_catalogue.h"
#include "settings/default_file_types.h"

namespace vorlan {

namespace {
// Shared by TDef_F_Exts and TEdit_FileAssoc. Column 0 holds the scheme and column 1 its
// extensions, which SelectedExtensions and Refill rely on.
QTreeWidget* MakeList(QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName("ListView1");
  list->setColumnCount(2);
  list->setHeaderLabels({"Scheme", "File Extensions"});
  list->setRootIsDecorated(false);
  list->setAllColumnsShowFocus(true);
  list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  list->setMinimumSize(460, 300);
  return list;
}
}  // namespace

TDef_F_Exts::TDef_F_Exts(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Default File Associations");
  list_ = MakeList(this);
  for (const DefaultFileType& row : DefaultFileTypes()) {
    list_->addTopLevelItem(new QTreeWidgetItem({row.scheme, row.extensions}));
  }
  auto* okay = new QPushButton("&Okay", this);
  auto* cancel = new QPushButton("&Cancel", this);
  okay->setDefault(true);
  connect(okay, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A double click accepts with the clicked row current, so its extensions are what the caller
  // reads.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okay);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
}

void TDef_F_Exts::SelectScheme(const QString& scheme) {
  int row = 0;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    // The match is exact and case-sensitive. With no match, row 0 is chosen; with an empty list,
    // topLevelItem returns null and nothing is selected.
    if (list_->topLevelItem(i)->text(0) == scheme) {
      row = i;
      break;
    }
  }
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) {
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
  }
}

QString TDef_F_Exts::SelectedExtensions() const {
  QTreeWidgetItem* item = list_->currentItem();
  return item ? item->text(1) : QString();
}

TFileAssoc_Editor::TFileAssoc_Editor(QWidget* parent) : QDialog(parent) {
  setWindowTitle("File Extensions");
  label_ = new QLabel(this);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("FileTypes_E");
  edit_->setMinimumWidth(360);
  okay_ = new QPushButton("&Okay", this);
  auto* cancel = new QPushButton("&Cancel", this);
  auto* defaults = new QPushButton("&Defaults...", this);
  okay_->setDefault(true);
  // textEdited fires only when the user types, not on setText, so Okay stays disabled after Edit
  // until the text really changes.
  connect(edit_, &QLineEdit::textEdited, this, [this] { okay_->setEnabled(true); });
  connect(edit_, &QLineEdit::editingFinished, this,
          [this] { edit_->setText(NormalizeExtensions(edit_->text())); });
  // Normalises again before accepting, so Extensions() returns normalised text once the dialog is
  // accepted.
  connect(okay_, &QPushButton::clicked, this, [this] {
    edit_->setText(NormalizeExtensions(edit_->text()));
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(defaults, &QPushButton::clicked, this, &TFileAssoc_Editor::ShowDefaults);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(defaults);
  buttons->addStretch();
  buttons->addWidget(okay_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(edit_);
  layout->addLayout(buttons);
}

void TFileAssoc_Editor::Edit(const QString& scheme, const QString& extensions) {
  label_->setText(scheme);
  edit_->setText(extensions);
  okay_->setEnabled(false);
}

QString TFileAssoc_Editor::Extensions() const { return edit_->text(); }

void TFileAssoc_Editor::ShowDefaults() {
  // Created once as a child and reused on later calls.
  if (!defaults_) defaults_ = new TDef_F_Exts(this);
  defaults_->SelectScheme(label_->text());
  // Only an accepted choice replaces the text, and it then counts as a change that enables Okay.
  if (defaults_->exec() == QDialog::Accepted) {
    edit_->setText(defaults_->SelectedExtensions());
    okay_->setEnabled(true);
  }
}

TEdit_FileAssoc::TEdit_FileAssoc(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Vorlan - File Associations");
  list_ = MakeList(this);
  okay_ = new QPushButton("&Okay", this);
  auto* cancel = new QPushButton("&Cancel", this);
  auto* edit = new QPushButton("&Edit", this);
  auto* add = new QPushButton("&New", this);
  auto* del = new QPushButton("&Delete", this);
  connect(okay_, &QPushButton::clicked, this, &TEdit_FileAssoc::Okay);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(edit, &QPushButton::clicked, this, &TEdit_FileAssoc::EditSelected);
  connect(add, &QPushButton::clicked, this, &TEdit_FileAssoc::NewScheme);
  connect(del, &QPushButton::clicked, this, &TEdit_FileAssoc::DeleteSelected);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {okay_, cancel, edit, add, del}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);

  // These defaults show real dialogs parented to this one; tests may reassign them after
  // construction.
  AskName = [this](const QString& def, bool* ok) {
    return QInputDialog::getText(this, "New File Association",
                                 "Enter a new scheme name:", QLineEdit::Normal, def, ok);
  };
  // No and Cancel both count as refusal.
  Confirm = [this](const QString& q) {
    return QMessageBox::question(this, "Confirm", q,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) ==
           QMessageBox::Yes;
  };
  ShowError = [this](const QString& m) { QMessageBox::critical(this, "Error", m); };
  RunEditor = [](TFileAssoc_Editor& e) { return e.exec() == QDialog::Accepted; };
}

void TEdit_FileAssoc::Open(const QStringList& schemes) {
  QStringList names;
  for (const QString& s : schemes) {
    // The no-scheme entry is dropped, case-insensitively, so it never gets a row.
    if (s.compare(kNoScheme, Qt::CaseInsensitive) != 0) names << s;
  }
  model_.Load(names);
  // Okay stays disabled until some row changes.
  okay_->setEnabled(false);
  Refill(0);
  list_->setFocus();
}

void TEdit_FileAssoc::Refill(int select) {
  list_->clear();
  for (const TFileAssocModel::Row& r : model_.Rows()) {
    list_->addTopLevelItem(new QTreeWidgetItem({r.Scheme, r.Extensions}));
  }
  // A negative select is clamped to row 0. An index past the last row finds no item and leaves
  // nothing selected.
  if (QTreeWidgetItem* item = list_->topLevelItem(std::max(0, select))) {
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
  }
}

int TEdit_FileAssoc::Selected() const {
  QTreeWidgetItem* item = list_->currentItem();
  return item ? list_->indexOfTopLevelItem(item) : -1;
}

void TEdit_FileAssoc::EditSelected() {
  const int row = Selected();
  // With nothing selected, Selected gives -1 and the call does nothing.
  if (row < 0) return;
  if (!editor_) editor_ = new TFileAssoc_Editor(this);
  editor_->Edit(model_.Rows()[row].Scheme, model_.Rows()[row].Extensions);
  // Only acceptance writes back, and the editor has already normalised its text by then.
  if (RunEditor(*editor_)) {
    model_.SetExtensions(row, editor_->Extensions());
    okay_->setEnabled(true);
    Refill(row);
  }
}

void TEdit_FileAssoc::NewScheme() {
  bool ok = false;
  const QString name = AskName("New Scheme", &ok);
  // Cancelling the input box or entering an empty name adds nothing.
  if (!ok || name.isEmpty()) return;
  const int index = model_.Add(name);
  if (index < 0) {
    // A duplicate, matched case-insensitively, comes back as -(i)-1: -3 means row 2, which is
    // selected before the error is shown.
    Refill(-index - 1);
    ShowError("Duplicate scheme name.");
    return;
  }
  okay_->setEnabled(true);
  Refill(index);
  // Opens the editor on the new row at once, since Refill made that row current.
  EditSelected();
}

void TEdit_FileAssoc::DeleteSelected() {
  const int row = Selected();
  if (row < 0) return;
  if (!Confirm("Are you sure you want to delete '" + model_.Rows()[row].Scheme + "'?")) return;
  model_.Remove(row);
  okay_->setEnabled(true);
  // Selects the row above the deleted one, or row 0 when the first row was removed.
  Refill(std::max(0, row - 1));
}

void TEdit_FileAssoc::Okay() {
  // Only here does anything reach the settings store. Rows removed earlier are not visited, so
  // their stored extensions remain.
  model_.Store();
  accept();
}

}  // namespace vorlan

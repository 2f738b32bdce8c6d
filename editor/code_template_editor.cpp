/*
 * Edits a collection of code templates in a grid. templates_ holds the templates, and rows_ maps
 * each grid row to a collection index. Sorting and the arrows reorder only rows_, and saving
 * writes RowsInOrder, so the saved order is the order shown. Refill rebuilds the grid from rows_
 * and ends in GridClick, which sets the buttons and the code preview from the selected row.
 * StartOn loads the collection, and showing the dialog (FormShow) resets rows_ to collection
 * order. Adding and editing go through TTemplateEditPanel, run by RunPanel, whose Validate closure
 * can refuse the Okay click.
 */
#include "editor/code_template_editor.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"

namespace vorlan {

namespace {
const QString kCaption = QStringLiteral("Code Template Editor");
const QString kTemplateFilter = QStringLiteral("Vorlan Code Templates (*.ctp)|*.ctp");
}  // namespace

// --- TTemplateEditPanel ----------------------------------------------------------------------

TTemplateEditPanel::TTemplateEditPanel(QWidget* parent) : QDialog(parent) {
  Edit1 = new QLineEdit(this);
  Edit2 = new QLineEdit(this);
  Memo2 = new QPlainTextEdit(this);
  Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* hint = new QLabel(QStringLiteral("Place a vertical bar ' | ' in the code statement to "
                                         "define the point the cursor will be placed, after "
                                         "inserting code."),
                          this);
  hint->setWordWrap(true);
  OkayBtn = new QPushButton(QStringLiteral("&Okay"), this);
  CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Name"), this));
  layout->addWidget(Edit1);
  layout->addWidget(new QLabel(QStringLiteral("Description"), this));
  layout->addWidget(Edit2);
  layout->addWidget(new QLabel(QStringLiteral("Code"), this));
  layout->addWidget(Memo2, 1);
  layout->addWidget(hint);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkayBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);
  // Every change to any of the three fields re-runs UpdateOkay, so Okay stays enabled only while
  // name, description and code are all non-empty.
  connect(Edit1, &QLineEdit::textChanged, this, &TTemplateEditPanel::UpdateOkay);
  connect(Edit2, &QLineEdit::textChanged, this, &TTemplateEditPanel::UpdateOkay);
  connect(Memo2, &QPlainTextEdit::textChanged, this, &TTemplateEditPanel::UpdateOkay);
  // A false Validate keeps the panel open with the typed values; a disabled Okay does nothing.
  connect(OkayBtn, &QPushButton::clicked, this, [this] {
    if (OkayBtn->isEnabled() && (!Validate || Validate())) accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TTemplateEditPanel::Fill(const QString& caption, const TCodeTemplate& t,
                              const QFont& codeFont) {
  setWindowTitle(caption);
  Edit1->setText(t.Name);
  Edit2->setText(t.Description);
  Memo2->setFont(codeFont);
  Memo2->setPlainText(t.Code);
  // Called explicitly because setText emits no textChanged when the text does not change, for
  // example when an empty template fills empty fields.
  UpdateOkay();
  Edit1->setFocus();
}

TCodeTemplate TTemplateEditPanel::Template() const {
  return {Edit1->text(), Edit2->text(), Memo2->toPlainText()};
}

void TTemplateEditPanel::UpdateOkay() {
  OkayBtn->setEnabled(!Edit1->text().isEmpty() && !Edit2->text().isEmpty() &&
                      !Memo2->toPlainText().isEmpty());
}

// --- TCode_Template_Editor -------------------------------------------------------------------

TCode_Template_Editor::TCode_Template_Editor(const TAsk& ask, QWidget* parent)
    : QDialog(parent), ask_(ask) {
  setWindowTitle(kCaption);
  // Column 0 is Description and column 1 is Name; SortBy picks its key by these column numbers.
  Grid = new QTableWidget(0, 2, this);
  Grid->setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("Name")});
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells cannot be edited in place; every change goes through the edit panel.
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  Grid->horizontalHeader()->setSectionsClickable(true);
  Grid->verticalHeader()->hide();
  DCMemo1 = new TDCMemo(this);
  DCMemo1->setReadOnly(true);
  NewBtn = new QPushButton(QStringLiteral("&New..."), this);
  AddBtn = new QPushButton(QStringLiteral("&Add"), this);
  EditBtn = new QPushButton(QStringLiteral("&Edit"), this);
  DeleteBtn = new QPushButton(QStringLiteral("&Delete"), this);
  SaveBtn = new QPushButton(QStringLiteral("&Save"), this);
  CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
  OpenBtn = new QPushButton(QStringLiteral("&Open"), this);
  const TMoveArrows arrows = MakeMoveArrows(this, 50);
  UpBtn = arrows.up;
  DownBtn = arrows.down;
  auto* side = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{NewBtn, OpenBtn, AddBtn, EditBtn, DeleteBtn,
                                                    UpBtn, DownBtn}) {
    side->addWidget(w);
  }
  side->addStretch();
  side->addWidget(SaveBtn);
  side->addWidget(CancelBtn);
  auto* left = new QVBoxLayout;
  left->addWidget(Grid, 2);
  left->addWidget(DCMemo1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(side);
  resize(640, 480);

  connect(Grid, &QTableWidget::itemSelectionChanged, this, &TCode_Template_Editor::GridClick);
  // A double click edits only when EditBtn is enabled, that is, when the row's template has both a
  // name and a description.
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] {
    if (EditBtn->isEnabled()) EditBtnClick();
  });
  connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TCode_Template_Editor::SortBy);
  connect(NewBtn, &QPushButton::clicked, this, &TCode_Template_Editor::NewBtnClick);
  connect(AddBtn, &QPushButton::clicked, this, &TCode_Template_Editor::AddBtnClick);
  connect(EditBtn, &QPushButton::clicked, this, &TCode_Template_Editor::EditBtnClick);
  connect(DeleteBtn, &QPushButton::clicked, this, &TCode_Template_Editor::DeleteBtnClick);
  connect(OpenBtn, &QPushButton::clicked, this, &TCode_Template_Editor::OpenBtnClick);
  connect(SaveBtn, &QPushButton::clicked, this, &TCode_Template_Editor::SaveBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(UpBtn, &QToolButton::clicked, this, [this] { Move(-1); });
  connect(DownBtn, &QToolButton::clicked, this, [this] { Move(1); });
  // The default runs the panel modally; tests replace RunPanel to fill and accept the panel
  // without a user.
  RunPanel = [](TTemplateEditPanel& panel) { return panel.exec() == QDialog::Accepted; };
}

void TCode_Template_Editor::SetFileCaption(const QString& file) {
  // completeBaseName drops only the last suffix: "dir/my.set.ctp" shows "my.set".
  setWindowTitle(kCaption + QStringLiteral("  -  ") + QFileInfo(file).completeBaseName());
  saveName_ = file;
}

// The dialog is cleared first, so a missing or damaged file leaves an empty collection with the
// plain caption. Loading into a temporary keeps a failed load from leaving half a collection.
// rows_ is rebuilt later, when the dialog is shown.
void TCode_Template_Editor::StartOn(const QString& templateFile) {
  templates_.Clear();
  setWindowTitle(kCaption);
  saveName_.clear();
  if (!templateFile.isEmpty() && QFileInfo::exists(templateFile)) {
    try {
      TCodeTemplates loaded;
      loaded.LoadFromFile(templateFile);
      templates_ = std::move(loaded);
      SetFileCaption(templateFile);
    } catch (const ETemplateError& e) {
      ask_.Error(QString::fromUtf8(e.what()));
    }
  }
  DeleteBtn->setEnabled(false);
  // With no sort column, the first header click sorts that column ascending.
  sortColumn_ = -1;
}

void TCode_Template_Editor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Each grid row shows the collection entry of the same index; row 0 is selected, and Save starts
// disabled until something changes.
void TCode_Template_Editor::FormShow() {
  rows_.clear();
  for (int i = 0; i < static_cast<int>(templates_.Items.size()); ++i) rows_.push_back(i);
  Refill(0);
  SaveBtn->setEnabled(false);
}

void TCode_Template_Editor::Refill(int select) {
  // Signals are blocked while rows are rebuilt, so GridClick does not run for each setItem or
  // selection change; it runs once at the end.
  const QSignalBlocker block(Grid);
  Grid->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const TCodeTemplate& t = templates_.Items[rows_[r]];
    Grid->setItem(r, 0, new QTableWidgetItem(t.Description));
    Grid->setItem(r, 1, new QTableWidgetItem(t.Name));
  }
  // An out-of-range select, such as -1 or 0 on an empty grid, selects no row.
  if (select >= 0 && select < Grid->rowCount()) Grid->selectRow(select);
  GridClick();
}

// With single selection there is at most one range; -1 means nothing is selected.
int TCode_Template_Editor::Row() const {
  const QList<QTableWidgetSelectionRange> ranges = Grid->selectedRanges();
  return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

int TCode_Template_Editor::ItemOfRow(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row] : -1;
}

void TCode_Template_Editor::GridClick() {
  const int row = Row();
  const int item = ItemOfRow(row);
  // A template that lacks a description or a name cannot be edited, deleted or moved, though it
  // stays in the grid.
  const bool complete = item >= 0 && !templates_.Items[item].Description.isEmpty() &&
                        !templates_.Items[item].Name.isEmpty();
  EditBtn->setEnabled(complete);
  DeleteBtn->setEnabled(complete);
  UpBtn->setEnabled(complete && row > 0);
  DownBtn->setEnabled(complete && row + 1 < Grid->rowCount());
  const TCodeTemplate* shown = item >= 0 ? templates_.Find(templates_.Items[item].Name) : nullptr;
  // The preview is writable only while its text is set, so the user cannot type into it.
  DCMemo1->setReadOnly(false);
  DCMemo1->setText(shown ? shown->Code : QString());
  DCMemo1->setReadOnly(true);
}

void TCode_Template_Editor::Changed() { SaveBtn->setEnabled(true); }

void TCode_Template_Editor::SortBy(int column) {
  // Clicking the same column flips the direction, and a new column starts ascending: Name, Name,
  // Description gives Name ascending, then Name descending, then Description ascending.
  sortDescending_ = column == sortColumn_ ? !sortDescending_ : false;
  sortColumn_ = column;
  const int current = ItemOfRow(Row());
  auto key = [&](int i) {
    return column == 0 ? templates_.Items[i].Description : templates_.Items[i].Name;
  };
  // stable_sort keeps templates with equal keys in their current order; keys are compared
  // lower-cased and locale-aware.
  std::stable_sort(rows_.begin(), rows_.end(), [&](int a, int b) {
    const int c = QString::localeAwareCompare(key(a).toLower(), key(b).toLower());
    return sortDescending_ ? c > 0 : c < 0;
  });
  // The template that was selected stays selected at its new row; with none selected (-1), row 0
  // is selected.
  const auto at = std::find(rows_.begin(), rows_.end(), current);
  Refill(at == rows_.end() ? 0 : static_cast<int>(at - rows_.begin()));
}

// Only the display order changes. For example, row 2 with step -1 swaps rows 2 and 1 and selects
// row 1; the collection itself stays as it is.
void TCode_Template_Editor::Move(int step) {
  const int row = Row();
  const int to = row + step;
  if (row < 0 || to < 0 || to >= static_cast<int>(rows_.size())) return;
  std::swap(rows_[row], rows_[to]);
  Refill(to);
  Changed();
}

void TCode_Template_Editor::RunEditPanel(int item) {
  TTemplateEditPanel panel(this);
  panel.Fill(item < 0 ? QStringLiteral("Add") : QStringLiteral("Edit"),
             item < 0 ? TCodeTemplate{} : templates_.Items[item], DCMemo1->MemoFont());
  // Set inside Validate and read after the panel closes, so it holds the outcome of the last
  // accepted Okay.
  int overwrite = -1;  // the other template of the same name that takes the entry
  panel.Validate = [&] {
    const TCodeTemplate t = panel.Template();
    // The bar is refused in the description, and the offending character is selected for the user.
    const qsizetype bar = t.Description.indexOf(u'|');
    if (bar >= 0) {
      ask_.Error(QStringLiteral("Description may not contain the character ' | '."));
      panel.Edit2->setFocus();
      panel.Edit2->setSelection(static_cast<int>(bar), 1);
      return false;
    }
    overwrite = -1;
    // Names are compared case-insensitively, and the template being edited is skipped; when
    // several match, the last index wins.
    for (int i = 0; i < static_cast<int>(templates_.Items.size()); ++i) {
      if (i != item && templates_.Items[i].Name.compare(t.Name, Qt::CaseInsensitive) == 0) {
        overwrite = i;
      }
    }
    // Any answer but Yes, including Cancel, returns the user to the panel with the name selected.
    if (overwrite >= 0 &&
        ask_.Confirm(QStringLiteral("There is already a template named: '") + t.Name +
                     QStringLiteral("'.") + u'\n' +
                     QStringLiteral("Do you want to overwrite it?")) != QMessageBox::Yes) {
      panel.Edit1->setFocus();
      panel.Edit1->selectAll();
      return false;
    }
    return true;
  };
  if (!RunPanel(panel)) return;
  const TCodeTemplate t = panel.Template();
  int selectItem = item;
  // When the name matches another template, that other template takes the new description and code
  // and keeps its own spelling of the name; the template being edited is left unchanged.
  if (overwrite >= 0) {
    templates_.Items[overwrite].Description = t.Description;
    templates_.Items[overwrite].Code = t.Code;
    selectItem = overwrite;
  } else if (item >= 0) {
    templates_.Items[item] = t;
  } else {
    // A new template is appended to the collection and shown in the last row, even when the grid
    // is sorted.
    templates_.Items.push_back(t);
    selectItem = static_cast<int>(templates_.Items.size()) - 1;
    rows_.push_back(selectItem);
  }
  // selectItem is always present in rows_ here, so the offset is a valid row.
  const auto at = std::find(rows_.begin(), rows_.end(), selectItem);
  Refill(static_cast<int>(at - rows_.begin()));
  Changed();
}

void TCode_Template_Editor::AddBtnClick() { RunEditPanel(-1); }

void TCode_Template_Editor::EditBtnClick() {
  const int item = ItemOfRow(Row());
  if (item >= 0) RunEditPanel(item);
}

void TCode_Template_Editor::DeleteBtnClick() {
  const int row = Row();
  const int item = ItemOfRow(row);
  if (item < 0) return;
  if (ask_.Confirm(QStringLiteral("Delete '") + templates_.Items[item].Name +
                   QStringLiteral("'?")) != QMessageBox::Yes) {
    return;
  }
  // The entry is removed from both lists, and indexes above the removed one shift down by one:
  // deleting item 2 at row 1 of {3,2,0,1} gives {3,0,1}, then {2,0,1}.
  templates_.Items.erase(templates_.Items.begin() + item);
  rows_.erase(rows_.begin() + row);
  for (int& r : rows_) {
    if (r > item) --r;
  }
  // The same row stays selected, or the new last row; on an empty grid this gives -1, so no row is
  // selected.
  Refill(std::min(row, static_cast<int>(rows_.size()) - 1));
  Changed();
}

// Clears the collection but keeps saveName_ and the Save state, so the next save still offers the
// last file.
void TCode_Template_Editor::NewBtnClick() {
  templates_.Clear();
  rows_.clear();
  Refill(-1);
}

// The open dialog starts in the codetemplates folder under schemesPath_.
void TCode_Template_Editor::OpenBtnClick() {
  const std::optional<QString> file = ask_.FileName(
      {QString(), kTemplateFilter, QDir(schemesPath_).filePath(QStringLiteral("codetemplates")),
       QString(), false});
  if (!file) return;
  try {
    TCodeTemplates loaded;
    // Loading into a temporary keeps the current collection when the file cannot be read.
    loaded.LoadFromFile(*file);
    templates_ = std::move(loaded);
  } catch (const ETemplateError& e) {
    ask_.Error(QString::fromUtf8(e.what()));
    return;
  }
  // FormShow disables Save, so Changed must follow to let the newly opened collection be saved.
  FormShow();
  SetFileCaption(*file);
  Changed();
}

TCodeTemplates TCode_Template_Editor::RowsInOrder() const {
  TCodeTemplates out;
  for (int i : rows_) out.Items.push_back(templates_.Items[i]);
  return out;
}

void TCode_Template_Editor::SaveBtnClick() {
  // Saving also offers the .sch filter; the dialog starts at the last file or the default folder,
  // and "ctp" is added to a name chosen without a suffix.
  TFileChoice choice{
      QString(), kTemplateFilter + QStringLiteral("|Vorlan Syntax Schemes (*.sch)|*.sch"),
      saveName_.isEmpty() ? QDir(schemesPath_).filePath(QStringLiteral("codetemplates"))
                          : saveName_,
      QStringLiteral("ctp"), true};
  choice.confirmOverwrite = false;  // asked below in the dialog's own words
  const std::optional<QString> file = ask_.FileName(choice);
  if (!file) return;
  if (QFileInfo::exists(*file) &&
      ask_.Confirm(QStringLiteral("A file named ") + *file + QStringLiteral(" already exists.") +
                   u'\n' + QStringLiteral("Do you want to overwrite the file?")) !=
          QMessageBox::Yes) {
    return;
  }
  // The target's folder is created first, since the default codetemplates folder may not exist
  // yet.
  QDir().mkpath(QFileInfo(*file).absolutePath());
  try {
    RowsInOrder().SaveToFile(*file);
  } catch (const ETemplateError& e) {
    ask_.Error(QString::fromUtf8(e.what()));
    return;
  }
  saveName_ = *file;
  // The dialog closes only after a successful save; on an error it stays open with its edits.
  accept();
}

}  // namespace vorlan

/*
 * Builds the tool editor and the tool list dialog. TTools_Config loads the stored list into list_
 * and edits only that copy. New and Edit run a TTools_Editor through RunEditor, Delete asks first,
 * and the arrows swap neighbouring lines. Each change calls Refill to rebuild the list box and
 * Changed to enable Okay. Only OkayClick saves; Cancel rejects and leaves the stored list as it
 * was. The editor holds a pointer to the list only for the duplicate-name check in its own
 * OkayClick.
 */
#include "tools/tools_dialogs.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "settings/breggy.h"

namespace vorlan {

// Compares against the text before the first '=' of each line, or the whole line when it has none.
// With lines starting Grep= and Make=, the name grep clashes for editRow -1 but not for editRow 0,
// the row being edited.
bool ToolNameClashes(const ToolList& list, const QString& name, int editRow) {
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    if (i == editRow) continue;
    const QString key = list[i].text.section(u'=', 0, 0);
    if (key.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// --- TTools_Editor ---------------------------------------------------------------------------

TTools_Editor::TTools_Editor(const TAsk& ask, QWidget* parent) : QDialog(parent), ask_(ask) {
  setWindowTitle(QStringLiteral("Edit Tool"));
  NameE = new QLineEdit(this);
  // The typed name may be cut again to kMaxToolNameLength when the record is built in OkayClick.
  NameE->setMaxLength(50);
  FileNameE = new QLineEdit(this);
  WorkDirE = new QLineEdit(this);
  ParamsE = new QLineEdit(this);
  for (QLineEdit* e : {FileNameE, WorkDirE, ParamsE}) e->setMaxLength(256);
  BrowseBtn = new QPushButton(QStringLiteral("..."), this);
  PlaceholdersCB = new QCheckBox(QStringLiteral("Replace $(FilePath), $(FileDir), $(FileName), "
                                                "$(SelText) and $(CurLine) in the parameters"),
                                 this);
  OkayBtn = new QPushButton(QStringLiteral("&Okay"), this);
  CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
  // Default button, so Enter in a field triggers OkayClick, which rechecks the enabled state
  // itself.
  OkayBtn->setDefault(true);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(FileNameE);
  fileRow->addWidget(BrowseBtn);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Tool Name"), NameE);
  form->addRow(QStringLiteral("Filename"), fileRow);
  form->addRow(QStringLiteral("Working Directory"), WorkDirE);
  form->addRow(QStringLiteral("Parameters"), ParamsE);
  form->addRow(QString(), PlaceholdersCB);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkayBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // Only the name and file name decide whether Okay is enabled; the working folder and parameters
  // may stay empty.
  connect(NameE, &QLineEdit::textChanged, this, &TTools_Editor::UpdateOkay);
  connect(FileNameE, &QLineEdit::textChanged, this, &TTools_Editor::UpdateOkay);
  connect(OkayBtn, &QPushButton::clicked, this, &TTools_Editor::OkayClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(BrowseBtn, &QPushButton::clicked, this, &TTools_Editor::BrowseClick);
}

void TTools_Editor::Edit(const ToolRecord& tool, const ToolList& list, int editRow) {
  tool_ = tool;
  // The list is held by pointer, so it must outlive this editor's OkayClick; TTools_Config passes
  // its member list to a local editor.
  list_ = &list;
  editRow_ = editRow;
  NameE->setText(tool.name);
  FileNameE->setText(tool.fileName);
  WorkDirE->setText(tool.workDir);
  ParamsE->setText(tool.params);
  PlaceholdersCB->setChecked(tool.placeholders);
  // Called directly because setText emits textChanged only when the text changes. For a new tool
  // with empty fields no signal fires, and Okay would otherwise stay enabled.
  UpdateOkay();
  NameE->setFocus();
}

void TTools_Editor::UpdateOkay() {
  OkayBtn->setEnabled(!NameE->text().isEmpty() && !FileNameE->text().isEmpty());
}

// Each filter is a description and a pattern joined by '|', with the pairs joined the same way;
// only the first pair differs between platforms.
QString ToolProgramFilter() {
#ifdef Q_OS_WIN
  return QStringLiteral("Programs (*.exe)|*.exe|Help Files (*.hlp)|*.hlp|Any File (*.*)|*");
#else
  return QStringLiteral("Programs (*)|*|Help Files (*.hlp)|*.hlp|Any File (*.*)|*");
#endif
}

void TTools_Editor::BrowseClick() {
  // Passes the file name already typed; a cancelled dialog returns nothing and leaves the field
  // unchanged.
  TFileChoice choice{QString(), ToolProgramFilter(), FileNameE->text(), QString(), false};
  choice.executables = true;
  const std::optional<QString> file = ask_.FileName(choice);
  if (file) FileNameE->setText(*file);
}

void TTools_Editor::OkayClick() {
  // Returns at once when Okay is disabled, since OkayClick is public and can be called without the
  // button.
  if (!OkayBtn->isEnabled()) return;
  const QString name = NameE->text();
  // On a clash the dialog stays open with the name selected for correction, and tool_ keeps its
  // previous value.
  if (list_ != nullptr && ToolNameClashes(*list_, name, editRow_)) {
    ask_.Error(QStringLiteral("Duplicate tool name: '") + name + u'\'');
    NameE->setFocus();
    NameE->selectAll();
    return;
  }
  // The stored name is cut to kMaxToolNameLength and the record is marked kToolChanged.
  tool_ = ToolRecord{name.left(kMaxToolNameLength),
                     FileNameE->text(),
                     WorkDirE->text(),
                     ParamsE->text(),
                     kToolChanged,
                     PlaceholdersCB->isChecked()};
  accept();
}

// --- TTools_Config ---------------------------------------------------------------------------

TTools_Config::TTools_Config(const TAsk& ask, QWidget* parent) : QDialog(parent), ask_(ask) {
  setWindowTitle(QStringLiteral("Configure Tools"));
  ToolsLB = new QListWidget(this);
  ToolsLB->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  NewBtn = new QPushButton(QStringLiteral("&New"), this);
  EditBtn = new QPushButton(QStringLiteral("&Edit"), this);
  DeleteBtn = new QPushButton(QStringLiteral("&Delete"), this);
  OkayBtn = new QPushButton(QStringLiteral("&Okay"), this);
  CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
  // MakeMoveArrows builds the up and down buttons, which are placed to the left of the list.
  const TMoveArrows moveArrows = MakeMoveArrows(this, 75);
  UpBtn = moveArrows.up;
  DownBtn = moveArrows.down;
  auto* arrows = new QVBoxLayout;
  arrows->addStretch();
  arrows->addWidget(UpBtn);
  arrows->addWidget(DownBtn);
  arrows->addStretch();
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {NewBtn, EditBtn, DeleteBtn}) side->addWidget(b);
  side->addStretch();
  side->addWidget(OkayBtn);
  side->addWidget(CancelBtn);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(arrows);
  layout->addWidget(ToolsLB, 1);
  layout->addLayout(side);

  connect(NewBtn, &QPushButton::clicked, this, &TTools_Config::NewClick);
  connect(EditBtn, &QPushButton::clicked, this, &TTools_Config::EditClick);
  connect(DeleteBtn, &QPushButton::clicked, this, &TTools_Config::DeleteClick);
  connect(OkayBtn, &QPushButton::clicked, this, &TTools_Config::OkayClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(UpBtn, &QToolButton::clicked, this, [this] { Move(-1); });
  connect(DownBtn, &QToolButton::clicked, this, [this] { Move(1); });
  connect(ToolsLB, &QListWidget::currentRowChanged, this, &TTools_Config::UpdateButtons);
  connect(ToolsLB, &QListWidget::itemDoubleClicked, this, &TTools_Config::EditClick);

  // The default runs the editor modally and is true only when the user accepts; tests replace it
  // to fill the editor without showing it.
  RunEditor = [](TTools_Editor& editor) { return editor.exec() == QDialog::Accepted; };
  list_ = LoadToolList();
  // The first tool is selected when there is one; -1 leaves nothing selected.
  Refill(list_.empty() ? -1 : 0);
  // Okay stays disabled until Changed runs, so an untouched dialog never rewrites the stored list.
  OkayBtn->setEnabled(false);
}

int TTools_Config::Row() const { return ToolsLB->currentRow(); }

void TTools_Config::Refill(int select) {
  ToolsLB->clear();
  int widest = 0;
  const QFontMetrics fm(ToolsLB->font());
  for (int i = 0; i < static_cast<int>(list_.size()); ++i) {
    ToolRecord tool;
    // The parse result is ignored so each list row keeps the index of its line in list_; a line
    // that does not parse shows the default record's name.
    ParseToolLine(list_, i, tool);
    ToolsLB->addItem(tool.name);
    widest = std::max(widest, fm.horizontalAdvance(tool.name));
  }
  // Width is the widest name plus a margin, capped at 400: widest 180 gives 210, widest 500 gives
  // 400, and an empty list gives 20.
  ToolsLB->setMinimumWidth(std::min(400, widest + (list_.empty() ? 20 : 30)));
  // clear() has left no current row, so an out-of-range select leaves the list unselected.
  if (select >= 0 && select < ToolsLB->count()) ToolsLB->setCurrentRow(select);
  // Called directly because currentRowChanged may not fire, for instance when no row ends up
  // selected.
  UpdateButtons();
}

void TTools_Config::UpdateButtons() {
  const int row = Row();
  const bool any = row >= 0 && row < ToolsLB->count();
  EditBtn->setEnabled(any);
  DeleteBtn->setEnabled(any);
  // Up is disabled on the first row, Down on the last.
  UpBtn->setEnabled(any && row > 0);
  DownBtn->setEnabled(any && row < ToolsLB->count() - 1);
}

void TTools_Config::Changed() { OkayBtn->setEnabled(true); }

void TTools_Config::Move(int step) {
  const int row = Row();
  const int to = row + step;
  // With 3 tools, row 2 and step +1 give a target of 3, which is out of range, so nothing moves.
  if (row < 0 || to < 0 || to >= static_cast<int>(list_.size())) return;
  std::swap(list_[row], list_[to]);
  // Refilling at the new index keeps the moved tool selected.
  Refill(to);
  Changed();
}

void TTools_Config::DeleteClick() {
  const int row = Row();
  if (row < 0) return;
  ToolRecord tool;
  ParseToolLine(list_, row, tool);
  if (ask_.Confirm(QStringLiteral("Delete '") + tool.name + QStringLiteral("'?")) !=
      QMessageBox::Yes) {
    return;
  }
  list_.erase(list_.begin() + row);
  // Selects the tool that moved into the deleted row, or the new last one: deleting row 2 of 3
  // selects row 1, and deleting the only tool gives -1 and no selection.
  Refill(std::min(row, static_cast<int>(list_.size()) - 1));
  Changed();
}

void TTools_Config::EditClick() {
  const int row = Row();
  ToolRecord tool;
  // Fails for no selection (-1) or for a line that does not parse, so the editor is not opened.
  if (!ParseToolLine(list_, row, tool)) return;
  TTools_Editor editor(ask_, this);
  editor.Edit(tool, list_, row);
  // A rejected editor leaves list_ and the Okay state untouched.
  if (!RunEditor(editor)) return;
  SetToolLine(list_, row, editor.Tool());
  Refill(row);
  Changed();
}

void TTools_Config::NewClick() {
  TTools_Editor editor(ask_, this);
  // editRow -1 makes the name check compare against every line.
  editor.Edit(ToolRecord{}, list_, -1);
  if (!RunEditor(editor)) return;
  SetToolLine(list_, -1, editor.Tool());
  Refill(static_cast<int>(list_.size()) - 1);
  Changed();
}

void TTools_Config::OkayClick() {
  // The only place the stored list is written.
  SaveToolList(list_);
  accept();
}

}  // namespace vorlan

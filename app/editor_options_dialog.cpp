/*
 * Implements the editor options dialog for one target view, plus a colour button that holds a
 * Windows colour value. The switch and colour controls are generated from tables of member
 * pointers into EditorConfigRecord, so each control reads and writes exactly one record field in
 * ConfigToDialog and DialogToConfig. The constructor reads the target's configuration into
 * starting_, which is the baseline both for Cancel after Apply and for rejected number entries.
 * Apply writes the dialog to the target, and Cancel restores starting_ only after an Apply. Okay
 * names the configuration, stores it and copies the view options to the other file page views. The
 * configuration combo box loads and deletes named records.
 */
#include "app/editor_options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/busy_cursor.h"
#include "editor/editor_config.h"
#include "editor/editor_views.h"
#include "editor/text_commands.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "settings/breggy.h"

namespace vorlan {

namespace {

using R = EditorConfigRecord;

// One check box: the record field it controls, its caption and the tab it goes on.
struct SwitchControl {
  bool R::*field;
  const char* caption;
  bool displayPage;  // else the "Options" page
};

// Table order is layout order. The twelve Options entries fill two columns of six, and the six
// Display entries form one column.
const SwitchControl kSwitchControls[] = {
    {&R::autoIndent, "&Auto indent", false},
    {&R::useTabCharacter, "Use tab cha&racter", false},
    {&R::smartTab, "S&mart tab", false},
    {&R::backspaceUnindents, "Backspace &unindents", false},
    {&R::cursorThroughTabs, "&Cursor thru tabs", false},
    {&R::groupUndo, "&Group undo", false},
    {&R::cursorBeyondEof, "Cursor beyond &EOF", false},
    {&R::persistentBlocks, "&Persistent blocks", false},
    {&R::overwriteBlocks, "Over&write blocks", false},
    {&R::findTextAtCursor, "Find te&xt at cursor", false},
    {&R::forceCutCopy, "&Force cut and copy", false},
    {&R::optimalFill, "&Optimal fill", false},
    {&R::doubleClickLine, "&Double click line", true},
    {&R::drawGutter, "Draw &Gutter", true},
    {&R::drawMargin, "Draw &Margin", true},
    {&R::drawLineNumbers, "Draw line &numbers", true},
    {&R::drawLineSeparator, "Draw &line separator", true},
    {&R::wrappedLineSeparator, "&Wrapped line separator", true},
};

struct ColorControl {
  uint32_t R::*field;
  const char* name;
  const char* caption;
};

// Each colour box takes the second string as its object name and the third as its label.
const ColorControl kColorControls[] = {
    {&R::editorColor, "Bk_Color_Cl", "Editor Color"},
    {&R::editorGradBegin, "Bk_GradBegin_Cl", "Editor Gradient Begin"},
    {&R::editorGradEnd, "Bk_GradEnd_Cl", "Editor Gradient End"},
    {&R::marginLineColor, "Bk_MarginLine_Cl", "Margin Line"},
    {&R::lineSeparatorColor, "Bk_LineSep_Cl", "Line Separator"},
    {&R::gutterColor, "Gtr_Color_Cl", "Gutter Color"},
    {&R::gutterGradBegin, "Gtr_GradBegin_Cl", "Gutter Gradient Begin"},
    {&R::gutterGradEnd, "Gtr_GradEnd_Cl", "Gutter Gradient End"},
    {&R::gutterLineColor, "Gtr_Line_Cl", "Gutter Line"},
    {&R::lineNumberFore, "Gtr_LineNumFore_Cl", "Line Number Foreground"},
    {&R::lineNumberBack, "Gtr_LineNumBk_Cl", "Line Number Background"},
};

// Six choices, matching the 0 to 5 range ConfigToDialog clamps to.
const char* const kPictureOptions[] = {
    "{none}", "Center", "Stretch", "Tile", "Horizontal Gradient", "Vertical Gradient"};

QLineEdit* NumberEdit(const char* name, int maxLength, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  // Only the length is limited here; the value is checked by NumberFieldOnExit.
  edit->setMaxLength(maxLength);
  return edit;
}

QSpinBox* SpinEdit(const char* name, int min, int max, int step, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(min, max);
  spin->setSingleStep(step);
  return spin;
}

QComboBox* PictureOptions(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  for (const char* item : kPictureOptions) box->addItem(QString::fromLatin1(item));
  return box;
}

// Returns 0 for text that is not a number, such as "abc"; surrounding spaces are allowed.
int ToInt(const QString& text) { return text.trimmed().toInt(); }

}  // namespace

TColorBox::TColorBox(QWidget* parent) : QToolButton(parent) {
  setMinimumWidth(60);
  connect(this, &QToolButton::clicked, this, &TColorBox::Choose);
}

void TColorBox::SetValue(uint32_t value) {
  value_ = value;
  // Emits ValueChanged for programmatic sets too, so loading a record also marks the dialog
  // changed.
  setStyleSheet(QStringLiteral("background-color: %1;").arg(ColorFromWindowsValue(value).name()));
  emit ValueChanged();
}

void TColorBox::Choose() {
  const QColor chosen = QColorDialog::getColor(ColorFromWindowsValue(value_), this);
  // A cancelled colour dialog returns an invalid colour, which leaves the value unchanged.
  if (chosen.isValid()) SetValue(WindowsValueFromColor(chosen));
}

TEditor_Options::TEditor_Options(TDCMemo* target, bool topicTarget, Host host, QWidget* parent)
    : QDialog(parent), target_(target), topicTarget_(topicTarget), host_(std::move(host)) {
  setObjectName(QStringLiteral("Editor_Options"));
  // The dialog deletes itself when closed, so no pointer to it may be kept afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(topicTarget ? QStringLiteral("Vorlan  -  Topic Editor Options")
                             : QStringLiteral("Vorlan  -  File Editor Options"));
  PageControl = new QTabWidget(this);
  auto* options = new QWidget;
  auto* display = new QWidget;
  auto* color = new QWidget;
  PageControl->addTab(options, QStringLiteral("Options"));
  PageControl->addTab(display, QStringLiteral("Display"));
  PageControl->addTab(color, QStringLiteral("Color"));
  BuildOptionsPage(options);
  BuildDisplayPage(display);
  BuildColorPage(color);
  auto* bottom = new QWidget(this);
  BuildBottomPanel(bottom);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl);
  layout->addWidget(bottom);

  // The busy cursor covers font enumeration and reading the configuration list.
  TBusyCursor busy;
  FillFonts();
  // starting_ is the target's state on entry; it stays fixed while the dialog is open.
  starting_ = EditorConfigFromView(*target_);
  ConfigToDialog(starting_);
  FillConfigurations();
  PageControl->setCurrentIndex(0);
  ColorScrollBox->verticalScrollBar()->setValue(0);
}

void TEditor_Options::BuildOptionsPage(QWidget* page) {
  auto* grid = new QGridLayout(page);
  int row = 0;
  for (const SwitchControl& s : kSwitchControls) {
    if (s.displayPage) continue;
    auto* box = new QCheckBox(QString::fromLatin1(s.caption), page);
    switches_.emplace_back(s.field, box);
    // Column-major in sixes: entry 0 goes to row 0, column 0; entry 7 to row 1, column 1.
    grid->addWidget(box, row % 6, row / 6);
    ++row;
  }
  auto* numbers = new QFormLayout;
  BlockIndentE = NumberEdit("BlockIndentE", 2, page);
  SpacesInTabE = NumberEdit("SpacesInTabE", 2, page);
  TabStopsE = NumberEdit("TabStopsE", 30, page);
  UndoLimitE = NumberEdit("UndoLimitE", 13, page);
  numbers->addRow(QStringLiteral("Block indent"), BlockIndentE);
  numbers->addRow(QStringLiteral("Spaces in tabs"), SpacesInTabE);
  numbers->addRow(QStringLiteral("Tab stops"), TabStopsE);
  numbers->addRow(QStringLiteral("Undo limit"), UndoLimitE);
  // The number fields take column 2 across all six rows.
  grid->addLayout(numbers, 0, 2, 6, 1);

  // These lookups work only because the loop above has already filled switches_.
  QCheckBox* useTab = SwitchBox(&R::useTabCharacter);
  QCheckBox* smartTab = SwitchBox(&R::smartTab);
  // The two tab options exclude each other, but only on user clicks; programmatic setChecked does
  // not fire clicked.
  connect(useTab, &QCheckBox::clicked, this, [smartTab](bool on) {
    if (on) smartTab->setChecked(false);
  });
  connect(smartTab, &QCheckBox::clicked, this, [useTab](bool on) {
    if (on) useTab->setChecked(false);
  });
  const std::pair<QLineEdit*, int R::*> numberFields[] = {
      {BlockIndentE, &R::blockIndent},
      {SpacesInTabE, &R::spacesInTab},
      {UndoLimitE, &R::undoLimit},
  };
  for (const auto& [edit, field] : numberFields) {
    connect(edit, &QLineEdit::editingFinished, this, [this, edit = edit, field = field] {
      // A rejected entry falls back to the starting value of the same field.
      edit->setText(NumberFieldOnExit(edit->text(), starting_.*field));
    });
  }
  connect(TabStopsE, &QLineEdit::editingFinished, this,
          [this] { TabStopsE->setText(TabStopsOnExit(TabStopsE->text())); });
}

void TEditor_Options::BuildDisplayPage(QWidget* page) {
  auto* grid = new QGridLayout(page);
  int row = 0;
  for (const SwitchControl& s : kSwitchControls) {
    if (!s.displayPage) continue;
    auto* box = new QCheckBox(QString::fromLatin1(s.caption), page);
    switches_.emplace_back(s.field, box);
    grid->addWidget(box, row++, 0);
  }
  auto* form = new QFormLayout;
  KeyMapping_DL = new QComboBox(page);
  KeyMapping_DL->setObjectName(QStringLiteral("KeyMapping_DL"));
  KeyMapping_DL->addItems({"Default", "Classic", "Brief", "Epsilon"});
  GutterWidth_SE = SpinEdit("GutterWidth_SE", 5, 200, 5, page);
  Margin_SE = SpinEdit("Margin_SE", 5, 500, 5, page);
  Font_CB = new QComboBox(page);
  Font_CB->setObjectName(QStringLiteral("Font_CB"));
  Font_CB->setEditable(true);
  FontSize_SE = SpinEdit("FontSize_SE", 0, 100, 1, page);
  form->addRow(QStringLiteral("Key mapping"), KeyMapping_DL);
  form->addRow(QStringLiteral("Gutter Width"), GutterWidth_SE);
  form->addRow(QStringLiteral("Margin Position"), Margin_SE);
  form->addRow(QStringLiteral("Font Name"), Font_CB);
  form->addRow(QStringLiteral("Font Size"), FontSize_SE);
  // The form sits in column 1 and spans as many rows as there are display switches.
  grid->addLayout(form, 0, 1, row, 1);
}

void TEditor_Options::BuildColorPage(QWidget* page) {
  ColorScrollBox = new QScrollArea(page);
  ColorScrollBox->setWidgetResizable(true);
  auto* inner = new QWidget;
  auto* form = new QFormLayout(inner);
  for (const ColorControl& c : kColorControls) {
    auto* box = new TColorBox(inner);
    box->setObjectName(QString::fromLatin1(c.name));
    colors_.emplace_back(c.field, box);
    form->addRow(QString::fromLatin1(c.caption), box);
    // Each colour change marks the dialog changed.
    connect(box, &TColorBox::ValueChanged, this, [this] { MarkChanged(); });
  }
  Bk_Options_DL = PictureOptions("Bk_Options_DL", inner);
  Gtr_Options_DL = PictureOptions("Gtr_Options_DL", inner);
  Bk_ImageFile_E = new QLineEdit(inner);
  Bk_ImageFile_E->setObjectName(QStringLiteral("Bk_ImageFile_E"));
  Gtr_ImageFile_E = new QLineEdit(inner);
  Gtr_ImageFile_E->setObjectName(QStringLiteral("Gtr_ImageFile_E"));
  // A record holds 257 characters of a picture name.
  Bk_ImageFile_E->setMaxLength(editorconfig::kPictureSize - 1);
  Gtr_ImageFile_E->setMaxLength(editorconfig::kPictureSize - 1);
  const std::pair<const char*, QLineEdit*> pictures[] = {{"Editor Image", Bk_ImageFile_E},
                                                         {"Gutter Image", Gtr_ImageFile_E}};
  form->addRow(QStringLiteral("Editor Picture"), Bk_Options_DL);
  form->addRow(QStringLiteral("Gutter Picture"), Gtr_Options_DL);
  for (const auto& [caption, edit] : pictures) {
    auto* row = new QHBoxLayout;
    auto* browse = new QPushButton(QStringLiteral("..."), inner);
    browse->setMaximumWidth(30);
    row->addWidget(edit);
    row->addWidget(browse);
    form->addRow(QString::fromLatin1(caption), row);
    connect(browse, &QPushButton::clicked, this, [this, edit = edit] { Browse(edit); });
    connect(edit, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
  }
  // Both a finished edit of the editor picture name and a pick in its option box re-derive the
  // option; the gutter pair has no such link.
  connect(Bk_ImageFile_E, &QLineEdit::editingFinished, this, &TEditor_Options::Bk_ImageFile_EExit);
  connect(Bk_Options_DL, &QComboBox::activated, this, &TEditor_Options::Bk_ImageFile_EExit);
  ColorScrollBox->setWidget(inner);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(ColorScrollBox);

  // Every option control's change marks the dialog changed.
  for (const auto& [field, box] : switches_) {
    // These connections need switches_ and the number and spin controls to exist already, so this
    // page must be built after the Options and Display pages.
    connect(box, &QCheckBox::toggled, this, [this] { MarkChanged(); });
  }
  for (QLineEdit* edit : {BlockIndentE, SpacesInTabE, TabStopsE, UndoLimitE}) {
    connect(edit, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
  }
  for (QSpinBox* spin : {GutterWidth_SE, Margin_SE, FontSize_SE}) {
    connect(spin, &QSpinBox::valueChanged, this, [this] { MarkChanged(); });
  }
  for (QComboBox* box : {KeyMapping_DL, Font_CB, Bk_Options_DL, Gtr_Options_DL}) {
    connect(box, &QComboBox::currentTextChanged, this, [this] { MarkChanged(); });
  }
}

void TEditor_Options::BuildBottomPanel(QWidget* panel) {
  auto* row = new QHBoxLayout(panel);
  ConfigName_CB = new QComboBox(panel);
  ConfigName_CB->setObjectName(QStringLiteral("ConfigName_CB"));
  ConfigName_CB->setEditable(true);
  // A typed name is not added to the list; the items come only from FillConfigurations.
  ConfigName_CB->setInsertPolicy(QComboBox::NoInsert);
  ConfigName_CB->setToolTip(QStringLiteral("Configurations"));
  ConfigName_CB->lineEdit()->setMaxLength(75);
  ConfigName_CB->setMinimumWidth(180);
  ConfigName_CB->setContextMenuPolicy(Qt::ActionsContextMenu);
  DeleteConfiguration1 = new QAction(QStringLiteral("Delete Configuration"), ConfigName_CB);
  ConfigName_CB->addAction(DeleteConfiguration1);
  // The line edit shows its own menu; the box's action belongs on it too.
  ConfigName_CB->lineEdit()->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Delete Configuration is reached from the right-click menu of the box and of its text field.
  ConfigName_CB->lineEdit()->addAction(DeleteConfiguration1);
  Button1 = new QPushButton(QStringLiteral("&Okay"), panel);
  Button2 = new QPushButton(QStringLiteral("&Cancel"), panel);
  Button3 = new QPushButton(QStringLiteral("&Apply"), panel);
  Button1->setDefault(true);
  row->addWidget(ConfigName_CB);
  row->addStretch();
  row->addWidget(Button1);
  row->addWidget(Button2);
  row->addWidget(Button3);
  // Only a pick from the list loads a record; typing a name does not.
  connect(ConfigName_CB, &QComboBox::activated, this, &TEditor_Options::ConfigName_CBClick);
  connect(DeleteConfiguration1, &QAction::triggered, this,
          &TEditor_Options::DeleteConfiguration1Click);
  connect(Button1, &QPushButton::clicked, this, &TEditor_Options::Button1Click);
  // Cancel, like Escape, goes through the overridden reject so that an Apply can be undone.
  connect(Button2, &QPushButton::clicked, this, &TEditor_Options::reject);
  connect(Button3, &QPushButton::clicked, this, &TEditor_Options::Button3Click);
}

void TEditor_Options::FillFonts() {
  QStringList fixed;
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isFixedPitch(family)) fixed << family;
  }
  // Only fixed-pitch families are listed; since the box is editable, another name can still be
  // typed.
  Font_CB->addItems(fixed);
}

void TEditor_Options::FillConfigurations() {
  QStringList names;
  try {
    names = ConfigurationNames(ListEditorConfigs());
  } catch (const std::exception&) {
    // an unreadable settings file offers no configurations; Okay reports the error
  }
  ConfigName_CB->addItems(names);
  const QString inForce =
      host_.names == nullptr ? QString() : (topicTarget_ ? host_.names->Topic : host_.names->File);
  // No item is selected, and the text shows the configuration in force (or nothing when there are
  // no names).
  ConfigName_CB->setCurrentIndex(-1);
  ConfigName_CB->setEditText(inForce);
}

QCheckBox* TEditor_Options::SwitchBox(bool R::*field) const {
  for (const auto& [f, box] : switches_) {
    if (f == field) return box;
  }
  return nullptr;
}

TColorBox* TEditor_Options::ColorBox(uint32_t R::*field) const {
  for (const auto& [f, box] : colors_) {
    if (f == field) return box;
  }
  return nullptr;
}

void TEditor_Options::ConfigToDialog(const EditorConfigRecord& r) {
  for (const auto& [field, box] : switches_) box->setChecked(r.*field);
  for (const auto& [field, box] : colors_) box->SetValue(r.*field);
  // An out-of-range stored option is clamped: 9 shows as "Vertical Gradient" and -1 as "{none}".
  Bk_Options_DL->setCurrentIndex(std::clamp(r.editorPictureOption, 0, 5));
  Gtr_Options_DL->setCurrentIndex(std::clamp(r.gutterPictureOption, 0, 5));
  Bk_ImageFile_E->setText(r.editorPicture);
  Gtr_ImageFile_E->setText(r.gutterPicture);
  BlockIndentE->setText(QString::number(r.blockIndent));
  SpacesInTabE->setText(QString::number(r.spacesInTab));
  TabStopsE->setText(r.tabStops);
  UndoLimitE->setText(QString::number(r.undoLimit));
  // The match ignores case, and an unknown mapping falls back to item 0, "Default".
  const int mapping = KeyMapping_DL->findText(r.keyMapping, Qt::MatchFixedString);
  KeyMapping_DL->setCurrentIndex(std::max(0, mapping));
  GutterWidth_SE->setValue(r.gutterWidth);
  Margin_SE->setValue(r.marginPosition);
  Font_CB->setEditText(r.fontName);
  FontSize_SE->setValue(r.fontSize);
  // Writing the controls counts as a change, as every control change does.
  changed_ = true;
}

EditorConfigRecord TEditor_Options::DialogToConfig() const {
  // Fields without a control keep the record's defaults.
  EditorConfigRecord r;
  for (const auto& [field, box] : switches_) r.*field = box->isChecked();
  for (const auto& [field, box] : colors_) r.*field = box->Value();
  r.editorPictureOption = Bk_Options_DL->currentIndex();
  r.gutterPictureOption = Gtr_Options_DL->currentIndex();
  r.editorPicture = Bk_ImageFile_E->text();
  r.gutterPicture = Gtr_ImageFile_E->text();
  // Number fields go through the same exit rules as when editing finishes, so a field the user
  // never left is still checked.
  r.blockIndent = ToInt(NumberFieldOnExit(BlockIndentE->text(), starting_.blockIndent));
  r.spacesInTab = ToInt(NumberFieldOnExit(SpacesInTabE->text(), starting_.spacesInTab));
  r.tabStops = TabStopsOnExit(TabStopsE->text());
  r.undoLimit = ToInt(NumberFieldOnExit(UndoLimitE->text(), starting_.undoLimit));
  r.keyMapping = KeyMapping_DL->currentText();
  r.gutterWidth = GutterWidth_SE->value();
  r.marginPosition = Margin_SE->value();
  r.fontName = Font_CB->currentText();
  r.fontSize = FontSize_SE->value();
  return r;
}

void TEditor_Options::ConfigName_CBClick() {
  const QString name = ConfigName_CB->currentText();
  EditorConfigRecord record;
  if (ReadEditorConfig(name, record)) {
    ConfigToDialog(record);
    DeleteConfiguration1->setEnabled(true);
  } else {
    host_.prompter->Message(QStringLiteral("Error"), "'" + name + "' not found.",
                            QMessageBox::Critical, QMessageBox::Ok);
    // A name that cannot be read disables Delete, so it cannot be deleted.
    DeleteConfiguration1->setEnabled(false);
  }
}

void TEditor_Options::Button1Click() {
  const QString name = ConfigName_CB->currentText();
  if (name.isEmpty()) {
    host_.prompter->Message(QStringLiteral("Vorlan"),
                            QStringLiteral("Enter a name for this configuration."),
                            QMessageBox::Critical, QMessageBox::Ok);
    ConfigName_CB->setFocus();
    return;
  }
  if (IsReservedConfigName(name)) {
    host_.prompter->Message(QStringLiteral("Reserved configuration name error"),
                            QStringLiteral("Please enter a different name for this configuration."),
                            QMessageBox::Warning, QMessageBox::Ok);
    return;
  }
  // No and Cancel both keep the dialog open.
  if (changed_ &&
      host_.prompter->Message(
          QStringLiteral("Vorlan"), "Save configuration as '" + name + "'?", QMessageBox::Question,
          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes) {
    return;
  }
  // The configuration in force takes the new name before the target changes.
  if (host_.names != nullptr) (topicTarget_ ? host_.names->Topic : host_.names->File) = name;
  ApplyConfigToMemo(*target_, DialogToConfig());
  // What gets stored is read back from the view after applying, not the dialog's own record.
  WriteEditorConfig(topicTarget_, name, EditorConfigFromView(*target_));
  if (host_.filePageViews) {
    TBusyCursor busy;
    for (TDCMemo* view : host_.filePageViews()) {
      // The target is skipped, since it already holds these options.
      if (view != target_) CopyViewOptions(*target_, *view);
    }
  }
  accept();
}

void TEditor_Options::Button3Click() {
  ApplyConfigToMemo(*target_, DialogToConfig());
  // Marks that the target has changed, so Cancel restores starting_.
  applied_ = true;
}

void TEditor_Options::reject() {
  // Without an earlier Apply the target was never touched, so nothing needs to be restored.
  if (applied_) ApplyConfigToMemo(*target_, starting_);
  applied_ = false;
  QDialog::reject();
}

void TEditor_Options::DeleteConfiguration1Click() {
  const QString name = ConfigName_CB->currentText();
  if (name.isEmpty()) return;
  if (host_.prompter->Message(
          QStringLiteral("Confirm"), "Delete '" + name + "'?", QMessageBox::Question,
          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes) {
    return;
  }
  // If the delete fails, the list and the text are left as they were.
  if (!DeleteEditorConfig(name)) return;
  // The list entry is found with case ignored, like the key mapping lookup.
  const int index = ConfigName_CB->findText(name, Qt::MatchFixedString);
  if (index >= 0) ConfigName_CB->removeItem(index);
  ConfigName_CB->setCurrentIndex(-1);
  ConfigName_CB->setEditText(QString());
}

void TEditor_Options::Bk_ImageFile_EExit() {
  const int option = EditorPictureOptionFor(Bk_ImageFile_E->text(), Bk_Options_DL->currentIndex());
  // The box is changed only when the option derived from the name differs from the current one.
  if (option != Bk_Options_DL->currentIndex()) Bk_Options_DL->setCurrentIndex(option);
}

void TEditor_Options::Browse(QLineEdit* edit) {
  const QString file = QFileDialog::getOpenFileName(this, QString(), edit->text(),
                                                    QStringLiteral("Bitmaps (*.bmp)"));
  // A cancelled file dialog returns an empty name and changes nothing.
  if (file.isEmpty()) return;
  edit->setText(file);
  // Only the editor picture re-derives its option after a browse.
  if (edit == Bk_ImageFile_E) Bk_ImageFile_EExit();
}

}  // namespace vorlan

/*
 * Builds the Find Topics dialog and moves its state in and out. Load copies a history list and a
 * TopicSearchOptions into the controls, and the user edits them. On OK the caller calls Store,
 * which reads the controls back and pushes the entered text onto the history. OK stays disabled
 * while the text box is empty, because TextChanged reruns on every edit. The dialog does no
 * searching and keeps no options between showings; both live with the caller.
 */
#include "app/topic_search_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vorlan {

namespace {

// Caps the typed search text; the line edit refuses anything longer.
constexpr int kMaxTextLength = 254;
// How many history entries Store keeps in the combo box list and hands back to the caller.
constexpr int kDialogHistory = 15;

// Wraps the given widgets in a titled box, stacked vertically; the box belongs to `parent` and the
// layout to the box through Qt's parent chain.
QGroupBox* Group(const QString& title, std::initializer_list<QWidget*> items, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(group);
  for (QWidget* item : items) layout->addWidget(item);
  return group;
}

}  // namespace

TdlgTopicSrch::TdlgTopicSrch(const QString& caption, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgTopicSrch"));
  setWindowTitle(caption);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  LTexttFind = new QLabel(QStringLiteral("&Text to find:"), this);
  TextToFindCBox = new QComboBox(this);
  TextToFindCBox->setObjectName(QStringLiteral("TextToFindCBox"));
  TextToFindCBox->setEditable(true);
  // NoInsert stops Enter from adding the text to the list on its own. Store is then the only place
  // that adds entries, so the history order and its limit are kept in one place.
  TextToFindCBox->setInsertPolicy(QComboBox::NoInsert);
  TextToFindCBox->lineEdit()->setMaxLength(kMaxTextLength);
  TextToFindCBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The buddy lets the label's Alt+T mnemonic move focus to the combo box.
  LTexttFind->setBuddy(TextToFindCBox);

  CaseSens = new QCheckBox(QStringLiteral("&Case sensitive"), this);
  WholeWord = new QCheckBox(QStringLiteral("&Whole words only"), this);
  TopicTitles = new QCheckBox(QStringLiteral("Titles"), this);
  Keywords = new QCheckBox(QStringLiteral("Keywords"), this);
  Content = new QCheckBox(QStringLiteral("Content"), this);
  ScopeGlobal = new QRadioButton(QStringLiteral("Global"), this);
  ScopeSelected = new QRadioButton(QStringLiteral("Selected Folder"), this);
  dirForward = new QRadioButton(QStringLiteral("Forward"), this);
  dirBackward = new QRadioButton(QStringLiteral("Backward"), this);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);

  auto* textRow = new QHBoxLayout;
  textRow->addWidget(LTexttFind);
  textRow->addWidget(TextToFindCBox, 1);
  auto* groups = new QGridLayout;
  QGroupBox* options = Group(QStringLiteral("Options"), {CaseSens, WholeWord}, this);
  options->setObjectName(QStringLiteral("OptionsGroup"));
  QGroupBox* search = Group(QStringLiteral("Search"), {TopicTitles, Keywords, Content}, this);
  search->setObjectName(QStringLiteral("GroupBox1"));
  QGroupBox* scope = Group(QStringLiteral("Scope"), {ScopeGlobal, ScopeSelected}, this);
  scope->setObjectName(QStringLiteral("ScopeGroup"));
  QGroupBox* direction = Group(QStringLiteral("Direction"), {dirForward, dirBackward}, this);
  direction->setObjectName(QStringLiteral("DirectionGroup"));
  groups->addWidget(options, 0, 0);
  groups->addWidget(search, 0, 1);
  groups->addWidget(scope, 1, 0);
  groups->addWidget(direction, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(textRow);
  layout->addLayout(groups);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border

  connect(TextToFindCBox, &QComboBox::editTextChanged, this, &TdlgTopicSrch::TextChanged);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Runs once so that OK starts disabled while the edit is empty.
  TextChanged();
}

void TdlgTopicSrch::TextChanged() {
  // Typing one character enables OK, and clearing the edit disables it again, so an empty search
  // can't be accepted with the button.
  OKButton->setEnabled(!TextToFindCBox->currentText().isEmpty());
}

void TdlgTopicSrch::Load(const QStringList& history, const TopicSearchOptions& options) {
  TextToFindCBox->clear();
  TextToFindCBox->addItems(history);
  // With no history yet, the check boxes and radio buttons show default-constructed options
  // instead of `options`, while the edit below still takes `options.text`.
  const TopicSearchOptions shown = history.isEmpty() ? TopicSearchOptions{} : options;
  TextToFindCBox->setEditText(options.text);
  CaseSens->setChecked(shown.caseSensitive);
  WholeWord->setChecked(shown.wholeWords);
  TopicTitles->setChecked(shown.titles);
  Keywords->setChecked(shown.keywords);
  Content->setChecked(shown.content);
  (shown.global ? ScopeGlobal : ScopeSelected)->setChecked(true);
  (shown.forward ? dirForward : dirBackward)->setChecked(true);
  // Recomputes OK's state so it matches the loaded text.
  TextChanged();
}

void TdlgTopicSrch::Store(QStringList& history, TopicSearchOptions& options) {
  const QString text = TextToFindCBox->currentText();
  QStringList items;
  // Copies the current list so AddToSearchHistory can reorder and trim it; the box is then
  // refilled from the result.
  for (int i = 0; i < TextToFindCBox->count(); ++i) items << TextToFindCBox->itemText(i);
  AddToSearchHistory(items, text, kDialogHistory);
  TextToFindCBox->clear();
  TextToFindCBox->addItems(items);
  options.caseSensitive = CaseSens->isChecked();
  options.wholeWords = WholeWord->isChecked();
  options.titles = TopicTitles->isChecked();
  options.keywords = Keywords->isChecked();
  options.content = Content->isChecked();
  options.global = ScopeGlobal->isChecked();
  options.forward = dirForward->isChecked();
  // An empty edit keeps the previous search text, so Find Next still has something to look for.
  if (!text.isEmpty()) options.text = text;
  // The caller's history is replaced as a whole with the reordered, trimmed list.
  history = items;
}

}  // namespace vorlan

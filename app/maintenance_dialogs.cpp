/*
 * Builds the three upkeep dialogs and turns typed day counts into numbers. TPackDialog and
 * TdlgBackup are fixed-size forms that are read back after Okay through PackDays and Rules, and
 * each passes its spin box text through the two parsing functions defined first. TRecover_Topics
 * loads the database's deleted topics once into topics_ and tags each list row with its index
 * there, so rows can be re-sorted and removed without losing their topic. Undeleting goes through
 * the TopicUndeleter, which is finished in done whichever way the dialog closes.
 */
#include "app/maintenance_dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/qt_prompter.h"
#include "kb/database.h"

namespace vorlan {

// Returns the absolute value, so "-12" gives 12 and " 45 " gives 45 once trimmed. Text that does
// not parse as an integer gives 30, the dialog's opening value.
int PackDaysFromText(const QString& text) {
  bool ok = false;
  const int days = text.trimmed().toInt(&ok);
  if (!ok) return 30;
  return days < 0 ? -days : days;
}

// Unlike the pack count, a negative number is replaced rather than flipped. "-3" and "0" both give
// 7, while "14" gives 14.
int BackupDaysFromText(const QString& text) {
  bool ok = false;
  const int days = text.trimmed().toInt(&ok);
  return ok && days > 0 ? days : 7;
}

namespace {

// The row layout takes the new button, so the dialog owns it once the layouts are installed. The
// pointer is returned so the caller can connect and set up the button.
QPushButton* AddButton(QHBoxLayout* row, const QString& caption) {
  auto* button = new QPushButton(caption);
  row->addWidget(button);
  return button;
}

}  // namespace

// --- the pack dialog ---

TPackDialog::TPackDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Vorlan"));
  auto* layout = new QVBoxLayout(this);
  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel(QStringLiteral("Remove deleted topics older than")));
  SpinEdit1 = new QSpinBox;
  // Wrapping lets the arrows step from 365 round to 0. Zero removes every deleted topic, as the
  // note below says.
  SpinEdit1->setRange(0, 365);
  SpinEdit1->setWrapping(true);
  SpinEdit1->setValue(30);
  line->addWidget(SpinEdit1);
  line->addWidget(new QLabel(QStringLiteral("days.")));
  layout->addLayout(line);
  auto* note =
      new QLabel(QStringLiteral("Setting days to zero (0) will remove all deleted topics."));
  note->setForegroundRole(QPalette::Highlight);
  layout->addWidget(note);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OkayBtn = AddButton(buttons, QStringLiteral("&Okay"));
  CancelBtn = AddButton(buttons, QStringLiteral("&Cancel"));
  layout->addLayout(buttons);
  OkayBtn->setDefault(true);
  connect(OkayBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // The size is fixed only after every widget is in place, so the hint covers them all.
  setFixedSize(sizeHint());
  SpinEdit1->setFocus();
}

// Reads the shown text rather than the value, so the rules of PackDaysFromText apply.
int TPackDialog::PackDays() const { return PackDaysFromText(SpinEdit1->text()); }

// --- Undelete Topics ---

TRecover_Topics::TRecover_Topics(Database& db, QWidget* parent)
    : QDialog(parent), db_(db), undeleter_(db) {
  setWindowTitle(QStringLiteral("Undelete Topics"));
  resize(536, 348);
  auto* layout = new QVBoxLayout(this);
  ListView1 = new QTreeWidget;
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setHeaderLabels(
      {QStringLiteral("Topic"), QStringLiteral("Keywords"), QStringLiteral("Date Deleted")});
  ListView1->setColumnWidth(0, 150);
  ListView1->setColumnWidth(1, 225);
  ListView1->setColumnWidth(2, 150);
  ListView1->header()->setSectionsClickable(true);
  layout->addWidget(ListView1);
  // Wide enough for the three columns beside a vertical scroll bar: no horizontal one.
  int columns = 2 * ListView1->frameWidth() +
                ListView1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView1);
  for (int column = 0; column < ListView1->columnCount(); ++column) {
    columns += ListView1->columnWidth(column);
  }
  const QMargins margins = layout->contentsMargins();
  // This only ever widens the dialog. Columns of 150 + 225 + 150 = 525, plus frame, scroll bar and
  // margins, replace 536 only when the total is larger.
  resize(std::max(width(), columns + margins.left() + margins.right()), height());
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  UndeleteBtn = AddButton(buttons, QStringLiteral("&Undelete"));
  CloseBtn = AddButton(buttons, QStringLiteral("&Close"));
  layout->addLayout(buttons);
  connect(ListView1->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { ListView1ColumnClick(column); });
  connect(ListView1, &QTreeWidget::itemSelectionChanged, this,
          [this] { UndeleteBtn->setEnabled(!ListView1->selectedItems().isEmpty()); });
  connect(UndeleteBtn, &QPushButton::clicked, this, [this] { UndeleteBtnClick(); });
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);

  // The index stored in UserRole is the only link from a row back to its DeletedTopic. topics_
  // itself is never reordered, so the index stays valid after sorting and deletions.
  topics_ = ListDeletedTopics(db_.Topics());
  for (size_t i = 0; i < topics_.size(); ++i) {
    const DeletedTopic& topic = topics_[i];
    auto* item = new QTreeWidgetItem(
        ListView1, {topic.name.trimmed(), topic.keywords.trimmed(), topic.deletionDate});
    item->setData(0, Qt::UserRole, static_cast<int>(i));
  }
  Sort();
  // With no deleted topics the button stays off. Otherwise the first row is selected so Undelete
  // works at once.
  UndeleteBtn->setEnabled(ListView1->topLevelItemCount() > 0);
  if (ListView1->topLevelItemCount() > 0) {
    QTreeWidgetItem* first = ListView1->topLevelItem(0);
    ListView1->setCurrentItem(first);
    first->setSelected(true);
    ListView1->scrollToItem(first);
  }
}

// Takes every row out, sorts them by the text of sortColumn_, and puts them back. Dates are
// compared as text too. Because the sort is stable, rows with equal text keep their previous
// order.
void TRecover_Topics::Sort() {
  std::vector<QTreeWidgetItem*> items;
  while (ListView1->topLevelItemCount() > 0) items.push_back(ListView1->takeTopLevelItem(0));
  const int column = sortColumn_;
  std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    const int order = a->text(column).compare(b->text(column), Qt::CaseInsensitive);
    return ascending_ ? order < 0 : order > 0;
  });
  for (QTreeWidgetItem* item : items) ListView1->addTopLevelItem(item);
}

// A click on a new column sorts ascending, and each further click on the same column flips the
// direction.
void TRecover_Topics::ListView1ColumnClick(int column) {
  if (column == sortColumn_) {
    ascending_ = !ascending_;
  } else {
    sortColumn_ = column;
    ascending_ = true;
  }
  Sort();
}

void TRecover_Topics::UndeleteBtnClick() {
  // Walks from the last row up, so deleting an item does not shift the rows still to be visited.
  for (int i = ListView1->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* item = ListView1->topLevelItem(i);
    if (!item->isSelected()) continue;
    // The folder is requested for each selected row. If it cannot be had, the error closes the
    // dialog, and rows already undeleted further down stay undeleted.
    if (undeleter_.UndeleteFolder() == nullptr) {
      TQtPrompter(this).Message(QStringLiteral("Error"),
                                QStringLiteral("Unable to create undelete folder."),
                                QMessageBox::Critical, QMessageBox::Ok);
      accept();
      return;
    }
    const DeletedTopic& topic = topics_[static_cast<size_t>(item->data(0, Qt::UserRole).toInt())];
    // A refused row stays in the list, still selected, so it can be tried again.
    if (undeleter_.Undelete(topic) == nullptr) continue;  // the record lock was refused
    delete item;
  }
  UndeleteBtn->setEnabled(!ListView1->selectedItems().isEmpty());
}

// Okay, Close, Escape and the error path all end here, so the undeleter is finished before the
// dialog ends.
void TRecover_Topics::done(int result) {
  undeleter_.Finish();
  QDialog::done(result);
}

// --- Backup Prompt ---

TdlgBackup::TdlgBackup(const BackupRules& rules, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Vorlan"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Prompt to backup Vorlan database files if:")));
  NotBackedUp = new QCheckBox(QStringLiteral("Not backed up."));
  layout->addWidget(NotBackedUp);
  auto* older = new QHBoxLayout;
  OlderThan = new QCheckBox(QStringLiteral("Backup files are older than"));
  older->addWidget(OlderThan);
  SpinEdit1 = new QSpinBox;
  SpinEdit1->setRange(1, 60);
  SpinEdit1->setWrapping(true);
  older->addWidget(SpinEdit1);
  Label1 = new QLabel(QStringLiteral("days."));
  older->addWidget(Label1);
  older->addStretch();
  layout->addLayout(older);
  DoNotPrompt = new QCheckBox(QStringLiteral("Do not prompt for backups."));
  layout->addWidget(DoNotPrompt);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OkayBtn = AddButton(buttons, QStringLiteral("&Okay"));
  Button2 = AddButton(buttons, QStringLiteral("&Cancel"));
  layout->addLayout(buttons);

  NotBackedUp->setChecked(rules.notBackedUp);
  OlderThan->setChecked(rules.olderThan);
  DoNotPrompt->setChecked(!rules.prompt);
  SpinEdit1->setValue(rules.days);
  // DoNotPromptClick sets which widgets are enabled but also enables Okay. Okay is therefore
  // switched off again afterwards, so that only a user change turns it on.
  DoNotPromptClick();
  OkayBtn->setEnabled(false);

  // The connections come after the widgets are filled, so setting the stored values does not
  // enable Okay.
  connect(DoNotPrompt, &QCheckBox::clicked, this, [this] { DoNotPromptClick(); });
  for (QCheckBox* box : {NotBackedUp, OlderThan}) {
    connect(box, &QCheckBox::clicked, this, [this] { OkayBtn->setEnabled(true); });
  }
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { OkayBtn->setEnabled(true); });
  connect(OkayBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(sizeHint());
}

// While "Do not prompt" is ticked, the two rule boxes, the spin box and its label are greyed out.
// Toggling it counts as a change.
void TdlgBackup::DoNotPromptClick() {
  const bool asking = !DoNotPrompt->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{NotBackedUp, OlderThan, SpinEdit1, Label1}) {
    w->setEnabled(asking);
  }
  OkayBtn->setEnabled(true);
}

BackupRules TdlgBackup::Rules() const {
  BackupRules rules;
  rules.prompt = !DoNotPrompt->isChecked();
  rules.notBackedUp = NotBackedUp->isChecked();
  rules.olderThan = OlderThan->isChecked();
  // The spin box range is 1..60, and text below 1 would still become 7 through BackupDaysFromText.
  rules.days = BackupDaysFromText(SpinEdit1->text());
  return rules;
}

}  // namespace vorlan

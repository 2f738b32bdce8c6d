/*
 * Builds the two text-command dialogs in code. One is the line-break panel, whose two check boxes
 * PairClicked keeps opposite. The other is the go-to-line dialog, whose editable combo box holds
 * the history. Both get their Okay/Cancel row from ButtonRow, wired to accept and reject. Callers
 * fill the dialogs before exec() and read them afterwards.
 */
#include "app/text_command_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/dialog_ask.h"

namespace vorlan {

namespace {

/// A spin box that shows 80 again when it is left with text that is not a number.
class TCountSpinEdit : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    bool ok = false;
    const int value = cleanText().toInt(&ok);
    // Text that is not a number, or lies outside the range set on the box (0..301 in the panel),
    // is reset to 80. For example, "abc" or "400" both leave the box showing 80.
    if (!ok || value < minimum() || value > maximum()) {
      setValue(80);
      // The shown text is set directly as well, so the edit reads 80 whatever value it held
      // before.
      lineEdit()->setText(QStringLiteral("80"));
    }
    // The base handler runs after the correction, so it works on a valid number.
    QSpinBox::focusOutEvent(event);
  }
};

QHBoxLayout* ButtonRow(QDialog* dialog, QPushButton*& okay, QPushButton*& cancel) {
  okay = new QPushButton(QStringLiteral("&Okay"), dialog);
  cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
  // Okay is the default button, so Enter in the dialog accepts it.
  okay->setDefault(true);
  QObject::connect(okay, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // The row is returned without a parent; the caller's addLayout takes ownership of it.
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(okay);
  row->addWidget(cancel);
  return row;
}

}  // namespace

TInsertCRLFPnl::TInsertCRLFPnl(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LineBreaks"));
  setWindowTitle(QStringLiteral("Line Breaks"));
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("InsertCRLFPnl"));
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(new QLabel(QStringLiteral("Insert line breaks..."), panel));
  WinEdge = new QCheckBox(QStringLiteral("at window edge."), panel);
  WinEdge->setObjectName(QStringLiteral("WinEdge"));
  WinEdge->setChecked(true);
  AtChar = new QCheckBox(QStringLiteral("at character"), panel);
  AtChar->setObjectName(QStringLiteral("AtChar"));
  SpinEdit1 = new TCountSpinEdit(panel);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  // The focus-out check in TCountSpinEdit tests against this range, and 80 is both the start value
  // and the reset value.
  SpinEdit1->setRange(0, 301);
  SpinEdit1->setValue(80);
  layout->addWidget(WinEdge);
  auto* charRow = new QHBoxLayout;
  charRow->addWidget(AtChar);
  charRow->addWidget(SpinEdit1);
  charRow->addStretch();
  layout->addLayout(charRow);
  layout->addLayout(ButtonRow(this, OkayBtn, CancelBtn));
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(panel);
  // clicked fires on user clicks, not on setChecked, so SetLineBreakOptions sets both boxes
  // without triggering the pairing.
  connect(WinEdge, &QCheckBox::clicked, this, [this] { PairClicked(WinEdge, AtChar); });
  connect(AtChar, &QCheckBox::clicked, this, [this] { PairClicked(AtChar, WinEdge); });
}

void TInsertCRLFPnl::PairClicked(QCheckBox* clicked, QCheckBox* other) {
  // The other box takes the opposite of the clicked box's new state. For example, unchecking
  // WinEdge checks AtChar, so exactly one box stays checked.
  other->setChecked(!clicked->isChecked());
}

void TInsertCRLFPnl::SetLineBreakOptions(const LineBreakOptions& options) {
  WinEdge->setChecked(options.atEdge);
  AtChar->setChecked(!options.atEdge);
  SpinEdit1->setValue(options.count);
}

LineBreakOptions TInsertCRLFPnl::GetLineBreakOptions() const {
  // AtChar is not read because the pairing keeps it the opposite of WinEdge.
  return LineBreakOptions{WinEdge->isChecked(), SpinEdit1->value()};
}

TdlgGotoLine::TdlgGotoLine(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TdlgGotoLine"));
  setWindowTitle(QStringLiteral("Goto Line Number"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  // NoInsert stops the combo from adding typed numbers itself; the history changes only through
  // SetHistory.
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  auto* label = new QLabel(QStringLiteral("Line Number"), this);
  label->setBuddy(ComboBox1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(ComboBox1);
  layout->addLayout(ButtonRow(this, OkayBtn, CancelBtn));
  FitTitle(*this);
}

void TdlgGotoLine::PrepareShow() {
  // Index 0 when there is history, -1 when there is none; with no items the edit text is cleared
  // too, so an earlier typed number is not offered again.
  ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
  if (ComboBox1->count() == 0) ComboBox1->setEditText(QString());
  ComboBox1->setFocus();
  // The text is selected so that typing a number replaces it.
  ComboBox1->lineEdit()->selectAll();
}

QStringList TdlgGotoLine::History() const {
  QStringList items;
  for (int i = 0; i < ComboBox1->count(); ++i) items << ComboBox1->itemText(i);
  return items;
}

void TdlgGotoLine::SetHistory(const QStringList& history) {
  // The list is replaced whole, not merged with the old items.
  ComboBox1->clear();
  ComboBox1->addItems(history);
}

}  // namespace vorlan

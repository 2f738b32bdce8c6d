/*
 * A font picker whose working font lives in font_. SetSelectedFont clamps a font and loads it, and
 * ShowFont copies it into the controls with their signals blocked. Each control's handler edits
 * one attribute of font_ and refreshes the sample. ExecMainFontCommand runs the dialog with hooks:
 * it reloads the window's font whenever the dialog is shown and forwards Apply while the dialog
 * runs. On close it either applies and stores the chosen font or restores the font it saw at the
 * start.
 */
#include "components/main_font_dialog.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace vorlan {

namespace {

// Minimum height of the sample label, in pixels.
constexpr int kSampleHeight = 48;

}  // namespace

std::vector<int> MainFontSizes() {
  std::vector<int> sizes;
  // Inclusive at both ends: with 8 and 16 this yields nine sizes.
  for (int size = kMainFontMinSize; size <= kMainFontMaxSize; ++size) sizes.push_back(size);
  return sizes;
}

QFont ClampMainFontSize(const QFont& font) {
  // A font set by pixel size reports a point size of -1, so its resolved point size from QFontInfo
  // is used instead.
  const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
  // Rounds, then clamps: 11.6 points becomes 12, 20 becomes 16, and 6.5 becomes 7 and then 8.
  const int size = std::clamp(qRound(points), kMainFontMinSize, kMainFontMaxSize);
  QFont result = font;
  // setPointSize is called only when the size differs, so a font already at a whole in-range point
  // size is copied unchanged. A pixel-sized font always gets a point size here.
  if (font.pointSizeF() != size) result.setPointSize(size);
  return result;
}

TMainFontDialog::TMainFontDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Font"));
  FamilyBox = new QFontComboBox(this);
  FamilyBox->setObjectName(QStringLiteral("FamilyBox"));
  SizeList = new QListWidget(this);
  SizeList->setObjectName(QStringLiteral("SizeList"));
  for (int size : MainFontSizes()) {
    auto* item = new QListWidgetItem(QString::number(size), SizeList);
    // The numeric size is stored under UserRole, so ShowFont and SizeChosen never parse the item
    // text.
    item->setData(Qt::UserRole, size);
  }
  // Limits the list to the width of five digits plus 40 pixels.
  SizeList->setMaximumWidth(SizeList->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                            40);
  BoldBox = new QCheckBox(QStringLiteral("&Bold"), this);
  BoldBox->setObjectName(QStringLiteral("BoldBox"));
  ItalicBox = new QCheckBox(QStringLiteral("&Italic"), this);
  ItalicBox->setObjectName(QStringLiteral("ItalicBox"));
  Sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
  Sample->setObjectName(QStringLiteral("Sample"));
  Sample->setAlignment(Qt::AlignCenter);
  Sample->setMinimumHeight(kSampleHeight);
  OkBtn = new QPushButton(QStringLiteral("OK"), this);
  OkBtn->setObjectName(QStringLiteral("OkBtn"));
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  ApplyBtn = new QPushButton(QStringLiteral("&Apply"), this);
  ApplyBtn->setObjectName(QStringLiteral("ApplyBtn"));

  auto* familyLabel = new QLabel(QStringLiteral("&Font:"), this);
  familyLabel->setBuddy(FamilyBox);
  auto* sizeLabel = new QLabel(QStringLiteral("&Size:"), this);
  sizeLabel->setBuddy(SizeList);
  auto* styleBox = new QGroupBox(QStringLiteral("Font style"), this);
  auto* styleLayout = new QVBoxLayout(styleBox);
  styleLayout->addWidget(BoldBox);
  styleLayout->addWidget(ItalicBox);
  styleLayout->addStretch();
  auto* sampleBox = new QGroupBox(QStringLiteral("Sample"), this);
  auto* sampleLayout = new QVBoxLayout(sampleBox);
  sampleLayout->addWidget(Sample);

  auto* choices = new QGridLayout;
  choices->addWidget(familyLabel, 0, 0);
  choices->addWidget(sizeLabel, 0, 1);
  choices->addWidget(FamilyBox, 1, 0, Qt::AlignTop);
  // The size list spans rows 1 and 2, beside the family box and the style group. The sample spans
  // both columns below them.
  choices->addWidget(SizeList, 1, 1, 2, 1);
  choices->addWidget(styleBox, 2, 0);
  choices->addWidget(sampleBox, 3, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(ApplyBtn);
  buttons->addStretch();
  auto* main = new QHBoxLayout(this);
  main->addLayout(choices, 1);
  main->addLayout(buttons);

  // Each control updates font_ through its own handler. ShowFont blocks these signals, so loading
  // a font does not feed back into font_.
  connect(FamilyBox, &QFontComboBox::currentFontChanged, this, &TMainFontDialog::FamilyChosen);
  connect(SizeList, &QListWidget::currentRowChanged, this, [this](int) { SizeChosen(); });
  connect(BoldBox, &QCheckBox::toggled, this, [this](bool) { StyleChosen(); });
  connect(ItalicBox, &QCheckBox::toggled, this, [this](bool) { StyleChosen(); });
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Apply sends the current font_ without closing the dialog.
  connect(ApplyBtn, &QPushButton::clicked, this, [this] { emit Apply(font_); });

  // Starts from the dialog's own widget font until a caller sets another.
  SetSelectedFont(font());
}

void TMainFontDialog::SetSelectedFont(const QFont& font) {
  // Clamping keeps the point size within 8..16, so the size list always has a matching row.
  font_ = ClampMainFontSize(font);
  ShowFont();
}

void TMainFontDialog::ShowFont() {
  {
    const QSignalBlocker family(FamilyBox);
    FamilyBox->setCurrentFont(font_);
  }
  {
    const QSignalBlocker sizes(SizeList);
    // The selection is cleared first so that no earlier row stays selected. The loop then picks
    // the row whose stored size equals font_'s point size.
    SizeList->setCurrentRow(-1);
    for (int row = 0; row < SizeList->count(); ++row) {
      if (SizeList->item(row)->data(Qt::UserRole).toInt() == font_.pointSize()) {
        SizeList->setCurrentRow(row);
      }
    }
  }
  {
    const QSignalBlocker bold(BoldBox);
    BoldBox->setChecked(font_.bold());
  }
  {
    const QSignalBlocker italic(ItalicBox);
    ItalicBox->setChecked(font_.italic());
  }
  Sample->setFont(font_);
}

// Only the family is taken from the combo box's font, so the size, weight and style stay as font_
// has them.
void TMainFontDialog::FamilyChosen(const QFont& family) {
  font_.setFamily(family.family());
  Sample->setFont(font_);
}

void TMainFontDialog::SizeChosen() {
  const QListWidgetItem* item = SizeList->currentItem();
  // With no current row, font_ keeps its size.
  if (!item) return;
  font_.setPointSize(item->data(Qt::UserRole).toInt());
  Sample->setFont(font_);
}

void TMainFontDialog::StyleChosen() {
  // Both boxes are read together, so toggling either one sets bold and italic to what the boxes
  // show.
  font_.setBold(BoldBox->isChecked());
  font_.setItalic(ItalicBox->isChecked());
  Sample->setFont(font_);
}

void TMainFontDialog::showEvent(QShowEvent* event) {
  // AboutToShow is raised before the base show handling, so a connected slot can reload the font
  // before the dialog appears.
  emit AboutToShow();
  QDialog::showEvent(event);
}

bool ExecMainFontCommand(TMainFontDialog& dialog, const TMainFontHooks& hooks) {
  // The window's font before any Apply, kept so Cancel can restore it.
  const QFont kept = hooks.currentFont();
  // The lambda holds dialog and hooks by reference, which stays valid only while this function
  // runs. Both connections are removed before it returns, so later runs on the same dialog do not
  // call it or stack extra hooks.
  const QMetaObject::Connection shown =
      QObject::connect(&dialog, &TMainFontDialog::AboutToShow, &dialog,
                       [&dialog, &hooks] { dialog.SetSelectedFont(hooks.currentFont()); });
  const QMetaObject::Connection applied =
      QObject::connect(&dialog, &TMainFontDialog::Apply, &dialog, hooks.apply);
  // exec() blocks until OK, Cancel, Escape or the window is closed; anything other than Accepted
  // is treated as a cancel.
  const bool accepted = dialog.exec() == QDialog::Accepted;
  QObject::disconnect(shown);
  QObject::disconnect(applied);
  if (accepted) {
    const QFont chosen = dialog.SelectedFont();
    // After OK the chosen font is applied first, then stored.
    hooks.apply(chosen);
    hooks.store(chosen);
  } else {
    // Cancel reapplies the kept font, undoing any fonts sent through Apply during the run.
    hooks.apply(kept);
  }
  return accepted;
}

}  // namespace vorlan

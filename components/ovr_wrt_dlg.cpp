/*
 * A fixed-size prompt asking whether to overwrite one file. A panel with the file's name, size,
 * date and attributes sits above a bevel and one of three button rows, chosen by the button
 * options. Each button stores its modal result in a property and ends the dialog with it, so
 * default selection, focus and enabling all find buttons by that result. The file details are read
 * and laid out on every show, which also sets the height and disables buttons that cannot apply to
 * a missing, read-only or folder target.
 */
#include "components/ovr_wrt_dlg.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "components/minimize_name.h"
#include "components/modal_result.h"
#include "components/overwrite_file_info.h"

namespace vorlan {

namespace {

// Layout sizes in pixels. The width is fixed; the height is the bevel plus one button row plus one
// of the two info heights.
constexpr int kClientWidth = 375;
constexpr int kLeft = 16;
constexpr int kRowHeight = 38;
constexpr int kBevelHeight = 2;
constexpr int kInfoHeight = 94;
constexpr int kInfoHeightWithCaution = 128;
// Name of the property under which each button keeps the result it ends the dialog with.
const char kResultProperty[] = "modalResult";

// A button without the property reads as 0, which is mrNone.
int ResultOf(const QPushButton* button) { return button->property(kResultProperty).toInt(); }

int WantedResult(TBtn_Default def) {
  switch (def) {
    case bdNo:
      return mrNo;
    case bdCancel:
      return mrCancel;
    case bdYes:
      break;
  }
  // bdYes, and any value not listed, gives mrYes.
  return mrYes;
}

QString CaptionOf(int result) {
  switch (result) {
    case mrYes:
      return QStringLiteral("&Yes");
    case mrYesToAll:
      return QStringLiteral("Yes to &All");
    case mrNo:
      return QStringLiteral("&No");
    case mrNoToAll:
      return QStringLiteral("No to &All");
    default:
      break;
  }
  // Any result without its own caption, mrCancel included, is labelled "&Cancel".
  return QStringLiteral("&Cancel");
}

}  // namespace

TOvrWrtDlg::TOvrWrtDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Confirm"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  // Uses the font the application sets for message boxes.
  setFont(QApplication::font("QMessageBox"));

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  const auto label = [this](const QString& name, const QString& text) {
    auto* l = new QLabel(text, Panel1);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
  };
  Label1 = label(QStringLiteral("Label1"), QStringLiteral("Overwrite file:"));
  FNameL = label(QStringLiteral("FNameL"), QString());
  SizeL = label(QStringLiteral("SizeL"), QString());
  DateL = label(QStringLiteral("DateL"), QString());
  AttrL = label(QStringLiteral("AttrL"), QString());
  CautionL = label(QStringLiteral("CautionL"), QString());
  CautionL->setAlignment(Qt::AlignCenter);
  // The caution line paints its own white background behind red text, and stays hidden until
  // ShowFileInfo says a caution applies.
  CautionL->setAutoFillBackground(true);
  QPalette caution = CautionL->palette();
  caution.setColor(QPalette::Window, Qt::white);
  caution.setColor(QPalette::WindowText, Qt::red);
  CautionL->setPalette(caution);
  CautionL->hide();

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);

  // Only the first count results get buttons, so the trailing 0 here makes no button.
  YesNoPnl = MakeRow(boYesNo, {mrYes, mrNo, mrCancel, 0}, 3);
  YesNoPnl->setObjectName(QStringLiteral("YesNoPnl"));
  YesToAllPnl = MakeRow(boYesToAll, {mrYes, mrYesToAll, mrNo, mrCancel}, 4);
  YesToAllPnl->setObjectName(QStringLiteral("YesToAllPnl"));
  NoToAllPnl = MakeRow(boNoToAll, {mrYes, mrNo, mrNoToAll, mrCancel}, 4);
  NoToAllPnl->setObjectName(QStringLiteral("NoToAllPnl"));

  // Starts with the Yes/No row and Yes as the default, at the height without a caution line.
  ApplyButtonOptions(boYesNo);
  ApplyDefault(bdYes);
  // With no caution line the client area is 375 x 134 (2 + 38 + 94).
  setFixedSize(kClientWidth, kBevelHeight + kRowHeight + kInfoHeight);
}

QWidget* TOvrWrtDlg::MakeRow(int tag, const std::array<int, 4>& results, int count) {
  auto* row = new QWidget(this);
  // The tag is the TBtn_Opts value that makes this row visible.
  row->setProperty("tag", tag);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->addStretch();
  for (int i = 0; i < count; ++i) {
    auto* button = new QPushButton(CaptionOf(results[i]), row);
    button->setProperty(kResultProperty, results[i]);
    const int result = results[i];
    // The result is captured by value, and done() makes exec() return it.
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    layout->addWidget(button);
  }
  layout->addStretch();
  return row;
}

void TOvrWrtDlg::ApplyButtonOptions(TBtn_Opts options) {
  options_ = options;
  // The row whose tag equals options is shown and the others are hidden; a value matching no tag
  // hides all three.
  for (QWidget* row : {YesNoPnl, YesToAllPnl, NoToAllPnl}) {
    row->setVisible(row->property("tag").toInt() == options);
  }
}

void TOvrWrtDlg::ApplyDefault(TBtn_Default def) {
  // Reapplies the current options first, so row visibility is up to date before the default is
  // set.
  ApplyButtonOptions(options_);
  default_ = def;
  const int wanted = WantedResult(def);
  // Every button carrying the wanted result becomes the default, in hidden rows too; all other
  // buttons lose the default.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setDefault(ResultOf(button) == wanted);
  }
}

QWidget* TOvrWrtDlg::VisibleRow() const {
  for (QWidget* row : {YesNoPnl, YesToAllPnl, NoToAllPnl}) {
    // Falls back to the Yes/No row when no tag matches.
    if (row->property("tag").toInt() == options_) return row;
  }
  return YesNoPnl;
}

QPushButton* TOvrWrtDlg::RowButton(int result) const {
  // Searches only the visible row; returns nullptr when no button there carries the result.
  for (QPushButton* button : VisibleRow()->findChildren<QPushButton*>()) {
    if (ResultOf(button) == result) return button;
  }
  return nullptr;
}

void TOvrWrtDlg::ShowFileInfo() {
  const TOverwriteFileInfo info = DescribeFile(fileName_);
  const int width = kClientWidth;
  const int textWidth = width - 2 * kLeft;
  const QFontMetrics metrics(font());
  // One text line is the font's height plus 6 pixels of spacing.
  const int line = metrics.height() + 6;

  Label1->setGeometry(kLeft, 10, textWidth, line);
  FNameL->setGeometry(kLeft, 10 + line, textWidth, line);
  if (info.found) {
    // The name is shortened to the label width using the dialog's own font metrics.
    FNameL->setText(MinimizeName(fileName_, metrics, textWidth));
    SizeL->setText(info.sizeText);
    DateL->setText(FormatFileDateTime(info.modified));
    AttrL->setText(info.attrText);
  } else {
    FNameL->setText(QStringLiteral("Error - File not found."));
    SizeL->clear();
    DateL->clear();
    AttrL->clear();
  }
  // The size, attributes and date share one row under the name. For example, a 16-pixel font gives
  // a line of 22 and puts the row at y = 10 + 44 + 4 = 58.
  const int row = 10 + 2 * line + 4;
  SizeL->adjustSize();
  DateL->adjustSize();
  AttrL->adjustSize();
  SizeL->move(kLeft, row);
  // The size is left-aligned and the date right-aligned; the attributes are centred in the gap
  // between them.
  DateL->move(width - kLeft - DateL->width(), row);
  const int sizeRight = SizeL->x() + SizeL->width();
  // For example, a size label ending at 100, a date starting at 260 and attributes 40 wide give x
  // = 100 + (260 - 100 - 40) / 2 = 160.
  AttrL->move(sizeRight + (DateL->x() - sizeRight - AttrL->width()) / 2, row);

  // A missing, read-only or folder target leaves only No and Cancel enabled, in every row.
  const bool limited = !info.found || info.cannotOverwrite;
  for (QPushButton* button : findChildren<QPushButton*>()) {
    const int result = ResultOf(button);
    button->setEnabled(!limited || result == mrNo || result == mrCancel);
  }
  CautionL->setText(info.cautionText);
  CautionL->setGeometry(kLeft, row + line + 6, textWidth, line);
  // For a missing file info.caution is false, so the line stays hidden.
  CautionL->setVisible(info.caution);

  // With a caution line the height grows from 134 to 168 (2 + 38 + 128).
  const int infoHeight = info.caution ? kInfoHeightWithCaution : kInfoHeight;
  const int height = kBevelHeight + kRowHeight + infoHeight;
  setFixedSize(width, height);
  Panel1->setGeometry(0, 0, width, infoHeight);
  Bevel1->setGeometry(0, infoHeight, width, kBevelHeight);
  // All three rows are given the same place under the bevel, since at most one is visible.
  for (QWidget* r : {YesNoPnl, YesToAllPnl, NoToAllPnl}) {
    r->setGeometry(0, infoHeight + kBevelHeight, width, kRowHeight);
  }
}

void TOvrWrtDlg::showEvent(QShowEvent* event) {
  // The file details are read again on every show, so a reused dialog reflects the file's current
  // state.
  ShowFileInfo();
  QDialog::showEvent(event);
  // Focus is moved to the default button once the event loop runs again, after the show handling
  // has finished.
  QTimer::singleShot(0, this, &TOvrWrtDlg::FocusDefault);
}

void TOvrWrtDlg::FocusDefault() {
  if (QPushButton* button = RowButton(WantedResult(default_))) button->setFocus();
}

// Escape and the window's close button go through reject, which ends the dialog with mrCancel
// instead of QDialog::Rejected (0).
void TOvrWrtDlg::reject() { done(mrCancel); }

}  // namespace vorlan

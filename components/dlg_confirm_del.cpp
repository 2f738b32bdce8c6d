/*
 * Builds the delete confirmation as a painted area above a fixed panel of four buttons, each of
 * which ends the dialog with its modal result. The free functions hold the geometry rules so they
 * can be used without a dialog. ConfirmDelIconFor picks the icon from the text, ConfirmDelTextRect
 * places the message, and ConfirmDelClientSize grows the client size to fit it. The Area child
 * reads the dialog's text_ on each paint, and showEvent calls FitToText so the size matches the
 * text last set.
 */
#include "components/dlg_confirm_del.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "components/modal_result.h"

namespace vorlan {

namespace {

constexpr int kIconSize = 24;
// drawPixmap scales the 24-pixel icon into this 40 x 40 rectangle.
const QRect kIconRect(QPoint(10, 10), QPoint(49, 49));  // (10,10)-(50,50)
// The message lies right of the icon: 75 pixels from the left, 25 from the right, 15 from the
// top and the bottom of the paint area.
constexpr int kTextLeft = 75;
constexpr int kTextRight = 25;
constexpr int kTextTop = 15;
constexpr int kTextBottom = 15;
constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
constexpr int kButtonWidth = 69;
constexpr int kButtonHeight = 24;
// The lefts step by 74 with buttons 69 wide, leaving 5 pixels between buttons.
constexpr int kButtonLefts[] = {33, 107, 181, 255};
constexpr int kButtonTop = 6;

}  // namespace

TConfirmDelIcon ConfirmDelIconFor(const QString& text) {
  if (text.isEmpty()) return TConfirmDelIcon::None;
  // The match is case-sensitive, so text containing only "Folder" gets the topic icon.
  return text.contains(QStringLiteral("folder")) ? TConfirmDelIcon::Folder : TConfirmDelIcon::Topic;
}

QRect ConfirmDelTextRect(QSize paintArea) {
  // For the default 357 x 86 paint area, the message rect spans x 75..331 and y 15..70, which is
  // 257 x 56.
  return QRect(QPoint(kTextLeft, kTextTop),
               QPoint(paintArea.width() - kTextRight - 1, paintArea.height() - kTextBottom - 1));
}

QSize ConfirmDelClientSize(const QFontMetrics& metrics, const QString& text, QSize client) {
  if (text.isEmpty()) return client;
  const QSize paint(client.width(), client.height() - kConfirmDelButtonPanel);
  const QRect area = ConfirmDelTextRect(paint);
  // Wrapped at the width the text gets; a word wider than that widens the window.
  const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), 100000), kTextFlags, text);
  QSize result = client;
  // The client only grows. With 257 pixels available and a needed width of 280, the width goes
  // from 357 to 380.
  if (needed.width() > area.width()) result.rwidth() += needed.width() - area.width();
  const QRect wrapped = metrics.boundingRect(
      QRect(0, 0, qMax(area.width(), needed.width()), 100000), kTextFlags, text);
  // The second pass measures the height at the widened width. The client grows by any excess over
  // the area's height.
  if (wrapped.height() > area.height()) result.rheight() += wrapped.height() - area.height();
  return result;
}

// The paint area: icon and message.
class TdlgConfirmDel::Area : public QWidget {
 public:
  explicit Area(TdlgConfirmDel* dialog) : QWidget(dialog), dialog_(dialog) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QString& text = dialog_->text_;
    const TConfirmDelIcon icon = ConfirmDelIconFor(text);
    if (icon != TConfirmDelIcon::None) {
      const QStyle::StandardPixmap which =
          icon == TConfirmDelIcon::Folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon;
      const QPixmap image = style()->standardIcon(which).pixmap(kIconSize, kIconSize);
      p.drawPixmap(kIconRect, image);
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(ConfirmDelTextRect(size()), kTextFlags, text);
  }

 private:
  TdlgConfirmDel* dialog_;
};

TdlgConfirmDel::TdlgConfirmDel(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Confirm"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFont(QApplication::font("QMessageBox"));
  PaintArea = new Area(this);
  PaintArea->setObjectName(QStringLiteral("PaintArea"));
  ButtonPanel = new QWidget(this);
  ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
  const auto button = [this](const QString& name, const QString& caption, int slot, int result) {
    auto* b = new QPushButton(caption, ButtonPanel);
    b->setObjectName(name);
    b->setGeometry(kButtonLefts[slot], kButtonTop, kButtonWidth, kButtonHeight);
    // Each button ends the dialog with its own code; Cancel gives mrAbort, unlike closing the
    // window.
    connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    return b;
  };
  YesBtn = button(QStringLiteral("YesBtn"), QStringLiteral("&Yes"), 0, mrYes);
  YesToAllBtn = button(QStringLiteral("YesToAllBtn"), QStringLiteral("Yes to &All"), 1, mrYesToAll);
  NoBtn = button(QStringLiteral("NoBtn"), QStringLiteral("&No"), 2, mrNo);
  CancelBtn = button(QStringLiteral("CancelBtn"), QStringLiteral("&Cancel"), 3, mrAbort);
  YesBtn->setDefault(true);
  YesBtn->setFocus();
  // The fixed size is set before the children are placed, because their geometry is read from
  // width() and height().
  setFixedSize(kConfirmDelClient);
  PaintArea->setGeometry(0, 0, width(), height() - kConfirmDelButtonPanel);
  ButtonPanel->setGeometry(0, height() - kConfirmDelButtonPanel, width(), kConfirmDelButtonPanel);
}

void TdlgConfirmDel::SetMessageText(const QString& text) {
  text_ = text;
  PaintArea->update();
}

void TdlgConfirmDel::FitToText() {
  // Starts from kConfirmDelClient each time, so repeated showing never adds growth on top of
  // growth. The text is measured with the dialog's message-box font.
  const QSize client = ConfirmDelClientSize(QFontMetrics(font()), text_, kConfirmDelClient);
  setFixedSize(client);
  PaintArea->setGeometry(0, 0, client.width(), client.height() - kConfirmDelButtonPanel);
  ButtonPanel->setGeometry(0, client.height() - kConfirmDelButtonPanel, client.width(),
                           kConfirmDelButtonPanel);
}

void TdlgConfirmDel::showEvent(QShowEvent* event) {
  FitToText();
  // Fitting before the base showEvent lets the window appear at its final size. Focus returns to
  // Yes afterwards.
  QDialog::showEvent(event);
  YesBtn->setFocus();
}

// Escape and the window's close both give mrCancel, while the Cancel button gives mrAbort.
void TdlgConfirmDel::reject() { done(mrCancel); }

}  // namespace vorlan

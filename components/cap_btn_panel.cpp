/*
 * Keeps the caption-button settings and turns them into child widgets. Each setter that can change
 * a button stores its value and calls Relayout, which runs CapSlots and LayoutCapButtons into
 * layout_ and then places the strip and the three THotSpot areas from it. Hot-spot presses set
 * pressed_ marks and repaint the strip; clicks emit the signal of the slot's current role. The
 * Strip child calls PaintStrip, which reads layout_ and pressed_, while the panel's own paintEvent
 * draws only the frame and the caption.
 */
#include "components/cap_btn_panel.h"

#include <QEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionButton>

#include "components/hot_spot.h"

namespace vorlan {

namespace {

// Caption buttons of a classic window caption (18 x 16 metrics less 2).
constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 14;

// Close, and any value outside the enum, use the close glyph.
QStyle::StandardPixmap Glyph(TCapRole role) {
  switch (role) {
    case TCapRole::Minimize:
      return QStyle::SP_TitleBarMinButton;
    case TCapRole::Restore:
      return QStyle::SP_TitleBarNormalButton;
    case TCapRole::Maximize:
      return QStyle::SP_TitleBarMaxButton;
    case TCapRole::Close:
      break;
  }
  return QStyle::SP_TitleBarCloseButton;
}

}  // namespace

// The strip the buttons are drawn on; it lies below the three hot spots.
class TCapBtnPanel::Strip : public QWidget {
 public:
  explicit Strip(TCapBtnPanel* panel) : QWidget(panel), panel_(panel) {
    // Mouse events pass through the strip, so presses reach the hot spots or the panel rather than
    // the strip.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override { panel_->PaintStrip(this); }

 private:
  TCapBtnPanel* panel_;
};

TCapBtnPanel::TCapBtnPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  strip_ = new Strip(this);
  for (int slot = 0; slot < 3; ++slot) {
    auto* area = new THotSpot(this);
    area->setObjectName(QStringLiteral("CapBtn%1").arg(slot));
    // Only the left button changes a press mark. The slot index is captured so that each area
    // reports its own slot.
    connect(area, &THotSpot::OnMouseDown, this, [this, slot](THotSpot*, Qt::MouseButton b, QPoint) {
      if (b == Qt::LeftButton) AreaPressed(slot, true);
    });
    connect(area, &THotSpot::OnMouseUp, this, [this, slot](THotSpot*, Qt::MouseButton b, QPoint) {
      if (b == Qt::LeftButton) AreaPressed(slot, false);
    });
    connect(area, &THotSpot::OnClick, this, [this, slot](THotSpot*) { AreaClicked(slot); });
    areas_[slot] = area;
  }
  // Lays out once with the default settings, so the areas have geometry before the first resize.
  Relayout();
}

// The strip and the hot spots are Qt children of the panel and are deleted along with it.
TCapBtnPanel::~TCapBtnPanel() = default;

QSize TCapBtnPanel::ButtonSize() { return QSize(kButtonWidth, kButtonHeight); }

void TCapBtnPanel::SetDisplayState(TDisplayState state) {
  displayState_ = state;
  Relayout();
}

void TCapBtnPanel::SetButtonOptions(TButtonOptions options) {
  options_ = options;
  Relayout();
}

void TCapBtnPanel::SetButtonsVisible(bool visible) {
  buttonsVisible_ = visible;
  Relayout();
}

void TCapBtnPanel::SetImageMinimize(TButtonImage image) {
  images_.minimize = image;
  Relayout();
}

void TCapBtnPanel::SetImageRestore(TButtonImage image) {
  images_.restore = image;
  Relayout();
}

void TCapBtnPanel::SetImageMaximize(TButtonImage image) {
  images_.maximize = image;
  Relayout();
}

void TCapBtnPanel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void TCapBtnPanel::SetAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

void TCapBtnPanel::Relayout() {
  // The frame width serves as the inset, so a thicker frame moves every button inward.
  layout_ = LayoutCapButtons(CapSlots(displayState_, options_, buttonsVisible_, images_),
                             buttonsVisible_, width(), frameWidth(), ButtonSize());
  strip_->setGeometry(layout_.buttonsRect.isValid() ? layout_.buttonsRect : QRect());
  strip_->setVisible(buttonsVisible_);
  // The strip is raised first and each area after it, so the hot spots end up above the strip.
  strip_->raise();
  for (int slot = 0; slot < 3; ++slot) {
    const TCapSlot& s = layout_.buttons[slot];
    // Dropping the mark of a hidden or disabled slot keeps that button from being drawn sunken
    // later.
    if (!s.shown || !s.enabled) pressed_[slot] = false;
    areas_[slot]->setGeometry(s.rect);
    areas_[slot]->setEnabled(s.enabled);
    areas_[slot]->setVisible(s.shown);
    areas_[slot]->raise();
  }
  strip_->update();
}

void TCapBtnPanel::PaintStrip(QWidget* strip) {
  QPainter p(strip);
  // Never paint over the panel's own bevel on the right.
  p.setClipRect(QRect(QPoint(0, 0), contentsRect().bottomRight() - strip->pos()));
  // The whole strip is cleared first, so a hidden button leaves only background.
  p.fillRect(strip->rect(), palette().color(backgroundRole()));
  if (!buttonsVisible_) return;
  for (int slot = 0; slot < 3; ++slot) {
    const TCapSlot& s = layout_.buttons[slot];
    if (!s.shown) continue;
    const QRect r = s.rect.translated(-strip->pos());
    QStyleOptionButton option;
    option.initFrom(strip);
    option.rect = r;
    option.state = QStyle::State_Raised;
    if (s.enabled) option.state |= QStyle::State_Enabled;
    // A pressed button swaps Raised for Sunken, and its picture moves one pixel down and right.
    if (pressed_[slot])
      option.state = (option.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p, strip);
    // The close slot always draws the style's glyph. Other roles draw a glyph only for imgWindows
    // and otherwise draw an arrow.
    if (s.role == TCapRole::Close || s.image == imgWindows) {
      const QIcon icon = style()->standardIcon(Glyph(s.role), nullptr, this);
      QRect glyph = r.adjusted(2, 2, -2, -2);
      if (pressed_[slot]) glyph.translate(1, 1);
      icon.paint(&p, glyph, Qt::AlignCenter, s.enabled ? QIcon::Normal : QIcon::Disabled);
      continue;
    }
    // Arrow: inset by a third of the size, pushed one pixel while pressed.
    int l = r.left(), t = r.top(), right = r.left() + r.width(), b = r.top() + r.height();
    // Right and bottom are exclusive here. A 17 x 13 button at (0,0) gives l 5, right 12, t 4 and
    // b 9 once the thirds are cut.
    const int w = right - l, h = b - t;
    l += w / 3;
    right -= w / 3;
    t += h / 3;
    b -= h / 3;
    if (pressed_[slot]) {
      ++l, ++right, ++t, ++b;
    }
    const auto corners = ArrowCorners(s.image, l, t, right, b);
    const QColor color = palette().color(s.enabled ? QPalette::ButtonText : QPalette::Dark);
    p.setPen(color);
    p.setBrush(color);
    p.drawPolygon(QPolygon({corners[0], corners[1], corners[2]}));
  }
}

void TCapBtnPanel::AreaPressed(int slot, bool pressed) {
  const TCapSlot& s = layout_.buttons[slot];
  // A release, or a press on a hidden or disabled slot, clears the mark.
  pressed_[slot] = pressed && s.shown && s.enabled;
  strip_->update();
}

void TCapBtnPanel::AreaClicked(int slot) {
  const TCapSlot& s = layout_.buttons[slot];
  // A click that arrives after the slot was hidden or disabled emits nothing.
  if (!s.shown || !s.enabled) return;
  THotSpot* sender = areas_[slot];
  switch (s.role) {
    case TCapRole::Minimize:
      emit OnClickMinimize(sender);
      break;
    case TCapRole::Restore:
      emit OnClickRestore(sender);
      break;
    case TCapRole::Maximize:
      emit OnClickMaximize(sender);
      break;
    case TCapRole::Close:
      emit OnClickClose(sender);
      break;
  }
}

void TCapBtnPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  // The frame is drawn first; an empty caption needs no painter.
  if (caption_.isEmpty()) return;
  QPainter p(this);
  p.setPen(palette().color(foregroundRole()));
  p.drawText(contentsRect(), static_cast<int>(alignment_) | Qt::TextSingleLine, caption_);
}

void TCapBtnPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The close button is anchored to the right edge, so every width change needs a new layout.
  // OnResize comes after it, so handlers read the new ButtonsRect.
  Relayout();
  emit OnResize();
}

void TCapBtnPanel::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // Style and font changes trigger a relayout; other change events only reach QFrame.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) Relayout();
}

}  // namespace vorlan

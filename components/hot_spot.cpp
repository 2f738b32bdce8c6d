/*
 * A transparent widget that turns Qt's mouse events into its own signals, each carrying the
 * sender. The base handler runs first each time. pressed_ links a left press to its release, so
 * only a press and release both inside make a click.
 */
#include "components/hot_spot.h"

#include <QEnterEvent>
#include <QMouseEvent>

namespace vorlan {

THotSpot::THotSpot(QWidget* parent) : QWidget(parent) {
  // Both attributes keep the widget from painting a background, so whatever lies under it shows
  // through.
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  // Mouse tracking makes OnMouseMove fire even when no button is held.
  setMouseTracking(true);
  resize(30, 30);
}

void THotSpot::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  // Only the left button arms pressed_; other buttons still raise OnMouseDown.
  if (event->button() == Qt::LeftButton) pressed_ = true;
  emit OnMouseDown(this, event->button(), event->position().toPoint());
}

void THotSpot::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // The click test is made before pressed_ is cleared. Releasing outside rect() after pressing
  // inside gives OnMouseUp but no OnClick.
  const bool click =
      event->button() == Qt::LeftButton && pressed_ && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) pressed_ = false;
  emit OnMouseUp(this, event->button(), event->position().toPoint());
  // OnClick comes after OnMouseUp, so handlers see them in that order.
  if (click) emit OnClick(this);
}

void THotSpot::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit OnDblClick(this);
}

void THotSpot::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  emit OnMouseMove(this, event->position().toPoint());
}

void THotSpot::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  emit OnMouseEnter(this);
}

void THotSpot::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  emit OnMouseLeave(this);
}

}  // namespace vorlan

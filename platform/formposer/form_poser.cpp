/*
 * Saves a window's normal rectangle and state under a registry key and value of the user hive, and
 * puts the window back on a later start, clamped to the screen it mostly lies on. Restore reads
 * through Stored and ParsePlacement. When nothing usable is stored, it falls back to the primary
 * screen inset by 25 pixels; otherwise it fits the rectangle and re-applies the maximized or
 * normal state. Save builds a placement with PlacementOf, writes it with FormatPlacement, then
 * calls onSave_. KeepFrameOnScreen moves a visible, normal window whose frame sticks out of its
 * screen's available area.
 */
#include "platform/formposer/form_poser.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"

namespace vorlan {

namespace {

constexpr int kDefaultMargin = 25;

/// The available area of the screen that `rect` overlaps most; nothing when it is on none.
std::optional<QRect> AreaUnder(const QRect& rect) {
  // A strictly larger overlap is needed to replace the best one, so ties keep the screen listed
  // first. A rectangle on no screen leaves best empty.
  std::optional<QRect> best;
  qint64 bestOverlap = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect overlap = screen->availableGeometry().intersected(rect);
    const qint64 size = qint64(overlap.width()) * overlap.height();
    if (!overlap.isEmpty() && size > bestOverlap) {
      bestOverlap = size;
      best = screen->availableGeometry();
    }
  }
  return best;
}

QRect PrimaryArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

}  // namespace

TFormPoser::TFormPoser(QWidget* form, const QString& registryKey, const QString& valueName)
    : form_(form), key_(registryKey), value_(valueName) {}

QRect TFormPoser::DefaultRect(const QRect& screen) {
  // For a 1920×1040 area at 0,0 this gives 25,25 to 1894,1014, which is 1870 by 990.
  return screen.adjusted(kDefaultMargin, kDefaultMargin, -kDefaultMargin, -kDefaultMargin);
}

QRect TFormPoser::FitToArea(const QRect& rect, const QRect& area) {
  // The size is first capped to the area's, then the rectangle is pushed back from the right and
  // bottom and finally from the left and top. For example, in a 1920-wide area a 300-wide
  // rectangle at x 1800 ends at x 1620.
  QRect fitted(rect.topLeft(),
               QSize(std::min(rect.width(), area.width()), std::min(rect.height(), area.height())));
  if (fitted.right() > area.right()) fitted.moveRight(area.right());
  if (fitted.bottom() > area.bottom()) fitted.moveBottom(area.bottom());
  if (fitted.left() < area.left()) fitted.moveLeft(area.left());
  if (fitted.top() < area.top()) fitted.moveTop(area.top());
  return fitted;
}

QRect TFormPoser::FitFrameToArea(const QRect& window, const QRect& frame, const QRect& area) {
  // The frame is fitted, and the same edge distances between window and frame are applied to it
  // again. This gives the inner geometry that setGeometry takes.
  const QRect fitted = FitToArea(frame, area);
  return fitted.adjusted(window.left() - frame.left(), window.top() - frame.top(),
                         window.right() - frame.right(), window.bottom() - frame.bottom());
}

void TFormPoser::KeepFrameOnScreen() {
  if (!form_ || !form_->isVisible()) return;
  // Windows that are minimized, maximized or full screen are left where they are.
  if (form_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
    return;
  const QRect frame = form_->frameGeometry();
  std::optional<QRect> area = AreaUnder(frame);
  // A frame on no screen is fitted to the form's own screen, or to the primary one when the form
  // has none.
  if (!area)
    area = form_->screen() != nullptr ? form_->screen()->availableGeometry() : PrimaryArea();
  if (area->contains(frame)) return;
  form_->setGeometry(FitFrameToArea(form_->geometry(), frame, *area));
}

std::optional<TWindowPlacement> TFormPoser::Stored() const {
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(key_, false) || !reg.ValueExists(value_)) return std::nullopt;
  return ParsePlacement(reg.ReadString(value_));
}

bool TFormPoser::Restore() {
  if (!form_) return false;
  std::optional<TWindowPlacement> stored;
  try {
    stored = Stored();
  } catch (const std::exception&) {
    stored.reset();  // a value of another type: treat as nothing stored
  }
  // A stored rectangle that lies on no current screen counts as nothing stored and gets the
  // default rectangle.
  const std::optional<QRect> area = stored ? AreaUnder(stored->normal) : std::nullopt;
  if (!area) {
    form_->setGeometry(DefaultRect(PrimaryArea()));
    return false;
  }
  form_->setGeometry(FitToArea(stored->normal, *area));
  // Minimized is always cleared, so a window saved minimized comes back maximized or normal, as
  // RestoresMaximized says.
  if (stored->RestoresMaximized()) {
    form_->setWindowState((form_->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  } else {
    form_->setWindowState(form_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  }
  return true;
}

TWindowPlacement TFormPoser::PlacementOf(const QWidget& form) {
  TWindowPlacement p;
  const Qt::WindowStates states = form.windowState();
  const bool special = states & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
  // normalGeometry is used only in a special state and only when it is valid; otherwise the
  // current geometry stands as the normal one.
  p.normal = special && form.normalGeometry().isValid() ? form.normalGeometry() : form.geometry();
  if (states & Qt::WindowMinimized) {
    p.state = TShowState::Minimized;
    // A minimized window keeps whether it was also maximized, which Restore reads back through
    // RestoresMaximized.
    p.restoreMaximized = states & Qt::WindowMaximized;
  } else if (states & Qt::WindowMaximized) {
    p.state = TShowState::Maximized;
  }
  return p;
}

void TFormPoser::Save() {
  if (!form_) return;
  Registry reg(OpenUserHive());
  reg.OpenKey(key_, true);
  reg.WriteString(value_, FormatPlacement(PlacementOf(*form_)));
  reg.Close();
  // The callback runs only after the registry has been closed.
  if (onSave_) onSave_();
}

}  // namespace vorlan

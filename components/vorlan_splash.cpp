/*
 * Splash window that paints the program picture on black and holds the wait cursor while it lives.
 * It uses one timer both to bring up a main window that started minimised and to close itself.
 * SplashTickAction decides each tick from the splash's visibility and whether a main window is
 * pending, and Timer1Timer carries that decision out. The pending window is cleared before it is
 * shown, so each one is shown once.
 */
#include "components/vorlan_splash.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

#include "components/logo_pictures.h"

namespace vorlan {

namespace {

constexpr int kWidth = 388;
constexpr int kHeight = 147;
constexpr int kFirstInterval = 10000;

}  // namespace

TSplashTick SplashTickAction(bool splashVisible, bool mainWindowPending) {
  // A hidden splash does nothing on a tick, and the timer keeps running.
  if (!splashVisible) return TSplashTick::Nothing;
  return mainWindowPending ? TSplashTick::ShowMainWindow : TSplashTick::Close;
}

TVorlan_Splash::TVorlan_Splash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);
  // The splash is centred on the primary screen; with no screen it stays at its default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
  Timer1 = new QTimer(this);
  Timer1->setInterval(kFirstInterval);
  connect(Timer1, &QTimer::timeout, this, &TVorlan_Splash::Timer1Timer);
  Timer1->start();
  // The override cursor is pushed once here and popped once by ResetCursor; cursorSet_ keeps the
  // pair matched when ResetCursor runs again in the destructor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  cursorSet_ = true;
}

TVorlan_Splash::~TVorlan_Splash() { ResetCursor(); }

void TVorlan_Splash::ResetCursor() {
  if (!cursorSet_) return;
  cursorSet_ = false;
  QApplication::restoreOverrideCursor();
}

void TVorlan_Splash::Timer1Timer() {
  switch (SplashTickAction(isVisible(), !pending_.isNull())) {
    case TSplashTick::Nothing:
      return;
    case TSplashTick::ShowMainWindow: {
      // After showing the main window, the splash waits a full 10000 ms before the next tick
      // closes it.
      Timer1->setInterval(kFirstInterval);
      QWidget* main = pending_;
      pending_.clear();
      // The minimised and maximised flags are cleared before showNormal, so the window comes up in
      // the normal state.
      main->setWindowState(main->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
      main->showNormal();
      return;
    }
    case TSplashTick::Close:
      Timer1->stop();
      // With WA_DeleteOnClose the close deletes the splash, and its destructor gives the cursor
      // back.
      close();
      return;
  }
}

void TVorlan_Splash::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  // A raised bevel two pixels wide around the black panel.
  p.setPen(QColor(0x80, 0x80, 0x80));
  // Two nested outlines, lighter outside and darker inside; the -1 and -2 adjustments keep each
  // pen inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.drawRect(rect().adjusted(1, 1, -2, -2));
  // The picture is requested 20 pixels smaller on each side and centred at whatever size it comes
  // back.
  const QPixmap picture = ProgramLogo(QSize(kWidth - 40, kHeight - 40));
  p.drawPixmap((kWidth - picture.width()) / 2, (kHeight - picture.height()) / 2, picture);
}

}  // namespace vorlan

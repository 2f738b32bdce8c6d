#pragma once

// The splash window: borderless, on top, centred, client 388 x 147, a black panel with the
// picture. It shows the wait cursor from creation until ResetCursor (the main window's first
// paint) or its own end. Timer1 starts at 10000 ms; the main window sets 1000 ms at a minimised
// start and 750 ms at its first paint. On a tick while visible: if a main window is waiting to be
// shown (SetPendingMainWindow, a minimised start) the interval becomes 10000 ms and that window
// is shown normal; otherwise the splash closes. It deletes itself when closed.
// Minimise and restore animations of the main window are the window manager's business.

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vorlan {

enum class TSplashTick { Nothing, ShowMainWindow, Close };
/// What a tick of Timer1 does.
TSplashTick SplashTickAction(bool splashVisible, bool mainWindowPending);

class TVorlan_Splash : public QWidget {
  Q_OBJECT

 public:
  explicit TVorlan_Splash(QWidget* parent = nullptr);
  ~TVorlan_Splash() override;

  /// A minimised start: the next tick shows this window in the normal state.
  void SetPendingMainWindow(QWidget* mainWindow) { pending_ = mainWindow; }
  /// Gives the wait cursor back (once; also done when the splash ends).
  void ResetCursor();

  QTimer* Timer1 = nullptr;

 public slots:
  void Timer1Timer();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<QWidget> pending_;
  bool cursorSet_ = false;
};

}  // namespace vorlan

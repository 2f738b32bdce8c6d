#pragma once

// Keeps a window's position, size and state in the registry (a string value, see
// window_placement.h). The program uses key "Software\Greyhollow\Vorlan\Win", value "Pos":
//
//   TFormPoser FormPoser1(this, settingskeys::kWin);
//   FormPoser1.SetOnSavePosition([] { WriteTreeWidth(...); });
//   FormPoser1.Restore();   // at creation, before the window is shown
//   ...
//   FormPoser1.Save();      // at close

#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

#include "platform/formposer/window_placement.h"

class QWidget;

namespace vorlan {

class TFormPoser {
 public:
  TFormPoser(QWidget* form, const QString& registryKey,
             const QString& valueName = QStringLiteral("Pos"));

  /// Called after Save() has written the position (the main window stores its tree width there).
  void SetOnSavePosition(std::function<void()> handler) { onSave_ = std::move(handler); }

  /// Applies the stored placement (normal rectangle, then maximised when it was maximised) and
  /// returns true. The rectangle is first fitted (FitToArea) to the available area of the screen
  /// it overlaps most, so a position stored on a larger screen or before a scale change still
  /// shows the whole window. When nothing usable is stored (missing, malformed, or a rectangle
  /// that lies on no screen) the window gets the default placement (the primary screen's
  /// available area less 25 pixels on each side) and false is returned. Does not show the
  /// window.
  bool Restore();
  /// Once the window is shown and its frame is known (the window system adds it only then):
  /// moves the window, and shrinks it where it must, so that its whole frame, title bar
  /// included, lies in the available area of the screen it is on. Does nothing for a window that
  /// is hidden, minimised, maximised or full screen, or whose frame lies inside already.
  void KeepFrameOnScreen();
  /// Writes the window's current placement, then runs the save handler. Throws
  /// ERegistryException when the settings hive cannot be written.
  void Save();

  /// The placement of a window as it would be saved.
  static TWindowPlacement PlacementOf(const QWidget& form);
  /// The stored placement, if any and well-formed.
  std::optional<TWindowPlacement> Stored() const;
  /// The rectangle used when nothing can be restored: `screen` less 25 pixels on each side.
  static QRect DefaultRect(const QRect& screen);
  /// `rect` made no larger than `area` and moved the least distance that puts it inside.
  static QRect FitToArea(const QRect& rect, const QRect& area);
  /// The window rectangle (without frame) whose `frame` around `window` is fitted (FitToArea) to
  /// `area`: the frame's margins stay as they are.
  static QRect FitFrameToArea(const QRect& window, const QRect& frame, const QRect& area);

 private:
  QPointer<QWidget> form_;
  QString key_;
  QString value_;
  std::function<void()> onSave_;
};

}  // namespace vorlan

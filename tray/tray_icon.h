#pragma once

// TTrayIcon: a picture in the notification area with a tip, a menu for the right button and
// events for the left one. A thin layer over QSystemTrayIcon in the terms the launcher uses.

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>

class QMenu;

namespace vorlan {

class TTrayIcon : public QObject {
  Q_OBJECT

 public:
  /// Tips longer than this are cut.
  static constexpr int kMaxToolTipLength = 62;

  explicit TTrayIcon(QObject* parent = nullptr);
  /// Removes the icon from the notification area.
  ~TTrayIcon() override;

  /// Icon present in the notification area.
  bool Active() const { return active_; }
  void SetActive(bool active);
  const QIcon& Icon() const { return icon_; }
  void SetIcon(const QIcon& icon);
  const QString& ToolTip() const { return toolTip_; }
  /// Sets the tip, cut to kMaxToolTipLength characters.
  void SetToolTip(const QString& tip);
  /// The menu shown for the right button (not owned; null: none).
  void SetPopupMenu(QMenu* menu);
  QMenu* PopupMenu() const { return menu_; }

  /// Left button released over the icon.
  std::function<void()> OnClick;
  /// Left button double click.
  std::function<void()> OnDblClick;
  /// Right button released, after the menu was shown; the cursor position.
  std::function<void(QPoint)> OnRightClick;

  /// Raises the event of an activation of the icon (the tray host's report of a click).
  void Activated(QSystemTrayIcon::ActivationReason reason);

 private:
  QSystemTrayIcon tray_;
  QMenu* menu_ = nullptr;
  QIcon icon_;
  QString toolTip_;
  bool active_ = false;
};

}  // namespace vorlan

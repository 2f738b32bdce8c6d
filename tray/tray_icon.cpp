/*
 * Wraps a QSystemTrayIcon held by value. Each setter keeps the value for its getter and passes it
 * on to the tray, and Activated turns an activation reason into the matching callback, skipping
 * unset callbacks.
 */
#include "tray/tray_icon.h"

#include <QCursor>
#include <QMenu>

namespace vorlan {

TTrayIcon::TTrayIcon(QObject* parent) : QObject(parent) {
  connect(&tray_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
}

// Hides the icon so it leaves the notification area as the object is destroyed.
TTrayIcon::~TTrayIcon() { tray_.hide(); }

void TTrayIcon::SetActive(bool active) {
  active_ = active;
  tray_.setVisible(active);
}

void TTrayIcon::SetIcon(const QIcon& icon) {
  icon_ = icon;
  tray_.setIcon(icon);
}

void TTrayIcon::SetToolTip(const QString& tip) {
  toolTip_ = tip.left(kMaxToolTipLength);
  tray_.setToolTip(toolTip_);
}

void TTrayIcon::SetPopupMenu(QMenu* menu) {
  menu_ = menu;
  tray_.setContextMenu(menu);
}

void TTrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      if (OnClick) OnClick();
      break;
    case QSystemTrayIcon::DoubleClick:
      if (OnDblClick) OnDblClick();
      break;
    case QSystemTrayIcon::Context:
      // The tray host has shown the menu (QSystemTrayIcon does so for a context menu).
      if (OnRightClick) OnRightClick(QCursor::pos());
      break;
    // Any other reason, such as a middle click, raises no event.
    default:
      break;
  }
}

}  // namespace vorlan

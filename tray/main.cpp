// vorlan-tray: an icon in the notification area that starts vorlan from the same folder.
#include <QApplication>
#include <QIcon>

#include "tray/vorlan_tooltray.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The title is the form's caption: a display name would be appended to every box caption.
  QApplication::setApplicationName(QStringLiteral("Vorlan Tooltray"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/vorlan/vorlan.png")));
  QApplication::setDesktopFileName(QStringLiteral("vorlan-tray"));
  // The launcher has no window: closing a message box must not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  vorlan::ThVorlanTooltray form(QApplication::applicationDirPath());
  QObject::connect(form.Close1, &QAction::triggered, &app, &QApplication::quit);
  return QApplication::exec();
}

// vorlan-tray: an icon in the notification area that starts vorlan from the same folder.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>

#include "tray/vorlan_tooltray.h"
#include "vorlan_version.h"

namespace {

const char kUsage[] =
    "usage: vorlan-tray\n"
    "       vorlan-tray --help | --version\n"
    "An icon in the notification area: a left click starts vorlan from the launcher's own\n"
    "folder (a running copy comes to the front); the menu's Close ends the launcher.\n"
    "  --help      print this text and exit\n"
    "  --version   print the version and exit\n";

/// The launcher's own options, answered before anything graphical starts (no display needed).
/// Returns the exit code, or -1 to go on.
int AnswerWithoutWindow(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("vorlan-tray " VORLAN_VERSION "\n", stdout);
      return 0;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (const int code = AnswerWithoutWindow(argc, argv); code >= 0) return code;
  QApplication app(argc, argv);
  // The toolkit has taken its own options out; the launcher takes no others.
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) {
    std::fprintf(stderr, "vorlan-tray: unknown %s '%s' (see vorlan-tray --help)\n",
                 arguments[1].startsWith(QLatin1Char('-')) ? "option" : "argument",
                 arguments[1].toLocal8Bit().constData());
    return 2;
  }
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

// The program's entry: one running copy per user and executable name, the working folder, the
// main window and the first database.

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>

#include "app/start_options.h"
#include "app/startup_trace.h"
#include "app/termination_signals.h"
#include "app/vorlan_editor.h"
#include "components/vorlan_splash.h"
#include "kb/working_folder.h"
#include "settings/breggy.h"
#include "vorlan_version.h"

#ifdef VORLAN_HAVE_INSTANCE
#include "platform/instance/single_instance.h"
#endif

namespace {

const QString kRecentDatabasesKey =
    QStringLiteral("Software\\Greyhollow\\Vorlan\\MRU\\Vorlan Files");

/// "--help" and "--version" answer before anything graphical starts, so that they work without
/// a display and never reach a running copy. Returns the exit code, or -1 to go on.
int AnswerWithoutWindow(int argc, char* argv[]) {
  QStringList raw;
  for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  const vorlan::TStartOptions start = vorlan::ParseStartOptions(raw);
  if (start.help) {
    std::fputs(vorlan::StartUsage().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (start.version) {
    std::fputs("vorlan " VORLAN_VERSION "\n", stdout);
    return 0;
  }
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (const int code = AnswerWithoutWindow(argc, argv); code >= 0) return code;
  vorlan::TraceStartup("main");
  QApplication app(argc, argv);
  // The toolkit has taken its own options out; what is left must be ours.
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  const vorlan::TStartOptions start = vorlan::ParseStartOptions(arguments);
  if (!start.unknownOption.isEmpty()) {
    std::fputs(vorlan::UnknownOptionMessage(QStringLiteral("vorlan"), start.unknownOption)
                   .toLocal8Bit()
                   .constData(),
               stderr);
    return 2;
  }
  vorlan::TraceStartup("application");
  // No display name: the toolkit would append it to every window caption ("Confirm — Vorlan").
  QApplication::setApplicationName(QStringLiteral("Vorlan"));
  // Every window carries the program's icon; the desktop entry names the same one, and its id
  // (the software centre's too) ties the windows to it.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/vorlan/vorlan.png")));
  QApplication::setDesktopFileName(QStringLiteral("io.github.vorlan.Vorlan"));

#ifdef VORLAN_HAVE_INSTANCE
  vorlan::TSingleInstance instance;
  if (instance.TryHandOver()) return 0;
#endif

  try {
    vorlan::MigrateOldSettings();
  } catch (const std::exception&) {
    // old settings that cannot be read are left where they are
  }

  // This copy's own working folder; what copies that are gone left behind is removed first.
  QString error;
  const std::unique_ptr<vorlan::OwnedFolder> owned = vorlan::OwnWorkingFolder(&error);
  if (!owned) {
    QMessageBox::critical(
        nullptr, QStringLiteral("Vorlan"),
        QStringLiteral("Unable to create temporary folder.\nApplication aborted."));
    return 1;
  }
  const QString workingFolder = owned->Path();
  vorlan::TraceStartup("working-folder");

  // The splash stays up while the main window builds itself and closes shortly after the
  // window's first paint; it deletes itself when it closes.
  auto* splash = new vorlan::TVorlan_Splash();
  splash->show();
  splash->repaint();
  vorlan::TraceStartup("splash");
  vorlan::TVorlan_Editor window(workingFolder, nullptr, kRecentDatabasesKey);
  window.SetSplash(splash);
  vorlan::TraceStartup("window");
  new vorlan::TTreePaintTrace(window.DCTree);
#ifdef VORLAN_HAVE_INSTANCE
  QObject::connect(&instance, &vorlan::TSingleInstance::RestoreRequested, &window, [&window] {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
  });
#endif
  window.OpenFirstDatabaseWhenShown(start.arguments);

  // Ended from outside (kill, logout): finish as a close does, without asking, so that nothing
  // typed is lost and no working file stays behind.
  vorlan::TTerminationSignals termination;
  QObject::connect(&termination, &vorlan::TTerminationSignals::Received, &window, [&window] {
    window.EndWithoutAsking();
    QApplication::quit();
  });
  QObject::connect(
      &app, &QGuiApplication::commitDataRequest, &window,
      [&window](QSessionManager&) { window.EndWithoutAsking(); }, Qt::DirectConnection);
  QTimer::singleShot(0, &window, [&window] { window.AnnounceKeptTexts(); });
  if (start.minimised) {
    // The window stays hidden; the splash shows it in the normal state a second later.
    splash->SetPendingMainWindow(&window);
    splash->Timer1->setInterval(1000);
  } else {
    window.show();
  }
  return app.exec();
}

/*
 * Builds the hidden launcher form: a tray icon with the tip Vorlan, a menu holding Close, and a
 * left-click handler that starts the main program from the launcher's folder. StartProgram and
 * ShowNotFound are public callbacks with desktop defaults, so a test can record the calls instead.
 */
#include "tray/vorlan_tooltray.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

namespace vorlan {

QString MainProgramPath(const QString& launcherFolder) {
  QString path = launcherFolder;
  // Adds a slash only when it is missing: /opt/vorlan and /opt/vorlan/ both give /opt/vorlan/
  // followed by the program name.
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path + kMainProgramName;
}

ThVorlanTooltray::ThVorlanTooltray(QString launcherFolder, QWidget* parent)
    : QWidget(parent), launcherFolder_(std::move(launcherFolder)) {
  setWindowTitle(QStringLiteral("Vorlan Tooltray"));
  const QIcon icon(QStringLiteral(":/vorlan/vorlan.png"));
  setWindowIcon(icon);
  Close1 = PopupMenu1.addAction(QStringLiteral("Close"));
  // Here Close only closes the hidden form; ending the application is connected by the caller.
  connect(Close1, &QAction::triggered, this, &QWidget::close);

  // The program runs from the folder that holds both programs; it finds its own files beside
  // its executable, never through PATH.
  StartProgram = [](const QString& program, const QString& workingFolder) {
    return QProcess::startDetached(program, {}, workingFolder);
  };
  ShowNotFound = [](const QString& path) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("File not found."), path,
                    QMessageBox::Ok);
    box.exec();
  };

  TrayIcon1.SetIcon(icon);
  TrayIcon1.SetToolTip(QStringLiteral("Vorlan"));
  TrayIcon1.SetPopupMenu(&PopupMenu1);
  TrayIcon1.OnClick = [this] { TrayIcon1Click(); };
  TrayIcon1.SetActive(true);
}

void ThVorlanTooltray::TrayIcon1Click() {
  const QString path = MainProgramPath(launcherFolder_);
  // isFile is false both for a missing path and for a folder of that name, and both are reported
  // as not found.
  if (QFileInfo(path).isFile()) {
    StartProgram(path, launcherFolder_);  // a failure to start is silent
  } else {
    ShowNotFound(path);
  }
}

}  // namespace vorlan

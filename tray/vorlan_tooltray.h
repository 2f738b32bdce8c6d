#pragma once

// ThVorlanTooltray: the launcher's form. It never shows itself; it owns the tray icon, whose left
// click starts the main program from the launcher's own folder and whose menu offers "Close".

#include <QMenu>
#include <QString>
#include <QWidget>
#include <functional>

#include "tray/tray_icon.h"

namespace vorlan {

/// The main program's file name.
#ifdef Q_OS_WIN
inline const QString kMainProgramName = QStringLiteral("vorlan.exe");
#else
inline const QString kMainProgramName = QStringLiteral("vorlan");
#endif

/// The main program beside the launcher: `launcherFolder`, one separator, kMainProgramName.
QString MainProgramPath(const QString& launcherFolder);

class ThVorlanTooltray : public QWidget {
  Q_OBJECT

 public:
  /// `launcherFolder` is where the main program is looked for (the launcher's own folder).
  explicit ThVorlanTooltray(QString launcherFolder, QWidget* parent = nullptr);

  TTrayIcon TrayIcon1;
  QMenu PopupMenu1;
  QAction* Close1 = nullptr;

  /// Starts a program detached with the given working folder; false when it could not.
  std::function<bool(const QString& program, const QString& workingFolder)> StartProgram;
  /// Shows the "File not found." box for `path`.
  std::function<void(const QString& path)> ShowNotFound;

  /// `OnClick` of the icon: starts the main program, or shows the "File not found." box.
  void TrayIcon1Click();

 private:
  QString launcherFolder_;
};

}  // namespace vorlan

#pragma once

// Answering the program's own modal dialogs in window tests: a dialog opened with exec() is
// reached once it shows, and driven through its controls as a user would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

namespace vorlan::testing {

/// The timers of WhenModal still waiting for their dialog.
inline std::vector<QPointer<QTimer>>& PendingModalTimers() {
  static std::vector<QPointer<QTimer>> timers;
  return timers;
}

/// Runs `act` on the next modal dialog of type T once it is shown. `act` must close it (or
/// open the next one). A dialog still open 20 seconds later is rejected, so that a failing
/// test ends instead of waiting for ever.
template <typename T = QDialog>
void WhenModal(std::function<void(T*)> act) {
  // Kept until the program ends: a timer deleted inside its own timeout would be used after
  // being freed once the waits below flush deferred deletions.
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(10);
  PendingModalTimers().emplace_back(timer);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    timer->stop();
    // Keys and focus changes reach it as they reach a user's dialog (the toolkit's own file
    // dialog is answered through its selection alone).
    if (!dialog->inherits("QFileDialog")) {
      dialog->activateWindow();
      (void)QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); }, 5000);
    }
    QPointer<T> guard(dialog);
    QTimer::singleShot(20000, [guard] {
      if (guard != nullptr && guard->isVisible()) guard->reject();
    });
    if (guard != nullptr) act(dialog);
  });
  timer->start();
}

/// Ends the test's waits for dialogs that never showed: a timer left polling would run its
/// action, with whatever it captured from a finished test, on a later test's dialog. Each such
/// wait fails the test that made it.
inline void StopPendingModalWaits() {
  for (const QPointer<QTimer>& timer : PendingModalTimers()) {
    if (timer != nullptr && timer->isActive()) {
      timer->stop();
      ADD_FAILURE() << "a dialog the test waited for never showed";
    }
  }
  PendingModalTimers().clear();
}

/// The text of a PDF file as pdftotext reads it; empty when the tool or the file is missing.
inline QString PdfText(const QString& pdf) {
  const QString tool = QStandardPaths::findExecutable("pdftotext");
  if (tool.isEmpty()) return {};
  QProcess p;
  p.start(tool, {"-layout", pdf, "-"});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

/// Answers the toolkit's save dialog with `path`, as a user does: its folder, then its name typed
/// into the name field, then Save. (selectFile() leaves the name field alone while the field has
/// the keyboard focus, so whether it took the name depended on the window activation's timing.)
inline void AnswerSaveDialog(QFileDialog* dialog, const QString& path) {
  const QFileInfo info(path);
  dialog->setDirectory(info.absolutePath());
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr) << "the toolkit's own file dialog has a name field";
  name->setText(info.fileName());
  static_cast<QDialog*>(dialog)->accept();
}

}  // namespace vorlan::testing

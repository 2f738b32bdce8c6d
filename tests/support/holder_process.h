#pragma once

// Starts vorlan_file_holder (file_holder_main.cpp) as a real second process for a test and
// waits until it holds what it was asked to hold.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>

namespace vorlan::testing_support {

inline QString HolderProgram() {
  return QStringLiteral(VORLAN_BINARY_DIR "/tests/platform/files/vorlan_file_holder");
}

class HolderProcess {
 public:
  /// Starts the holder with `args`; false when it did not report ready.
  bool Start(const QStringList& args) {
    process_.setProgram(HolderProgram());
    process_.setArguments(args);
    process_.start();
    if (!process_.waitForStarted(10000)) return false;
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(10000)) return false;
    }
    const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
    if (!line.startsWith(QLatin1String("ready"))) return false;
    said_ = line.mid(6);
    return true;
  }

  /// What the holder said after "ready" (the owned folder's path).
  const QString& Said() const { return said_; }

  /// Ends the holder as a crash would: no clean-up of its own.
  void Kill() {
    if (process_.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished(10000);
  }

  /// Lets the holder end normally.
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    process_.waitForFinished(10000);
  }

  ~HolderProcess() { Kill(); }

 private:
  QProcess process_;
  QString said_;
};

}  // namespace vorlan::testing_support

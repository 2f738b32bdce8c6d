#pragma once

// SIGTERM, SIGHUP and SIGINT as Qt signals: the handler only writes the signal's number to a
// pipe, and a socket notifier turns it into Received() on the event loop, where the program can
// end the way a close does.

#include <QObject>

class QSocketNotifier;

namespace vorlan {

class TTerminationSignals : public QObject {
  Q_OBJECT

 public:
  /// Catches the three signals from now on. One object per process.
  explicit TTerminationSignals(QObject* parent = nullptr);
  /// Gives the signals their default handling back.
  ~TTerminationSignals() override;

 signals:
  void Received(int signal);

 private:
  void ReadPipe();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vorlan

// Runs the single-instance rule for the name given as the first argument and reports on stdout:
// "handed-over" (exit 0) when another copy runs, otherwise "listening" (or "alone" when no
// socket could be set up), then "restore" and exit 0 when a later copy hands over. Ends with
// exit code 3 after 20 seconds without a hand-over.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "platform/instance/single_instance.h"

namespace {

void Say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  vorlan::TSingleInstance instance(name);
  if (instance.TryHandOver()) {
    Say("handed-over");
    return 0;
  }
  Say(instance.IsListening() ? "listening" : "alone");
  QObject::connect(&instance, &vorlan::TSingleInstance::RestoreRequested, &app, [] {
    Say("restore");
    QCoreApplication::exit(0);
  });
  QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(3); });
  return app.exec();
}

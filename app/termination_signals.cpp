/*
 * Turns SIGTERM, SIGHUP and SIGINT into Received(). The handler writes the signal number as one
 * byte into one end of a socket pair. A socket notifier on the other end runs ReadPipe on the
 * event loop, which emits Received once per byte. The socket ends live at file scope, shared by
 * the handler and the object, so only one object may exist.
 */
#include "app/termination_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace vorlan {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int gPipe[2] = {-1, -1};

extern "C" void WriteSignalToPipe(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  (void)!::write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TTerminationSignals::TTerminationSignals(QObject* parent) : QObject(parent) {
  // If the socket pair cannot be made, no handler is installed and the signals keep their default
  // handling.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gPipe) != 0) return;
  notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TTerminationSignals::ReadPipe);
  struct sigaction action {};
  action.sa_handler = WriteSignalToPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

TTerminationSignals::~TTerminationSignals() {
  for (int signal : kSignals) ::signal(signal, SIG_DFL);
  if (gPipe[0] >= 0) {
    delete notifier_;
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
  }
}

void TTerminationSignals::ReadPipe() {
  unsigned char byte = 0;
  while (::read(gPipe[0], &byte, 1) == 1) emit Received(byte);
}

}  // namespace vorlan

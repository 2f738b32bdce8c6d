/*
 * The command-line host's messages and password prompt. Messages become single lines on the error
 * stream. A password comes from VORLAN_PASSWORD when it is non-empty, and otherwise from
 * ReadSecretFromTerminal, which talks to /dev/tty so that redirected standard streams never carry
 * it.
 */
#include "kb/cli/cli_host.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace vorlan {

void CliHost::ShowError(const QString& /*caption*/, const QString& text) {
  // Newlines become spaces so that each message stays on one line; the caption is not printed.
  err_ << "vorlan-kb: " << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << "\n";
  err_.flush();
}

void CliHost::ShowWarning(const QString& text) {
  err_ << "vorlan-kb: warning: " << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))
       << "\n";
  err_.flush();
}

std::optional<QString> CliHost::AskPassword(const QString& combinedFile) {
  const QByteArray fromEnvironment = qgetenv("VORLAN_PASSWORD");
  if (!fromEnvironment.isEmpty()) return QString::fromUtf8(fromEnvironment);
  return ReadSecretFromTerminal(QStringLiteral("Password for %1: ").arg(combinedFile));
}

std::optional<QString> ReadSecretFromTerminal(const QString& prompt) {
  // Opening /dev/tty reaches the terminal even when standard input and output are redirected; with
  // no terminal, nothing is returned and no prompt is written.
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const QByteArray promptBytes = prompt.toUtf8();
  (void)!::write(fd, promptBytes.constData(), size_t(promptBytes.size()));

  termios saved{};
  const bool isTerminal = ::tcgetattr(fd, &saved) == 0;
  if (isTerminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  // Echo comes back before the descriptor is closed, and the newline written next stands in for
  // the one the user typed but did not see.
  if (isTerminal) ::tcsetattr(fd, TCSAFLUSH, &saved);
  (void)!::write(fd, "\n", 1);
  ::close(fd);
  return QString::fromStdString(line);
}

}  // namespace vorlan

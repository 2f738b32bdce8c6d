/*
 * Entry point that runs RunKbCommand on the arguments after the program name and the standard
 * streams, flushing output before exiting with its code.
 */
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "kb/cli/kb_commands.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream in(stdin);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  const int code = vorlan::RunKbCommand(args, in, out, err);
  out.flush();
  err.flush();
  return code;
}

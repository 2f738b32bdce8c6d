#pragma once

// The real vorlan-kb run as a process of its own, for tests of what the command line does and of
// what two processes share.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

namespace vorlan::testing_support {

inline const QString kKbProgram = QStringLiteral(VORLAN_BINARY_DIR "/kb/cli/vorlan-kb");

/// How a process ended: its exit code (-1 when it crashed or did not end) and what it printed.
struct ProcessOutcome {
  int exitCode = -1;
  QString out;
  QString err;
};

/// Starts `program` with `environment`, writes `input` to it and closes its input.
inline std::unique_ptr<QProcess> StartProcess(const QString& program, const QStringList& args,
                                              const QProcessEnvironment& environment,
                                              const QByteArray& input = {}) {
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(environment);
  process->start(program, args);
  process->write(input);
  process->closeWriteChannel();
  return process;
}

/// Waits up to `timeoutMs` for a started process and takes what it printed.
inline ProcessOutcome FinishProcess(QProcess& process, int timeoutMs = 60000) {
  process.waitForFinished(timeoutMs);
  return ProcessOutcome{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                        QString::fromUtf8(process.readAllStandardOutput()),
                        QString::fromUtf8(process.readAllStandardError())};
}

/// Runs `program` to its end (or for `timeoutMs` at the most).
inline ProcessOutcome RunProcess(const QString& program, const QStringList& args,
                                 const QProcessEnvironment& environment,
                                 const QByteArray& input = {}, int timeoutMs = 60000) {
  return FinishProcess(*StartProcess(program, args, environment, input), timeoutMs);
}

}  // namespace vorlan::testing_support

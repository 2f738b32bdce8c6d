#pragma once

// Window tests on a real full file system: the test program runs one of its own disabled tests
// again in a mount namespace of its own (unshare), where that test mounts a small tmpfs, fills
// it, and checks everything; the tmpfs goes with the namespace.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace vorlan::testing {

/// Mounts a tmpfs of `size` ("1m", "256k") on `folder`. Fails (fatally) outside a mount namespace.
inline void MountTmpfs(const QString& folder, const QString& size) {
  ASSERT_EQ(QProcess::execute(
                "mount", {"-t", "tmpfs", "-o", "size=" + size + ",mode=0700", "tmpfs", folder}),
            0)
      << "the inner test runs only inside a mount namespace";
}

/// What the inner run printed, and whether the machine allows a tmpfs in a namespace at all.
struct InnerRun {
  bool unavailable = false;
  int exitCode = -1;
  QString output;
};

/// Runs the disabled test `test` ("Suite.DISABLED_Name") of this program in a mount namespace.
inline InnerRun RunInMountNamespace(
    const QString& test,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess inner;
  inner.setProcessEnvironment(environment);
  inner.setProcessChannelMode(QProcess::MergedChannels);
  inner.start("unshare", {"-rm", QCoreApplication::applicationFilePath(),
                          "--gtest_also_run_disabled_tests", "--gtest_filter=" + test});
  InnerRun run;
  if (!inner.waitForFinished(120000)) {
    run.output = QStringLiteral("the inner run did not end");
    return run;
  }
  run.exitCode = inner.exitCode();
  run.output = QString::fromUtf8(inner.readAll());
  run.unavailable =
      run.exitCode != 0 &&
      (run.output.contains("unshare") || run.output.contains("runs only inside a mount namespace"));
  return run;
}

}  // namespace vorlan::testing

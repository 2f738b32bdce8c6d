// The main function of the benchmarks that build widgets: a QApplication (offscreen unless
// QT_QPA_PLATFORM names another platform) around the benchmark run.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

namespace vorlan::bench {

inline int RunWidgetBenchmarks(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace vorlan::bench

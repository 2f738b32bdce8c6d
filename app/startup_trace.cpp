/*
 * Writes start-up timestamps and shown-topic names to standard error, but only when the trace
 * variable is set. The variable is looked up once and the answer cached. TTreePaintTrace watches
 * the tree's viewport and stamps the last step after the first paint that has rows.
 */
#include "app/startup_trace.h"

#include <time.h>

#include <QAbstractItemView>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace vorlan {

bool StartupTraced() {
  // A function-local static: the environment is read on the first call only, so setting the
  // variable later has no effect.
  static const bool traced = std::getenv("VORLAN_TRACE_STARTUP") != nullptr;
  return traced;
}

void TraceStartup(const char* step) {
  if (!StartupTraced()) return;
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Milliseconds with three decimals. For example, 12 s plus 500000 ns prints as 12000.500.
  std::fprintf(stderr, "vorlan-startup %.3f %s\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6, step);
  std::fflush(stderr);
}

void TraceTopicShown(const QString& name) {
  if (!StartupTraced()) return;
  std::fprintf(stderr, "vorlan-topic %s\n", name.toUtf8().constData());
  std::fflush(stderr);
}

TTreePaintTrace::TTreePaintTrace(QAbstractItemView* tree) : QObject(tree), tree_(tree) {
  if (StartupTraced()) tree_->viewport()->installEventFilter(this);
}

bool TTreePaintTrace::eventFilter(QObject* watched, QEvent* event) {
  if (!done_ && event->type() == QEvent::Paint && tree_->model() != nullptr &&
      tree_->model()->rowCount() > 0) {
    done_ = true;
    watched->removeEventFilter(this);
    // The paint itself runs after this filter: stamp it once it is done.
    QTimer::singleShot(0, this, [] { TraceStartup("tree-painted"); });
  }
  return false;
}

}  // namespace vorlan

#pragma once

// Timestamps of the start-up steps, for finding where the start's time goes. With the
// environment variable VORLAN_TRACE_STARTUP set, each step writes a line to the standard error:
//   vorlan-startup <monotonic clock in ms> <step>
// The last one, "tree-painted", comes right after the tree first painted a loaded database.
// Past the start the same variable also names every topic the window shows, so that scripts
// driving the window can wait for a load:
//   vorlan-topic <topic name>
// Without the variable nothing is written.

#include <QObject>
#include <QString>

class QAbstractItemView;

namespace vorlan {

/// True when VORLAN_TRACE_STARTUP is set.
bool StartupTraced();

/// Writes the line of `step` when traced.
void TraceStartup(const char* step);

/// Writes the line of a topic shown with `name` when traced.
void TraceTopicShown(const QString& name);

/// Writes "tree-painted" once, after `tree` first paints with rows in it (when traced).
class TTreePaintTrace : public QObject {
 public:
  explicit TTreePaintTrace(QAbstractItemView* tree);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAbstractItemView* tree_;
  bool done_ = false;
};

}  // namespace vorlan

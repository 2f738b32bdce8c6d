#pragma once

// What the topic table operations need from the application around them: a chance to process
// pending events while waiting for the table lock, the news that the application is ending, and
// a place to report an error to the user. The main window implements it; tests and the
// command-line tool use the default, which processes nothing, never ends and writes errors to
// standard error.

#include <QString>

namespace vorlan {

class TopicTableHost {
 public:
  virtual ~TopicTableHost() = default;

  /// Called after every attempt to lock the table, so the user interface stays responsive.
  virtual void ProcessPendingEvents() {}

  /// True when the application is terminating; lock retries then stop.
  virtual bool Terminating() const { return false; }

  /// Shows an error to the user (a message box with the error icon in the program).
  virtual void ShowError(const QString& caption, const QString& text);
};

}  // namespace vorlan

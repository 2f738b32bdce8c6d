#pragma once

// What the database lifecycle needs from the program around it. The main window implements
// it (captions, the tree and editor displays, message boxes, the password prompt, the recent
// list); the command-line tool and tests use small hosts of their own. Every method has a
// harmless default.

#include <QString>
#include <optional>

#include "kb/topic_table_host.h"

namespace vorlan {

class DatabaseHost : public TopicTableHost {
 public:
  /// The open database was forgotten: the caption becomes "Vorlan" and the tree, topic editor
  /// and history displays are cleared.
  virtual void DatabaseForgotten() {}

  /// The history and bookmark files are about to be written (a close, a copy of the whole
  /// database): the host hands over what it still holds (the bookmarks of the topic shown).
  virtual void BeforeHistorySave() {}
  /// A database was opened and its tree loaded; the host shows it (caption, selection, topic).
  virtual void DatabaseOpened(const QString& /*combinedFile*/) {}

  /// The combined file about to be opened; the host puts it at the top of its recent list.
  virtual void AddRecentDatabase(const QString& /*combinedFile*/) {}

  /// False until the main window has been painted for the first time. Before that, errors of
  /// an open are not shown and an encrypted database is not opened (the host opens it again
  /// after the first paint).
  virtual bool FirstPaintDone() const { return true; }

  /// Tells the user something went wrong that did not stop the operation (a damaged file that
  /// opened with parts missing). Shown whether or not the window has been painted.
  virtual void ShowWarning(const QString& text) { ShowError(QStringLiteral("Vorlan"), text); }

  /// Asks for the password of the encrypted `combinedFile`; nothing when the user cancels.
  virtual std::optional<QString> AskPassword(const QString& /*combinedFile*/) {
    return std::nullopt;
  }

  /// Long actions run between SetBusy(true) and SetBusy(false) (the hourglass cursor).
  virtual void SetBusy(bool /*busy*/) {}

  /// A background write of the combined file started (true) or the last one ended (false).
  virtual void SaveRunning(bool /*running*/) {}
};

}  // namespace vorlan

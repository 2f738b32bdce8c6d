#pragma once

// Topic text that could not be saved when the program was ended from outside (a signal, the end
// of the desktop session) is kept in a file of its own in the user's private settings folder,
// and the next start tells the user where it is.

#include <QString>
#include <QStringList>

namespace vorlan {

/// What was on the topic page.
struct TUnsavedTopic {
  QString database;
  QString name;
  QString keywords;
  QString syntax;
  QString text;
};

/// The folder of kept texts: "recovered" beside the settings hive (private to the user).
QString RecoveryFolder();

/// Writes `topic` to a new file "unsaved-<date>-<time>.txt" in RecoveryFolder(), readable by the
/// user alone; returns its path, or empty (with the reason in `error`) when it cannot be written.
QString KeepUnsavedTopic(const TUnsavedTopic& topic, QString* error = nullptr);

/// The kept files not yet announced; each is renamed "kept-..." so that it is announced once.
/// Returns their new paths.
QStringList TakeUnannouncedTopics();

}  // namespace vorlan

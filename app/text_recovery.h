#pragma once

// Text that could not be saved when the program was ended from outside (a signal, the end of the
// desktop session) — the topic being typed, a file page with unsaved changes — is kept in a file
// of its own in the user's private settings folder, and the next start tells the user where it
// is. The user's own files are never written on such an end.

#include <QString>
#include <QStringList>

namespace vorlan {

/// One kept text: header lines that say where it came from ("File: /path"), then the text.
struct TKeptText {
  QStringList header;
  QString text;
  /// Added to the kept file's name so that the user knows it at a glance ("hello.cpp"); may be
  /// empty.
  QString label;
};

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

/// Writes `kept` (the header lines, a blank line, the text, in UTF-8) to a new file
/// "unsaved-<date>-<time>[-<label>].txt" in RecoveryFolder(), readable by the user alone;
/// returns its path, or empty (with the reason in `error`) when it cannot be written.
QString KeepUnsavedText(const TKeptText& kept, QString* error = nullptr);

/// KeepUnsavedText for the topic page: database, topic name, keywords and syntax head the text.
QString KeepUnsavedTopic(const TUnsavedTopic& topic, QString* error = nullptr);

/// KeepUnsavedText for a file page: "File: " + `pageName` (the page's full path, or "Untitled1"
/// for a page without a file) heads the text.
QString KeepUnsavedFileText(const QString& pageName, const QString& text, QString* error = nullptr);

/// The kept files not yet announced; each is renamed "kept-..." so that it is announced once.
/// Returns their new paths.
QStringList TakeUnannouncedTexts();

}  // namespace vorlan

#pragma once

// Plain text transformations and rules behind the Edit and Search commands: the two line-break
// transformations, the go-to-line reading of the entered text and its history, and the rules
// of the editor options dialog's fields. No windows: the commands and dialogs call these.

#include <QString>
#include <QStringList>
#include <optional>

namespace vorlan {

/// Joins lines: each CR LF becomes one blank, except a CR LF right after another CR LF, which
/// stays (so an empty line between paragraphs leaves one line break). A lone CR or LF is
/// copied. Texts shorter than 3 characters come back unchanged.
QString RemoveLineBreaks(const QString& text);

/// Breaks lines longer than `limit` at blanks or TABs by inserting CR LF after the blank; a
/// line keeps its trailing blank, a word longer than the limit stays whole, the text after
/// the last blank is never broken, and nothing is lost or repeated. From the second line on
/// the measured length includes the one line-break character that starts the line. A text
/// not longer than `limit` comes back unchanged.
QString InsertLineBreaks(const QString& text, int limit);

/// The document's line ends (`eol`: "\n", "\r" or "\r\n") as CR LF, and back: the two
/// transformations above work on CR LF whatever the document uses.
QString ToCrLf(const QString& text, const QString& eol);
QString FromCrLf(const QString& text, const QString& eol);

/// The line a go-to-line entry names (counted from 1): the integer read from `entered`, a
/// negative number counting as its absolute value; nothing for text that is not a number.
std::optional<int> GotoLineNumber(const QString& entered);

/// The go-to-line history after `number` was chosen: its decimal text first, an equal entry
/// lower in the list removed, at most kGotoHistorySize entries (the oldest go).
inline constexpr int kGotoHistorySize = 15;
QStringList GotoHistoryAfter(QStringList history, int number);

// --- Editor options dialog fields -----------------------------------------------------------

/// "TopicEditorConfigName" and "FileEditorConfigName" (any case) name the configurations in
/// force and cannot name a configuration.
bool IsReservedConfigName(const QString& name);

/// The stored configurations among the values of the configurations key: every name except
/// the two reserved ones.
QStringList ConfigurationNames(const QStringList& valueNames);

/// A number field left with `text`: its integer value in decimal, or `fallback` when the text
/// is not an integer ("03" becomes "3", "x" the fallback).
QString NumberFieldOnExit(const QString& text, int fallback);

/// The tab stops field left with `text`: every character other than digits and "," removed;
/// "9,17" when nothing remains.
QString TabStopsOnExit(const QString& text);

/// The editor picture option after the picture name or the option changed: the built-in
/// picture ("VORLAN", any case) cannot be centred or tiled, it is stretched instead.
int EditorPictureOptionFor(const QString& pictureName, int option);

}  // namespace vorlan

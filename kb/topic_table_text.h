#pragma once

// Small text rules of the topic table: memo lines and the trimming of character values.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vorlan {

/// Joins memo lines with CR LF (no line break after the last line).
QString JoinMemoLines(const QStringList& lines);

/// Splits a memo text into lines at CR LF, LF or CR. A line break at the very end does not start
/// another line; an empty text gives no lines.
QStringList SplitMemoLines(const QString& text);
/// The same into `lines`, which it replaces (keeping the list's capacity for the next memo);
/// `text` must not view a string held in `lines`.
void SplitMemoLines(QStringView text, QStringList& lines);

/// Removes trailing characters whose code is 32 or less (how character fields read back).
QString TrimRightControl(const QString& text);

}  // namespace vorlan

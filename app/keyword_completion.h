#pragma once

// The keyword box's completion, as plain functions over the text and the items.

#include <QString>
#include <QStringList>

namespace vorlan {

/// Completion on key release: the first item that starts with `text` (ignoring case). When it
/// is longer than `text`, returns `text` + its remaining characters and sets `selectFrom` to
/// the length of `text` (the appended part is selected). Otherwise returns an empty string.
QString CompleteKeyword(const QString& text, const QStringList& items, int* selectFrom);

/// On a printable key press: the index of the first item that starts with `text` + " "
/// (ignoring case), or -1.
int FindKeywordWithSpace(const QString& text, const QStringList& items);

}  // namespace vorlan

#pragma once

// Small text rules of the topic table: memo lines and the trimming of character values.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vorlan {

/// Joins memo lines with CR LF (no line break after the last line).
QString JoinMemoLines(const QStringList& lines);

/// Splits a memo text into lines at CR LF, LF or CR. A line break at the very end does not start
/// another line; an empty text gives no lines.
QStringList SplitMemoLines(const QString& text);
/// The same into `lines`, whose content it replaces; the list and its strings keep their
/// memory for the next memo. `text` must not view a string held in `lines`.
void SplitMemoLines(QStringView text, QStringList& lines);
/// SplitMemoLines on memo bytes stored as UTF-8, for the common memo that is all ASCII (whose
/// bytes are its characters). Returns false at the first byte of 0x80 or above; `lines` then
/// holds some of the lines, and the caller decodes the text and splits it instead.
bool SplitAsciiMemoLines(QByteArrayView bytes, QStringList& lines);

/// `prefix` followed by `bytes` as one new string, when every byte of `bytes` is ASCII (below
/// 0x80, so that it reads the same in UTF-8 and every code page); a null string otherwise.
QString AsciiText(QLatin1StringView prefix, QByteArrayView bytes);

/// Removes trailing characters whose code is 32 or less (how character fields read back).
QString TrimRightControl(const QString& text);

}  // namespace vorlan

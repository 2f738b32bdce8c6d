#pragma once

// Deletion dates: DEL_DATE crosses the engine as "mm/dd/yyyy" text; the program shows it in the
// user's short date format.

#include <QDate>
#include <QLocale>
#include <QString>

namespace vorlan {

/// Reads a DEL_DATE text "month/day/year". A year below 90 means 20yy, 90..99 means 19yy, other
/// years stand as they are. An invalid QDate for an empty text, a missing separator, a part
/// that is not a number, or an impossible date.
QDate ParseDeletionDate(const QString& text);

/// The deletion date in the locale's short date format, or "err" when ParseDeletionDate fails.
QString FormatDeletionDate(const QString& text, const QLocale& locale = QLocale::system());

}  // namespace vorlan

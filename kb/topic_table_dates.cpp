/*
 * Turns the "month/day/year" text of DEL_DATE into a QDate and shows it in a locale's short date
 * format. Two-digit years pivot at 90.
 */
#include "kb/topic_table_dates.h"

#include <QStringList>

namespace vorlan {

QDate ParseDeletionDate(const QString& text) {
  const QStringList parts = text.split(u'/');
  if (parts.size() != 3) return {};
  int values[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toInt(&ok, 10);
    if (!ok) return {};
  }
  int year = values[2];
  // "3/4/89" gives 2089, "3/4/95" gives 1995, and "3/4/2024" stays 2024.
  if (year < 90) {
    year += 2000;
  } else if (year <= 99) {
    year += 1900;
  }
  return QDate(year, values[0], values[1]);  // invalid for an impossible date
}

QString FormatDeletionDate(const QString& text, const QLocale& locale) {
  const QDate date = ParseDeletionDate(text);
  if (!date.isValid()) return QStringLiteral("err");
  return locale.toString(date, QLocale::ShortFormat);
}

}  // namespace vorlan

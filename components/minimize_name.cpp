/*
 * Helpers for showing file details in narrow labels. One shortens a path to a pixel width by
 * measuring candidates with the caller's font metrics; the other formats a date and time by the
 * user's locale.
 */
#include "components/minimize_name.h"

#include <QDir>
#include <QFontMetrics>
#include <QLocale>
#include <QStringList>

namespace vorlan {

QString MinimizeName(const QString& path, const QFontMetrics& metrics, int maxWidth) {
  // A path that already fits is returned unchanged, with its separators as given.
  if (metrics.horizontalAdvance(path) <= maxWidth) return path;
  const QString native = QDir::toNativeSeparators(path);
  const QChar sep = QDir::separator();
  // With two parts or fewer, such as a bare name or a root plus a name, the folder loop is
  // skipped.
  QStringList parts = native.split(sep);
  const QString ellipsis = QStringLiteral("...");
  if (parts.size() > 2) {
    // parts[0] is the root ("" for "/x", "C:" for "C:\x"); keep it and the file name.
    const QString head = parts.first();
    const QString fileName = parts.last();
    QStringList middle = parts.mid(1, parts.size() - 2);
    // Drops folders one at a time from the left. For example, /usr/share/docs/kb.vnb tries
    // /.../share/docs/kb.vnb, then /.../docs/kb.vnb, then /.../kb.vnb.
    while (!middle.isEmpty()) {
      middle.removeFirst();
      const QString candidate = QStringList{head, ellipsis}.join(sep) + sep +
                                (middle.isEmpty() ? fileName : middle.join(sep) + sep + fileName);
      if (metrics.horizontalAdvance(candidate) <= maxWidth) return candidate;
    }
  }
  // When nothing fits, only the file name is kept, cut in its middle to the width left after the
  // "..." prefix; a negative width is passed as 0.
  const QString fileName = parts.last();
  const QString prefix = parts.size() > 1 ? ellipsis + sep : QString();
  const int room = maxWidth - metrics.horizontalAdvance(prefix);
  return prefix + metrics.elidedText(fileName, Qt::ElideMiddle, qMax(room, 0));
}

QString FormatFileDateTime(const QDateTime& time) {
  const QLocale locale;
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  // The long format names the time zone ("t"); file times are shown without it.
  timeFormat.remove(QLatin1Char('t'));
  // Trimming drops any space left at either end once the zone letter is removed.
  timeFormat = timeFormat.trimmed();
  return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(time.time(), timeFormat);
}

}  // namespace vorlan

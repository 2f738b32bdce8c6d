/*
 * Converts a window placement to and from the six-number text kept in the registry.
 * FormatPlacement writes the rectangle as exclusive right and bottom edges; ParsePlacement
 * reverses that and gives nothing for any text that would not restore to a usable placement.
 */
#include "platform/formposer/window_placement.h"

#include <QStringList>

namespace vorlan {

QString FormatPlacement(const TWindowPlacement& p) {
  const QRect& r = p.normal;
  return QStringLiteral("%1.%2.%3.%4.%5.%6")
      .arg(r.left())
      .arg(r.top())
      .arg(r.left() + r.width())
      .arg(r.top() + r.height())
      .arg(static_cast<int>(p.state))
      .arg(p.restoreMaximized ? 1 : 0);
}

std::optional<TWindowPlacement> ParsePlacement(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 6) return std::nullopt;
  int n[6];
  for (int i = 0; i < 6; ++i) {
    bool ok = false;
    n[i] = parts[i].toInt(&ok);
    if (!ok) return std::nullopt;
  }
  // The width and height are computed in 64 bits so that far-apart edges cannot overflow, and the
  // 1000000 limit keeps both values within int before the cast below.
  const qint64 width = qint64(n[2]) - n[0];
  const qint64 height = qint64(n[3]) - n[1];
  if (width <= 0 || height <= 0 || width > 1000000 || height > 1000000) return std::nullopt;
  if (n[4] < 1 || n[4] > 3 || (n[5] != 0 && n[5] != 1)) return std::nullopt;
  TWindowPlacement p;
  p.normal = QRect(n[0], n[1], static_cast<int>(width), static_cast<int>(height));
  p.state = static_cast<TShowState>(n[4]);
  p.restoreMaximized = n[5] == 1;
  return p;
}

}  // namespace vorlan

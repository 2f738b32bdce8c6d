/*
 * Draws two logos in code at any requested size: the program name as gradient-filled, outlined
 * text, and a letter inside a ringed circle. Each starts from a black fill and paints antialiased.
 */
#include "components/logo_pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vorlan {

QPixmap ProgramLogo(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::black);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("Serif"));
  // The text is three fifths of the pixmap height, and at least 8 pixels; for example, a height of
  // 60 gives 36-pixel text.
  font.setPixelSize(qMax(8, size.height() * 3 / 5));
  font.setBold(true);
  font.setItalic(true);
  QPainterPath path;
  path.addText(0, 0, font, QStringLiteral("Vorlan"));
  const QRectF bounds = path.boundingRect();
  // Centres the path's bounding box by moving its left and top edges to half the leftover space.
  // Text wider than the pixmap gets a negative margin and is clipped on both sides.
  path.translate((size.width() - bounds.width()) / 2 - bounds.left(),
                 (size.height() - bounds.height()) / 2 - bounds.top());
  QLinearGradient gradient(0, 0, 0, size.height());
  gradient.setColorAt(0, QColor(0xF4, 0xE2, 0xA0));
  gradient.setColorAt(1, QColor(0xB8, 0x86, 0x2B));
  p.fillPath(path, gradient);
  p.setPen(QPen(QColor(0x60, 0x40, 0x10), 1));
  p.drawPath(path);
  return pixmap;
}

QPixmap MakerLogo(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::black);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The diameter is 4 pixels less than the shorter side, leaving room for the 2-pixel pen. For
  // example, 64 x 48 gives a 44-pixel circle whose left edge is at x = 10.
  const int side = qMin(size.width(), size.height()) - 4;
  const QRectF circle((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side);
  p.setPen(QPen(QColor(0x9A, 0xA4, 0xB0), 2));
  p.setBrush(QColor(0x30, 0x36, 0x40));
  p.drawEllipse(circle);
  QFont font(QStringLiteral("Sans"));
  // The letter is half the diameter high, and at least 6 pixels.
  font.setPixelSize(qMax(6, side / 2));
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(0xE0, 0xE4, 0xE8));
  p.drawText(circle, Qt::AlignCenter, QStringLiteral("G"));
  return pixmap;
}

}  // namespace vorlan

/*
 * Draws the tree's three 16 x 16 node pictures with QPainter and hands them out through a lazily
 * filled cache. NodePixmap rejects indices outside kClosedFolderImage..kTopicImage. It draws each
 * picture on its first request and keeps it in a function-local static array indexed directly by
 * image index. NodeImage wraps that pixmap in a QIcon.
 */
#include "platform/treeview/node_images.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

#include "platform/tree/tree_model.h"

namespace vorlan {
namespace {

constexpr int kSize = 16;

void DrawClosedFolder(QPainter& p) {
  p.setPen(QColor(0x8a, 0x6d, 0x1c));
  p.setBrush(QColor(0xf2, 0xc9, 0x4c));
  p.drawRect(1, 4, 13, 9);
  p.drawRect(1, 2, 5, 2);
}

void DrawOpenFolder(QPainter& p) {
  p.setPen(QColor(0x8a, 0x6d, 0x1c));
  p.setBrush(QColor(0xd9, 0xac, 0x2e));
  p.drawRect(1, 3, 12, 10);
  p.setBrush(QColor(0xf7, 0xdc, 0x7a));
  QPainterPath flap;
  flap.moveTo(1, 13);
  flap.lineTo(4, 7);
  flap.lineTo(15, 7);
  flap.lineTo(12, 13);
  flap.closeSubpath();
  p.drawPath(flap);
}

void DrawPage(QPainter& p) {
  p.setPen(QColor(0x55, 0x55, 0x66));
  p.setBrush(Qt::white);
  QPainterPath page;
  page.moveTo(3, 1);
  page.lineTo(10, 1);
  page.lineTo(13, 4);
  page.lineTo(13, 14);
  page.lineTo(3, 14);
  page.closeSubpath();
  p.drawPath(page);
  p.setPen(QColor(0x44, 0x77, 0xcc));
  // Four text lines, at y = 5, 7, 9 and 11.
  for (int y = 5; y <= 11; y += 2) p.drawLine(5, y, 11, y);
}

QPixmap Draw(int imageIndex) {
  QPixmap pixmap(kSize, kSize);
  // Filled transparent so that the pixels the shapes leave untouched show through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  switch (imageIndex) {
    case kClosedFolderImage:
      DrawClosedFolder(p);
      break;
    case kOpenFolderImage:
      DrawOpenFolder(p);
      break;
    // Every index other than the two folder values, kTopicImage included, draws the page.
    default:
      DrawPage(p);
      break;
  }
  return pixmap;
}

}  // namespace

QPixmap NodePixmap(int imageIndex) {
  if (imageIndex < kClosedFolderImage || imageIndex > kTopicImage) return {};
  static std::array<QPixmap, 3> cache;
  QPixmap& cached = cache[static_cast<size_t>(imageIndex)];
  // A null pixmap marks a slot not drawn yet; later calls return the stored pixmap without
  // drawing.
  if (cached.isNull()) cached = Draw(imageIndex);
  return cached;
}

QIcon NodeImage(int imageIndex) {
  const QPixmap pixmap = NodePixmap(imageIndex);
  // An out-of-range index gives a null pixmap and therefore a null icon.
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

}  // namespace vorlan

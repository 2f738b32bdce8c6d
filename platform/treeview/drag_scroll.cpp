/*
 * Works out one tick of drag auto-scrolling. DragScrollStep turns the tree rectangle into
 * half-open edges and records whether the mouse is inside. It flags a repaint when the mouse
 * re-enters within the left band. Only when the mouse is outside the tree but inside the rectangle
 * grown by kDragScrollMargin does it ask ScrollAxis for each axis. The caller passes mouseInTree
 * back as the next tick's mouseWasInTree.
 */
#include "platform/treeview/drag_scroll.h"

#include <algorithm>

namespace vorlan {
namespace {

bool Inside(QPoint p, int left, int top, int right, int bottom) {
  return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
}

/// Scrolls one axis: `before` and `after` are the mouse's distances beyond the low and the high
/// edge (0 or less when it is not beyond that edge).
int ScrollAxis(const TScrollRange& range, int before, int after) {
  // A scroll bar without a range keeps its position.
  if (range.maximum <= range.minimum) return range.position;
  int position = range.position;
  // Example: range 0..100, position 20, mouse 30 pixels above the top, so before is 30. The
  // position becomes 20 - 30 = -10, which the clamp turns into 0.
  if (before > 0 && position > range.minimum) position -= before;
  if (after > 0 && position < range.maximum) position += after;
  return std::clamp(position, range.minimum, range.maximum);
}

}  // namespace

TDragScrollStep DragScrollStep(QPoint mouse, const QRect& treeRect, bool mouseWasInTree,
                               const TScrollRange& horizontal, const TScrollRange& vertical) {
  const int left = treeRect.x();
  const int top = treeRect.y();
  const int right = treeRect.x() + treeRect.width();
  const int bottom = treeRect.y() + treeRect.height();
  TDragScrollStep step;
  step.horizontal = horizontal.position;
  step.vertical = vertical.position;
  step.mouseInTree = Inside(mouse, left, top, right, bottom);
  step.repaintTree = !mouseWasInTree && step.mouseInTree && mouse.x() - left < kDragRepaintLeftBand;
  if (step.mouseInTree) return step;
  const int m = kDragScrollMargin;
  if (!Inside(mouse, left - m, top - m, right + m, bottom + m)) return step;
  step.horizontal = ScrollAxis(horizontal, left - mouse.x(), mouse.x() - right);
  step.vertical = ScrollAxis(vertical, top - mouse.y(), mouse.y() - bottom);
  step.scrolled = step.horizontal != horizontal.position || step.vertical != vertical.position;
  return step;
}

}  // namespace vorlan

#pragma once

// Scrolling of the tree while a drag is held just outside it. One tick of the drag timer looks
// at the mouse and the tree's client rectangle (both in screen coordinates) and tells which
// scroll positions to set. Rectangles follow the usual half-open rule: the right and bottom
// edges are left + width and top + height, outside the rectangle.

#include <QPoint>
#include <QRect>

namespace vorlan {

/// The mouse scrolls the tree while it is outside the tree but at most this far from it.
constexpr int kDragScrollMargin = 125;
/// Entering the tree this close to its left edge repaints the whole tree.
constexpr int kDragRepaintLeftBand = 35;

struct TScrollRange {
  int minimum = 0;
  int maximum = 0;
  int position = 0;
};

struct TDragScrollStep {
  /// The new "mouse was in the tree" state.
  bool mouseInTree = false;
  /// The mouse came back into the tree near its left edge: repaint the whole tree.
  bool repaintTree = false;
  /// A position changed; `horizontal` and `vertical` hold the positions to set.
  bool scrolled = false;
  int horizontal = 0;
  int vertical = 0;
};

/// One tick: outside the tree and within kDragScrollMargin of it, each direction in which the
/// mouse lies beyond an edge scrolls by the mouse's distance from that edge, towards it, while
/// the scroll bar has a range and is not yet at that end; the result is clamped to the range.
TDragScrollStep DragScrollStep(QPoint mouse, const QRect& treeRect, bool mouseWasInTree,
                               const TScrollRange& horizontal, const TScrollRange& vertical);

}  // namespace vorlan

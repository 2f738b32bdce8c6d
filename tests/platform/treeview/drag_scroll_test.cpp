/*
 * Table test for DragScrollStep, the pure calculation behind drag auto-scrolling. It takes the
 * mouse position, the tree rectangle, whether the mouse was inside before, and the horizontal and
 * vertical ranges. It returns whether the mouse is in the tree, whether the tree needs repainting,
 * whether it scrolled, and the new positions. The cases show scrolling by the mouse's distance
 * past an edge, clamped to the range, and no scrolling once the mouse is 125 or more pixels away.
 * Entering close to the left edge asks for a repaint.
 */
#include "platform/treeview/drag_scroll.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

// The tree spans x 100..299 and y 100..399 (right edge 300, bottom edge 400).
const QRect kTree(100, 100, 200, 300);
// A zero range gives that axis nowhere to scroll.
const TScrollRange kNoRange{0, 0, 0};

struct ScrollCase {
  const char* name;
  QPoint mouse;
  bool wasIn;
  TScrollRange horizontal;
  TScrollRange vertical;
  bool inTree;
  bool repaint;
  bool scrolled;
  int newHorizontal;
  int newVertical;
};

TEST(DragScrollStepTest, Table) {
  // The third field of a range is the current position and the second is the maximum the result is
  // clamped to: 480 plus 50 gives 500. y 400 lies outside the rectangle, whose bottom() is 399,
  // yet that distance of 0 scrolls nothing. A repaint is only asked for when the mouse enters 10
  // pixels inside the left edge, not at 35 pixels or when it was already inside.
  const ScrollCase cases[] = {
      {"inside", {150, 150}, true, {0, 100, 10}, {0, 500, 100}, true, false, false, 10, 100},
      {"entering near the left edge",
       {110, 150},
       false,
       kNoRange,
       {0, 500, 100},
       true,
       true,
       false,
       0,
       100},
      {"entering 35 right of the left edge",
       {135, 150},
       false,
       kNoRange,
       {0, 500, 100},
       true,
       false,
       false,
       0,
       100},
      {"staying near the left edge",
       {110, 150},
       true,
       kNoRange,
       {0, 500, 100},
       true,
       false,
       false,
       0,
       100},
      {"50 below", {150, 450}, true, kNoRange, {0, 500, 100}, false, false, true, 0, 150},
      {"on the bottom edge",
       {150, 400},
       true,
       kNoRange,
       {0, 500, 100},
       false,
       false,
       false,
       0,
       100},
      {"124 below", {150, 524}, true, kNoRange, {0, 500, 100}, false, false, true, 0, 224},
      {"125 below", {150, 525}, true, kNoRange, {0, 500, 100}, false, false, false, 0, 100},
      {"130 below", {150, 530}, true, kNoRange, {0, 500, 100}, false, false, false, 0, 100},
      {"30 above", {150, 70}, true, kNoRange, {0, 500, 100}, false, false, true, 0, 70},
      {"above at the top", {150, 70}, true, kNoRange, {0, 500, 0}, false, false, false, 0, 0},
      {"below near the end", {150, 450}, true, kNoRange, {0, 500, 480}, false, false, true, 0, 500},
      {"below at the end", {150, 450}, true, kNoRange, {0, 500, 500}, false, false, false, 0, 500},
      {"40 right", {340, 150}, true, {0, 100, 10}, kNoRange, false, false, true, 50, 0},
      {"20 left, clamped", {80, 150}, true, {0, 100, 10}, kNoRange, false, false, true, 0, 0},
      {"left without a range",
       {60, 150},
       true,
       kNoRange,
       {0, 500, 100},
       false,
       false,
       false,
       0,
       100},
      {"left and below", {60, 450}, true, {0, 100, 90}, {0, 500, 100}, false, false, true, 50, 150},
  };
  // Each new position is the old one moved by the distance past the edge. For "40 right", 340
  // minus 300 gives 40, added to 10 gives 50; for "20 left, clamped", 10 minus 20 gives 0 after
  // clamping.
  for (const ScrollCase& c : cases) {
    const TDragScrollStep step = DragScrollStep(c.mouse, kTree, c.wasIn, c.horizontal, c.vertical);
    EXPECT_EQ(step.mouseInTree, c.inTree) << c.name;
    EXPECT_EQ(step.repaintTree, c.repaint) << c.name;
    EXPECT_EQ(step.scrolled, c.scrolled) << c.name;
    EXPECT_EQ(step.horizontal, c.newHorizontal) << c.name;
    EXPECT_EQ(step.vertical, c.newVertical) << c.name;
  }
}

}  // namespace
}  // namespace vorlan

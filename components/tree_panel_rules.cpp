/*
 * Width and rectangle arithmetic for the tree panel, kept free of widgets so that the controller
 * only feeds sizes in. A state is chosen by comparing a width with the minimum at one end and with
 * client width less handle and minimum at the other. The rectangles place the tree, the restore
 * hot spot and the Next Selected button inside the panel.
 */
#include "components/tree_panel_rules.h"

#include <algorithm>

namespace vorlan {

namespace {

constexpr int kRestoreDivisor = 25;
constexpr int kTreeBelowCaption = 2;
constexpr int kNextSelectedLeft = 2;
constexpr int kNextSelectedTop = 2;
constexpr int kNextSelectedGap = 8;
constexpr int kNextSelectedMaxWidth = 55;
constexpr int kNextSelectedMinWidth = 25;

}  // namespace

TDisplayState StateForWidth(int width, int minimum, int clientWidth, int splitterWidth) {
  if (width <= minimum) return dsMinimized;
  // Example: client 1000, handle 5, minimum 40 give a threshold of 955, so 955 is maximised and
  // 954 normal.
  if (width >= clientWidth - splitterWidth - minimum) return dsMaximized;
  return dsNormal;
}

int RestoredTreeWidth(int restoreWidth, int minimum, int clientWidth, int splitterWidth) {
  if (restoreWidth <= minimum || restoreWidth >= clientWidth - splitterWidth - minimum) {
    // Integer division: a 1000-pixel client gives 40.
    return clientWidth / kRestoreDivisor;
  }
  return restoreWidth;
}

int NarrowedTreeWidth(int width, int minimum, int clientWidth) {
  // A tie keeps the width: client 800, minimum 40 and width 760 stay at 760.
  return clientWidth - minimum < width ? clientWidth - minimum : width;
}

TDisplayState InfoPanelStateFor(TDisplayState treePanelState) {
  return treePanelState == dsMinimized ? dsMaximized : dsNormal;
}

QRect TreeRectInPanel(QSize panel, int inset, int captionHeight) {
  const int height = std::max(panel.height() - (captionHeight + kTreeBelowCaption), 0);
  const int width = std::max(panel.width() - 2 * inset, 0);
  // The tree is anchored to the bottom: a panel 300 high with inset 2 and caption 24 gives height
  // 274 and y 300 - 2 - 274 = 24.
  return QRect(inset, panel.height() - inset - height, width, height);
}

QRect RestoreHotSpotRect(const QRect& tree, int minimum) {
  // Example: a tree 200 wide with minimum 40 gives a hot spot at x 160 that is 40 wide.
  return QRect(tree.width() - minimum, tree.top(), minimum, tree.height());
}

QRect NextSelectedButtonRect(int panelClientWidth, int buttonsWidth, int buttonsHeight) {
  // Panel 150 and buttons 60 give 82, capped at 55; panel 100 gives 32; a negative result becomes
  // width 0.
  const int width =
      std::min(panelClientWidth - (buttonsWidth + kNextSelectedGap), kNextSelectedMaxWidth);
  return QRect(kNextSelectedLeft, kNextSelectedTop, std::max(width, 0), buttonsHeight);
}

bool NextSelectedButtonVisible(bool treeEnabled, int buttonWidth, int selectedCount) {
  // A width of exactly 25 counts; a single selected node does not.
  return treeEnabled && buttonWidth >= kNextSelectedMinWidth && selectedCount > 1;
}

}  // namespace vorlan

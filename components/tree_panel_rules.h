#pragma once

// The arithmetic of the tree panel on the left of the main window, without widgets. "minimum"
// is the splitter's minimum size (the panel's caption-buttons width): a panel at or below it
// counts as minimised. "clientWidth" is the main window's client width and "splitterWidth" the
// width of the splitter handle.

#include <QRect>
#include <QSize>

#include "components/cap_btn_layout.h"

namespace vorlan {

/// The display state a panel of `width` has after the splitter moved: at or below the minimum
/// minimised; at or above clientWidth - splitterWidth - minimum maximised; otherwise normal.
TDisplayState StateForWidth(int width, int minimum, int clientWidth, int splitterWidth);

/// The width a restore gives: `restoreWidth`, unless it is not above the minimum or not below
/// clientWidth - splitterWidth - minimum; then a twenty-fifth of the client width.
int RestoredTreeWidth(int restoreWidth, int minimum, int clientWidth, int splitterWidth);

/// The panel width after the main window was resized: narrowed to clientWidth - minimum when it
/// would leave less than the minimum beside it, else `width` unchanged.
int NarrowedTreeWidth(int width, int minimum, int clientWidth);

/// The state the topic information panel takes for a tree panel state: maximised while the tree
/// panel is minimised, normal otherwise.
TDisplayState InfoPanelStateFor(TDisplayState treePanelState);

/// Where the tree lies in a panel of `panel` size: at the bottom inside the panel's inset (its
/// bevel and border widths), `captionHeight` + 2 less high than the panel.
QRect TreeRectInPanel(QSize panel, int inset, int captionHeight);

/// The restore hot spot over the right edge of the tree (same parent as the tree): at the tree's
/// top, at x = tree width - minimum, the minimum wide and as high as the tree.
QRect RestoreHotSpotRect(const QRect& tree, int minimum);

/// The hot spot only restores while the panel is at or below the minimum.
inline bool RestoreHotSpotEnabled(int panelWidth, int minimum) { return panelWidth <= minimum; }

/// The "Next Selected" button in the caption area: at 2,2, as high as the caption buttons and
/// as wide as the panel's client width less (caption-buttons width + 8), at most 55.
QRect NextSelectedButtonRect(int panelClientWidth, int buttonsWidth, int buttonsHeight);

/// The button is shown only for an enabled tree, when it is at least 25 pixels wide and more
/// than one node is selected.
bool NextSelectedButtonVisible(bool treeEnabled, int buttonWidth, int selectedCount);

}  // namespace vorlan

#pragma once

// The caption-button rules of TCapBtnPanel without a window: which role and picture each of the
// three buttons has, which are shown and enabled, and where they lie.

#include <QFlags>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

namespace vorlan {

enum TDisplayState { dsMinimized, dsNormal, dsMaximized };

enum TButtonOption {
  boCanMinimize = 0x01,
  boMinimizeBtn = 0x02,
  boCanRestore = 0x04,
  boCanMaximize = 0x08,
  boMaximizeBtn = 0x10,
  boCanClose = 0x20,
  boCloseBtn = 0x40,
};
Q_DECLARE_FLAGS(TButtonOptions, TButtonOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TButtonOptions)
inline constexpr TButtonOptions kAllButtonOptions = TButtonOptions::fromInt(0x7F);

enum TButtonImage { imgLeftArrow, imgUpArrow, imgRightArrow, imgDownArrow, imgWindows };

enum class TCapRole { Minimize, Restore, Maximize, Close };

struct TCapSlot {
  TCapRole role = TCapRole::Close;
  TButtonImage image = imgWindows;
  bool shown = false;
  bool enabled = false;
  QRect rect;  // in the panel's client coordinates
};

struct TCapLayout {
  std::array<TCapSlot, 3> buttons;
  QRect buttonsRect;  // the strip; empty when the buttons are hidden
};

struct TCapImages {
  TButtonImage minimize = imgWindows;
  TButtonImage restore = imgWindows;
  TButtonImage maximize = imgWindows;
};

/// Roles, pictures, shown and enabled states of the three buttons.
std::array<TCapSlot, 3> CapSlots(TDisplayState state, TButtonOptions options, bool buttonsVisible,
                                 const TCapImages& images);

/// Places the buttons: clientWidth is the panel's client width, inset the sum of its bevel and
/// border widths, button the size of one caption button.
TCapLayout LayoutCapButtons(std::array<TCapSlot, 3> buttons, bool buttonsVisible, int clientWidth,
                            int inset, QSize button);

/// The three corners of an arrow picture inside the (already inset) rectangle
/// (left, top, right, bottom) = (l, t, r, b) in the panel's pixel convention.
std::array<QPoint, 3> ArrowCorners(TButtonImage image, int l, int t, int r, int b);

}  // namespace vorlan

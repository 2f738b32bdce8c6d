/*
 * Decides, without any widget, the role, picture, shown and enabled state of the three caption
 * buttons, and then their rectangles. CapSlots fills the slots from the display state, options and
 * images. LayoutCapButtons takes those slots and places them right to left, starting from the
 * close button. ArrowCorners gives the triangle an arrow picture is drawn with. No state is kept,
 * so the panel calls CapSlots and then LayoutCapButtons on each relayout.
 */
#include "components/cap_btn_layout.h"

namespace vorlan {

namespace {

// Enabling goes by role, not by slot: a Restore in slot 0 or in slot 1 follows boCanRestore either
// way. A value outside the enum gives false.
bool RoleEnabled(TCapRole role, TButtonOptions options) {
  switch (role) {
    case TCapRole::Minimize:
      return options.testFlag(boCanMinimize);
    case TCapRole::Restore:
      return options.testFlag(boCanRestore);
    case TCapRole::Maximize:
      return options.testFlag(boCanMaximize);
    case TCapRole::Close:
      return options.testFlag(boCanClose);
  }
  return false;
}

// A rectangle given by its edges, right and bottom exclusive.
QRect Edges(int left, int top, int right, int bottom) {
  // QRect's corner form is inclusive, so Edges(0, 0, 10, 5) gives a 10 x 5 rectangle.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

std::array<TCapSlot, 3> CapSlots(TDisplayState state, TButtonOptions options, bool buttonsVisible,
                                 const TCapImages& images) {
  std::array<TCapSlot, 3> buttons;
  if (state == dsMinimized) {
    buttons[0].role = TCapRole::Restore;
    buttons[0].image = images.restore;
  } else {
    buttons[0].role = TCapRole::Minimize;
    buttons[0].image = images.minimize;
  }
  if (state == dsMaximized) {
    buttons[1].role = TCapRole::Restore;
    buttons[1].image = images.restore;
  } else {
    buttons[1].role = TCapRole::Maximize;
    buttons[1].image = images.maximize;
  }
  buttons[2].role = TCapRole::Close;
  buttons[2].image = imgWindows;
  // Showing goes by slot position, so boMaximizeBtn governs slot 1 even while that slot holds
  // Restore.
  buttons[0].shown = buttonsVisible && options.testFlag(boMinimizeBtn);
  buttons[1].shown = buttonsVisible && options.testFlag(boMaximizeBtn);
  buttons[2].shown = buttonsVisible && options.testFlag(boCloseBtn);
  for (TCapSlot& slot : buttons) slot.enabled = RoleEnabled(slot.role, options);
  return buttons;
}

TCapLayout LayoutCapButtons(std::array<TCapSlot, 3> buttons, bool buttonsVisible, int clientWidth,
                            int inset, QSize button) {
  TCapLayout layout;
  layout.buttons = buttons;
  if (!buttonsVisible) {
    for (TCapSlot& slot : layout.buttons) slot.rect = QRect();
    return layout;
  }
  const int bw = button.width();
  const int bh = button.height();
  // With clientWidth 100, a 16 x 14 button and inset 1, the close rect spans x 82..98 and y 2..14
  // (17 x 13). The step of bw + 4 leaves a three-pixel gap before the maximise slot; the step of
  // bw + 1 leaves none before minimise.
  QRect r = Edges(clientWidth - (bw + 1), 1, clientWidth, bh).translated(-inset, inset);
  layout.buttons[2].rect = buttons[2].shown ? r : QRect();
  if (buttons[2].shown) r.translate(-(bw + 4), 0);
  layout.buttons[1].rect = buttons[1].shown ? r : QRect();
  if (buttons[1].shown) r.translate(-(bw + 1), 0);
  if (!buttons[0].shown) r.translate(bw + 1, 0);
  // Slot 0 always gets r, even when hidden, and r has been moved back onto the last shown rect. So
  // buttonsRect starts at the leftmost shown button: with all three shown in the example, the left
  // is 45 and the width is 100 - 44 = 56.
  layout.buttons[0].rect = r;
  const QRect& first = layout.buttons[0].rect;
  layout.buttonsRect =
      QRect(first.left(), first.top(), clientWidth - (first.left() - inset), first.height());
  return layout;
}

std::array<QPoint, 3> ArrowCorners(TButtonImage image, int l, int t, int r, int b) {
  const int mx = l + (r - l) / 2;
  const int my = t + (b - t) / 2;
  switch (image) {
    case imgLeftArrow:
      return {QPoint(l, my), QPoint(r - 2, t), QPoint(r - 2, b - 1)};
    case imgUpArrow:
      return {QPoint(mx, t), QPoint(r, b - 1), QPoint(l, b - 1)};
    case imgRightArrow:
      return {QPoint(r - 2, my), QPoint(l, b), QPoint(l, t)};
    case imgDownArrow:
    case imgWindows:
      break;
  }
  return {QPoint(mx, b - 1), QPoint(l, t), QPoint(r, t)};
}

}  // namespace vorlan

/*
 * Tests the pure caption-button functions without widgets. CapSlots turns a display state, button
 * options, a visibility flag and images into three slots carrying a role, an image and whether the
 * slot is shown and enabled; LayoutCapButtons places those slots right to left in a strip and
 * returns each button's rectangle and their union; ArrowCorners gives the three points of an arrow
 * picture. Expected rectangles are traced from the 16×14 button size.
 */
#include "components/cap_btn_layout.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

// With the 1-pixel widening and offset the layout applies, each button rectangle comes out 17 wide
// and 13 high.
const QSize kButton(16, 14);

struct RoleCase {
  const char* name;
  TDisplayState state;
  TCapRole slot0, slot1;
  TButtonImage image0, image1;
};

// Lets gtest show a case's name instead of its bytes in failure messages.
void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.name; }

class CapRolesTest : public ::testing::TestWithParam<RoleCase> {};

TEST_P(CapRolesTest, DisplayStateChoosesTheRolesOfTheFirstTwoSlots) {
  const RoleCase& c = GetParam();
  // Images for the three arrows, so each case can check which one its slots pick.
  const TCapImages images{imgLeftArrow, imgRightArrow, imgUpArrow};
  const auto s = CapSlots(c.state, kAllButtonOptions, true, images);
  EXPECT_EQ(s[0].role, c.slot0);
  EXPECT_EQ(s[1].role, c.slot1);
  // In every state the third slot closes and shows imgWindows.
  EXPECT_EQ(s[2].role, TCapRole::Close);
  EXPECT_EQ(s[0].image, c.image0);
  EXPECT_EQ(s[1].image, c.image1);
  EXPECT_EQ(s[2].image, imgWindows);
}

INSTANTIATE_TEST_SUITE_P(Table, CapRolesTest,
                         ::testing::Values(RoleCase{"Minimized", dsMinimized, TCapRole::Restore,
                                                    TCapRole::Maximize, imgRightArrow, imgUpArrow},
                                           RoleCase{"Normal", dsNormal, TCapRole::Minimize,
                                                    TCapRole::Maximize, imgLeftArrow, imgUpArrow},
                                           RoleCase{"Maximized", dsMaximized, TCapRole::Minimize,
                                                    TCapRole::Restore, imgLeftArrow,
                                                    imgRightArrow}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CapSlots, OptionsChooseShownAndEnabled) {
  // The tree panel: minimise button only; minimise and restore allowed.
  const TButtonOptions tree = boCanMinimize | boMinimizeBtn | boCanRestore | boCanMaximize;
  auto s = CapSlots(dsNormal, tree, true, {});
  EXPECT_TRUE(s[0].shown && s[0].enabled);
  EXPECT_FALSE(s[1].shown);
  EXPECT_FALSE(s[2].shown);
  EXPECT_FALSE(s[2].enabled);
  s = CapSlots(dsMinimized, tree, true, {});
  EXPECT_TRUE(s[0].shown && s[0].enabled);  // restore

  s = CapSlots(dsNormal, boMinimizeBtn | boCloseBtn | boCanClose, true, {});
  EXPECT_TRUE(s[0].shown);
  EXPECT_FALSE(s[0].enabled);  // shown greyed: minimising not allowed
  EXPECT_TRUE(s[2].enabled);

  // With the visibility flag false no slot is shown, whatever the options.
  s = CapSlots(dsNormal, kAllButtonOptions, false, {});
  for (const TCapSlot& slot : s) EXPECT_FALSE(slot.shown);
}

TEST(CapLayout, HiddenButtonsGiveAnEmptyStrip) {
  const auto layout =
      LayoutCapButtons(CapSlots(dsNormal, kAllButtonOptions, false, {}), false, 200, 1, kButton);
  EXPECT_EQ(layout.buttonsRect.width(), 0);
  EXPECT_EQ(layout.buttonsRect.height(), 0);
}

TEST(CapLayout, AllThreeButtonsFromTheRight) {
  const auto layout =
      LayoutCapButtons(CapSlots(dsNormal, kAllButtonOptions, true, {}), true, 200, 1, kButton);
  // R = (200 - 17, 1, 200, 14) moved by (-1, +1).
  EXPECT_EQ(layout.buttons[2].rect, QRect(182, 2, 17, 13));
  EXPECT_EQ(layout.buttons[1].rect, QRect(182 - 20, 2, 17, 13));
  EXPECT_EQ(layout.buttons[0].rect, QRect(182 - 20 - 17, 2, 17, 13));
  // The strip runs from 145 to the right edge: 200 − 144 = 56 wide.
  EXPECT_EQ(layout.buttonsRect, QRect(145, 2, 200 - (145 - 1), 13));
}

TEST(CapLayout, CloseButtonAloneSitsInTheInsetCorner) {
  const int inset = 3;
  const auto layout = LayoutCapButtons(CapSlots(dsNormal, boCanClose | boCloseBtn, true, {}), true,
                                       300, inset, kButton);
  const QRect close = layout.buttons[2].rect;
  // The close button's right edge stays inset pixels from the panel's width, and its top is 1 +
  // inset.
  EXPECT_EQ(close.left() + close.width(), 300 - inset);
  EXPECT_EQ(close.top(), 1 + inset);
  EXPECT_TRUE(layout.buttonsRect.contains(close));
}

TEST(CapLayout, MinimisedTreePanelIsAsWideAsItsStrip) {
  const int inset = 1;
  const TButtonOptions tree = boCanMinimize | boMinimizeBtn | boCanRestore | boCanMaximize;
  const auto wide = LayoutCapButtons(CapSlots(dsNormal, tree, true, {}), true, 250, inset, kButton);
  const int width = wide.buttonsRect.width();
  // One button plus a pixel plus the inset on both sides: 16 + 1 + 2 = 19.
  EXPECT_EQ(width, kButton.width() + 1 + 2 * inset);
  // At that width the button still lies fully inside the panel's bevel.
  const auto narrow =
      LayoutCapButtons(CapSlots(dsMinimized, tree, true, {}), true, width, inset, kButton);
  // Laid out in exactly that width, the restore button starts at the inset, so it does not overlap
  // the bevel.
  EXPECT_EQ(narrow.buttons[0].rect.left(), inset);
  EXPECT_EQ(narrow.buttonsRect.width(), width);
}

TEST(ArrowCorners, FollowThePictureRules) {
  using P = std::array<QPoint, 3>;
  // With left 10, top 20, right 30, bottom 40 the left arrow's tip is at mid-height (10, 30) and
  // its base runs down x = 28.
  EXPECT_EQ(ArrowCorners(imgLeftArrow, 10, 20, 30, 40), (P{{{10, 30}, {28, 20}, {28, 39}}}));
  EXPECT_EQ(ArrowCorners(imgUpArrow, 10, 20, 30, 40), (P{{{20, 20}, {30, 39}, {10, 39}}}));
  EXPECT_EQ(ArrowCorners(imgRightArrow, 10, 20, 30, 40), (P{{{28, 30}, {10, 40}, {10, 20}}}));
  EXPECT_EQ(ArrowCorners(imgDownArrow, 10, 20, 30, 40), (P{{{20, 39}, {10, 20}, {30, 20}}}));
}

}  // namespace
}  // namespace vorlan

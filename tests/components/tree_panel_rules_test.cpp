/*
 * Checks the pure layout rules of the tree panel against tables. These cover the display state a
 * width implies, the width a restore falls back to, the narrowing on a window resize, the
 * information panel's state, and the rectangles of the tree, the restore hot spot and the
 * next-selected button. Each row is one traced case with the shared 1000/5/19 sizes unless the row
 * names another client width.
 */
#include "components/tree_panel_rules.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

// A window 1000 pixels wide, a 5 pixel splitter and a 19 pixel minimum throughout: the panel is
// maximised from 1000 - 5 - 19 = 976 on.
constexpr int kClient = 1000;
constexpr int kSplitter = 5;
constexpr int kMinimum = 19;

TEST(TreePanelRules, StateFollowsTheWidth) {
  struct Row {
    int width;
    TDisplayState state;
  };
  for (const Row& row :
       {Row{0, dsMinimized}, Row{18, dsMinimized}, Row{19, dsMinimized}, Row{20, dsNormal},
        Row{500, dsNormal}, Row{975, dsNormal}, Row{976, dsMaximized}, Row{1200, dsMaximized}}) {
    // A width up to the minimum is minimised, and one from 976 on is maximised. At a client width
    // of 40 the maximised threshold would be 16, yet 19 still comes out minimised.
    EXPECT_EQ(StateForWidth(row.width, kMinimum, kClient, kSplitter), row.state) << row.width;
  }
  // A window too narrow for both: minimised wins.
  EXPECT_EQ(StateForWidth(19, kMinimum, 40, kSplitter), dsMinimized);
}

TEST(TreePanelRules, RestoreFallsBackToATwentyFifthOfTheClientWidth) {
  struct Row {
    int restoreWidth;
    int clientWidth;
    int width;
  };
  for (const Row& row :
       {Row{250, kClient, 250}, Row{20, kClient, 20}, Row{975, kClient, 975}, Row{19, kClient, 40},
        Row{0, kClient, 40}, Row{-7, kClient, 40}, Row{976, kClient, 40}, Row{5000, kClient, 40},
        Row{0, 1049, 41}, Row{0, 24, 0}}) {
    // Only a width that would be normal (20 to 975) is kept. Anything else becomes client/25 by
    // integer division: 1000 gives 40, 1049 gives 41 and 24 gives 0.
    EXPECT_EQ(RestoredTreeWidth(row.restoreWidth, kMinimum, row.clientWidth, kSplitter), row.width)
        << row.restoreWidth << " in " << row.clientWidth;
  }
}

TEST(TreePanelRules, WindowResizeNarrowsOnlyWhenTheMinimumWouldNotFit) {
  struct Row {
    int width;
    int clientWidth;
    int result;
  };
  for (const Row& row : {Row{300, kClient, 300}, Row{981, kClient, 981}, Row{982, kClient, 981},
                         Row{300, 250, 231}, Row{19, 30, 11}}) {
    // A width above client - minimum is cut to it: 1000 - 19 = 981, 250 - 19 = 231 and 30 - 19 =
    // 11.
    EXPECT_EQ(NarrowedTreeWidth(row.width, kMinimum, row.clientWidth), row.result)
        << row.width << " in " << row.clientWidth;
  }
}

TEST(TreePanelRules, InformationPanelIsMaximisedOnlyBesideAMinimisedTree) {
  EXPECT_EQ(InfoPanelStateFor(dsMinimized), dsMaximized);
  EXPECT_EQ(InfoPanelStateFor(dsNormal), dsNormal);
  EXPECT_EQ(InfoPanelStateFor(dsMaximized), dsNormal);
}

TEST(TreePanelRules, TreeLiesBelowTheCaptionAndTheHotSpotOverItsRightEdge) {
  const QRect tree = TreeRectInPanel(QSize(200, 300), 1, 15);
  // The width loses the frame on both sides, 200 - 2 = 198, and the height is 300 - (15 + 2) =
  // 283.
  EXPECT_EQ(tree, QRect(1, 16, 198, 283));
  EXPECT_EQ(tree.height(), 300 - (15 + 2));
  EXPECT_EQ(TreeRectInPanel(QSize(200, 300), 0, 0), QRect(0, 2, 200, 298));
  // 12 - 17 would be negative, so the height clamps to 0.
  EXPECT_EQ(TreeRectInPanel(QSize(10, 12), 1, 15), QRect(1, 11, 8, 0));

  // The hot spot's x is the tree width minus the minimum, 198 - 19 = 179, not offset by the tree's
  // x. A tree narrower than the minimum gives 17 - 19 = -2.
  EXPECT_EQ(RestoreHotSpotRect(tree, kMinimum), QRect(179, 16, 19, 283));
  EXPECT_EQ(RestoreHotSpotRect(QRect(1, 16, 17, 100), kMinimum), QRect(-2, 16, 19, 100));
  EXPECT_TRUE(RestoreHotSpotEnabled(19, kMinimum));
  EXPECT_TRUE(RestoreHotSpotEnabled(3, kMinimum));
  EXPECT_FALSE(RestoreHotSpotEnabled(20, kMinimum));
}

TEST(TreePanelRules, NextSelectedButtonSizeAndVisibility) {
  struct Row {
    int panelWidth;
    int buttonWidth;
  };
  for (const Row& row :
       {Row{200, 55}, Row{82, 55}, Row{81, 54}, Row{52, 25}, Row{51, 24}, Row{19, 0}}) {
    // The button sits at (2,2) with the caption height. Its width falls by one per pixel below a
    // panel width of 82 and clamps between 0 and 55.
    EXPECT_EQ(NextSelectedButtonRect(row.panelWidth, 19, 13), QRect(2, 2, row.buttonWidth, 13))
        << row.panelWidth;
  }
  struct Shown {
    bool enabled;
    int width;
    int selected;
    bool visible;
  };
  for (const Shown& row :
       {Shown{true, 55, 2, true}, Shown{true, 25, 5, true}, Shown{true, 24, 5, false},
        Shown{true, 55, 1, false}, Shown{true, 55, 0, false}, Shown{false, 55, 3, false}}) {
    // The button is visible only when enabled, at least 25 pixels wide and with two or more items
    // selected.
    EXPECT_EQ(NextSelectedButtonVisible(row.enabled, row.width, row.selected), row.visible)
        << row.enabled << " " << row.width << " " << row.selected;
  }
}

}  // namespace
}  // namespace vorlan

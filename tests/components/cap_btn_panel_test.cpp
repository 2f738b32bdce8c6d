/*
 * Exercises the three-slot caption button strip. It checks which click signal each slot raises for
 * a given display state and set of button options, when a slot ignores the mouse or shows as
 * pushed, and how hiding and resizing change its measured geometry. The fixture builds one shown
 * panel and spies on all four click signals, so each test reads signal counts instead of hooking
 * handlers.
 */
#include "components/cap_btn_panel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "components/hot_spot.h"

namespace vorlan {
namespace {

class CapBtnPanelTest : public ::testing::Test {
 protected:
  CapBtnPanelTest() {
    panel.resize(240, 120);
    panel.show();
  }
  TCapBtnPanel panel;
  // The spies are declared after panel, so member initialization order guarantees the panel exists
  // when they connect.
  QSignalSpy minimize{&panel, &TCapBtnPanel::OnClickMinimize};
  QSignalSpy restore{&panel, &TCapBtnPanel::OnClickRestore};
  QSignalSpy maximize{&panel, &TCapBtnPanel::OnClickMaximize};
  QSignalSpy close{&panel, &TCapBtnPanel::OnClickClose};
};

TEST_F(CapBtnPanelTest, FirstButtonFollowsTheDisplayState) {
  panel.SetButtonOptions(boCanMinimize | boMinimizeBtn | boCanRestore | boCanMaximize);
  QTest::mouseClick(panel.SlotArea(0), Qt::LeftButton);
  EXPECT_EQ(minimize.count(), 1);
  // The first signal argument is the hot spot that was clicked, compared here by pointer.
  EXPECT_EQ(minimize[0][0].value<THotSpot*>(), panel.SlotArea(0));

  // In the minimized state slot 0 switches from minimize to restore, so the same click now raises
  // only the restore signal.
  panel.SetDisplayState(dsMinimized);
  QTest::mouseClick(panel.SlotArea(0), Qt::LeftButton);
  EXPECT_EQ(restore.count(), 1);
  EXPECT_EQ(minimize.count(), 1);
  EXPECT_EQ(panel.DisplayState(), dsMinimized);  // the panel never changes it itself
}

TEST_F(CapBtnPanelTest, EachSlotRaisesItsRole) {
  // No options are set in this test, so the default options leave slots 1 and 2 enabled; slot 1
  // raises restore when maximized and maximize when normal.
  panel.SetDisplayState(dsMaximized);
  QTest::mouseClick(panel.SlotArea(1), Qt::LeftButton);
  QTest::mouseClick(panel.SlotArea(2), Qt::LeftButton);
  EXPECT_EQ(restore.count(), 1);
  EXPECT_EQ(close.count(), 1);
  panel.SetDisplayState(dsNormal);
  QTest::mouseClick(panel.SlotArea(1), Qt::LeftButton);
  EXPECT_EQ(maximize.count(), 1);
}

TEST_F(CapBtnPanelTest, DisabledButtonIgnoresTheMouse) {
  // Without boCanMinimize and boCanClose, slots 0 and 2 take no mouse input, while boCanMaximize
  // keeps slot 1 working.
  panel.SetButtonOptions(boMinimizeBtn | boMaximizeBtn | boCloseBtn | boCanMaximize);
  QTest::mousePress(panel.SlotArea(0), Qt::LeftButton);
  EXPECT_FALSE(panel.SlotPressed(0));
  QTest::mouseRelease(panel.SlotArea(0), Qt::LeftButton);
  QTest::mouseClick(panel.SlotArea(2), Qt::LeftButton);
  EXPECT_EQ(minimize.count() + close.count(), 0);
  QTest::mouseClick(panel.SlotArea(1), Qt::LeftButton);
  EXPECT_EQ(maximize.count(), 1);
}

TEST_F(CapBtnPanelTest, ButtonIsPushedWhileTheMouseIsDown) {
  QTest::mousePress(panel.SlotArea(2), Qt::LeftButton);
  EXPECT_TRUE(panel.SlotPressed(2));
  QTest::mouseRelease(panel.SlotArea(2), Qt::LeftButton);
  EXPECT_FALSE(panel.SlotPressed(2));
  EXPECT_EQ(close.count(), 1);
}

TEST_F(CapBtnPanelTest, HiddenButtonsMeasureZero) {
  EXPECT_GT(panel.ButtonsWidth(), 0);
  panel.SetButtonsVisible(false);
  EXPECT_EQ(panel.ButtonsWidth(), 0);
  EXPECT_EQ(panel.ButtonsHeight(), 0);
  for (int slot = 0; slot < 3; ++slot) EXPECT_FALSE(panel.SlotArea(slot)->isVisible());
}

TEST_F(CapBtnPanelTest, StripFollowsTheSize) {
  panel.SetButtonOptions(boCanClose | boCloseBtn);
  panel.resize(300, 40);
  // This local rect hides the fixture's close spy for the rest of the test.
  const QRect close = panel.Layout().buttons[2].rect;
  // left() plus width() is one past QRect::right(), so the button's outer edge meets the inner
  // edge of the frame at 300 minus frameWidth().
  EXPECT_EQ(close.left() + close.width(), 300 - panel.frameWidth());
  EXPECT_EQ(panel.SlotArea(2)->geometry(), close);
  EXPECT_TRUE(panel.ButtonsRect().contains(close));
}

}  // namespace
}  // namespace vorlan

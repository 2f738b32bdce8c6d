/*
 * Checks TTreePanelController as it drives a caption-button panel held in a horizontal splitter,
 * together with its tree, restore hot spot and next-selected button. The fixture records every
 * StateChanged state in order and counts ClosePopupLists. Each test starts with RestorePanelWidth,
 * which acts as the first paint, and then minimises, restores, drags the splitter or resizes.
 * Expected rectangles come from the pure functions in tree_panel_rules, so the controller is held
 * to those rules rather than to raw numbers.
 */
#include "components/tree_panel_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <vector>

#include "components/cap_btn_panel.h"
#include "components/hot_spot.h"
#include "components/tree_panel_rules.h"

namespace vorlan {
namespace {

// With 800 pixels, the least width offered to the restore callback is 800/4 = 200 and the fallback
// width is 800/25 = 32.
constexpr int kWindowWidth = 800;
constexpr int kStoredWidth = 250;

// Builds the mouse event with its local position derived from the global one and delivers it
// synchronously.
void Send(QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(to->mapFromGlobal(global)), QPointF(global), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(to, &event);
}

// The main window's left part: the tree panel with its tree and restore hot spot, a splitter and
// the page area right of it.
class TreePanelControllerTest : public ::testing::Test {
 protected:
  TreePanelControllerTest() {
    splitter = new QSplitter(Qt::Horizontal, &window);
    // Opaque resize makes the panel change width during the mouse move itself, not only on
    // release.
    splitter->setOpaqueResize(true);
    // This 4-pixel handle is the 4 subtracted from the window width throughout the tests.
    splitter->setHandleWidth(4);
    panel = new TCapBtnPanel;
    panel->SetButtonOptions(boCanMinimize | boMinimizeBtn | boCanRestore | boCanMaximize);
    tree = new QTreeWidget(panel);
    hotSpot = new THotSpot(panel);
    nextSelected = new QToolButton(panel);
    splitter->addWidget(panel);
    splitter->addWidget(new QWidget);
    splitter->setGeometry(0, 0, kWindowWidth, 400);
    window.resize(kWindowWidth, 400);
    controller = new TTreePanelController(panel, splitter, hotSpot, tree, &window);
    // The lambda reads `selected` at call time, so a test changes the selection count just by
    // assigning to it.
    controller->SetNextSelectedButton(nextSelected, [this] { return selected; });
    QObject::connect(controller, &TTreePanelController::StateChanged,
                     [this](TDisplayState state) { states.push_back(state); });
    QObject::connect(controller, &TTreePanelController::ClosePopupLists, [this] { ++popupCloses; });
    window.show();
    // The panel starts at 400 pixels so that a restored width of 250 is a visible change.
    splitter->setSizes({400, kWindowWidth - 4 - 400});
  }

  /// Drags the splitter handle so that the panel would become `width` wide.
  void DragSplitterTo(int width) {
    // Handle 1 is the one between the panel and the page area.
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    Send(handle, QEvent::MouseButtonPress, handle->mapToGlobal(grip), Qt::LeftButton,
         Qt::LeftButton);
    // The press was grip.x pixels into the handle. Moving the pointer to splitter x = width +
    // grip.x therefore puts the handle's left edge at x = width, which is the panel's new width.
    const QPoint target = splitter->mapToGlobal(QPoint(width + grip.x(), grip.y()));
    Send(handle, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    Send(handle, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
  }

  // The caption buttons' width is the narrowest the panel may be, and the controller must agree on
  // it.
  int Minimum() const { return panel->ButtonsWidth(); }

  QWidget window;
  QSplitter* splitter = nullptr;
  TCapBtnPanel* panel = nullptr;
  QTreeWidget* tree = nullptr;
  THotSpot* hotSpot = nullptr;
  QToolButton* nextSelected = nullptr;
  TTreePanelController* controller = nullptr;
  int selected = 0;
  std::vector<TDisplayState> states;
  int popupCloses = 0;
};

// The callback receives a quarter of the window width and returns the stored width. The panel
// takes that width as both its width and its restore width, and exactly one StateChanged(dsNormal)
// is emitted.
TEST_F(TreePanelControllerTest, FirstPaintRestoresTheStoredWidth) {
  int least = -1;
  controller->RestorePanelWidth([&](int leastWidth) {
    least = leastWidth;
    return kStoredWidth;
  });
  EXPECT_EQ(least, kWindowWidth / 4);
  EXPECT_GT(Minimum(), 0);
  EXPECT_EQ(controller->Minimum(), Minimum());
  EXPECT_EQ(panel->width(), kStoredWidth);
  EXPECT_EQ(panel->RestoreWidth(), kStoredWidth);
  EXPECT_EQ(panel->DisplayState(), dsNormal);
  EXPECT_EQ(states, std::vector<TDisplayState>{dsNormal});
}

TEST_F(TreePanelControllerTest, FirstPaintRestoresAMinimisedPanelAtOnce) {
  controller->TreePanelClickMinimize();  // e.g. a start-up open that failed
  states.clear();
  // A stored width of 0 cannot be used, so the panel restores to the fallback 800/25 = 32, with
  // one state emission.
  controller->RestorePanelWidth([](int) { return 0; });  // an unusable stored width
  EXPECT_EQ(panel->DisplayState(), dsNormal);
  EXPECT_EQ(panel->width(), kWindowWidth / 25);
  EXPECT_EQ(states, std::vector<TDisplayState>{dsNormal});
}

TEST_F(TreePanelControllerTest, MinimiseRestoreSplitterAndResize) {
  controller->RestorePanelWidth([](int) { return kStoredWidth; });
  const int minimum = Minimum();

  // Minimise with the panel's own caption button.
  QTest::mouseClick(panel->SlotArea(0), Qt::LeftButton);
  // Minimising shrinks the panel to the minimum but keeps 250 as the width to restore. It disables
  // the tree and enables the hot spot over the tree's right edge.
  EXPECT_EQ(panel->width(), minimum);
  EXPECT_EQ(panel->DisplayState(), dsMinimized);
  EXPECT_EQ(panel->RestoreWidth(), kStoredWidth);
  EXPECT_EQ(states.back(), dsMinimized);
  EXPECT_FALSE(tree->isEnabled());
  EXPECT_TRUE(hotSpot->isEnabled());
  EXPECT_EQ(hotSpot->geometry(), RestoreHotSpotRect(tree->geometry(), minimum));

  // The same button is now the restore button.
  QTest::mouseClick(panel->SlotArea(0), Qt::LeftButton);
  EXPECT_EQ(panel->width(), kStoredWidth);
  EXPECT_EQ(panel->DisplayState(), dsNormal);
  EXPECT_EQ(states.back(), dsNormal);
  EXPECT_TRUE(tree->isEnabled());
  EXPECT_FALSE(hotSpot->isEnabled());
  // When not minimised, the hot spot lets mouse events through to the tree.
  EXPECT_TRUE(hotSpot->testAttribute(Qt::WA_TransparentForMouseEvents));

  // The hot spot restores only a minimised panel.
  controller->RestoreTreeHSpotClick();
  EXPECT_EQ(states.back(), dsNormal);
  controller->TreePanelClickMinimize();
  QTest::mouseClick(hotSpot, Qt::LeftButton);
  EXPECT_EQ(panel->width(), kStoredWidth);
  EXPECT_EQ(panel->DisplayState(), dsNormal);

  // The splitter dragged by the user sets the state from the width.
  DragSplitterTo(5);
  EXPECT_EQ(panel->width(), minimum);  // the splitter keeps the minimum
  EXPECT_EQ(panel->DisplayState(), dsMinimized);
  EXPECT_EQ(states.back(), dsMinimized);
  DragSplitterTo(kWindowWidth);
  EXPECT_GE(panel->width(), kWindowWidth - 4 - minimum);
  EXPECT_EQ(panel->DisplayState(), dsMaximized);
  EXPECT_EQ(states.back(), dsMaximized);
  DragSplitterTo(300);
  EXPECT_EQ(panel->width(), 300);
  EXPECT_EQ(panel->DisplayState(), dsNormal);
  EXPECT_EQ(states.back(), dsNormal);

  // A resize of the panel lays the tree out below the caption and closes the pop-up lists.
  const int closes = popupCloses;
  // Changing only the height still relays out the tree below the caption, puts the hot spot over
  // the tree's right `minimum` pixels and closes the pop-up lists.
  splitter->resize(kWindowWidth, 300);
  EXPECT_GT(popupCloses, closes);
  const QRect caption = panel->ButtonsRect();
  EXPECT_EQ(tree->height(), panel->height() - (caption.y() + caption.height() + 2));
  EXPECT_EQ(tree->geometry().bottom(), panel->height() - 1 - panel->frameWidth());
  EXPECT_EQ(hotSpot->geometry(),
            QRect(tree->width() - minimum, tree->y(), minimum, tree->height()));
  EXPECT_FALSE(hotSpot->isEnabled());
}

TEST_F(TreePanelControllerTest, MinimisingTwiceKeepsTheWidthToGoBackTo) {
  controller->RestorePanelWidth([](int) { return kStoredWidth; });
  controller->TreePanelClickMinimize();
  // The second minimise must not replace the remembered 250 with the minimum width.
  controller->TreePanelClickMinimize();  // e.g. two failed opens in a row
  controller->TreePanelClickRestore();
  EXPECT_EQ(panel->width(), kStoredWidth);
  EXPECT_EQ(panel->DisplayState(), dsNormal);
}

TEST_F(TreePanelControllerTest, RestoreOfAWidthTooLargeForTheWindowUsesATwentyFifth) {
  controller->RestorePanelWidth([](int) { return kStoredWidth; });
  controller->TreePanelClickMinimize();
  // A restore width of 800 - 4 - minimum would count as maximised, so restoring uses 800/25 = 32
  // instead.
  panel->SetRestoreWidth(kWindowWidth - 4 - Minimum());
  controller->TreePanelClickRestore();
  EXPECT_EQ(panel->width(), kWindowWidth / 25);
}

TEST_F(TreePanelControllerTest, WindowResizeNarrowsThePanel) {
  controller->RestorePanelWidth([](int) { return 300; });
  int client = kWindowWidth;
  // The client width is read through this lambda on every resize. At 250 pixels, a 300-pixel panel
  // is cut to 250 - minimum, while a minimised window (true) leaves it as it is.
  controller->SetClientWidthSource([&] { return client; });
  controller->MainWindowResized(false);
  EXPECT_EQ(panel->width(), 300);

  client = 250;
  controller->MainWindowResized(true);  // a minimised window leaves it alone
  EXPECT_EQ(panel->width(), 300);
  controller->MainWindowResized(false);
  EXPECT_EQ(panel->width(), 250 - Minimum());
}

TEST_F(TreePanelControllerTest, NextSelectedButtonNeedsRoomAndAMultiSelection) {
  controller->RestorePanelWidth([](int) { return kStoredWidth; });
  selected = 2;
  controller->EnableTree(true);
  // At a panel width of 250 the button gets its full 55 pixels. It shows only while the tree is
  // enabled and more than one item is selected.
  EXPECT_EQ(nextSelected->geometry(),
            NextSelectedButtonRect(panel->width(), panel->ButtonsWidth(), panel->ButtonsHeight()));
  EXPECT_EQ(nextSelected->width(), 55);
  EXPECT_TRUE(nextSelected->isVisible());

  selected = 1;
  controller->TreeSelectionChanged();
  EXPECT_FALSE(nextSelected->isVisible());
  selected = 3;
  controller->TreeSelectionChanged();
  EXPECT_TRUE(nextSelected->isVisible());

  controller->TreePanelClickMinimize();  // too narrow, and the tree is disabled
  EXPECT_FALSE(nextSelected->isVisible());
  EXPECT_FALSE(tree->isEnabled());
}

}  // namespace
}  // namespace vorlan

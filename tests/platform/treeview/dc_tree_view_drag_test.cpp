/*
 * Drives a shown TDCTreeView with real mouse and key events to test its hit testing and its drag
 * handling. The fixture builds a root holding a folder, with one topic inside it, and two topics,
 * wraps the tree in a TreeItemModel, and finds points inside rows by fixed offsets from
 * visualRect. A press on an unselected node is expected to select it and emit PressLoadsSelected
 * without dragging. Only a later press and move on the selection starts a drag, and a release,
 * Escape or another press ends it. Drops are reported through NodesDropped as target, hit kind and
 * copy flag, and DragTimerTick scrolls while the mouse is outside the viewport.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "platform/treeview/dc_tree_view.h"

namespace vorlan {
namespace {

class TreeDragViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root gets the open-folder image, which the other view tests show makes RefreshFromModel
    // expand it.
    root = tree.AddNode(nullptr, "Vorlan", kRootData, kOpenFolderImage);
    folder = tree.AddNode(root, "Folder with a topic", kFolderData, kClosedFolderImage);
    inner = tree.AddNode(folder, "Inner topic caption", 9, kTopicImage);
    alpha = tree.AddNode(root, "Alpha topic caption", 7, kTopicImage);
    beta = tree.AddNode(root, "Beta topic caption", 8, kTopicImage);
    model = std::make_unique<TreeItemModel>(tree);
    view = std::make_unique<TDCTreeView>(model.get());
    view->resize(400, 300);
    view->RefreshFromModel(root);
    view->show();
    // Mouse positions only match the rows once the window is exposed. ASSERT here stops the test
    // early.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }

  QWidget* Port() const { return view->viewport(); }
  QRect Row(TreeNode* node) const { return view->visualRect(model->IndexOf(node)); }
  // 45 pixels right of the row's left edge is expected to land on the caption text, 11 pixels on
  // the icon, and 5 pixels inside the viewport's right edge past the end of the caption.
  QPoint OnCaption(TreeNode* node) const {
    const QRect r = Row(node);
    return {r.left() + 45, r.center().y()};
  }
  QPoint OnIcon(TreeNode* node) const {
    const QRect r = Row(node);
    return {r.left() + 11, r.center().y()};
  }
  QPoint OnRight(TreeNode* node) const { return {Port()->width() - 5, Row(node).center().y()}; }

  /// A full click: the first press on an unselected node selects and loads it.
  void Click(TreeNode* node, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(Port(), Qt::LeftButton, modifiers, OnCaption(node));
  }
  /// Presses on `node` and moves the mouse 20 pixels to the right on its row.
  void PressAndMove(TreeNode* node, Qt::MouseButton button = Qt::LeftButton) {
    // The press and move are left without a release, so callers must release the same button
    // themselves.
    QTest::mousePress(Port(), button, {}, OnCaption(node));
    QTest::mouseMove(Port(), OnCaption(node) + QPoint(20, 0));
  }

  Tree tree;
  TreeNode* root = nullptr;
  TreeNode* folder = nullptr;
  TreeNode* inner = nullptr;
  TreeNode* alpha = nullptr;
  TreeNode* beta = nullptr;
  // model and view are declared after tree, so they are destroyed before the tree they use, the
  // view before its model.
  std::unique_ptr<TreeItemModel> model;
  std::unique_ptr<TDCTreeView> view;
};

TEST_F(TreeDragViewTest, HitTestTellsThePartOfTheRow) {
  // Expanding the folder gives inner a visible row. The rows are then root, folder, inner, alpha
  // and beta, so beta is the last row.
  view->SetExpanded(folder, true);
  struct Case {
    const char* name;
    QPoint point;
    TreeNode* node;
    TTreeHitKind kind;
  };
  const QRect folderRow = Row(folder);
  const QRect innerRow = Row(inner);
  QRect last = Row(beta);
  // 5 pixels left of a row is the expand button for a folder but indent for a topic. One more
  // indentation to the left is indent even for a folder. Points below the last row or at negative
  // x hit no node.
  const Case cases[] = {
      {"caption", OnCaption(alpha), alpha, TTreeHitKind::kOnItem},
      {"icon", OnIcon(alpha), alpha, TTreeHitKind::kOnIcon},
      {"right of the caption", OnRight(alpha), alpha, TTreeHitKind::kOnRight},
      {"indent of a topic",
       {Row(alpha).left() - 5, Row(alpha).center().y()},
       alpha,
       TTreeHitKind::kOnIndent},
      {"expand button",
       {folderRow.left() - 5, folderRow.center().y()},
       folder,
       TTreeHitKind::kOnButton},
      {"indent left of the button",
       {folderRow.left() - view->indentation() - 5, folderRow.center().y()},
       folder,
       TTreeHitKind::kOnIndent},
      {"deeper topic", OnCaption(inner), inner, TTreeHitKind::kOnItem},
      {"indent of a deeper topic",
       {innerRow.left() - 5, innerRow.center().y()},
       inner,
       TTreeHitKind::kOnIndent},
      {"below the last row", {50, last.bottom() + 30}, nullptr, TTreeHitKind::kBelowLast},
      {"outside the tree", {-5, 5}, nullptr, TTreeHitKind::kNone},
  };
  for (const Case& c : cases) {
    const TTreeHit hit = view->HitTest(c.point);
    EXPECT_EQ(hit.node, c.node) << c.name;
    EXPECT_EQ(hit.kind, c.kind) << c.name;
  }
}

// The first press only selects and loads, so the move does not drag. The release arms the view,
// and the second press on the same node drags without loading again and starts the drag timer.
TEST_F(TreeDragViewTest, APressThatSelectsLoadsAndOnlyTheNextPressDrags) {
  QSignalSpy loads(view.get(), &TDCTreeView::PressLoadsSelected);
  QSignalSpy started(view.get(), &TDCTreeView::DragStarted);
  PressAndMove(alpha);
  EXPECT_EQ(view->Selected(), alpha);
  EXPECT_EQ(loads.count(), 1);
  EXPECT_FALSE(view->IsDragging());
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, OnCaption(alpha) + QPoint(20, 0));
  EXPECT_TRUE(view->ClickArmed());

  PressAndMove(alpha);
  EXPECT_EQ(loads.count(), 1);
  EXPECT_TRUE(view->IsDragging());
  EXPECT_EQ(started.count(), 1);
  EXPECT_TRUE(view->DragTimerActive());
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, OnCaption(alpha) + QPoint(20, 0));
}

// A keyboard selection change disarms the view, so the next press on the new selection behaves
// like a first press: it loads once more and does not drag.
TEST_F(TreeDragViewTest, ASelectionChangeFromTheKeyboardDisarmsTheNextPress) {
  Click(alpha);
  view->setFocus();
  QTest::keyClick(view.get(), Qt::Key_Down);
  ASSERT_EQ(view->Selected(), beta);
  EXPECT_FALSE(view->ClickArmed());
  QSignalSpy loads(view.get(), &TDCTreeView::PressLoadsSelected);
  PressAndMove(beta);
  EXPECT_EQ(loads.count(), 1);
  EXPECT_FALSE(view->IsDragging());
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, OnCaption(beta));
}

struct DropCase {
  const char* name;
  Qt::KeyboardModifiers modifiers;
  bool copy;
};

TEST_F(TreeDragViewTest, ReleaseDropsOnTheRowUnderTheMouse) {
  // The modifiers are given at the release; Shift is expected to mark the drop as a copy.
  const DropCase cases[] = {{"plain", {}, false}, {"shift", Qt::ShiftModifier, true}};
  for (const DropCase& c : cases) {
    // This click selects alpha and arms the view, so the press that follows drags at once.
    Click(alpha);
    QSignalSpy dropped(view.get(), &TDCTreeView::NodesDropped);
    QSignalSpy ended(view.get(), &TDCTreeView::DragEnded);
    PressAndMove(alpha);
    ASSERT_TRUE(view->IsDragging()) << c.name;
    QTest::mouseMove(Port(), OnCaption(folder));
    QTest::mouseRelease(Port(), Qt::LeftButton, c.modifiers, OnCaption(folder));
    ASSERT_EQ(dropped.count(), 1) << c.name;
    EXPECT_EQ(dropped[0][0].value<TreeNode*>(), folder) << c.name;
    EXPECT_EQ(dropped[0][1].value<TTreeHitKind>(), TTreeHitKind::kOnItem) << c.name;
    EXPECT_EQ(dropped[0][2].toBool(), c.copy) << c.name;
    EXPECT_EQ(ended.count(), 1) << c.name;
    EXPECT_FALSE(view->IsDragging()) << c.name;
    EXPECT_FALSE(view->DragTimerActive()) << c.name;
    // The view only reports the drop; selection and tree stay as they were.
    EXPECT_EQ(view->Selected(), alpha) << c.name;  // the drop's owner decides what changes
  }
}

// Pressing on a node that is already part of a multi-selection must start a drag without
// collapsing the selection. The lambda reads the selection while NodesDropped is being emitted.
TEST_F(TreeDragViewTest, APressOnAMultiSelectionDragsTheWholeSelection) {
  Click(alpha);
  Click(beta, Qt::ControlModifier);
  ASSERT_EQ(view->SelectedNodes().size(), 2u);
  std::size_t selectedAtDrop = 0;
  QObject::connect(view.get(), &TDCTreeView::NodesDropped,
                   [&] { selectedAtDrop = view->SelectedNodes().size(); });
  PressAndMove(beta);
  ASSERT_TRUE(view->IsDragging());
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, OnCaption(folder));
  EXPECT_EQ(selectedAtDrop, 2u);
}

TEST_F(TreeDragViewTest, RefusedDragsDoNotStart) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    TreeNode* pressed;
    Qt::MouseButton button;
  };
  // Each case starts from alpha selected and armed, checked at 419 and 420. CanStartDrag is reset
  // on every pass because the first case replaces it. Control-clicking the root adds it to the
  // selection, which should block the drag. The right button should never drag.
  const Case cases[] = {
      {"owner refuses", [this] { view->CanStartDrag = [] { return false; }; }, alpha,
       Qt::LeftButton},
      {"root selected", [this] { Click(root, Qt::ControlModifier); }, alpha, Qt::LeftButton},
      {"right button", [] {}, alpha, Qt::RightButton},
  };
  for (const Case& c : cases) {
    view->CanStartDrag = nullptr;
    Click(alpha);
    c.prepare();
    ASSERT_TRUE(view->ClickArmed()) << c.name;
    ASSERT_TRUE(view->selectionModel()->isSelected(model->IndexOf(alpha))) << c.name;
    PressAndMove(c.pressed, c.button);
    EXPECT_FALSE(view->IsDragging()) << c.name;
    QTest::mouseRelease(Port(), c.button, {}, OnCaption(c.pressed));
  }
  // A press on the expand button of a selected folder.
  view->CanStartDrag = nullptr;
  // The click selects and arms the folder. Even then, a press on its expand button followed by a
  // 30-pixel move must not drag.
  Click(folder);
  const QRect r = Row(folder);
  const QPoint button(r.left() - 5, r.center().y());
  QTest::mousePress(Port(), Qt::LeftButton, {}, button);
  QTest::mouseMove(Port(), button + QPoint(0, 30));
  EXPECT_FALSE(view->IsDragging());
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, button + QPoint(0, 30));
}

TEST_F(TreeDragViewTest, APressDuringADragCancelsIt) {
  Click(alpha);
  QSignalSpy dropped(view.get(), &TDCTreeView::NodesDropped);
  PressAndMove(alpha);
  ASSERT_TRUE(view->IsDragging());
  // A second button pressed mid-drag ends the drag at once, and neither release afterwards
  // produces a drop.
  QTest::mousePress(Port(), Qt::RightButton, {}, OnCaption(folder));
  EXPECT_FALSE(view->IsDragging());
  QTest::mouseRelease(Port(), Qt::RightButton, {}, OnCaption(folder));
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, OnCaption(folder));
  EXPECT_EQ(dropped.count(), 0);
}

TEST_F(TreeDragViewTest, EscapeCancelsTheDragWithoutADrop) {
  Click(alpha);
  QSignalSpy dropped(view.get(), &TDCTreeView::NodesDropped);
  QSignalSpy ended(view.get(), &TDCTreeView::DragEnded);
  PressAndMove(alpha);
  ASSERT_TRUE(view->IsDragging());
  // Escape ends the drag and emits DragEnded exactly once. The later release drops nothing.
  QTest::keyClick(view.get(), Qt::Key_Escape);
  EXPECT_FALSE(view->IsDragging());
  EXPECT_EQ(ended.count(), 1);
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, OnCaption(folder));
  EXPECT_EQ(dropped.count(), 0);
}

TEST_F(TreeDragViewTest, TheDragTimerScrollsWhileTheMouseIsHeldBelowTheTree) {
  // The 200 extra topics make the list far taller than the viewport, and the resize after the
  // refresh makes the viewport shorter, so there is room to scroll.
  for (int i = 0; i < 200; ++i)
    tree.AddNode(root, QString("Topic number %1").arg(i), 20 + i, kTopicImage);
  view->RefreshFromModel(root);
  view->resize(300, 150);
  Click(alpha);
  QSignalSpy ticks(view.get(), &TDCTreeView::DragTicked);
  PressAndMove(alpha);
  ASSERT_TRUE(view->IsDragging());
  QScrollBar* bar = view->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 150);
  const int before = bar->value();
  // Each tick scrolls by the mouse's distance below the viewport: 50 pixels here, matching the "50
  // below" case of DragScrollStep.
  QTest::mouseMove(Port(), QPoint(50, Port()->height() + 50));
  view->DragTimerTick();
  EXPECT_EQ(bar->value(), before + 50);
  view->DragTimerTick();
  EXPECT_EQ(bar->value(), before + 100);
  ASSERT_EQ(ticks.count(), 2);
  EXPECT_FALSE(ticks[0][0].toBool());
  // At 130 pixels below, the mouse is past the 125-pixel limit that drag_scroll_test shows, so the
  // tick does not scroll.
  QTest::mouseMove(Port(), QPoint(50, Port()->height() + 130));
  view->DragTimerTick();
  EXPECT_EQ(bar->value(), before + 100);
  QTest::mouseMove(Port(), QPoint(50, Port()->height() + 50));
  // Five more 50-pixel steps reach the end of the range, and the position is clamped at the
  // maximum.
  for (int i = 0; i < 5; ++i) view->DragTimerTick();
  EXPECT_EQ(bar->value(), bar->maximum());
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, QPoint(50, Port()->height() + 50));
  EXPECT_FALSE(view->IsDragging());
  // After the release there is no drag, and the tick only stops the timer.
  view->DragTimerTick();  // no drag: the timer only stops
  EXPECT_FALSE(view->DragTimerActive());
}

}  // namespace
}  // namespace vorlan

// Dragging the selected nodes inside the tree: arming a drag at the press, the hit test, the
// drag timer with its auto-scroll, the drop-target mark and the drop.

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/treeview/dc_tree_view.h"
#include "platform/treeview/drag_scroll.h"

namespace vorlan {
namespace {

// Packs minimum, maximum and value for DragScrollStep.
TScrollRange RangeOf(const QScrollBar* bar) {
  return {bar->minimum(), bar->maximum(), bar->value()};
}

}  // namespace

TTreeHit TDCTreeView::HitTest(QPoint point) const {
  if (!viewport()->rect().contains(point)) return {};
  // The row at this height, whatever the x: column 0 is asked at its own left edge.
  const QModelIndex index = indexAt(QPoint(columnViewportPosition(0), point.y()));
  if (!index.isValid()) return {nullptr, TTreeHitKind::kBelowLast};
  TreeNode* node = model_->NodeAt(index);
  const QRect item = visualRect(index);  // right of the indentation, to the column's end
  if (point.x() < item.left()) {
    // The last indentation step before the item holds an expand button only when the node has
    // children; with indentation 19 and item left 57, x 38 to 56 is on the button and x below 38
    // is on the indent.
    const bool hasButton = model_->rowCount(index) > 0;
    const bool onButton = hasButton && point.x() >= item.left() - indentation();
    return {node, onButton ? TTreeHitKind::kOnButton : TTreeHitKind::kOnIndent};
  }
  // Builds the style option the way the delegate paints the row, so the style reports the same
  // icon rectangle the user sees.
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = item;
  option.index = index;
  option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
  option.icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
  option.decorationSize = iconSize();
  option.text = index.data(Qt::DisplayRole).toString();
  const QRect icon = style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
  if (point.x() < icon.x() + icon.width()) return {node, TTreeHitKind::kOnIcon};
  // The delegate's width covers icon and text; a point past it is to the right of the caption.
  const int contentWidth = itemDelegateForIndex(index)->sizeHint(option, index).width();
  if (point.x() < item.left() + contentWidth) return {node, TTreeHitKind::kOnItem};
  return {node, TTreeHitKind::kOnRight};
}

bool TDCTreeView::MayArmDrag(const TTreeHit& hit, Qt::MouseButton button) const {
  if (button != Qt::LeftButton || dragging_ || hit.node == nullptr) return false;
  if (hit.kind == TTreeHitKind::kOnButton || hit.kind == TTreeHitKind::kNone) return false;
  const Tree& tree = KnowledgeTree();
  if (tree.Empty()) return false;
  if (!selectionModel()->isSelected(model_->IndexOf(hit.node))) return false;
  // A selection that includes the first node (the root) cannot be dragged.
  if (selectionModel()->isSelected(model_->IndexOf(tree.FirstNode()))) return false;
  return !CanStartDrag || CanStartDrag();
}

void TDCTreeView::mousePressEvent(QMouseEvent* event) {
  // The release of the running drag never arrived, so this press only ends it.
  if (dragging_) {  // a press during a drag: its release was missed, the drag is over
    CancelDrag();
    event->accept();
    return;
  }
  const QPoint point = event->position().toPoint();
  // Hit-tested before the base handler, whose expand or collapse could shift the rows under the
  // point.
  const TTreeHit hit = HitTest(point);  // before the press may expand or collapse a branch
  dragArmed_ = false;
  QTreeView::mousePressEvent(event);
  // A selection change since the last release cleared the flag: this press loads the selection
  // instead of arming a drag.
  if (!clickArmed_) {
    clickArmed_ = true;
    emit PressLoadsSelected();
    return;
  }
  if (MayArmDrag(hit, event->button())) {
    dragArmed_ = true;
    pressPoint_ = point;
  }
}

void TDCTreeView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (dragging_) {
    mouseScreenPoint_ = event->globalPosition().toPoint();
    const TTreeHit hit = HitTest(point);
    if (hit.node != dropHit_.node || hit.kind != dropHit_.kind) {
      dropHit_ = hit;
      viewport()->update();
    }
    return;
  }
  // The base handler is skipped while armed.
  if (dragArmed_ && event->buttons().testFlag(Qt::LeftButton)) {
    // While armed the selection is not extended by the move.
    if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
      mouseScreenPoint_ = event->globalPosition().toPoint();
      BeginDrag();
      dropHit_ = HitTest(point);
    }
    return;
  }
  // Any other move disarms and gets the view's normal handling.
  dragArmed_ = false;
  QTreeView::mouseMoveEvent(event);
}

void TDCTreeView::startDrag(Qt::DropActions) {}

QRect TDCTreeView::ViewportScreenRect() const {
  return QRect(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
}

void TDCTreeView::BeginDrag() {
  dragArmed_ = false;
  dragging_ = true;
  // Captured once; every timer tick measures the mouse against this rectangle.
  treeScreenRect_ = ViewportScreenRect();
  mouseWasInTree_ = true;
  setState(NoState);
  viewport()->setCursor(Qt::DragMoveCursor);
  dragTimer_.start();
  emit DragStarted();
}

void TDCTreeView::FinishDrag() {
  // Stops the timer even when no drag runs; the early return keeps DragEnded from being raised
  // twice.
  dragTimer_.stop();
  if (!dragging_) return;
  dragging_ = false;
  dropHit_ = {};
  setState(NoState);
  viewport()->unsetCursor();
  viewport()->update();
  emit DragEnded();
}

void TDCTreeView::CancelDrag() {
  dragArmed_ = false;
  FinishDrag();
}

void TDCTreeView::DropAt(QPoint point, bool copy) {
  dragTimer_.stop();
  const TTreeHit hit = HitTest(point);
  // A point outside the viewport drops nothing, but the drag still ends.
  if (hit.kind != TTreeHitKind::kNone) emit NodesDropped(hit.node, hit.kind, copy);
  FinishDrag();
}

void TDCTreeView::DragTimerTick() {
  // A hidden view or a finished drag stops the timer.
  if (!dragging_ || !isVisible()) {
    dragTimer_.stop();
    return;
  }
  // Shift is read live because no key event reaches the view on a timer tick.
  emit DragTicked(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
  const TDragScrollStep step =
      DragScrollStep(mouseScreenPoint_, treeScreenRect_, mouseWasInTree_,
                     RangeOf(horizontalScrollBar()), RangeOf(verticalScrollBar()));
  // Carried between ticks as DragScrollStep's memory of whether the mouse was inside.
  mouseWasInTree_ = step.mouseInTree;
  if (step.scrolled) {
    horizontalScrollBar()->setValue(step.horizontal);
    verticalScrollBar()->setValue(step.vertical);
  }
  if (step.scrolled || step.repaintTree) viewport()->update();
}

void TDCTreeView::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  // No mark for the expand button or for a drop below the last row.
  if (!dragging_ || dropHit_.node == nullptr || dropHit_.kind == TTreeHitKind::kOnButton) return;
  const QRect row = visualRect(model_->IndexOf(dropHit_.node));
  // An invalid rectangle means the target row is not laid out, so there is nothing to mark.
  if (!row.isValid()) return;
  QPainter painter(viewport());
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  // A box around the row for hits on the caption or icon, a line along its top edge for hits on
  // the indent or to its right.
  if (dropHit_.kind == TTreeHitKind::kOnItem || dropHit_.kind == TTreeHitKind::kOnIcon) {
    painter.drawRect(row.adjusted(1, 1, -1, -1));
  } else {
    painter.drawLine(row.left(), row.top() + 1, row.right(), row.top() + 1);
  }
}

void TDCTreeView::hideEvent(QHideEvent* event) {
  // With no drag running this only stops the timer and disarms.
  CancelDrag();
  QTreeView::hideEvent(event);
}

}  // namespace vorlan

#pragma once

// The tree control: a QTreeView over a TreeItemModel with multi-selection, in-place caption
// editing, expansion mirrored into the folder images, and the events the main window needs.
// Selection changes can be refused (CanChangeSelection) while the topic editor holds unsaved
// work.
//
// Dragging: the selected nodes can be dragged inside the tree (nowhere else). A press arms a drag
// only when ClickArmed is set, the press is a left press on a selected node and not on an expand
// button, the tree has nodes, the root is not selected and CanStartDrag (when set) agrees; the
// drag begins once the mouse has moved the system's drag distance. Any selection change clears
// ClickArmed (outside a drag); a press finding it clear sets it again and raises
// PressLoadsSelected instead of arming a drag; every mouse release sets it. So a press that
// selects a node loads it, and a further press on the selected node can drag it. While dragging,
// a 100 ms timer raises DragTicked and scrolls the tree when the mouse is held just outside it
// (drag_scroll.h). A release inside the tree raises NodesDropped; Escape, a loss of focus or a
// further press cancels.

#include <QRect>
#include <QSet>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <vector>

#include "platform/treeview/tree_hit.h"
#include "platform/treeview/tree_item_model.h"

namespace vorlan {

class TDCTreeView : public QTreeView {
  Q_OBJECT

 public:
  /// The view does not own `model`; it must outlive the view.
  explicit TDCTreeView(TreeItemModel* model, QWidget* parent = nullptr);

  TreeItemModel* ItemModel() const { return model_; }
  Tree& KnowledgeTree() const { return model_->KnowledgeTree(); }

  /// The focused selected node (the "Selected" node), or null.
  TreeNode* Selected() const;
  /// Every selected node in tree order.
  std::vector<TreeNode*> SelectedNodes() const;
  /// Makes `node` the only selected node and the current one (null: clears the selection).
  void Select(TreeNode* node);
  void MakeVisible(TreeNode* node);
  void SetExpanded(TreeNode* node, bool expanded);
  bool IsExpanded(TreeNode* node) const;
  bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
  /// Starts the in-place editor on `node`.
  void EditCaption(TreeNode* node);

  /// Resets the model after the tree was changed elsewhere, then expands every folder whose
  /// image is the open folder and selects `selected`.
  void RefreshFromModel(TreeNode* selected);

  /// Asked before the user moves the selection; false keeps it where it is.
  std::function<bool()> CanChangeSelection;

  /// The tab-indented caption text of the tree ("stream form"), one line per node.
  QString StreamText() const;

  // --- dragging ---
  /// Asked when a press may arm a drag (besides the rules above); false refuses it.
  std::function<bool()> CanStartDrag;
  bool ClickArmed() const { return clickArmed_; }
  bool IsDragging() const { return dragging_; }
  /// The row and the part of it under `point` (viewport coordinates).
  TTreeHit HitTest(QPoint point) const;
  /// One tick of the drag timer (normally run by the timer every 100 ms): stops the timer when
  /// no drag is running; otherwise raises DragTicked with Shift's state and scrolls.
  void DragTimerTick();
  bool DragTimerActive() const { return dragTimer_.isActive(); }
  /// Ends a running drag without a drop.
  void CancelDrag();

 signals:
  void SelectionUpdated();
  void NodeExpanded(vorlan::TreeNode* node);
  void NodeCollapsed(vorlan::TreeNode* node);
  /// A key whose press the tree itself received was released (not while editing a caption).
  /// The release of a key that acted elsewhere (a shortcut such as Alt+Left) is not reported.
  void KeyReleased(int key);
  void NodeClicked(vorlan::TreeNode* node);
  void FocusEntered();
  void FocusLeft();
  /// A press found ClickArmed clear: the owner loads the selected node.
  void PressLoadsSelected();
  /// Any mouse release in the tree (after the drag, if one ran, has ended).
  void MouseReleased();
  void DragStarted();
  /// The drag ended, with or without a drop.
  void DragEnded();
  /// A tick of the drag timer; `copy` is whether Shift is held.
  void DragTicked(bool copy);
  /// The selected nodes were dropped at `target` (null below the last row) in the part `kind`
  /// of its row; `copy` is whether Shift was held at the release. Raised before DragEnded.
  void NodesDropped(vorlan::TreeNode* target, vorlan::TTreeHitKind kind, bool copy);

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  /// Qt's own drags are never started: the tree drags through its mouse handlers.
  void startDrag(Qt::DropActions supportedActions) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool SelectionMayChange() const;
  void ApplyExpansion(const QModelIndex& parent);
  /// Whether a press at `hit` with `button` may arm a drag.
  bool MayArmDrag(const TTreeHit& hit, Qt::MouseButton button) const;
  void BeginDrag();
  /// Stops the timer and leaves the dragging state; raises DragEnded.
  void FinishDrag();
  void DropAt(QPoint point, bool copy);
  QRect ViewportScreenRect() const;

  TreeItemModel* model_;
  bool refreshing_ = false;
  bool clickArmed_ = true;
  bool dragArmed_ = false;
  bool dragging_ = false;
  bool mouseWasInTree_ = false;
  QPoint pressPoint_;
  QPoint mouseScreenPoint_;
  QRect treeScreenRect_;
  TTreeHit dropHit_;
  QTimer dragTimer_;
  /// Keys pressed in the tree and not yet released.
  QSet<int> pressedKeys_;
};

}  // namespace vorlan

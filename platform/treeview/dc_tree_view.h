#pragma once

// The tree control: a QTreeView over a TreeItemModel with multi-selection, in-place caption
// editing, expansion mirrored into the folder images, and the events the main window needs.
// Selection changes can be refused (CanChangeSelection) while the topic editor holds unsaved
// work.

#include <QTreeView>
#include <functional>
#include <vector>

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

 signals:
  void SelectionUpdated();
  void NodeExpanded(vorlan::TreeNode* node);
  void NodeCollapsed(vorlan::TreeNode* node);
  void KeyReleased(int key);
  void NodeClicked(vorlan::TreeNode* node);
  void FocusEntered();
  void FocusLeft();

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool SelectionMayChange() const;
  void ApplyExpansion(const QModelIndex& parent);

  TreeItemModel* model_;
  bool refreshing_ = false;
};

}  // namespace vorlan

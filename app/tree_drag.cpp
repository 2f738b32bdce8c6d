/*
 * Decides what a drop of the dragged selection does to the knowledge tree, and steps the focus
 * through a multiple selection. The tree control raises NodesDropped, and HETreeDragDrop turns the
 * hit kind into a TDropPlacement. It then moves or copies each node of a selection snapshot
 * between BeginChange and EndChange, sorts the target's children and refreshes the view. Copy
 * failures collect in failures_ and new nodes in copies_ during the drop; both are used and
 * emptied only after the model change has ended. The hooks link status text, topic loading and the
 * drag guard to the main window.
 */
#include "app/tree_drag.h"

#include <QItemSelectionModel>
#include <algorithm>
#include <exception>

#include "platform/tree/tree_order.h"

namespace vorlan {

// A drop on a topic's icon first becomes kAddChild and is then turned into kInsertBefore, because
// a topic takes no children. A drop right of a folder starts as kAddSibling and ends as
// kInsertBefore. kNone and kOnButton return the default placement, whose accepted is false.
TDropPlacement DropPlacement(TreeNode* target, TTreeHitKind kind, TreeNode* root) {
  TDropPlacement placement;
  switch (kind) {
    case TTreeHitKind::kOnItem:
    case TTreeHitKind::kOnIcon:
      placement.mode = TAttachMode::kAddChild;
      break;
    case TTreeHitKind::kBelowLast:
    case TTreeHitKind::kOnRight:
      placement.mode = TAttachMode::kAddSibling;
      break;
    case TTreeHitKind::kOnIndent:
      placement.mode = TAttachMode::kInsertBefore;
      break;
    case TTreeHitKind::kNone:
    case TTreeHitKind::kOnButton:
      return placement;
  }
  if (target != nullptr) {
    if (placement.mode == TAttachMode::kAddChild && IsTopicNode(target)) {
      placement.mode = TAttachMode::kInsertBefore;
    }
    if (kind == TTreeHitKind::kOnRight && !IsTopicNode(target)) {
      placement.mode = TAttachMode::kInsertBefore;
    }
  } else {
    // A drop on empty space goes to the root, whatever the hit kind was.
    target = root;
    placement.mode = TAttachMode::kAddChild;
  }
  if (IsRootNode(target)) placement.mode = TAttachMode::kAddChild;
  placement.target = target;
  // accepted is false here only when there is no target and root is null as well, as in an empty
  // tree.
  placement.accepted = target != nullptr;
  return placement;
}

TreeNode* PlacementParent(const TDropPlacement& placement) {
  if (placement.target == nullptr) return nullptr;
  // For kAddChild the target itself is the parent; for the other modes it is the target's parent,
  // which is null at the top level.
  return placement.mode == TAttachMode::kAddChild ? placement.target : placement.target->Parent();
}

bool IsSelfOrDescendant(const TreeNode* node, const TreeNode* ancestor) {
  // The walk starts at node itself, so a node counts as its own descendant.
  for (const TreeNode* up = node; up != nullptr; up = up->Parent()) {
    if (up == ancestor) return true;
  }
  return false;
}

TreeNode* NextInSelection(const std::vector<TreeNode*>& selection, const TreeNode* focused) {
  if (selection.empty()) return nullptr;
  const auto at = std::find(selection.begin(), selection.end(), focused);
  // With selection {A, B, C}, a focus on B gives C, and a focus on C or on a node outside the
  // selection gives A.
  if (at == selection.end() || at + 1 == selection.end()) return selection.front();
  return *(at + 1);
}

QString CopyFailedMessage(const QString& caption) {
  return QStringLiteral("Topic: '") + caption + QStringLiteral("'") + QStringLiteral("\n") +
         QStringLiteral("Unable to copy database record.");
}

TTreeDrag::TTreeDrag(Database& db, TDCTreeView& tree, TPrompter& prompter, TTreeDragHooks hooks,
                     QObject* parent)
    : QObject(parent), db_(db), tree_(tree), prompter_(prompter), hooks_(std::move(hooks)) {
  // Drags are refused only while the topicPending hook reports true; without the hook every drag
  // may start.
  tree_.CanStartDrag = [this] { return !(hooks_.topicPending && hooks_.topicPending()); };
  connect(&tree_, &TDCTreeView::NodesDropped, this, &TTreeDrag::HETreeDragDrop);
  connect(&tree_, &TDCTreeView::PressLoadsSelected, this, [this] {
    if (hooks_.loadSelected) hooks_.loadSelected();
  });
  connect(&tree_, &TDCTreeView::DragTicked, this, [this](bool copy) {
    if (hooks_.setStatusText) {
      hooks_.setStatusText(copy ? QStringLiteral("COPY") : QStringLiteral("MOVE"));
    }
  });
  connect(&tree_, &TDCTreeView::DragEnded, this, [this] {
    if (hooks_.setStatusText) hooks_.setStatusText(QString());
  });
}

// Clears the lambda that captures this, so the tree cannot call into the destroyed object.
TTreeDrag::~TTreeDrag() { tree_.CanStartDrag = nullptr; }

void TTreeDrag::HETreeDragDrop(TreeNode* target, TTreeHitKind kind, bool copy) {
  if (!db_.IsOpen()) return;
  Tree& tree = db_.KnowledgeTree();
  TreeNode* selected = tree_.Selected();
  // A drop onto the selected node itself does nothing.
  if (selected == nullptr || target == selected) return;
  const TDropPlacement placement = DropPlacement(target, kind, tree.FirstNode());
  if (!placement.accepted) return;
  std::vector<TreeNode*> snapshot = tree_.SelectedNodes();  // SelectionSnapshot
  // When the view reports no selected nodes, the selected node is dropped on its own.
  if (snapshot.empty()) snapshot.push_back(selected);
  TreeNode* parent = PlacementParent(placement);
  TreeNode* first = nullptr;
  failures_.clear();
  copies_.clear();
  tree_.ItemModel()->BeginChange();
  for (TreeNode* node : snapshot) {
    // Skips the target and the root; the next check skips any node that is the new parent or one
    // of its ancestors, so a folder never goes into its own subtree.
    if (node == placement.target || IsRootNode(node)) continue;
    if (parent != nullptr && IsSelfOrDescendant(parent, node)) continue;  // into itself
    if (copy) {
      CopyNodeTo(node, placement);
    } else {
      MoveNode(node, placement);
    }
    if (first == nullptr) first = node;
  }
  // Only the target's own children are sorted, and only when it has any.
  if (placement.target->ChildCount() > 0) tree.SortChildren(placement.target);
  tree_.ItemModel()->EndChange();

  // The first node that was handled gets the focus; when every node was skipped, the focus goes
  // back to the old selection.
  TreeNode* now = first != nullptr ? first : selected;
  tree_.RefreshFromModel(now);
  for (TreeNode* node : copies_) tree_.MakeVisible(node);
  tree_.MakeVisible(now);
  // The messages are shown only after EndChange and the refresh, so each modal box appears over a
  // consistent tree.
  const std::vector<QString> failures = std::move(failures_);
  failures_.clear();
  copies_.clear();
  for (const QString& text : failures) {
    prompter_.Message(QStringLiteral("Error"), text, QMessageBox::Critical, QMessageBox::Ok);
  }
  if (hooks_.loadSelected) hooks_.loadSelected();
}

TreeNode* TTreeDrag::AddPlaced(const TDropPlacement& placement, const TreeNode* like, int data) {
  Tree& tree = db_.KnowledgeTree();
  TreeNode* parent = PlacementParent(placement);
  TreeNode* node = tree.AddNode(parent, like->caption, data, like->imageIndex);
  // AddNode appends the node as the last child of parent, and kInsertBefore then moves it to the
  // target's index, which pushes the target down one place.
  if (placement.mode == TAttachMode::kInsertBefore) {
    tree.MoveNode(node, parent, tree.IndexOf(placement.target));
  }
  return node;
}

void TTreeDrag::MoveNode(TreeNode* node, const TDropPlacement& placement) {
  Tree& tree = db_.KnowledgeTree();
  TreeNode* parent = PlacementParent(placement);
  int index = placement.mode == TAttachMode::kInsertBefore ? tree.IndexOf(placement.target)
                                                           : tree.SiblingCount(parent);
  // The index counts positions without the node itself.
  if (node->Parent() == parent && tree.IndexOf(node) < index) --index;
  tree.MoveNode(node, parent, index);
  PlaceNode(tree, node);
}

int TTreeDrag::CopyRecord(const TreeNode* node) {
  int id = node->data;
  bool copied = false;
  try {
    // The local id is returned as the copy's identifier once the copy succeeds. A thrown exception
    // counts as a failure, so one bad record does not end the whole drop.
    copied = db_.Topics().CopyTopicToNewId(id);
  } catch (const std::exception&) {
    copied = false;
  }
  if (copied) return id;
  failures_.push_back(CopyFailedMessage(node->caption));
  return -1;
}

void TTreeDrag::CopyNodeTo(TreeNode* node, const TDropPlacement& placement) {
  Tree& tree = db_.KnowledgeTree();
  if (IsTopicNode(node)) {
    const int id = CopyRecord(node);
    // When the record copy fails, no node is added; the failure message has already been noted.
    if (id < 0) return;
    TreeNode* copy = AddPlaced(placement, node, id);
    PlaceNode(tree, copy);
    copies_.push_back(copy);
    return;
  }
  if (node->ChildCount() == 0) return;  // an empty folder is not copied
  // The folder node is added before its children, so it stays even when every child copy fails.
  TreeNode* copy = AddPlaced(placement, node, kFolderData);
  PlaceNode(tree, copy);
  copies_.push_back(copy);
  CopyChildren(node, copy);
}

void TTreeDrag::CopyChildren(const TreeNode* source, TreeNode* copy) {
  Tree& tree = db_.KnowledgeTree();
  // Nested copies are appended under their new folder without PlaceNode, and each folder is sorted
  // once after all of its children are in. Empty subfolders are skipped, as they are at the top.
  for (int i = 0; i < source->ChildCount(); ++i) {
    const TreeNode* child = source->Child(i);
    if (IsTopicNode(child)) {
      const int id = CopyRecord(child);
      if (id >= 0) copies_.push_back(tree.AddNode(copy, child->caption, id, child->imageIndex));
    } else if (child->ChildCount() > 0) {
      TreeNode* folder = tree.AddNode(copy, child->caption, kFolderData, child->imageIndex);
      copies_.push_back(folder);
      CopyChildren(child, folder);
    }
  }
  tree.SortChildren(copy);
}

void TTreeDrag::NextSelectedBtnClick() {
  // Ignored while a topic is loading; with fewer than two selected nodes the button is hidden
  // instead.
  if (hooks_.loadingTopic && hooks_.loadingTopic()) return;
  TreeNode* focused = tree_.ItemModel()->NodeAt(tree_.currentIndex());
  const std::vector<TreeNode*> snapshot = tree_.SelectedNodes();  // SelectionSnapshot
  if (focused == nullptr || snapshot.size() < 2) {
    if (hooks_.hideNextSelected) hooks_.hideNextSelected();
    return;
  }
  TreeNode* next = NextInSelection(snapshot, focused);
  QItemSelectionModel* selection = tree_.selectionModel();
  // setCurrentIndex with Select moves the focus. The other nodes are then selected again, so the
  // multiple selection survives the focus move.
  selection->setCurrentIndex(tree_.ItemModel()->IndexOf(next), QItemSelectionModel::Select);
  for (TreeNode* node : snapshot) {
    if (node != next)
      selection->select(tree_.ItemModel()->IndexOf(node), QItemSelectionModel::Select);
  }
  tree_.MakeVisible(next);
  if (hooks_.loadSelected) hooks_.loadSelected();
}

}  // namespace vorlan

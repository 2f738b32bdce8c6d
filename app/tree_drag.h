#pragma once

// Rearranging the tree with the mouse: the drop of the dragged selection (moved, or copied with
// Shift, topics together with their records), the status-bar text of a running drag, the load of
// a press that found the tree's click disarmed, and the "Next Selected" button that steps the
// focus through a multiple selection. The tree control does the dragging itself
// (dc_tree_view.h); this class decides what a drop does.

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "app/prompter.h"
#include "kb/database.h"
#include "platform/treeview/dc_tree_view.h"

namespace vorlan {

/// Where dropped nodes go relative to the placement's target.
enum class TAttachMode { kAddChild, kAddSibling, kInsertBefore };

struct TDropPlacement {
  bool accepted = false;
  TreeNode* target = nullptr;
  TAttachMode mode = TAttachMode::kAddChild;
};

/// The placement of a drop on `target` at `kind` (`root` is the tree's first node). Refused for
/// kinds other than on the item, its icon, its indent, right of it, or below the last row. On
/// the item or icon: last child; below the last row: last sibling; on the indent: insert before;
/// right of it: last sibling. Then a topic never takes children (insert before it), a drop right
/// of a folder inserts before it, no target means the root, and the root always takes the nodes
/// as its last children.
TDropPlacement DropPlacement(TreeNode* target, TTreeHitKind kind, TreeNode* root);

/// The parent a node placed with `placement` gets (null: the top level).
TreeNode* PlacementParent(const TDropPlacement& placement);

/// True when `node` is `ancestor` or lies in its subtree.
bool IsSelfOrDescendant(const TreeNode* node, const TreeNode* ancestor);

/// The entry after `focused` in `selection`, the first after the last (and the first when
/// `focused` is not in it); null for an empty selection.
TreeNode* NextInSelection(const std::vector<TreeNode*>& selection, const TreeNode* focused);

/// The message shown when the record of the topic `caption` cannot be copied.
QString CopyFailedMessage(const QString& caption);

/// What TTreeDrag needs from the main window. Every hook is optional.
struct TTreeDragHooks {
  /// Loads the tree's selected node into the topic page (`HETreeClick`, which also adds it to
  /// the history).
  std::function<void()> loadSelected;
  /// Sets the text of status-bar panel 0.
  std::function<void(const QString&)> setStatusText;
  /// The topic editor holds unsaved changes (no drag may start).
  std::function<bool()> topicPending;
  /// A topic is being loaded (`LoadingTopic`): the "Next Selected" button is ignored.
  std::function<bool()> loadingTopic;
  /// Hides the "Next Selected" button.
  std::function<void()> hideNextSelected;
};

class TTreeDrag : public QObject {
  Q_OBJECT

 public:
  /// Connects itself to the tree's drag, drop and press signals and sets its CanStartDrag.
  /// Every reference must outlive this object.
  TTreeDrag(Database& db, TDCTreeView& tree, TPrompter& prompter, TTreeDragHooks hooks,
            QObject* parent = nullptr);
  /// Takes its CanStartDrag back from the tree.
  ~TTreeDrag() override;

  /// `HETreeDragDrop`: the selection dropped at `target` (`kind` of its row), copied when
  /// `copy`.
  void HETreeDragDrop(TreeNode* target, TTreeHitKind kind, bool copy);
  /// `NextSelectedBtnClick`: moves the focus to the next node of a multiple selection and shows it.
  void NextSelectedBtnClick();

 private:
  /// Adds a node where `placement` puts dropped nodes.
  TreeNode* AddPlaced(const TDropPlacement& placement, const TreeNode* like, int data);
  void MoveNode(TreeNode* node, const TDropPlacement& placement);
  /// `CopyNodeTo`: copies `node` (a topic gets a new record; a folder its whole branch) where
  /// `placement` says.
  void CopyNodeTo(TreeNode* node, const TDropPlacement& placement);
  /// Copies the children of `source` into the new folder `copy`, recursively.
  void CopyChildren(const TreeNode* source, TreeNode* copy);
  /// Duplicates the record of topic `node`; the new identifier, or -1 (the failure is noted).
  int CopyRecord(const TreeNode* node);

  Database& db_;
  TDCTreeView& tree_;
  TPrompter& prompter_;
  TTreeDragHooks hooks_;
  /// During a drop: the messages to show once the tree has been updated, and the new nodes to
  /// make visible.
  std::vector<QString> failures_;
  std::vector<TreeNode*> copies_;
};

}  // namespace vorlan

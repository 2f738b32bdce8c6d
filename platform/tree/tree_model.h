#pragma once

// The knowledge tree as plain data: a forest of nodes (the first top-level node is the root)
// with caption, data value and image index. The tree control shows this model; the tree file
// stores it; nothing here needs a window.
//
// Node kinds: the root has data kRootData and image kClosedFolderImage; a folder has data
// kFolderData and image kClosedFolderImage (collapsed) or kOpenFolderImage (expanded); a topic
// has its topic identifier as data and image kTopicImage. The image index, not the data value,
// marks a topic.

#include <QCollator>
#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vorlan {

constexpr int kRootData = -42;
constexpr int kFolderData = 0;
constexpr int kClosedFolderImage = 0;
constexpr int kOpenFolderImage = 1;
constexpr int kTopicImage = 2;
inline const QString kRootCaption = QStringLiteral("Vorlan");

class Tree;

/// One node. Owned by its parent (or by the tree for top-level nodes); the pointers a caller
/// holds stay valid until the node is removed or the tree cleared.
class TreeNode {
 public:
  TreeNode(QString caption, int data, int imageIndex)
      : caption(std::move(caption)), data(data), imageIndex(imageIndex) {}
  TreeNode(const TreeNode&) = delete;
  TreeNode& operator=(const TreeNode&) = delete;

  QString caption;
  int data;
  int imageIndex;

  TreeNode* Parent() const { return parent_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  TreeNode* Child(int index) const { return children_[static_cast<size_t>(index)].get(); }
  /// Depth below the top level (0 for the root and other top-level nodes).
  int Level() const;

 private:
  friend class Tree;
  TreeNode* parent_ = nullptr;
  std::vector<std::unique_ptr<TreeNode>> children_;
};

class Tree {
 public:
  /// Captions are ordered with the collation of `locale`, case-sensitively.
  explicit Tree(const QLocale& locale = QLocale::system());
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // --- shape ---
  int TopLevelCount() const { return static_cast<int>(topLevel_.size()); }
  TreeNode* TopLevel(int index) const { return topLevel_[static_cast<size_t>(index)].get(); }
  TreeNode* FirstNode() const { return topLevel_.empty() ? nullptr : topLevel_.front().get(); }
  /// Every node of the tree, at any depth.
  int NodeCount() const;
  bool Empty() const { return topLevel_.empty(); }

  /// Number of siblings of a node's level (`parent` null: the top level).
  int SiblingCount(const TreeNode* parent) const;
  TreeNode* Sibling(const TreeNode* parent, int index) const;
  /// Position of `node` among its siblings.
  int IndexOf(const TreeNode* node) const;

  /// Adds a node as the last child of `parent` (null: as the last top-level node).
  TreeNode* AddNode(TreeNode* parent, const QString& caption, int data, int imageIndex);
  /// Moves `node` (with its subtree) to position `index` among the children of `newParent`
  /// (null: the top level); `index` counts positions without the node. `newParent` must not be
  /// the node or inside its subtree.
  void MoveNode(TreeNode* node, TreeNode* newParent, int index);
  /// Removes `node` and its subtree.
  void RemoveNode(TreeNode* node);
  void Clear();
  /// Exchanges the nodes (not the flags or the collation) of two trees.
  void SwapNodes(Tree& other);

  /// Sorts the children of `parent` (null: the top level) with CompareNodes; stable.
  void SortChildren(TreeNode* parent);

  // --- ordering ---
  const QCollator& Collator() const { return collator_; }

  // --- state ---
  /// Set whenever PlaceNode places or re-sorts a node; the owner clears it once the tree file
  /// has been saved.
  bool TreeModified = false;
  /// Re-entrance guard of PlaceNode; also raised while the loader repairs the tree.
  bool PlacingNode = false;
  /// Told before a node and its subtree leave the tree (RemoveNode), or with null before every
  /// node does (Clear, SwapNodes), so that holders of node pointers can let go of them.
  std::function<void(const TreeNode* leaving)> NodesLeaving;

 private:
  std::vector<std::unique_ptr<TreeNode>>& SiblingsOf(TreeNode* parent);
  const std::vector<std::unique_ptr<TreeNode>>& SiblingsOf(const TreeNode* parent) const;
  std::unique_ptr<TreeNode> Detach(TreeNode* node);

  std::vector<std::unique_ptr<TreeNode>> topLevel_;
  QCollator collator_;
};

}  // namespace vorlan

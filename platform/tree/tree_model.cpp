/*
 * Keeps the knowledge tree as an owning forest: each node owns its children through unique_ptrs,
 * the tree owns the top-level nodes, and each node keeps a raw pointer back to its parent.
 * SiblingsOf maps a null parent to the top-level list, so counting, indexing, adding, moving and
 * sorting work the same way at every level. Detach takes a node out of its sibling list and hands
 * over its ownership; MoveNode and RemoveNode are built on it. NodesLeaving is told before nodes
 * are destroyed, and sorting uses CompareNodes.
 */
#include "platform/tree/tree_model.h"

#include <algorithm>
#include <cassert>

#include "platform/tree/tree_order.h"

namespace vorlan {

int TreeNode::Level() const {
  int level = 0;
  // Counts the ancestors; a topic in a folder under the root has two (folder, root), so it returns
  // 2.
  for (const TreeNode* p = parent_; p != nullptr; p = p->parent_) ++level;
  return level;
}

Tree::Tree(const QLocale& locale) : collator_(locale) {
  collator_.setCaseSensitivity(Qt::CaseSensitive);
}

int Tree::NodeCount() const {
  int count = 0;
  // An explicit stack instead of recursion, so a deep tree cannot overflow the call stack; each
  // node is pushed exactly once.
  std::vector<const TreeNode*> pending;
  for (const auto& node : topLevel_) pending.push_back(node.get());
  while (!pending.empty()) {
    const TreeNode* node = pending.back();
    pending.pop_back();
    ++count;
    for (const auto& child : node->children_) pending.push_back(child.get());
  }
  return count;
}

std::vector<std::unique_ptr<TreeNode>>& Tree::SiblingsOf(TreeNode* parent) {
  return parent == nullptr ? topLevel_ : parent->children_;
}

const std::vector<std::unique_ptr<TreeNode>>& Tree::SiblingsOf(const TreeNode* parent) const {
  return parent == nullptr ? topLevel_ : parent->children_;
}

int Tree::SiblingCount(const TreeNode* parent) const {
  return static_cast<int>(SiblingsOf(parent).size());
}

TreeNode* Tree::Sibling(const TreeNode* parent, int index) const {
  // No bounds check: index must lie in [0, SiblingCount(parent)).
  return SiblingsOf(parent)[static_cast<size_t>(index)].get();
}

int Tree::IndexOf(const TreeNode* node) const {
  const auto& siblings = SiblingsOf(node->parent_);
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == node) return static_cast<int>(i);
  }
  // -1 only if the node's parent does not list it.
  return -1;
}

TreeNode* Tree::AddNode(TreeNode* parent, const QString& caption, int data, int imageIndex) {
  auto node = std::make_unique<TreeNode>(caption, data, imageIndex);
  node->parent_ = parent;
  // The node lives on the heap, so this pointer stays valid when the sibling vector reallocates.
  TreeNode* added = node.get();
  SiblingsOf(parent).push_back(std::move(node));
  return added;
}

std::unique_ptr<TreeNode> Tree::Detach(TreeNode* node) {
  auto& siblings = SiblingsOf(node->parent_);
  const auto at = std::find_if(siblings.begin(), siblings.end(),
                               [node](const auto& p) { return p.get() == node; });
  // Precondition: node belongs to this tree.
  assert(at != siblings.end());
  std::unique_ptr<TreeNode> owned = std::move(*at);
  siblings.erase(at);
  owned->parent_ = nullptr;
  return owned;
}

void Tree::MoveNode(TreeNode* node, TreeNode* newParent, int index) {
  // Walks up from newParent; finding node there means a move into its own subtree, which is
  // silently refused.
  for (const TreeNode* p = newParent; p != nullptr; p = p->parent_) {
    if (p == node) return;  // a node cannot move into its own subtree
  }
  // Detaching first is why index counts positions without the node: moving the first of three
  // siblings to index 2 makes it last.
  std::unique_ptr<TreeNode> owned = Detach(node);
  auto& siblings = SiblingsOf(newParent);
  // An index out of range is clamped; 5 among two remaining siblings becomes 2, an append.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  owned->parent_ = newParent;
  siblings.insert(siblings.begin() + index, std::move(owned));
}

void Tree::RemoveNode(TreeNode* node) {
  // Told while the node is still attached; the unique_ptr returned by Detach is dropped at the end
  // of the statement, freeing the whole subtree.
  if (NodesLeaving) NodesLeaving(node);
  Detach(node);
}

void Tree::Clear() {
  if (NodesLeaving) NodesLeaving(nullptr);
  topLevel_.clear();
}

void Tree::SwapNodes(Tree& other) {
  if (NodesLeaving) NodesLeaving(nullptr);
  if (other.NodesLeaving) other.NodesLeaving(nullptr);
  // Only the top-level lists change hands; their nodes have null parents, so no parent pointer
  // needs updating.
  topLevel_.swap(other.topLevel_);
}

void Tree::SortChildren(TreeNode* parent) {
  auto& siblings = SiblingsOf(parent);
  // Stable, so siblings that compare equal keep their current order.
  std::stable_sort(siblings.begin(), siblings.end(), [this](const auto& a, const auto& b) {
    return CompareNodes(*this, a.get(), b.get()) < 0;
  });
}

}  // namespace vorlan

#include "platform/tree/tree_order.h"

#include <QStringList>
#include <vector>

namespace vorlan {

bool IsRootNode(const TreeNode* node) { return node != nullptr && node->data == kRootData; }

bool IsTopicNode(const TreeNode* node) {
  return node != nullptr && node->imageIndex == kTopicImage;
}

bool SameKindNodes(const TreeNode* a, const TreeNode* b) {
  return a != nullptr && b != nullptr && !IsRootNode(a) && !IsRootNode(b) &&
         a->imageIndex == b->imageIndex;
}

int CompareNodes(const Tree& tree, const TreeNode* a, const TreeNode* b) {
  if (a == b) return 1;
  // A second root-valued node (only a damaged tree file has one) is ordered like any other node
  // against the first, so that the order stays consistent.
  if (IsRootNode(a) != IsRootNode(b)) return IsRootNode(a) ? -1 : 1;
  if (a->imageIndex >= 0 && b->imageIndex >= 0 && a->imageIndex != b->imageIndex) {
    return a->imageIndex < b->imageIndex ? -1 : 1;
  }
  const int order = tree.Collator().compare(a->caption, b->caption);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

namespace {

/// Moves a top-level node to its place among the top-level nodes.
void PlaceTopLevelNode(Tree& tree, TreeNode* node) {
  const int count = tree.TopLevelCount();
  TreeNode* first = tree.FirstNode();
  TreeNode* last = tree.TopLevel(count - 1);
  if (tree.NodeCount() > 1 && first != node && CompareNodes(tree, first, node) >= 0) {
    tree.MoveNode(node, nullptr, 0);
  } else if (last != node && CompareNodes(tree, last, node) < 0) {
    tree.MoveNode(node, nullptr, count - 1);
  } else {
    for (int i = 0; i < count; ++i) {
      TreeNode* other = tree.TopLevel(i);
      if (CompareNodes(tree, other, node) >= 0) {
        // The node itself counts as "after", so it stays where it is when nothing before it
        // sorts after it. Positions after removal shift by one past the node.
        if (other != node) {
          const int from = tree.IndexOf(node);
          tree.MoveNode(node, nullptr, from < i ? i - 1 : i);
        }
        break;
      }
    }
  }
}

}  // namespace

void PlaceNode(Tree& tree, TreeNode* node) {
  if (tree.PlacingNode || node == nullptr) return;
  tree.PlacingNode = true;
  if (node->Parent() != nullptr) {
    tree.SortChildren(node->Parent());
  } else {
    PlaceTopLevelNode(tree, node);
  }
  tree.PlacingNode = false;
  tree.TreeModified = true;
}

QString NodePath(const TreeNode* node) {
  QStringList captions;
  for (const TreeNode* n = node; n != nullptr; n = n->Parent()) captions.prepend(n->caption);
  return captions.join(u'\\');
}

QString FolderPathOf(const TreeNode* node) {
  if (node == nullptr) return QString();
  const TreeNode* folder = IsTopicNode(node) ? node->Parent() : node;
  return NodePath(folder) + u'\\';
}

}  // namespace vorlan

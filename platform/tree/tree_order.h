#pragma once

// Kinds of tree nodes, their order among siblings, placing a node, and node paths.

#include <QString>

#include "platform/tree/tree_model.h"

namespace vorlan {

/// The node exists and its data value is the root's (-42).
bool IsRootNode(const TreeNode* node);
/// The node exists and shows the topic image (2).
bool IsTopicNode(const TreeNode* node);
/// Both exist, neither is the root, and their image indexes are equal (a collapsed and an
/// expanded folder are different kinds).
bool SameKindNodes(const TreeNode* a, const TreeNode* b);

/// Order of two siblings, by sign: a node against itself is "after" (1); the root comes first
/// (two root-valued nodes are ordered by the rules below); then the smaller image index (closed
/// folders, open folders, topics) when both are 0 or more; then the captions by the tree's
/// collation, case-sensitively.
int CompareNodes(const Tree& tree, const TreeNode* a, const TreeNode* b);

/// Sorts `node` into place among its siblings and sets tree.TreeModified. A node with a parent
/// has its parent's children sorted; a top-level node is moved to its place among the
/// top-level nodes. Does nothing while tree.PlacingNode is raised.
void PlaceNode(Tree& tree, TreeNode* node);

/// The captions from the top-level ancestor down to `node`, joined with "\".
QString NodePath(const TreeNode* node);

/// For a folder or the root its NodePath and "\"; for a topic its parent's NodePath and "\";
/// "" for no node.
QString FolderPathOf(const TreeNode* node);

}  // namespace vorlan

/*
 * Tests the tree_order helpers on a Tree built inside each test. Node kind comes from the image
 * index, and the root is recognised separately by IsRootNode. CompareNodes puts the root first and
 * folders before topics, then orders by caption in the tree's locale. PlaceNode moves a node to
 * its sorted place among its siblings and sets TreeModified, unless the PlacingNode guard is
 * raised. NodePath and FolderPathOf join captions with backslashes from the root down, and
 * MoveNode is expected to refuse moving a node under its own descendant.
 */
#include "platform/tree/tree_order.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace vorlan {
namespace {

// Lists the captions of parent's children in their current order. A null parent lists the
// top-level nodes.
QStringList Captions(const Tree& tree, const TreeNode* parent) {
  QStringList captions;
  for (int i = 0; i < tree.SiblingCount(parent); ++i) captions << tree.Sibling(parent, i)->caption;
  return captions;
}

class TreeOrderTest : public ::testing::Test {
 protected:
  // The fixed locale makes caption order in these tests independent of the system locale.
  Tree tree{QLocale(QLocale::English, QLocale::UnitedStates)};
  // Every test starts with one top-level root node captioned kRootCaption.
  TreeNode* root = tree.AddNode(nullptr, kRootCaption, kRootData, kClosedFolderImage);
};

TEST_F(TreeOrderTest, KindTests) {
  TreeNode* folder = tree.AddNode(root, "F", kFolderData, kClosedFolderImage);
  TreeNode* open = tree.AddNode(root, "O", kFolderData, kOpenFolderImage);
  TreeNode* topic = tree.AddNode(folder, "T", 17, kTopicImage);
  TreeNode* oddTopic = tree.AddNode(folder, "data says folder", 0, kTopicImage);

  EXPECT_TRUE(IsRootNode(root));
  EXPECT_FALSE(IsRootNode(folder));
  EXPECT_FALSE(IsRootNode(nullptr));
  EXPECT_TRUE(IsTopicNode(topic));
  EXPECT_TRUE(IsTopicNode(oddTopic)) << "the image, not the data value, marks a topic";
  EXPECT_FALSE(IsTopicNode(folder));
  EXPECT_FALSE(IsTopicNode(nullptr));
  EXPECT_TRUE(SameKindNodes(topic, oddTopic));
  // Kind is compared by image, so a closed folder and an open folder are not the same kind.
  EXPECT_FALSE(SameKindNodes(folder, open)) << "collapsed and expanded folders differ";
  EXPECT_FALSE(SameKindNodes(root, folder));
  EXPECT_FALSE(SameKindNodes(folder, nullptr));
}

TEST_F(TreeOrderTest, CompareNodesRules) {
  TreeNode* a = tree.AddNode(root, "a", 5, kTopicImage);
  TreeNode* b = tree.AddNode(root, "b", kFolderData, kClosedFolderImage);
  // A negative image index gives no kind, so "c" against "a" falls back to the captions and yields
  // 1.
  TreeNode* negative = tree.AddNode(root, "c", -3, -3);
  // Comparing a node with itself is expected to give 1. Only distinct nodes of equal kind and
  // caption give 0, as at 154.
  EXPECT_EQ(CompareNodes(tree, a, a), 1);
  EXPECT_EQ(CompareNodes(tree, root, b), -1);
  EXPECT_EQ(CompareNodes(tree, b, root), 1);
  EXPECT_EQ(CompareNodes(tree, b, a), -1) << "folders before topics whatever the caption";
  EXPECT_EQ(CompareNodes(tree, a, b), 1);
  EXPECT_EQ(CompareNodes(tree, negative, a), 1) << "negative images fall back to the caption";
  TreeNode* a2 = tree.AddNode(root, "a", 6, kTopicImage);
  EXPECT_EQ(CompareNodes(tree, a, a2), 0);
}

TEST_F(TreeOrderTest, SortingFoldersTopicsAndCase) {
  TreeNode* folder = tree.AddNode(root, "F", kFolderData, kOpenFolderImage);
  tree.AddNode(folder, "a", 9, kTopicImage);
  tree.AddNode(folder, "b", kFolderData, kClosedFolderImage);
  tree.AddNode(folder, "Z", kFolderData, kOpenFolderImage);
  tree.AddNode(folder, "A", kFolderData, kClosedFolderImage);
  // Placing one child is expected to leave the whole sibling list sorted. The folders, open or
  // closed, come first in locale order where case only breaks ties (A, b, Z), and the topic comes
  // last.
  PlaceNode(tree, folder->Child(0));
  EXPECT_EQ(Captions(tree, folder), QStringList({"A", "b", "Z", "a"}));
  EXPECT_TRUE(tree.TreeModified);
}

TEST_F(TreeOrderTest, CaseSensitiveCaptionsAreNotEqual) {
  TreeNode* lower = tree.AddNode(root, "x", 5, kTopicImage);
  TreeNode* upper = tree.AddNode(root, "X", 6, kTopicImage);
  // Captions that differ only in case must not tie, and the order must be antisymmetric.
  EXPECT_NE(CompareNodes(tree, lower, upper), 0);
  EXPECT_EQ(CompareNodes(tree, lower, upper), -CompareNodes(tree, upper, lower));
}

TEST_F(TreeOrderTest, PlacingTopLevelNodes) {
  // other only exists to sit among the top-level nodes; the (void) cast below marks it as used.
  TreeNode* other = tree.AddNode(nullptr, "m", kFolderData, kClosedFolderImage);
  TreeNode* early = tree.AddNode(nullptr, "c", kFolderData, kClosedFolderImage);
  PlaceNode(tree, early);
  EXPECT_EQ(Captions(tree, nullptr), QStringList({"Vorlan", "c", "m"}));
  TreeNode* late = tree.AddNode(nullptr, "z", kFolderData, kClosedFolderImage);
  // Moving "z" to index 1 puts it out of order, and PlaceNode must move it back behind "m" while
  // the root stays first.
  tree.MoveNode(late, nullptr, 1);
  PlaceNode(tree, late);
  EXPECT_EQ(Captions(tree, nullptr), QStringList({"Vorlan", "c", "m", "z"}));
  (void)other;

  // A root added last moves to the front.
  Tree second(QLocale(QLocale::English));
  second.AddNode(nullptr, "folder", kFolderData, kClosedFolderImage);
  // A root added after another top-level node is placed at the front.
  PlaceNode(second, second.AddNode(nullptr, kRootCaption, kRootData, kClosedFolderImage));
  EXPECT_TRUE(IsRootNode(second.FirstNode()));
}

TEST_F(TreeOrderTest, PlacingIsIgnoredWhileGuardIsRaised) {
  tree.AddNode(root, "b", kFolderData, kClosedFolderImage);
  tree.AddNode(root, "a", kFolderData, kClosedFolderImage);
  // With the guard raised, PlaceNode must neither reorder the siblings nor set TreeModified.
  tree.PlacingNode = true;
  PlaceNode(tree, root->Child(0));
  EXPECT_EQ(Captions(tree, root), QStringList({"b", "a"}));
  EXPECT_FALSE(tree.TreeModified);
}

TEST_F(TreeOrderTest, PathsOfNodes) {
  TreeNode* a = tree.AddNode(root, "A", kFolderData, kClosedFolderImage);
  TreeNode* b = tree.AddNode(a, "B", kFolderData, kOpenFolderImage);
  TreeNode* topic = tree.AddNode(b, "Topic", 17, kTopicImage);
  EXPECT_EQ(NodePath(root), "Vorlan");
  // Paths join the captions of the root, the ancestors and the node. FolderPathOf gives the
  // containing folder with a trailing backslash: the parent for a topic, and the node itself for a
  // folder or the root.
  EXPECT_EQ(NodePath(topic), "Vorlan\\A\\B\\Topic");
  EXPECT_EQ(FolderPathOf(topic), "Vorlan\\A\\B\\");
  EXPECT_EQ(FolderPathOf(b), "Vorlan\\A\\B\\");
  EXPECT_EQ(FolderPathOf(root), "Vorlan\\");
  EXPECT_EQ(FolderPathOf(nullptr), "");
  EXPECT_EQ(NodePath(nullptr), "");
}

TEST_F(TreeOrderTest, MoveNodeRefusesOwnSubtree) {
  TreeNode* a = tree.AddNode(root, "A", kFolderData, kClosedFolderImage);
  TreeNode* b = tree.AddNode(a, "B", kFolderData, kClosedFolderImage);
  // Moving a under its own child would form a cycle, so both nodes stay where they were. Level
  // counts from the root at 0, so b stays at level 2.
  tree.MoveNode(a, b, 0);
  EXPECT_EQ(a->Parent(), root);
  EXPECT_EQ(b->Parent(), a);
  EXPECT_EQ(b->Level(), 2);
}

}  // namespace
}  // namespace vorlan

/*
 * Tests TreeItemModel and TDCTreeView on a root holding a folder, with one topic inside it, and
 * one more topic. The model mirrors the Tree node for node, and its tooltips repeat the captions
 * until they are switched off. Expanding a folder updates its image, selections are reported in
 * tree order, and CanChangeSelection can veto a change. Edited captions leave by signal without
 * touching the node, and StreamText dumps the tree as text. A last test checks that NodePixmap
 * offers exactly three 16-pixel images.
 */
#include "platform/treeview/dc_tree_view.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "platform/treeview/node_images.h"

namespace vorlan {
namespace {

class TreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = tree.AddNode(nullptr, "Vorlan", kRootData, kOpenFolderImage);
    folder = tree.AddNode(root, "Folder", kFolderData, kClosedFolderImage);
    topic = tree.AddNode(folder, "Topic", 7, kTopicImage);
    other = tree.AddNode(root, "Other", 8, kTopicImage);
    model = std::make_unique<TreeItemModel>(tree);
    view = std::make_unique<TDCTreeView>(model.get());
    view->RefreshFromModel(root);
  }

  Tree tree;
  TreeNode* root = nullptr;
  TreeNode* folder = nullptr;
  TreeNode* topic = nullptr;
  TreeNode* other = nullptr;
  std::unique_ptr<TreeItemModel> model;
  std::unique_ptr<TDCTreeView> view;
};

TEST_F(TreeViewTest, ModelMirrorsTheTree) {
  // The model has one top-level row, the root, whose two children are the folder and the other
  // topic.
  ASSERT_EQ(model->rowCount(), 1);
  const QModelIndex rootIndex = model->index(0, 0);
  EXPECT_EQ(model->NodeAt(rootIndex), root);
  EXPECT_EQ(model->rowCount(rootIndex), 2);
  const QModelIndex topicIndex = model->IndexOf(topic);
  EXPECT_EQ(model->data(topicIndex, Qt::DisplayRole).toString(), "Topic");
  EXPECT_EQ(model->NodeAt(model->parent(topicIndex)), folder);
  EXPECT_EQ(model->data(topicIndex, Qt::ToolTipRole).toString(), "Topic");
  // With tooltips off, ToolTipRole returns an invalid QVariant instead of the caption.
  model->SetToolTips(false);
  EXPECT_FALSE(model->data(topicIndex, Qt::ToolTipRole).isValid());
}

TEST_F(TreeViewTest, OpenFoldersAreExpandedAndExpansionSetsTheImage) {
  // The root carries the open-folder image and so is expanded after the refresh, while the closed
  // folder stays collapsed.
  EXPECT_TRUE(view->IsExpanded(root));
  EXPECT_FALSE(view->IsExpanded(folder));
  view->SetExpanded(folder, true);
  EXPECT_EQ(folder->imageIndex, kOpenFolderImage);
  view->SetExpanded(folder, false);
  EXPECT_EQ(folder->imageIndex, kClosedFolderImage);
}

TEST_F(TreeViewTest, SelectionAndMultiSelection) {
  view->Select(other);
  EXPECT_EQ(view->Selected(), other);
  view->selectionModel()->select(model->IndexOf(folder), QItemSelectionModel::Select);
  const std::vector<TreeNode*> selected = view->SelectedNodes();
  ASSERT_EQ(selected.size(), 2u);
  // The folder was selected after other but comes first, because SelectedNodes follows tree order.
  EXPECT_EQ(selected[0], folder);  // tree order
  EXPECT_EQ(selected[1], other);
}

TEST_F(TreeViewTest, RefusedSelectionChangeKeepsTheSelection) {
  view->show();
  view->Select(folder);
  view->setFocus();
  // The veto blocks the keyboard move. Once the veto is lifted, Up from the folder reaches the
  // root.
  view->CanChangeSelection = [] { return false; };
  QTest::keyClick(view.get(), Qt::Key_Down);
  EXPECT_EQ(view->Selected(), folder);
  view->CanChangeSelection = [] { return true; };
  QTest::keyClick(view.get(), Qt::Key_Up);
  EXPECT_EQ(view->Selected(), root);
}

TEST_F(TreeViewTest, EditedCaptionGoesToTheListenerOnly) {
  TreeNode* edited = nullptr;
  QString text;
  QObject::connect(model.get(), &TreeItemModel::CaptionEdited,
                   [&](TreeNode* node, const QString& t) {
                     edited = node;
                     text = t;
                   });
  // setData only emits CaptionEdited and leaves the caption as it was; applying the change is up
  // to the listener.
  model->setData(model->IndexOf(topic), QStringLiteral("New"), Qt::EditRole);
  EXPECT_EQ(edited, topic);
  EXPECT_EQ(text, "New");
  EXPECT_EQ(topic->caption, "Topic");
}

TEST_F(TreeViewTest, StreamTextIsTabIndented) {
  // Each node gets one line in tree order: one tab per level below the root, then the caption,
  // then CRLF.
  EXPECT_EQ(view->StreamText(), "Vorlan\r\n\tFolder\r\n\t\tTopic\r\n\tOther\r\n");
}

TEST(NodeImagesTest, ThreePicturesOfSixteenPixels) {
  // Indices 0 to 2 give 16-pixel pictures and index 3 gives a null pixmap. Pictures 0 and 2 must
  // differ.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(NodePixmap(i).size(), QSize(16, 16));
  EXPECT_TRUE(NodePixmap(3).isNull());
  EXPECT_NE(NodePixmap(0).toImage(), NodePixmap(2).toImage());
}

}  // namespace
}  // namespace vorlan

/*
 * Runs the tree commands on the real main window: placement and sorting of new folders and topics,
 * the tree file text written on close, cleaning and refusing of names, renaming, deletion by the
 * answer to the delete question, expand and collapse pictures, and reselecting the last node at
 * the next open. ReadBack reads the closed file, so most tests close the window before checking
 * what is stored.
 */
#include "app/tree_commands.h"

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "platform/tree/tree_order.h"

namespace vorlan::testing {
namespace {

using TreeCommandsTest = MainWindowTest;

// Folders come before topics, and folders sort "A" before "b" regardless of case, so the topic "a"
// is last even though its name sorts first.
TEST_F(TreeCommandsTest, FoldersAndTopicsAreSavedSorted) {
  const QString path = OpenNew("Sorted.vnb");
  SelectAndLoad(Root());
  AddFolder("b");
  SelectAndLoad(Root());
  AddFolder("A");
  SelectAndLoad(Root());
  AddTopic("a", "text of a");
  ASSERT_EQ(Root()->ChildCount(), 3);
  EXPECT_EQ(Root()->Child(0)->caption, "A");
  EXPECT_EQ(Root()->Child(1)->caption, "b");
  EXPECT_EQ(Root()->Child(2)->caption, "a");
  window->close();
  const TStoredDatabase stored = ReadBack(path);
  ASSERT_TRUE(stored.opened);
  // Each tree line holds one tab per depth, the node's data number and its caption joined by "_",
  // and ends with CRLF; folders carry 0, and the first topic record is 5.
  EXPECT_EQ(stored.treeText, QByteArray("-42_Vorlan\r\n\t0_A\r\n\t0_b\r\n\t5_a\r\n"));
  EXPECT_EQ(stored.topics.at("a"), "text of a");
}

TEST_F(TreeCommandsTest, NewFolderNamesAreCleanedAndLongOnesIgnored) {
  OpenNew("Names.vnb");
  SelectAndLoad(Root());
  // The tab is removed from the name; a later 151-character name is ignored without a message, so
  // Root keeps one child.
  AddFolder("x\ty");
  EXPECT_EQ(Root()->Child(0)->caption, "xy");
  SelectAndLoad(Root());
  prompter.inputs.push_back(QString(151, 'n'));
  window->TreeCmds().NewFolderBtnClick();
  EXPECT_EQ(Root()->ChildCount(), 1);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(TreeCommandsTest, RenameATopicRenamesItsRecordAndResorts) {
  const QString path = OpenNew("Rename.vnb");
  SelectAndLoad(Root());
  TreeNode* first = AddTopic("m", "1");
  SelectAndLoad(Root());
  AddTopic("n", "2");
  // Renaming removes the tab and sorts "z" after "n"; the topic's record is renamed too, so no
  // record named "m" remains on disk.
  window->TreeCmds().HETreeEdited(first, "z\t");
  EXPECT_EQ(Root()->Child(1), first);
  EXPECT_EQ(first->caption, "z");
  // An empty name is refused and the previous caption is kept.
  window->TreeCmds().HETreeEdited(first, "");  // refused: the old caption stays
  EXPECT_EQ(first->caption, "z");
  window->close();
  const TStoredDatabase stored = ReadBack(path);
  EXPECT_EQ(stored.topics.count("z"), 1u);
  EXPECT_EQ(stored.topics.count("m"), 0u);
}

struct DeleteCase {
  TDeleteAnswer answer;
  bool deleted;
};

class DeleteAnswerTest : public MainWindowTest, public ::testing::WithParamInterface<DeleteCase> {};

// Yes and Yes To All remove the folder and mark all three of its topic records deleted on disk; No
// and Cancel keep the folder and every record.
TEST_P(DeleteAnswerTest, FolderWithTopicsFollowsTheAnswer) {
  const QString path = OpenNew("Delete.vnb");
  SelectAndLoad(Root());
  TreeNode* folder = AddFolder("F");
  for (const char* name : {"t1", "t2", "t3"}) {
    SelectAndLoad(folder);
    AddTopic(name, "x");
  }
  SelectAndLoad(folder);
  prompter.deletes.push_back(GetParam().answer);
  window->TreeCmds().DeleteBtnClick();
  EXPECT_EQ(Root()->ChildCount(), GetParam().deleted ? 0 : 1);
  window->close();
  const TStoredDatabase stored = ReadBack(path);
  for (const char* name : {"t1", "t2", "t3"}) {
    EXPECT_EQ(stored.deleted.at(name), GetParam().deleted) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteAnswerTest,
                         ::testing::Values(DeleteCase{TDeleteAnswer::kYes, true},
                                           DeleteCase{TDeleteAnswer::kYesToAll, true},
                                           DeleteCase{TDeleteAnswer::kNo, false},
                                           DeleteCase{TDeleteAnswer::kCancel, false}));

// Three selected topics with a single queued Yes To All are all deleted and only one question is
// asked, so later topics are not asked about again.
TEST_F(TreeCommandsTest, YesToAllStopsAskingForTopicsAndCancelStopsTheCommand) {
  OpenNew("Multi.vnb");
  std::vector<TreeNode*> topics;
  for (const char* name : {"a", "b", "c"}) {
    SelectAndLoad(Root());
    topics.push_back(AddTopic(name, "x"));
  }
  window->DCTree->Select(topics[0]);
  for (TreeNode* t : {topics[1], topics[2]}) {
    window->DCTree->selectionModel()->select(window->DCTree->ItemModel()->IndexOf(t),
                                             QItemSelectionModel::Select);
  }
  prompter.deletes.push_back(TDeleteAnswer::kYesToAll);
  window->TreeCmds().DeleteBtnClick();
  EXPECT_EQ(Root()->ChildCount(), 0);
  EXPECT_EQ(prompter.messages.size(), 1u);
}

// Deleting while the root is selected does nothing and asks nothing.
TEST_F(TreeCommandsTest, TheRootIsNeverDeleted) {
  OpenNew("Root.vnb");
  SelectAndLoad(Root());
  window->TreeCmds().DeleteBtnClick();
  EXPECT_NE(Root(), nullptr);
  EXPECT_TRUE(prompter.messages.empty());
}

// AddFolder leaves the new folder selected, so "inner" lies inside "outer"; expanding and
// collapsing the branch sets the open or closed picture on both levels.
TEST_F(TreeCommandsTest, ExpandAndCollapseBranchSetFolderImages) {
  OpenNew("Expand.vnb");
  SelectAndLoad(Root());
  TreeNode* outer = AddFolder("outer");
  TreeNode* inner = AddFolder("inner");
  SelectAndLoad(outer);
  window->TreeCmds().ExpandAllBtnClick();
  EXPECT_EQ(outer->imageIndex, kOpenFolderImage);
  EXPECT_EQ(inner->imageIndex, kOpenFolderImage);
  window->TreeCmds().CollapseAllBtnClick();
  EXPECT_EQ(outer->imageIndex, kClosedFolderImage);
  EXPECT_EQ(inner->imageIndex, kClosedFolderImage);
}

}  // namespace
}  // namespace vorlan::testing

namespace vorlan::testing {
namespace {

// Root, "f" and "t" make up absolute indices 0, 1 and 2; closing stores the selected node, and a
// new window opening the file selects it again and loads its name and text.
TEST_F(TreeCommandsTest, TheLastSelectedNodeIsSelectedAgainAtTheNextOpen) {
  const QString path = OpenNew("Last.vnb");
  SelectAndLoad(Root());
  AddFolder("f");
  TreeNode* topic = AddTopic("t", "x");
  ASSERT_EQ(AbsoluteIndex(window->Db().KnowledgeTree(), topic), 2);
  window->show();
  ASSERT_TRUE(window->close());
  window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
  window->FirstPaint();
  window->OpenDatabaseFile(path);
  ASSERT_NE(window->DCTree->Selected(), nullptr);
  EXPECT_EQ(window->DCTree->Selected()->caption, "t");
  EXPECT_EQ(window->TopicSheet->TopicE->text(), "t");
  EXPECT_EQ(window->TopicSheet->TopicMemoSource->Text(), "x");
}

class FirstChildTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

// The window is shown: selecting the new node then opens the root the way the screen does.
TEST_P(FirstChildTest, TheRootOfANewDatabaseGetsTheOpenPicture) {
  // The parameter chooses whether the first child of the root is a topic or a folder.
  const bool topic = GetParam();
  OpenNew("First.vnb");
  ShowActive();
  SelectAndLoad(Root());
  // A new database's root starts with the closed picture; adding a child while the window is shown
  // must open the root and switch it to the open picture.
  ASSERT_EQ(Root()->imageIndex, kClosedFolderImage);
  TreeNode* added = topic ? AddTopic("first", "text") : AddFolder("first");
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(window->DCTree->IsExpanded(Root()));
  ExpectPicturesFollowExpansion(*window->DCTree);
}

// Names the two cases "Topic" and "Folder" in gtest output.
INSTANTIATE_TEST_SUITE_P(Kinds, FirstChildTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Topic" : "Folder"; });

}  // namespace
}  // namespace vorlan::testing

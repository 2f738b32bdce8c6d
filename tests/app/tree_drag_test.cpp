/*
 * Tests dragging in the tree, from the placement rules to real mouse drags on the shown window.
 * DropPlacement turns a hit target and hit kind into an accepted flag, a target node and an attach
 * mode, and PlacementParent gives the parent the dropped node ends up under. HETreeDragDrop runs a
 * drop on the window's tree, moving or, with copy set, copying the selected nodes and then sorting
 * the destination. NextInSelection and NextSelectedBtnClick step through a multiple selection. The
 * fixtures build small trees through the window and check the result on screen, in TreeModified
 * and in the stored file.
 */
#include "app/tree_drag.h"

#include <gtest/gtest.h>

#include <QTest>
#include <map>
#include <memory>

#include "app/silent_abort.h"
#include "app_test_support.h"
#include "platform/tree/tree_order.h"

namespace vorlan::testing {
namespace {

// Tree built directly: Vorlan { F { t }, O }, with O carrying the open picture.
TEST(DropPlacementTest, Table) {
  Tree tree;
  TreeNode* root = tree.AddNode(nullptr, "Vorlan", kRootData, kClosedFolderImage);
  TreeNode* folder = tree.AddNode(root, "F", kFolderData, kClosedFolderImage);
  TreeNode* open = tree.AddNode(root, "O", kFolderData, kOpenFolderImage);
  TreeNode* topic = tree.AddNode(folder, "t", 5, kTopicImage);
  using K = TTreeHitKind;
  using M = TAttachMode;
  struct Case {
    const char* name;
    TreeNode* target;
    K kind;
    bool accepted;
    TreeNode* placedAt;
    M mode;
  };
  // A hit on a folder or its icon adds a child; on a topic, its icon or any indent it inserts
  // before; right of a topic adds a sibling, right of a folder inserts before it; any hit on the
  // root, or below the last row, adds a child to the root; an expand button or no hit is refused.
  const Case cases[] = {
      {"on a folder", folder, K::kOnItem, true, folder, M::kAddChild},
      {"on a folder's icon", open, K::kOnIcon, true, open, M::kAddChild},
      {"on a topic", topic, K::kOnItem, true, topic, M::kInsertBefore},
      {"on a topic's icon", topic, K::kOnIcon, true, topic, M::kInsertBefore},
      {"indent of a topic", topic, K::kOnIndent, true, topic, M::kInsertBefore},
      {"indent of a folder", folder, K::kOnIndent, true, folder, M::kInsertBefore},
      {"right of a topic", topic, K::kOnRight, true, topic, M::kAddSibling},
      {"right of a folder", folder, K::kOnRight, true, folder, M::kInsertBefore},
      {"below the last row", nullptr, K::kBelowLast, true, root, M::kAddChild},
      {"on the root", root, K::kOnItem, true, root, M::kAddChild},
      {"indent of the root", root, K::kOnIndent, true, root, M::kAddChild},
      {"right of the root", root, K::kOnRight, true, root, M::kAddChild},
      {"on an expand button", folder, K::kOnButton, false, nullptr, M::kAddChild},
      {"outside", nullptr, K::kNone, false, nullptr, M::kAddChild},
  };
  for (const Case& c : cases) {
    const TDropPlacement placement = DropPlacement(c.target, c.kind, root);
    EXPECT_EQ(placement.accepted, c.accepted) << c.name;
    if (!c.accepted) continue;
    EXPECT_EQ(placement.target, c.placedAt) << c.name;
    EXPECT_EQ(placement.mode, c.mode) << c.name;
  }
  // Without a root even a drop below the last row is refused.
  EXPECT_FALSE(DropPlacement(nullptr, K::kBelowLast, nullptr).accepted);  // an empty tree
  // For insert-before the parent is the target's parent, F; for add-child it is the target itself.
  EXPECT_EQ(PlacementParent({true, topic, M::kInsertBefore}), folder);
  EXPECT_EQ(PlacementParent({true, folder, M::kAddChild}), folder);
}

TEST(NextInSelectionTest, StepsAndWraps) {
  // Nodes built on the stack with record numbers 5 to 7, with no tree around them.
  TreeNode a("a", 5, kTopicImage), b("b", 6, kTopicImage), c("c", 7, kTopicImage);
  const std::vector<TreeNode*> selection{&a, &b, &c};
  // Each call returns the entry after the given node and wraps from the last to the first; a node
  // that is not in the selection gives the first entry, and an empty selection gives null.
  EXPECT_EQ(NextInSelection(selection, &a), &b);
  EXPECT_EQ(NextInSelection(selection, &b), &c);
  EXPECT_EQ(NextInSelection(selection, &c), &a);
  TreeNode other("o", 8, kTopicImage);
  EXPECT_EQ(NextInSelection(selection, &other), &a);
  EXPECT_EQ(NextInSelection({}, &a), nullptr);
}

/// The main window with a TTreeDrag wired the way the window wires it.
class TreeDragTest : public MainWindowTest {
 protected:
  TTreeDrag& Drag() { return window->TreeDrag(); }

  Tree& KbTree() { return window->Db().KnowledgeTree(); }

  // Captions of the direct children in their current order, used to check sorting.
  static QStringList Captions(const TreeNode* parent) {
    QStringList captions;
    for (int i = 0; i < parent->ChildCount(); ++i) captions << parent->Child(i)->caption;
    return captions;
  }

  // The focused node is selected first, which makes it the current node; the others are then added
  // to the selection without clearing it.
  void SelectAll(const std::vector<TreeNode*>& nodes, TreeNode* focused) {
    window->DCTree->Select(focused);
    for (TreeNode* node : nodes) {
      window->DCTree->selectionModel()->select(window->DCTree->ItemModel()->IndexOf(node),
                                               QItemSelectionModel::Select);
    }
  }

  /// Vorlan { F { a, c }, G { }, b }
  void BuildSmallTree() {
    SelectAndLoad(Root());
    TreeNode* f = AddFolder("F");
    AddTopic("a", "text a");
    SelectAndLoad(f);
    AddTopic("c", "text c");
    SelectAndLoad(Root());
    AddFolder("G");
    SelectAndLoad(Root());
    AddTopic("b", "text b");
    // Saving here leaves TreeModified false, so a later test can tell from the flag whether a drop
    // changed anything.
    window->TreeCmds().SaveTreeIfModified();
    ASSERT_FALSE(KbTree().TreeModified);
  }

  /// The identifiers and names of the topics stored in the combined file `path`.
  std::map<int, QString> StoredTopicIds(const QString& path) {
    struct Host : DatabaseHost {
    } host;
    std::map<int, QString> ids;
    window->Db().WaitForSave();  // what the file holds once the window's saves are done
    Database db(dir.filePath("check") + "/", &host);
    if (!db.OpenDatabase(path).ok()) return ids;
    for (int id = 5; id < 60; ++id) {
      TopicContent topic;
      if (db.Topics().ReadTopic(id, topic) && !topic.deleted) ids[id] = topic.name;
    }
    db.DiscardDatabase();
    return ids;
  }
};

// One drop case: the dragged topic's caption, the target caption (empty for none), the hit kind
// and the caption of the expected new parent.
struct MoveCase {
  const char* name;
  const char* dragged;
  const char* target;  // "" for none
  TTreeHitKind kind;
  const char* parent;  // "" when nothing moves
};

// Prints only the case name in gtest output.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class TreeDragMoveTest : public TreeDragTest, public ::testing::WithParamInterface<MoveCase> {};

// After an accepted drop the dragged topic must sit under the expected parent, whose children are
// already in CompareNodes order; the topic stays selected with its name and text loaded. A refused
// drop leaves the parent and TreeModified unchanged.
TEST_P(TreeDragMoveTest, PlacesTheDraggedTopicAndSortsItsFolder) {
  const MoveCase& c = GetParam();
  OpenNew("Move.vnb");
  BuildSmallTree();
  TreeNode* dragged = Find(c.dragged);
  TreeNode* before = dragged->Parent();
  SelectAndLoad(dragged);
  Drag().HETreeDragDrop(*c.target ? Find(c.target) : nullptr, c.kind, false);
  if (!*c.parent) {
    EXPECT_EQ(dragged->Parent(), before);
    EXPECT_FALSE(KbTree().TreeModified);
    return;
  }
  TreeNode* parent = Find(c.parent);
  EXPECT_EQ(dragged->Parent(), parent);
  // A stable sort by CompareNodes gives the order the folder must already have, so any order left
  // by the drop would show up as a difference.
  QStringList sorted = Captions(parent);
  std::stable_sort(sorted.begin(), sorted.end(), [&](const QString& x, const QString& y) {
    return CompareNodes(KbTree(), Find(x), Find(y)) < 0;
  });
  EXPECT_EQ(Captions(parent), sorted);
  EXPECT_TRUE(KbTree().TreeModified);
  EXPECT_EQ(window->DCTree->Selected(), dragged);
  EXPECT_EQ(window->TopicSheet->TopicE->text(), c.dragged);
  EXPECT_EQ(window->TopicSheet->TopicMemoSource->Text(), QString("text ") + c.dragged);
}

// "b" dropped on "c" is inserted before it and so joins F; dropped right of folder G, "a" goes
// before G and so under Vorlan; on the indent of "a" means before "a" inside F; an expand button
// or the topic itself moves nothing.
INSTANTIATE_TEST_SUITE_P(
    TreeDragDrops, TreeDragMoveTest,
    ::testing::Values(MoveCase{"OnATopic", "b", "c", TTreeHitKind::kOnItem, "F"},
                      MoveCase{"OnAFolder", "b", "G", TTreeHitKind::kOnItem, "G"},
                      MoveCase{"RightOfAFolder", "a", "G", TTreeHitKind::kOnRight, "Vorlan"},
                      MoveCase{"OnTheIndentOfATopic", "b", "a", TTreeHitKind::kOnIndent, "F"},
                      MoveCase{"BelowTheLastNode", "a", "", TTreeHitKind::kBelowLast, "Vorlan"},
                      MoveCase{"OnAnExpandButton", "b", "F", TTreeHitKind::kOnButton, ""},
                      MoveCase{"OnItself", "b", "b", TTreeHitKind::kOnItem, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Because AddFolder selects the new folder, S lies inside F; dropping F into S is refused for both
// move and copy, with no new nodes, no modified tree and no message.
TEST_F(TreeDragTest, AFolderDroppedOnItsOwnSubFolderStaysWhereItWas) {
  OpenNew("Self.vnb");
  SelectAndLoad(Root());
  TreeNode* f = AddFolder("F");
  TreeNode* s = AddFolder("S");
  AddTopic("x", "x");
  window->TreeCmds().SaveTreeIfModified();
  const int nodes = KbTree().NodeCount();
  for (bool copy : {false, true}) {
    SelectAndLoad(f);
    Drag().HETreeDragDrop(s, TTreeHitKind::kOnItem, copy);
    EXPECT_EQ(f->Parent(), Root()) << copy;
    EXPECT_EQ(s->Parent(), f) << copy;
    EXPECT_EQ(KbTree().NodeCount(), nodes) << copy;
    EXPECT_FALSE(KbTree().TreeModified) << copy;
    EXPECT_EQ(window->DCTree->Selected(), f) << copy;
  }
  EXPECT_TRUE(prompter.messages.empty());
}

// Builds F { G { H, t2 }, t1 } and X { x1 }, then copies F onto X with the copy flag; the empty
// folder H is left out of the copy.
TEST_F(TreeDragTest, ShiftCopiesAFolderWithNestedFoldersAndNewTopicRecords) {
  const QString path = OpenNew("Copy.vnb");
  SelectAndLoad(Root());
  TreeNode* f = AddFolder("F");
  TreeNode* t1 = AddTopic("t1", "one");
  SelectAndLoad(f);
  TreeNode* g = AddFolder("G");
  TreeNode* t2 = AddTopic("t2", "two");
  SelectAndLoad(g);
  AddFolder("H");  // empty: not copied
  SelectAndLoad(Root());
  TreeNode* x = AddFolder("X");
  AddTopic("x1", "x one");
  window->TreeCmds().SaveTreeIfModified();
  const int oldIds[] = {t1->data, t2->data};

  SelectAndLoad(f);
  Drag().HETreeDragDrop(x, TTreeHitKind::kOnItem, true);

  // The source stays.
  EXPECT_EQ(f->Parent(), Root());
  EXPECT_EQ(Captions(f), QStringList({"G", "t1"}));
  EXPECT_EQ(Captions(g), QStringList({"H", "t2"}));
  // The copy: folders first, the empty folder left out, new identifiers.
  ASSERT_EQ(Captions(x), QStringList({"F", "x1"}));
  TreeNode* fCopy = x->Child(0);
  ASSERT_EQ(Captions(fCopy), QStringList({"G", "t1"}));
  TreeNode* gCopy = fCopy->Child(0);
  ASSERT_EQ(Captions(gCopy), QStringList({"t2"}));
  // The copied topics get new record numbers, distinct from the originals and from each other.
  const int newIds[] = {fCopy->Child(1)->data, gCopy->Child(0)->data};
  for (int id : newIds) {
    EXPECT_NE(id, oldIds[0]);
    EXPECT_NE(id, oldIds[1]);
  }
  EXPECT_NE(newIds[0], newIds[1]);
  EXPECT_EQ(gCopy->Child(0)->imageIndex, kTopicImage);
  EXPECT_TRUE(KbTree().TreeModified);
  EXPECT_TRUE(window->DCTree->IsExpanded(gCopy));  // the copies were made visible
  EXPECT_EQ(window->DCTree->Selected(), f);        // the source node
  EXPECT_TRUE(prompter.messages.empty());

  window->TreeCmds().SaveTreeIfModified();
  window->close();
  const TStoredDatabase stored = ReadBack(path);
  ASSERT_TRUE(stored.opened);
  // In the stored tree the copy of t1 lies three levels deep (Vorlan, X, F copy) and the copy of
  // t2 four levels deep, each line carrying its new record number.
  const QByteArray line1 = "\t\t\t" + QByteArray::number(newIds[0]) + "_t1\r\n";
  const QByteArray line2 = "\t\t\t\t" + QByteArray::number(newIds[1]) + "_t2\r\n";
  EXPECT_TRUE(stored.treeText.contains(line1)) << stored.treeText.toStdString();
  EXPECT_TRUE(stored.treeText.contains(line2)) << stored.treeText.toStdString();
  EXPECT_EQ(stored.topics.at("t2"), "two");
  // Both the old and the new records are present in the file, each under its topic name.
  const std::map<int, QString> ids = StoredTopicIds(path);
  EXPECT_EQ(ids.at(newIds[0]), "t1");
  EXPECT_EQ(ids.at(newIds[1]), "t2");
  EXPECT_EQ(ids.at(oldIds[0]), "t1");
  EXPECT_EQ(ids.at(oldIds[1]), "t2");
}

TEST_F(TreeDragTest, AnEmptyFolderIsNotCopiedAndAFailedRecordIsReported) {
  OpenNew("Empty.vnb");
  SelectAndLoad(Root());
  TreeNode* empty = AddFolder("E");
  SelectAndLoad(Root());
  TreeNode* x = AddFolder("X");
  SelectAndLoad(Root());
  TreeNode* t = AddTopic("t", "tee");
  // A topic node whose record is missing cannot be copied.
  TreeNode* ghost = KbTree().AddNode(Root(), "ghost", 999, kTopicImage);
  window->DCTree->RefreshFromModel(Root());

  // Copies a selection of an empty folder, the node without a record and a good topic: only the
  // good topic is copied, under a new record number; the node without a record gives one error
  // message, and the empty folder is neither copied nor moved.
  SelectAll({empty, ghost, t}, empty);
  Drag().HETreeDragDrop(x, TTreeHitKind::kOnItem, true);
  EXPECT_EQ(Captions(x), QStringList({"t"}));
  EXPECT_NE(x->Child(0)->data, t->data);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  EXPECT_EQ(prompter.messages[0].text, "Topic: 'ghost'\nUnable to copy database record.");
  EXPECT_EQ(empty->Parent(), Root());
  EXPECT_EQ(window->DCTree->Selected(), empty);  // the first node handled
}

TEST_F(TreeDragTest, NextSelectedCyclesThroughTheSelectionAndWraps) {
  OpenNew("Next.vnb");
  std::vector<TreeNode*> topics;
  for (const char* name : {"a", "b", "c"}) {
    SelectAndLoad(Root());
    topics.push_back(AddTopic(name, QString("text ") + name));
  }
  // With b current, each click moves to the next selected node and wraps: c, a, then b; the
  // three-node selection is kept and each node is loaded.
  SelectAll(topics, topics[1]);
  const char* expected[] = {"c", "a", "b"};
  for (const char* name : expected) {
    Drag().NextSelectedBtnClick();
    ASSERT_NE(window->DCTree->Selected(), nullptr);
    EXPECT_EQ(window->DCTree->Selected()->caption, name);
    EXPECT_EQ(window->DCTree->SelectedNodes().size(), 3u);
    EXPECT_EQ(window->TopicSheet->TopicE->text(), name);
  }
  // While a topic is loading the click is ignored, so b stays current.
  window->Topic().LoadingTopic = true;
  Drag().NextSelectedBtnClick();
  window->Topic().LoadingTopic = false;
  EXPECT_EQ(window->DCTree->Selected()->caption, "b");
  SelectAndLoad(topics[0]);
  // With a single node selected, a click only hides the button and keeps the selection.
  window->NextSelectedBtn->show();  // a click that finds one node selected only hides it
  Drag().NextSelectedBtnClick();
  EXPECT_TRUE(window->NextSelectedBtn->isHidden());
  EXPECT_EQ(window->DCTree->Selected(), topics[0]);
}

/// Drives the tree's viewport with the mouse.
class TreeDragMouseTest : public TreeDragTest {
 protected:
  // The viewport, not the tree widget, receives the mouse events of the rows.
  QWidget* Port() { return window->DCTree->viewport(); }
  QPoint At(TreeNode* node) {
    const QRect r = window->DCTree->visualRect(window->DCTree->ItemModel()->IndexOf(node));
    // 11 pixels from the row's left edge lands on the icon, the part At uses for every press and
    // drop.
    return {r.left() + 11, r.center().y()};  // on the icon
  }
  void Show() {
    window->resize(1000, 640);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // A 300-pixel tree panel leaves room for full rows; the width check stops the test if the
    // layout did not take it.
    window->TreePanelCtl->SetPanelWidth(300);
    QApplication::processEvents();
    ASSERT_GT(Port()->width(), 200);
  }
};

TEST_F(TreeDragMouseTest, ARealDragMovesATopicIntoAFolder) {
  OpenNew("Mouse.vnb");
  BuildSmallTree();
  Drag();
  Show();
  TreeNode* b = Find("b");
  TreeNode* g = Find("G");
  QTest::mouseClick(Port(), Qt::LeftButton, {}, At(b));  // selects and loads
  ASSERT_EQ(window->DCTree->Selected(), b);
  QTest::mousePress(Port(), Qt::LeftButton, {}, At(b));
  QTest::mouseMove(Port(), At(b) + QPoint(20, 0));
  // The press and a 20-pixel move start the drag; calling DragTimerTick directly updates the
  // status panel to "MOVE" without waiting for a timer.
  ASSERT_TRUE(window->DCTree->IsDragging());
  window->DCTree->DragTimerTick();
  EXPECT_EQ(window->StatusPanels[0]->text(), "MOVE");
  QTest::mouseMove(Port(), At(g));
  // Releasing over folder G drops b into it, ends the drag and clears the status text, and b stays
  // selected and loaded.
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, At(g));
  EXPECT_FALSE(window->DCTree->IsDragging());
  EXPECT_EQ(b->Parent(), g);
  EXPECT_EQ(window->StatusPanels[0]->text(), "");
  EXPECT_EQ(window->DCTree->Selected(), b);
  EXPECT_EQ(window->TopicSheet->TopicE->text(), "b");
}

TEST_F(TreeDragMouseTest, NoDragStartsWhileTheTopicHasUnsavedChanges) {
  OpenNew("Pending.vnb");
  BuildSmallTree();
  Drag();
  Show();
  TreeNode* b = Find("b");
  QTest::mouseClick(Port(), Qt::LeftButton, {}, At(b));
  window->TopicSheet->TopicMemoSource->SetText("changed");
  window->TopicSheet->TopicMemoSource->SetModified(true);
  ASSERT_TRUE(window->Topic().Pending());
  QTest::mousePress(Port(), Qt::LeftButton, {}, At(b));
  QTest::mouseMove(Port(), At(b) + QPoint(20, 0));
  // While the topic has a pending change, press and move start no drag, and the release leaves b
  // under the root.
  EXPECT_FALSE(window->DCTree->IsDragging());
  QTest::mouseRelease(Port(), Qt::LeftButton, {}, At(b) + QPoint(20, 0));
  EXPECT_EQ(b->Parent(), Root());
}

// One drop case: the dragged node, the drop target, the hit kind and whether F starts collapsed.
struct PictureDrop {
  const char* name;
  const char* dragged;
  const char* target;
  TTreeHitKind kind;
  bool collapseFolderF;  // F { a, c } starts collapsed
};

// Prints only the case name in gtest output.
void PrintTo(const PictureDrop& c, std::ostream* os) { *os << c.name; }

class TreeDropPictureTest : public TreeDragMouseTest,
                            public ::testing::WithParamInterface<PictureDrop> {};

// The window is shown, as when the user drops: the view opens the folders it scrolls into.
TEST_P(TreeDropPictureTest, FoldersOpenedByTheDropShowTheOpenPicture) {
  const PictureDrop& c = GetParam();
  OpenNew("Pictures.vnb");
  BuildSmallTree();
  Drag();
  Show();
  // Collapsing F first checks that a drop into a closed folder, or next to one of its topics,
  // opens it and gives it the open picture.
  if (c.collapseFolderF) window->DCTree->SetExpanded(Find("F"), false);
  ExpectPicturesFollowExpansion(*window->DCTree);
  TreeNode* dragged = Find(c.dragged);
  SelectAndLoad(dragged);
  Drag().HETreeDragDrop(Find(c.target), c.kind, false);
  ASSERT_NE(dragged->Parent(), Root());
  // The new parent is expanded after the drop, so the dropped node is in view.
  EXPECT_TRUE(window->DCTree->IsExpanded(dragged->Parent()));
  // CompareNodes ranks folders by these pictures: an open folder shown closed would sort
  // among the closed ones at the next placement.
  ExpectPicturesFollowExpansion(*window->DCTree);
}

// Each case drops into a folder that is either empty or collapsed beforehand, for a topic and for
// a whole open folder.
INSTANTIATE_TEST_SUITE_P(
    Drops, TreeDropPictureTest,
    ::testing::Values(
        PictureDrop{"ATopicOntoAnEmptyFolder", "b", "G", TTreeHitKind::kOnItem, false},
        PictureDrop{"ATopicOntoACollapsedFolder", "b", "F", TTreeHitKind::kOnItem, true},
        PictureDrop{"ATopicBeforeATopicOfACollapsedFolder", "b", "c", TTreeHitKind::kOnItem, true},
        PictureDrop{"AnOpenFolderIntoAnEmptyFolder", "F", "G", TTreeHitKind::kOnItem, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlan::testing

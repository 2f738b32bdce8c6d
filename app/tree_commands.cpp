/*
 * Runs the tree commands on the knowledge tree of the open database: new folder, in-place rename,
 * multi-node delete, branch expand and collapse, and saving a modified tree. Each command changes
 * the Tree model first and then has the view refresh from it. Where the shown node may have
 * changed, it calls LoadSelected so the editor follows. Deleting marks the record of every topic
 * under a removed node as deleted before the node leaves the tree. AbsoluteIndex and
 * NodeAtAbsoluteIndex map between nodes and their positions in a pre-order walk over all top-level
 * nodes.
 */
#include "app/tree_commands.h"

#include <functional>
#include <vector>

#include "app/busy_cursor.h"
#include "app/topic_texts.h"
#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

// Searches every branch from the top-level nodes, so the cost grows with the whole tree; returns
// false once a node has been removed.
bool Contains(const Tree& tree, const TreeNode* wanted, const TreeNode* parent = nullptr) {
  for (int i = 0; i < tree.SiblingCount(parent); ++i) {
    const TreeNode* node = tree.Sibling(parent, i);
    if (node == wanted || Contains(tree, wanted, node)) return true;
  }
  return false;
}

// Gathers the id of the node itself, if it is a topic, and the ids of all topics below it.
void CollectTopics(const TreeNode* node, std::vector<int>& ids) {
  if (IsTopicNode(node)) ids.push_back(node->data);
  for (int i = 0; i < node->ChildCount(); ++i) CollectTopics(node->Child(i), ids);
}

/// Walks the tree in pre-order; stops when `visit` returns true.
bool PreOrder(const Tree& tree, const TreeNode* parent, int& position,
              const std::function<bool(TreeNode*, int)>& visit) {
  for (int i = 0; i < tree.SiblingCount(parent); ++i) {
    TreeNode* node = tree.Sibling(parent, i);
    // A node takes its position before its children are walked. Example: roots A (children B and
    // C) and D are numbered A 0, B 1, C 2, D 3.
    if (visit(node, position++) || PreOrder(tree, node, position, visit)) return true;
  }
  return false;
}

}  // namespace

int AbsoluteIndex(const Tree& tree, const TreeNode* node) {
  int found = -1;
  int position = 0;
  PreOrder(tree, nullptr, position, [&](TreeNode* n, int at) {
    if (n != node) return false;
    found = at;
    return true;
  });
  // Returns -1 when the node is not in the tree.
  return found;
}

TreeNode* NodeAtAbsoluteIndex(const Tree& tree, int index) {
  TreeNode* found = nullptr;
  int position = 0;
  PreOrder(tree, nullptr, position, [&](TreeNode* n, int at) {
    if (at != index) return false;
    found = n;
    return true;
  });
  // Returns nullptr for a negative index or one past the last node.
  return found;
}

TTreeCommands::TTreeCommands(Database& db, TDCTreeView& tree, TPrompter& prompter)
    : db_(db), tree_(tree), prompter_(prompter) {}

void TTreeCommands::NewFolderBtnClick() {
  if (!db_.IsOpen()) return;
  tree_.setFocus();
  const std::optional<QString> answer = prompter_.InputText(
      QStringLiteral("New Folder"), QStringLiteral("Enter a new folder name."), QString());
  if (!answer) return;
  const QString name = AcceptedName(*answer);
  // An empty result covers both an empty entry and a name longer than kMaxNameLength.
  if (name.isEmpty()) return;
  Tree& tree = db_.KnowledgeTree();
  TreeNode* selected = tree_.Selected();
  // A new folder becomes a sibling of a selected topic, or a child of a selected folder.
  TreeNode* parent = IsTopicNode(selected) ? selected->Parent() : selected;
  TreeNode* folder = tree.AddNode(parent, name, kFolderData, kClosedFolderImage);
  PlaceNode(tree, folder);
  tree_.RefreshFromModel(folder);
  tree_.MakeVisible(folder);
  if (LoadSelected) LoadSelected();
}

void TTreeCommands::HETreeEdited(TreeNode* node, const QString& text) {
  if (node == nullptr || !db_.IsOpen()) return;
  const QString name = AcceptedName(text);
  if (name.isEmpty() || name == node->caption) return;
  if (IsTopicNode(node)) {
    bool renamed = false;
    try {
      // Topics are renamed in the database first; folders exist only in the tree and have no
      // record to change.
      renamed = db_.Topics().RenameTopic(name, node->data);
    } catch (const std::exception&) {
      renamed = false;
    }
    if (!renamed) return;  // the old caption stays
  }
  node->caption = name;
  PlaceNode(db_.KnowledgeTree(), node);
  tree_.RefreshFromModel(node);
  tree_.MakeVisible(node);
  if (LoadSelected) LoadSelected();
  if (HintChanged) HintChanged();
}

void TTreeCommands::MarkTopicDeleted(int id) {
  const int recNo = db_.Topics().FindTopicRecord(id);
  // Only a positive record number is marked, but TopicDeleted still runs for the id.
  if (recNo > 0) db_.Topics().SetTopicDeleted(recNo, true);
  if (TopicDeleted) TopicDeleted(id);
}

bool TTreeCommands::DeleteNode(TreeNode* node, bool& askTopics, bool& askFolders) {
  const bool topic = IsTopicNode(node);
  // Topics and folders keep separate ask flags, so Yes to All on a topic still leads to a question
  // for the next folder.
  bool& ask = topic ? askTopics : askFolders;
  if (ask) {
    QString text = topic ? DeleteTopicQuestion(node->caption) : DeleteFolderQuestion(node->caption);
    if (DeleteNote) text += DeleteNote(node);
    switch (prompter_.ConfirmDelete(text)) {
      case TDeleteAnswer::kCancel:
        return false;
      case TDeleteAnswer::kNo:
        // No skips this node but lets the loop go on; only Cancel returns false, which ends the
        // whole delete.
        return true;
      case TDeleteAnswer::kYesToAll:
        ask = false;
        break;
      case TDeleteAnswer::kYes:
        break;
    }
  }
  TBusyCursor busy;
  std::vector<int> ids;
  // Ids are collected before RemoveNode, while the subtree can still be reached.
  CollectTopics(node, ids);
  for (int id : ids) MarkTopicDeleted(id);
  // The removal is bracketed so that the view's model sees it as one change.
  tree_.ItemModel()->BeginChange();
  db_.KnowledgeTree().RemoveNode(node);
  tree_.ItemModel()->EndChange();
  return true;
}

void TTreeCommands::DeleteBtnClick() {
  if (!db_.IsOpen()) return;
  TreeNode* selected = tree_.Selected();
  if (selected == nullptr || IsRootNode(selected)) return;
  // The selection is copied because deletions change the view's selection while the loop runs.
  const std::vector<TreeNode*> snapshot = tree_.SelectedNodes();  // SelectionSnapshot
  bool askTopics = true;
  bool askFolders = true;
  bool deleted = false;
  Tree& tree = db_.KnowledgeTree();
  TreeNode* after = selected;  // the node selected when the command ends
  for (TreeNode* node : snapshot) {
    // Skips a root, and any node already removed along with an earlier ancestor.
    if (!Contains(tree, node) || IsRootNode(node)) continue;
    TreeNode* parent = node->Parent();
    const bool wasAfter = Contains(tree, after, node) || after == node;
    if (!DeleteNode(node, askTopics, askFolders)) break;
    deleted = true;
    // If the node to select lay in the removed branch, selection moves to the removed node's
    // parent. Example: deleting folder F while topic T inside it is selected leaves F's parent
    // selected.
    if (wasAfter || !Contains(tree, after)) after = parent;
  }
  // Deleting a top-level node leaves a null parent, so the first node takes the selection.
  if (after == nullptr || !Contains(tree, after)) after = tree.FirstNode();
  tree_.RefreshFromModel(after);
  // When nothing was deleted, as when the first answer is Cancel, saving and reloading are
  // skipped.
  if (!deleted) return;
  db_.SaveTree();
  db_.SaveDatabaseInBackground();
  tree.TreeModified = false;
  if (LoadSelected) LoadSelected();
}

void TTreeCommands::SetBranchExpanded(TreeNode* node, bool expanded) {
  // Topic nodes keep their image and expansion state, but their children are still walked.
  if (!IsTopicNode(node)) {
    node->imageIndex = expanded ? kOpenFolderImage : kClosedFolderImage;
    tree_.SetExpanded(node, expanded);
  }
  for (int i = 0; i < node->ChildCount(); ++i) SetBranchExpanded(node->Child(i), expanded);
}

void TTreeCommands::ExpandAllBtnClick() {
  TreeNode* node = tree_.Selected();
  if (!db_.IsOpen() || node == nullptr) return;
  tree_.setFocus();
  SetBranchExpanded(node, true);
}

void TTreeCommands::CollapseAllBtnClick() {
  TreeNode* node = tree_.Selected();
  if (!db_.IsOpen() || node == nullptr) return;
  tree_.setFocus();
  SetBranchExpanded(node, false);
}

void TTreeCommands::SaveTreeIfModified() {
  if (!db_.IsOpen() || !db_.KnowledgeTree().TreeModified) return;
  db_.SaveTree();
  db_.SaveDatabaseInBackground();
  db_.KnowledgeTree().TreeModified = false;
}

}  // namespace vorlan

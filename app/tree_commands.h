#pragma once

// The commands that change the folder and topic tree: new folder, rename (end of in-place
// editing), delete with its confirmation, expand and collapse branches, and the tree's
// expand/collapse events. A plain class over the database, the tree control and the prompter.

#include <functional>

#include "app/prompter.h"
#include "kb/database.h"
#include "platform/treeview/dc_tree_view.h"

namespace vorlan {

/// The position of `node` in the pre-order of the whole tree (the root is 0); -1 when absent.
int AbsoluteIndex(const Tree& tree, const TreeNode* node);
/// The node at pre-order position `index`, or null when the tree has fewer nodes.
TreeNode* NodeAtAbsoluteIndex(const Tree& tree, int index);

class TTreeCommands {
 public:
  /// Every reference must outlive the commands.
  TTreeCommands(Database& db, TDCTreeView& tree, TPrompter& prompter);

  /// Loads the selected node into the topic page (`HETreeClick`).
  std::function<void()> LoadSelected;
  /// The topic `id` was deleted (its history and bookmark entries go; the editor's key is
  /// cleared when it is the loaded topic).
  std::function<void(int id)> TopicDeleted;
  /// What the delete question adds about `node` (the topics that link into it), or empty.
  std::function<QString(const TreeNode* node)> DeleteNote;
  /// Refreshes the status-bar hint.
  std::function<void()> HintChanged;

  /// `NewFolderBtnClick`: asks for a name and adds a folder at the selected node.
  void NewFolderBtnClick();
  /// `HETreeEdited`: the in-place editor ended with `text` for `node`.
  void HETreeEdited(TreeNode* node, const QString& text);
  /// `DeleteBtnClick`: deletes the selected nodes after the delete question (topics are only marked
  /// deleted).
  void DeleteBtnClick();
  /// `ExpandAllBtnClick` / `CollapseAllBtnClick`: the selected node and all its descendants.
  void ExpandAllBtnClick();
  void CollapseAllBtnClick();
  /// Saves the tree file and the combined file when the tree was modified.
  void SaveTreeIfModified();

 private:
  /// `DeleteNode`: false when the user cancelled the whole command.
  bool DeleteNode(TreeNode* node, bool& askTopics, bool& askFolders);
  void MarkTopicDeleted(int id);
  void SetBranchExpanded(TreeNode* node, bool expanded);

  Database& db_;
  TDCTreeView& tree_;
  TPrompter& prompter_;
};

}  // namespace vorlan

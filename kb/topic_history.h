#pragma once

// The topic history of an open database: the topics visited, most recent first, with the
// position of the one shown, and its file (".hst"). Plain data over tree nodes; the main window
// shows it and moves through it.
//
// History file: 8-bit text, one line per entry in list order (most recent first), each line the
// decimal pre-order position of the entry's node in the tree (the root is 0), lines ended by
// CR LF. Reading also accepts "text<TAB>index" lines (the part after the first TAB is the
// index). A line whose index is not a number, is negative, is not below the node count or names
// a node that is not a topic is skipped. See docs/file-format.md.

#include <QByteArray>
#include <QString>
#include <vector>

#include "platform/tree/tree_model.h"

namespace vorlan {

class TopicHistory {
 public:
  static constexpr int kLimit = 75;

  /// `AddToHistory`: a topic node goes to the front (its older entry removed); entries past the
  /// limit are dropped; the position goes back to 0. Other nodes are ignored.
  void Add(TreeNode* node);
  /// `RemoveFromHistory` for a node and everything below it (a node about to leave the tree).
  void RemoveSubtree(const TreeNode* node);
  void Clear();

  int Count() const { return static_cast<int>(entries_.size()); }
  TreeNode* At(int index) const;
  int IndexOf(const TreeNode* node) const;
  const std::vector<TreeNode*>& Entries() const { return entries_; }
  /// `HistoryPos`: the entry shown (0 after an ordinary load).
  int Pos() const { return pos_; }
  /// Sets the position (clamped to the entries).
  void SetPos(int pos);

  /// Back is possible while an older entry than the one shown exists.
  bool CanGoBack() const { return Count() > pos_ + 1; }
  /// Forward is possible while a newer entry than the one shown exists.
  bool CanGoForward() const { return Count() > 0 && pos_ > 0; }
  /// Moves one entry back (older) or forward (newer); the node to show, or null when there is
  /// none.
  TreeNode* GoBack();
  TreeNode* GoForward();

  /// Appends an entry when loading (no reordering, no limit check beyond kLimit).
  void Append(TreeNode* node);

 private:
  std::vector<TreeNode*> entries_;
  int pos_ = 0;
};

/// The history file text for `tree`: entries whose node is no longer in the tree are left out.
QByteArray HistoryFileText(const TopicHistory& history, const Tree& tree);

/// `LoadHistory`'s reading: clears `history` and fills it from `fileName` (at most kLimit
/// entries, a node at most once; bad lines skipped). False when the file cannot be read (the
/// history then stays empty).
bool LoadHistoryFile(const QString& fileName, const Tree& tree, TopicHistory& history);

/// The pre-order list of all nodes (position = absolute index).
std::vector<TreeNode*> PreOrderNodes(const Tree& tree);

}  // namespace vorlan

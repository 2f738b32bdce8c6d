#pragma once

// The filter field above the tree: typing narrows the tree to the topics whose name, keywords
// or text hold every word typed (any order, case and accents ignored), with the folders that
// lead to them. Only the view changes: rows are hidden and folders expanded in the tree
// control, never a node of the tree. Escape or an empty field shows the tree again with the
// folders expanded as they were before; the selection is kept (a node selected while filtering
// stays selected and is made visible).
//
// The texts are folded once into a TopicFilterIndex, built again when the topic table changed
// on disk since the last build, so each key costs one look through folded texts in memory.

#include <QLineEdit>
#include <QObject>
#include <QSet>
#include <vector>

#include "kb/database.h"
#include "kb/topic_filter.h"
#include "platform/treeview/dc_tree_view.h"

namespace vorlan {

class TTreeFilter : public QObject {
  Q_OBJECT

 public:
  /// `db`, `tree` and `edit` must outlive this object.
  TTreeFilter(Database& db, TDCTreeView& tree, QLineEdit& edit, QObject* parent = nullptr);

  bool Active() const { return active_; }
  /// Shows the topics matching `text` (the whole tree again when it holds only blanks).
  void Apply(const QString& text);
  /// Shows the whole tree as it was before filtering began.
  void Restore();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// Hides or shows the rows below `parent` (invalid: the top level); true when any row below
  /// stays visible. The rows are walked by their indexes: a node's index is not looked up.
  bool ShowMatching(const QModelIndex& parent, const std::vector<char>& hit);
  void SetHidden(int row, const QModelIndex& parent, bool hidden);
  void ShowAll(const QModelIndex& parent);
  void RememberExpansion(TreeNode* parent);
  void RestoreExpansion(TreeNode* parent);

  Database& db_;
  TDCTreeView& tree_;
  QLineEdit& edit_;
  TopicFilterIndex index_;
  bool active_ = false;
  bool reapplyQueued_ = false;
  QSet<const TreeNode*> expanded_;  // compared only, never followed
  TreeNode* selectedBefore_ = nullptr;
  int scrollBefore_ = 0;
};

}  // namespace vorlan

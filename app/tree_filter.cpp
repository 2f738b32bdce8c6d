/*
 * Narrows the tree view to the topics that match the filter field, without changing the tree
 * itself. Apply runs on every textChanged. On its first non-blank text it records which folders
 * were expanded, the selected node and the scroll position. It then asks TopicFilterIndex for the
 * matching ids, marks them in a flag vector indexed by topic id, and lets ShowMatching hide rows
 * and expand folders. Restore shows every row again and puts the recorded state back. A model
 * reset during filtering queues one new pass of Apply.
 */
#include "app/tree_filter.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include "kb/topic_table_format.h"
#include "platform/tree/tree_order.h"

namespace vorlan {

TTreeFilter::TTreeFilter(Database& db, TDCTreeView& tree, QLineEdit& edit, QObject* parent)
    : QObject(parent), db_(db), tree_(tree), edit_(edit) {
  edit_.installEventFilter(this);
  connect(&edit_, &QLineEdit::textChanged, this, &TTreeFilter::Apply);
  // A new shape of the tree shows every row again: the filter is put back over it.
  connect(tree_.ItemModel(), &QAbstractItemModel::modelReset, this, [this] {
    if (!active_ || reapplyQueued_) return;
    // The zero-delay timer runs after the reset has finished. reapplyQueued_ merges several resets
    // that come before it fires into one pass.
    reapplyQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      reapplyQueued_ = false;
      if (active_) Apply(edit_.text());
    });
  });
}

bool TTreeFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &edit_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape is consumed only when there is text to clear; otherwise it passes on to the field.
    if (key->key() == Qt::Key_Escape && !edit_.text().isEmpty()) {
      edit_.clear();  // restores the tree through textChanged
      return true;
    }
    // Down, Return and Enter jump into the tree only while a filter is active.
    if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Return ||
         key->key() == Qt::Key_Enter) &&
        active_) {
      tree_.setFocus();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void TTreeFilter::Apply(const QString& text) {
  if (text.trimmed().isEmpty()) {
    Restore();
    return;
  }
  if (!db_.IsOpen()) return;
  // The state is saved only when filtering begins. Later keystrokes would otherwise record the
  // filtered expansion in place of the real one.
  if (!active_) {
    expanded_.clear();
    RememberExpansion(nullptr);
    selectedBefore_ = tree_.Selected();
    scrollBefore_ = tree_.verticalScrollBar()->value();
    active_ = true;
  }
  const MemberPaths& members = db_.Members();
  index_.Refresh(db_.Topics(), {members.table(), members.memo()});
  // The vector has kMaxId + 1 entries, so any id returned by Match can index it. Node data outside
  // that range counts as no match.
  std::vector<char> hit(static_cast<size_t>(topic_table::kMaxId) + 1, 0);
  for (const int id : index_.Match(text)) hit[static_cast<size_t>(id)] = 1;
  // Updates are turned off while many rows change, and the view repaints once afterwards.
  tree_.setUpdatesEnabled(false);
  ShowMatching(QModelIndex(), hit);
  tree_.setUpdatesEnabled(true);
}

bool TTreeFilter::ShowMatching(const QModelIndex& parent, const std::vector<char>& hit) {
  const TreeItemModel& model = *tree_.ItemModel();
  const int rows = model.rowCount(parent);
  bool any = false;
  for (int row = 0; row < rows; ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    const TreeNode* node = model.NodeAt(index);
    bool visible = false;
    if (IsTopicNode(node)) {
      visible = node->data >= 0 && node->data < static_cast<int>(hit.size()) &&
                hit[static_cast<size_t>(node->data)] != 0;
    } else {
      visible = ShowMatching(index, hit);
      // A folder is shown when any row below it stays visible, and it is expanded so those matches
      // can be seen.
      if (visible && !tree_.isExpanded(index)) tree_.setExpanded(index, true);
      if (IsRootNode(node)) visible = true;  // the root stays, even over no match
    }
    SetHidden(row, parent, !visible);
    any = any || visible;
  }
  return any;
}

void TTreeFilter::SetHidden(int row, const QModelIndex& parent, bool hidden) {
  // setRowHidden is called only when the state actually differs.
  if (tree_.isRowHidden(row, parent) != hidden) tree_.setRowHidden(row, parent, hidden);
}

void TTreeFilter::Restore() {
  if (!active_) return;
  active_ = false;
  tree_.setUpdatesEnabled(false);
  ShowAll(QModelIndex());
  RestoreExpansion(nullptr);
  tree_.setUpdatesEnabled(true);
  index_.Match(QString());  // the next filter starts from every topic
  TreeNode* selected = tree_.Selected();
  // The old scroll position is restored only when the selection did not change; a newly selected
  // node is scrolled into view instead.
  if (selected != nullptr && selected == selectedBefore_) {
    tree_.verticalScrollBar()->setValue(scrollBefore_);
  } else if (selected != nullptr) {
    tree_.MakeVisible(selected);
  }
  expanded_.clear();
  selectedBefore_ = nullptr;
}

void TTreeFilter::ShowAll(const QModelIndex& parent) {
  const TreeItemModel& model = *tree_.ItemModel();
  const int rows = model.rowCount(parent);
  for (int row = 0; row < rows; ++row) {
    SetHidden(row, parent, false);
    const QModelIndex index = model.index(row, 0, parent);
    if (!IsTopicNode(model.NodeAt(index))) ShowAll(index);
  }
}

// Records only folders, recursing through the whole tree, because topics have no expansion state.
void TTreeFilter::RememberExpansion(TreeNode* parent) {
  const Tree& tree = tree_.KnowledgeTree();
  for (int i = 0; i < tree.SiblingCount(parent); ++i) {
    TreeNode* node = tree.Sibling(parent, i);
    if (IsTopicNode(node)) continue;
    if (tree_.IsExpanded(node)) expanded_.insert(node);
    RememberExpansion(node);
  }
}

void TTreeFilter::RestoreExpansion(TreeNode* parent) {
  const Tree& tree = tree_.KnowledgeTree();
  for (int i = 0; i < tree.SiblingCount(parent); ++i) {
    TreeNode* node = tree.Sibling(parent, i);
    if (IsTopicNode(node)) continue;
    RestoreExpansion(node);  // children first: a collapsed parent keeps their state
    const bool expanded = expanded_.contains(node);
    if (tree_.IsExpanded(node) != expanded) tree_.SetExpanded(node, expanded);
  }
}

}  // namespace vorlan

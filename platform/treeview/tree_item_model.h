#pragma once

// A Qt item model over the knowledge tree (platform/tree/tree_model.h). The tree stays the single
// owner of the nodes: the model only shows it. Whoever changes the tree's shape calls Reset()
// afterwards (the view keeps its selection and expansion through RefreshFromModel). An edited
// caption is not written by the model: it is handed to whoever listens to CaptionEdited, which
// decides.

#include <QAbstractItemModel>
#include <QIcon>

#include "platform/tree/tree_model.h"

namespace vorlan {

class TreeItemModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  /// `tree` must outlive the model.
  explicit TreeItemModel(Tree& tree, QObject* parent = nullptr);

  Tree& KnowledgeTree() const { return tree_; }
  TreeNode* NodeAt(const QModelIndex& index) const;
  QModelIndex IndexOf(const TreeNode* node) const;

  /// Tooltips (the full caption) are given only while this is on.
  void SetToolTips(bool on) { toolTips_ = on; }
  bool ToolTips() const { return toolTips_; }

  /// Tells the views that the tree was changed outside the model.
  void Reset();
  /// Brackets a change of the tree's shape that removes nodes: between the two calls the views
  /// hold no node.
  void BeginChange() { beginResetModel(); }
  void EndChange() { endResetModel(); }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  /// The in-place editor ended with `text` for `node`; the caption is unchanged so far.
  void CaptionEdited(vorlan::TreeNode* node, const QString& text);

 private:
  Tree& tree_;
  bool toolTips_ = true;
};

}  // namespace vorlan

/*
 * Presents the Tree through Qt's single-column item-model interface. Each index carries its
 * TreeNode as the internal pointer, so NodeAt gets the node back by a cast. index, parent and
 * rowCount ask the tree for sibling counts, positions and parents, with a null node standing for
 * the top level. data serves the caption, tooltip and picture, while setData only forwards edits
 * through CaptionEdited.
 */
#include "platform/treeview/tree_item_model.h"

#include "platform/treeview/node_images.h"

namespace vorlan {

TreeItemModel::TreeItemModel(Tree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {}

TreeNode* TreeItemModel::NodeAt(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TreeItemModel::IndexOf(const TreeNode* node) const {
  if (node == nullptr) return {};
  // The row is the node's position among its siblings as the tree reports it. The pointer is
  // stored as given so that NodeAt can cast it back.
  return createIndex(tree_.IndexOf(node), 0, const_cast<TreeNode*>(node));
}

void TreeItemModel::Reset() {
  // An empty begin/end pair: the model keeps no state of its own, so the views just drop their
  // indexes and query the tree again.
  beginResetModel();
  endResetModel();
}

QModelIndex TreeItemModel::index(int row, int column, const QModelIndex& parent) const {
  const TreeNode* parentNode = NodeAt(parent);
  // An invalid parent passes a null node, the same null that parent() turns back into an invalid
  // index.
  if (column != 0 || row < 0 || row >= tree_.SiblingCount(parentNode)) return {};
  return createIndex(row, 0, tree_.Sibling(parentNode, row));
}

QModelIndex TreeItemModel::parent(const QModelIndex& child) const {
  const TreeNode* node = NodeAt(child);
  return node == nullptr ? QModelIndex() : IndexOf(node->Parent());
}

int TreeItemModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children.
  if (parent.column() > 0) return 0;
  return tree_.SiblingCount(NodeAt(parent));
}

int TreeItemModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TreeItemModel::data(const QModelIndex& index, int role) const {
  const TreeNode* node = NodeAt(index);
  if (node == nullptr) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return node->caption;
    case Qt::ToolTipRole:
      return toolTips_ ? QVariant(node->caption) : QVariant();
    case Qt::DecorationRole:
      return NodeImage(node->imageIndex);
    default:
      return {};
  }
}

bool TreeItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  TreeNode* node = NodeAt(index);
  if (node == nullptr || role != Qt::EditRole) return false;
  emit CaptionEdited(node, value.toString());
  return false;  // the listener changes the caption (and resets the model) when it accepts
}

Qt::ItemFlags TreeItemModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

}  // namespace vorlan

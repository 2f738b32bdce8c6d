#include "platform/treeview/dc_tree_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>

#include "platform/treeview/node_images.h"

namespace vorlan {
namespace {

void AppendStream(const Tree& tree, const TreeNode* parent, int depth, QString& out) {
  for (int i = 0; i < tree.SiblingCount(parent); ++i) {
    const TreeNode* node = tree.Sibling(parent, i);
    out += QString(depth, QLatin1Char('\t')) + node->caption + QLatin1String("\r\n");
    AppendStream(tree, node, depth + 1, out);
  }
}

}  // namespace

TDCTreeView::TDCTreeView(TreeItemModel* model, QWidget* parent) : QTreeView(parent), model_(model) {
  setModel(model_);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setIndentation(19);
  setIconSize(QSize(16, 16));
  setUniformRowHeights(true);
  setExpandsOnDoubleClick(true);
  setAutoExpandDelay(500);
  // With dragging enabled a press on a selected node keeps the multi-selection until the
  // release, so that the whole selection can be dragged; startDrag itself does nothing.
  setDragEnabled(true);
  dragTimer_.setInterval(100);
  connect(&dragTimer_, &QTimer::timeout, this, &TDCTreeView::DragTimerTick);
  // The picture follows every expansion, also one made while refreshing: selecting a node
  // during a refresh expands its ancestors (the view scrolls to it), and a folder left with the
  // closed picture would sort as a closed one afterwards.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    TreeNode* node = model_->NodeAt(index);
    if (node == nullptr) return;
    if (node->imageIndex == kClosedFolderImage) node->imageIndex = kOpenFolderImage;
    if (!refreshing_) emit NodeExpanded(node);
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    TreeNode* node = model_->NodeAt(index);
    if (node == nullptr) return;
    if (node->imageIndex == kOpenFolderImage) node->imageIndex = kClosedFolderImage;
    if (!refreshing_) emit NodeCollapsed(node);
  });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!dragging_) clickArmed_ = false;
    if (!refreshing_) emit SelectionUpdated();
  });
}

TreeNode* TDCTreeView::Selected() const {
  const QModelIndex current = currentIndex();
  if (current.isValid() && selectionModel()->isSelected(current)) return model_->NodeAt(current);
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : model_->NodeAt(rows.front());
}

std::vector<TreeNode*> TDCTreeView::SelectedNodes() const {
  std::vector<TreeNode*> nodes;
  // Pre-order walk so the result is in tree order.
  std::function<void(TreeNode*)> walk = [&](TreeNode* parent) {
    Tree& tree = KnowledgeTree();
    for (int i = 0; i < tree.SiblingCount(parent); ++i) {
      TreeNode* node = tree.Sibling(parent, i);
      if (selectionModel()->isSelected(model_->IndexOf(node))) nodes.push_back(node);
      walk(node);
    }
  };
  walk(nullptr);
  return nodes;
}

void TDCTreeView::Select(TreeNode* node) {
  if (node == nullptr) {
    selectionModel()->clear();
    return;
  }
  const QModelIndex index = model_->IndexOf(node);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TDCTreeView::MakeVisible(TreeNode* node) {
  if (node == nullptr) return;
  for (TreeNode* up = node->Parent(); up != nullptr; up = up->Parent()) SetExpanded(up, true);
  scrollTo(model_->IndexOf(node));
}

void TDCTreeView::SetExpanded(TreeNode* node, bool expanded) {
  if (node == nullptr) return;
  setExpanded(model_->IndexOf(node), expanded);
}

bool TDCTreeView::IsExpanded(TreeNode* node) const {
  return node != nullptr && isExpanded(model_->IndexOf(node));
}

void TDCTreeView::EditCaption(TreeNode* node) {
  if (node == nullptr) return;
  const QModelIndex index = model_->IndexOf(node);
  setCurrentIndex(index);
  edit(index);
}

void TDCTreeView::RefreshFromModel(TreeNode* selected) {
  refreshing_ = true;
  model_->Reset();
  ApplyExpansion(QModelIndex());
  if (selected != nullptr) Select(selected);
  refreshing_ = false;
  emit SelectionUpdated();
}

void TDCTreeView::ApplyExpansion(const QModelIndex& parent) {
  for (int row = 0; row < model_->rowCount(parent); ++row) {
    const QModelIndex index = model_->index(row, 0, parent);
    const TreeNode* node = model_->NodeAt(index);
    if (node->imageIndex == kOpenFolderImage) setExpanded(index, true);
    ApplyExpansion(index);
  }
}

QString TDCTreeView::StreamText() const {
  QString out;
  AppendStream(KnowledgeTree(), nullptr, 0, out);
  return out;
}

bool TDCTreeView::SelectionMayChange() const {
  return refreshing_ || !CanChangeSelection || CanChangeSelection();
}

QItemSelectionModel::SelectionFlags TDCTreeView::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
  if (event != nullptr && !SelectionMayChange()) return QItemSelectionModel::NoUpdate;
  return QTreeView::selectionCommand(index, event);
}

QModelIndex TDCTreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (!SelectionMayChange()) return currentIndex();
  return QTreeView::moveCursor(action, modifiers);
}

void TDCTreeView::keyPressEvent(QKeyEvent* event) {
  if (dragging_) {
    if (event->key() == Qt::Key_Escape) CancelDrag();
    event->accept();
    return;
  }
  // Alt with an arrow is the window's history, never a move in the tree (with Back or Forward
  // disabled the keys do nothing, as the buttons do).
  if (event->modifiers().testFlag(Qt::AltModifier) &&
      (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    event->ignore();
    return;
  }
  pressedKeys_.insert(event->key());
  QTreeView::keyPressEvent(event);
}

void TDCTreeView::keyReleaseEvent(QKeyEvent* event) {
  QTreeView::keyReleaseEvent(event);
  if (event->isAutoRepeat()) return;
  // A release whose press went elsewhere (a shortcut took it, or it began in another control)
  // is no key of the tree's.
  if (!pressedKeys_.remove(event->key())) return;
  if (!IsEditing()) emit KeyReleased(event->key());
}

void TDCTreeView::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_) {
    if (event->button() != Qt::LeftButton) return;  // only the left button ends a drag
    DropAt(event->position().toPoint(), event->modifiers().testFlag(Qt::ShiftModifier));
  } else {
    dragArmed_ = false;
    QTreeView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton) {
      emit NodeClicked(model_->NodeAt(index));
    }
  }
  clickArmed_ = true;
  emit MouseReleased();
}

void TDCTreeView::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  emit FocusEntered();
}

void TDCTreeView::focusOutEvent(QFocusEvent* event) {
  pressedKeys_.clear();         // their releases go to another control
  if (dragging_) CancelDrag();  // the mouse is no longer the tree's
  QTreeView::focusOutEvent(event);
  if (!IsEditing()) emit FocusLeft();
}

}  // namespace vorlan

/*
 * Runs the selection dialog over its own Tree, Copy, which is shown through a private
 * TreeItemModel. FillFrom rebuilds Copy from the main tree and copies the main view's expansion
 * and selection over by pre-order position. The selection signal keeps the Okay button and the
 * count label up to date. Okay fills Result through CollectSelection before the dialog closes.
 * Folder pictures switch between open and closed as branches expand and collapse.
 */
#include "app/tree_select_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <functional>

#include "app/busy_cursor.h"
#include "kb/topic_history.h"

namespace vorlan {

// Copy is declared before model_, so it already exists when the model is built over it.
Th_dlgs::Th_dlgs(QWidget* parent) : QDialog(parent), model_(std::make_unique<TreeItemModel>(Copy)) {
  setObjectName(QStringLiteral("h_dlgs"));
  DCTreeView1 = new TDCTreeView(model_.get(), this);
  DCTreeView1->setObjectName(QStringLiteral("DCTreeView1"));
  DCTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DCTreeView1->setDragEnabled(false);
  // Drags are turned off in the view and refused through CanStartDrag as well.
  DCTreeView1->CanStartDrag = [] { return false; };
  Button3 = new QPushButton(QStringLiteral("&Okay"), this);
  Button3->setDefault(true);
  Button3->setEnabled(false);
  Button4 = new QPushButton(QStringLiteral("&Cancel"), this);
  SelCountL = new QLabel(this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(SelCountL, 1);
  bar->addWidget(Button3);
  bar->addWidget(Button4);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DCTreeView1, 1);
  layout->addLayout(bar);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The height is four sixths of the primary screen: 1080 pixels give 180 × 4 = 720. Without a
    // screen the size is left alone.
    resize(360, (screen->size().height() / 6) * 4);
  }
  connect(Button3, &QPushButton::clicked, this, [this] {
    // Result is filled before accept, so it is ready when exec returns.
    Button3Click();
    accept();
  });
  connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
  connect(DCTreeView1, &TDCTreeView::SelectionUpdated, this, &Th_dlgs::DCTreeView1SelectionChanged);
  // Topics keep their picture; only other nodes switch between the open and closed folder images.
  connect(DCTreeView1, &TDCTreeView::NodeExpanded, this, [](TreeNode* node) {
    if (node->imageIndex != kTopicImage) node->imageIndex = kOpenFolderImage;
  });
  connect(DCTreeView1, &TDCTreeView::NodeCollapsed, this, [](TreeNode* node) {
    if (node->imageIndex != kTopicImage) node->imageIndex = kClosedFolderImage;
  });
}

Th_dlgs::~Th_dlgs() = default;

void Th_dlgs::FillFrom(const Tree& main, const TDCTreeView& mainView, const TreeNode* selected) {
  TBusyCursor busy;
  model_->BeginChange();
  Copy.Clear();
  // Copies the children of each parent in order, with caption, data and picture, depth-first.
  std::function<void(const TreeNode*, TreeNode*)> copy = [&](const TreeNode* from, TreeNode* to) {
    for (int i = 0; i < main.SiblingCount(from); ++i) {
      const TreeNode* node = main.Sibling(from, i);
      copy(node, Copy.AddNode(to, node->caption, node->data, node->imageIndex));
    }
  };
  copy(nullptr, nullptr);
  model_->EndChange();
  const std::vector<TreeNode*> mains = PreOrderNodes(main);
  const std::vector<TreeNode*> copies = PreOrderNodes(Copy);
  // Expansion and selection are matched by position, so a count mismatch leaves the copy empty
  // rather than misaligned.
  if (mains.size() != copies.size()) {
    model_->BeginChange();
    Copy.Clear();
    model_->EndChange();
    DCTreeView1SelectionChanged();
    return;
  }
  // Stays 0 when selected is null or not found, which selects the first node.
  size_t selectedAt = 0;
  for (size_t i = 0; i < mains.size(); ++i) {
    if (mainView.IsExpanded(mains[i])) DCTreeView1->SetExpanded(copies[i], true);
    if (mains[i] == selected) selectedAt = i;
  }
  if (!copies.empty()) {
    DCTreeView1->Select(copies[selectedAt]);
    DCTreeView1->MakeVisible(copies[selectedAt]);
  }
  DCTreeView1SelectionChanged();
}

void Th_dlgs::DCTreeView1SelectionChanged() {
  const size_t count = DCTreeView1->SelectedNodes().size();
  // Okay needs a selected node in a view that is visible within the dialog.
  Button3->setEnabled(DCTreeView1->isVisibleTo(this) && DCTreeView1->Selected() != nullptr);
  SelCountL->setText(QStringLiteral(" %1 selected").arg(count));
}

void Th_dlgs::Button3Click() {
  Result = CollectSelection(Copy, DCTreeView1->SelectedNodes(), PasteMode);
}

}  // namespace vorlan

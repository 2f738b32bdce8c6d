#pragma once

// `Th_dlgs`: the tree-selection panel of Insert Links and Paste Topics. A read-only,
// multi-selecting copy of the main tree, refilled from it at every use; "&Okay" collects the
// selection (CollectSelection) in link or paste mode.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <vector>

#include "kb/topic_links.h"
#include "platform/tree/tree_model.h"
#include "platform/treeview/dc_tree_view.h"
#include "platform/treeview/tree_item_model.h"

namespace vorlan {

class Th_dlgs : public QDialog {
  Q_OBJECT

 public:
  explicit Th_dlgs(QWidget* parent = nullptr);
  ~Th_dlgs() override;

  /// Fills the copy from `main` (nodes, pictures, data, expanded folders) and selects the node
  /// at the absolute index of `selected` (the first node when none). The copy stays empty
  /// when the two cannot be matched node for node.
  void FillFrom(const Tree& main, const TDCTreeView& mainView, const TreeNode* selected);

  bool PasteMode = false;
  /// Filled by "&Okay".
  std::vector<SelectionEntry> Result;

  Tree Copy{QLocale::system()};
  TDCTreeView* DCTreeView1 = nullptr;
  QPushButton* Button3 = nullptr;  // "&Okay"
  QPushButton* Button4 = nullptr;  // "&Cancel"
  QLabel* SelCountL = nullptr;

  /// `Button3Click`: collects the selected nodes as links or pasted topics (the OK button).
  void Button3Click();
  /// `DCTreeView1SelectionChanged`: Okay enabled exactly when a node is selected; the count.
  void DCTreeView1SelectionChanged();

 private:
  std::unique_ptr<TreeItemModel> model_;
};

}  // namespace vorlan

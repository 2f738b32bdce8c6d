#pragma once

// What lies under a point of the tree control: the row's node and which part of the row.

#include "platform/tree/tree_model.h"

namespace vorlan {

enum class TTreeHitKind {
  kNone,       // outside the tree's client area
  kOnItem,     // on the caption
  kOnIcon,     // on the node's picture
  kOnIndent,   // in the indentation left of the item (not on its expand button)
  kOnButton,   // on the expand button of a node with children
  kOnRight,    // right of the caption, on the same row
  kBelowLast,  // below the last row (no node)
};

struct TTreeHit {
  TreeNode* node = nullptr;  // the row's node; null for kNone and kBelowLast
  TTreeHitKind kind = TTreeHitKind::kNone;
};

}  // namespace vorlan

/*
 * Keeps the visited topic nodes, newest first, with the position of the one shown, and converts
 * the list to and from the history file through pre-order positions. Add moves a node to the front
 * and resets the position, while loading uses Append, which keeps list order, skips repeats and
 * stops at kLimit. RemoveSubtree drops entries inside a node and clamps the position through
 * SetPos. Saving maps each entry to its index in PreOrderNodes and loading maps indexes back
 * through the same walk, so a file only names the right nodes for the tree shape it was written
 * from.
 */
#include "kb/topic_history.h"

#include <algorithm>
#include <unordered_map>

#include "kb/bounded_lines.h"
#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

// Each child is added before its own children and before its next sibling, so a parent always
// precedes its subtree; a null parent starts at the top level.
void CollectPreOrder(const Tree& tree, const TreeNode* parent, std::vector<TreeNode*>& out) {
  for (int i = 0; i < tree.SiblingCount(parent); ++i) {
    TreeNode* node = tree.Sibling(parent, i);
    out.push_back(node);
    CollectPreOrder(tree, node, out);
  }
}

// True for the node itself as well as for anything below it, so RemoveSubtree also drops the node
// named.
bool IsInside(const TreeNode* node, const TreeNode* ancestor) {
  for (; node != nullptr; node = node->Parent()) {
    if (node == ancestor) return true;
  }
  return false;
}

/// The index of a history line: the whole line, or the part after its first TAB (at most 255
/// characters); -1 when it is not a plain non-negative decimal number.
int LineIndex(const QByteArray& line) {
  // Example: "Intro\t 12 " keeps " 12 ", trims to "12" and gives 12; "abc" has no TAB, is read
  // whole and fails the digit test.
  QByteArray digits = line;
  if (const qsizetype tab = line.indexOf('\t'); tab >= 0) digits = line.mid(tab + 1);
  digits = digits.trimmed();
  if (digits.isEmpty() || digits.size() > 255) return -1;
  // Only digits pass, so signs and inner blanks give -1 and toInt can fail only on overflow, such
  // as "99999999999".
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
  }
  bool ok = false;
  const int index = digits.toInt(&ok);
  return ok ? index : -1;
}

}  // namespace

std::vector<TreeNode*> PreOrderNodes(const Tree& tree) {
  std::vector<TreeNode*> nodes;
  CollectPreOrder(tree, nullptr, nodes);
  return nodes;
}

TreeNode* TopicHistory::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return entries_[static_cast<size_t>(index)];
}

int TopicHistory::IndexOf(const TreeNode* node) const {
  const auto it = std::find(entries_.begin(), entries_.end(), node);
  return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

void TopicHistory::Add(TreeNode* node) {
  if (!IsTopicNode(node)) return;
  // Erasing first moves a repeat instead of duplicating it: [A,B,C] with Add(B) gives [B,A,C];
  // resizing then drops the oldest entries.
  std::erase(entries_, node);
  entries_.insert(entries_.begin(), node);
  if (entries_.size() > static_cast<size_t>(kLimit)) entries_.resize(kLimit);
  pos_ = 0;
}

void TopicHistory::Append(TreeNode* node) {
  // Repeats are skipped here instead of moved, so the first line in the file for a node keeps its
  // place.
  if (!IsTopicNode(node) || IndexOf(node) >= 0 || Count() >= kLimit) return;
  entries_.push_back(node);
}

void TopicHistory::RemoveSubtree(const TreeNode* node) {
  if (node == nullptr) return;
  std::erase_if(entries_, [node](const TreeNode* entry) { return IsInside(entry, node); });
  // Only clamps: with three entries, position 2 and two of them removed, the position becomes 0.
  SetPos(pos_);
}

void TopicHistory::Clear() {
  entries_.clear();
  pos_ = 0;
}

// The max keeps the upper bound at 0 for an empty list, so std::clamp never gets a bound below its
// lower one.
void TopicHistory::SetPos(int pos) { pos_ = std::clamp(pos, 0, std::max(0, Count() - 1)); }

TreeNode* TopicHistory::GoBack() {
  if (!CanGoBack()) return nullptr;
  // Older entries have higher indexes: with 3 entries at position 0, Back moves to 1.
  return At(++pos_);
}

TreeNode* TopicHistory::GoForward() {
  if (!CanGoForward()) return nullptr;
  return At(--pos_);
}

QByteArray HistoryFileText(const TopicHistory& history, const Tree& tree) {
  const std::vector<TreeNode*> nodes = PreOrderNodes(tree);
  std::unordered_map<const TreeNode*, int> positions;
  positions.reserve(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) positions.emplace(nodes[i], static_cast<int>(i));
  QByteArray text;
  for (const TreeNode* entry : history.Entries()) {
    const auto it = positions.find(entry);
    // An entry whose node is no longer in the tree writes nothing.
    if (it == positions.end()) continue;
    text += QByteArray::number(it->second);
    text += "\r\n";
  }
  return text;
}

bool LoadHistoryFile(const QString& fileName, const Tree& tree, TopicHistory& history) {
  history.Clear();
  const std::vector<TreeNode*> nodes = PreOrderNodes(tree);
  // "text<TAB>" may come before an index of at most 255 characters.
  const LineBounds bounds{4096, 100'000};
  // The callback reports false once the history holds kLimit entries.
  return ReadBoundedLines(fileName, bounds, [&](const QByteArray& line) {
    const int index = LineIndex(line);
    // An index at or past the node count is skipped like a bad line.
    if (index >= 0 && static_cast<size_t>(index) < nodes.size()) {
      history.Append(nodes[static_cast<size_t>(index)]);
    }
    return history.Count() < TopicHistory::kLimit;
  });
}

}  // namespace vorlan

/*
 * Keeps one key's subkeys sorted by upper-cased name, so lookup and insertion can binary-search.
 * Values are kept in insertion order and searched linearly. RegNameLess defines the order the
 * subkey vector keeps, and RegNamesEqual decides which name counts as a match.
 */
#include "platform/registry/reg_key_node.h"

#include <algorithm>

namespace vorlan {

namespace {
bool IsAscii(const QString& s) {
  for (const QChar c : s) {
    if (c.unicode() >= 0x80) return false;
  }
  return true;
}
}  // namespace

bool RegNamesEqual(const QString& a, const QString& b) {
  // ASCII names (nearly all) are compared in place, without building upper-case copies.
  if (IsAscii(a) && IsAscii(b)) return a.compare(b, Qt::CaseInsensitive) == 0;
  return a.toUpper() == b.toUpper();
}

bool RegNameLess(const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); }

RegKeyNode* RegKeyNode::FindSubkey(const QString& name) const {
  // Binary search holds because subkeys are only inserted at their lower bound, or copied in their
  // existing order by Clone, so subkeys_ stays sorted by RegNameLess.
  auto it = std::lower_bound(subkeys_.begin(), subkeys_.end(), name,
                             [](const std::unique_ptr<RegKeyNode>& node, const QString& n) {
                               return RegNameLess(node->name(), n);
                             });
  if (it != subkeys_.end() && RegNamesEqual((*it)->name(), name)) return it->get();
  return nullptr;
}

RegKeyNode& RegKeyNode::AddSubkey(const QString& name) {
  auto it = std::lower_bound(subkeys_.begin(), subkeys_.end(), name,
                             [](const std::unique_ptr<RegKeyNode>& node, const QString& n) {
                               return RegNameLess(node->name(), n);
                             });
  if (it != subkeys_.end() && RegNamesEqual((*it)->name(), name)) return **it;
  // Inserting at the lower bound keeps the order, so adding "b" to {A, C} places it between them.
  return **subkeys_.insert(it, std::make_unique<RegKeyNode>(name));
}

bool RegKeyNode::RemoveSubkey(const QString& name) {
  // A linear search is enough here, and erasing one node leaves the rest sorted.
  auto it = std::find_if(subkeys_.begin(), subkeys_.end(),
                         [&](const auto& node) { return RegNamesEqual(node->name(), name); });
  if (it == subkeys_.end()) return false;
  subkeys_.erase(it);
  return true;
}

const RegValue* RegKeyNode::FindValue(const QString& name) const {
  for (const RegNamedValue& v : values_) {
    if (RegNamesEqual(v.name, name)) return &v.value;
  }
  return nullptr;
}

void RegKeyNode::SetValue(const QString& name, RegValue value) {
  for (RegNamedValue& v : values_) {
    // Matching ignores case, so setting "Path" when "PATH" exists replaces that value in place.
    if (RegNamesEqual(v.name, name)) {
      v.value = std::move(value);
      return;
    }
  }
  values_.push_back({name, std::move(value)});
}

bool RegKeyNode::RemoveValue(const QString& name) {
  auto it = std::find_if(values_.begin(), values_.end(),
                         [&](const RegNamedValue& v) { return RegNamesEqual(v.name, name); });
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

// Nodes own their subtrees through unique_ptr and are move-only, so copying needs this explicit
// recursion. Copying subkeys in order keeps the copy sorted.
RegKeyNode RegKeyNode::Clone() const {
  RegKeyNode copy(name_);
  copy.values_ = values_;
  for (const auto& sub : subkeys_) {
    copy.subkeys_.push_back(std::make_unique<RegKeyNode>(sub->Clone()));
  }
  return copy;
}

}  // namespace vorlan

/*
 * Implements the hive interface directly on a RegKeyNode tree. Every method that takes a path
 * passes it through SplitKeyPath, then walks or grows the tree from the root one name at a time.
 * The nodes themselves match names without regard to case. Changes apply to the tree at once.
 */
#include "platform/registry/tree_hive.h"

namespace vorlan {

std::optional<QStringList> SplitKeyPath(const QString& path) {
  QString trimmed = path;
  // Only one leading backslash is dropped. "\Software\App" gives Software and App. A path starting
  // with two backslashes leaves an empty first name and is rejected, as is a doubled or trailing
  // backslash.
  if (trimmed.startsWith(u'\\')) trimmed.remove(0, 1);
  // An empty path, or a lone backslash, means the root.
  if (trimmed.isEmpty()) return QStringList();
  QStringList names = trimmed.split(u'\\');
  for (const QString& name : names) {
    if (name.isEmpty() || name.size() > kMaxKeyNameLength) return std::nullopt;
  }
  return names;
}

RegKeyNode* TreeHive::Find(const QString& path) const {
  const std::optional<QStringList> names = SplitKeyPath(path);
  if (!names) return nullptr;
  RegKeyNode* node = root_;
  for (const QString& name : *names) {
    node = node->FindSubkey(name);
    if (node == nullptr) return nullptr;
  }
  return node;
}

bool TreeHive::KeyExists(const QString& path) const { return Find(path) != nullptr; }

bool TreeHive::CreateKey(const QString& path) {
  const std::optional<QStringList> names = SplitKeyPath(path);
  if (!names) return false;
  RegKeyNode* node = root_;
  // AddSubkey returns existing nodes, so only missing keys are created. An empty path creates
  // nothing and succeeds, since the root always exists.
  for (const QString& name : *names) node = &node->AddSubkey(name);
  return true;
}

bool TreeHive::DeleteKey(const QString& path) {
  const std::optional<QStringList> names = SplitKeyPath(path);
  // The root cannot be deleted. The parent's path is rebuilt from every name but the last.
  if (!names || names->isEmpty()) return false;
  RegKeyNode* parent = Find(names->mid(0, names->size() - 1).join(u'\\'));
  return parent != nullptr && parent->RemoveSubkey(names->last());
}

QStringList TreeHive::SubKeyNames(const QString& path) const {
  QStringList result;
  if (const RegKeyNode* node = Find(path)) {
    for (const auto& sub : node->subkeys()) result.append(sub->name());
  }
  return result;
}

QStringList TreeHive::ValueNames(const QString& path) const {
  QStringList result;
  if (const RegKeyNode* node = Find(path)) {
    for (const RegNamedValue& v : node->values()) result.append(v.name);
  }
  return result;
}

std::optional<RegValue> TreeHive::GetValue(const QString& path, const QString& name) const {
  const RegKeyNode* node = Find(path);
  if (node == nullptr) return std::nullopt;
  const RegValue* value = node->FindValue(name);
  if (value == nullptr) return std::nullopt;
  return *value;
}

bool TreeHive::SetValue(const QString& path, const QString& name, const RegValue& value) {
  // An over-long value name fails before the key is even looked up.
  if (name.size() > kMaxValueNameLength) return false;
  RegKeyNode* node = Find(path);
  if (node == nullptr) return false;
  node->SetValue(name, value);
  return true;
}

bool TreeHive::DeleteValue(const QString& path, const QString& name) {
  RegKeyNode* node = Find(path);
  return node != nullptr && node->RemoveValue(name);
}

}  // namespace vorlan

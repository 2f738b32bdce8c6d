#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/registry/reg_value.h"

namespace vorlan {

/// Compares registry names the way the registry does: without regard to letter case.
bool RegNamesEqual(const QString& a, const QString& b);
/// Orders registry names ascending without regard to letter case (upper-cased, then ordinal).
bool RegNameLess(const QString& a, const QString& b);

struct RegNamedValue {
  QString name;  // empty for the default value
  RegValue value;

  friend bool operator==(const RegNamedValue&, const RegNamedValue&) = default;
};

/// One key of an in-memory hive: its name, its subkeys kept in ascending name order and its
/// values kept in the order they were first set. The node owns its subtree.
class RegKeyNode {
 public:
  explicit RegKeyNode(QString name = {}) : name_(std::move(name)) {}
  RegKeyNode(RegKeyNode&&) = default;
  RegKeyNode& operator=(RegKeyNode&&) = default;

  const QString& name() const { return name_; }

  const std::vector<std::unique_ptr<RegKeyNode>>& subkeys() const { return subkeys_; }
  RegKeyNode* FindSubkey(const QString& name) const;
  /// The subkey of that name, created when missing (an existing one keeps its spelling).
  RegKeyNode& AddSubkey(const QString& name);
  bool RemoveSubkey(const QString& name);

  const std::vector<RegNamedValue>& values() const { return values_; }
  const RegValue* FindValue(const QString& name) const;
  /// Sets a value; a value replaced keeps its place and its spelling.
  void SetValue(const QString& name, RegValue value);
  bool RemoveValue(const QString& name);

  /// A deep copy of the subtree.
  RegKeyNode Clone() const;

 private:
  QString name_;
  std::vector<std::unique_ptr<RegKeyNode>> subkeys_;
  std::vector<RegNamedValue> values_;
};

}  // namespace vorlan

#pragma once

#include "platform/registry/reg_key_node.h"
#include "platform/registry/registry_hive.h"

namespace vorlan {

/// A hive over an in-memory key tree. The tree (*root) must outlive the hive; Flush() does
/// nothing.
class TreeHive : public RegistryHive {
 public:
  explicit TreeHive(RegKeyNode* root) : root_(root) {}

  bool KeyExists(const QString& path) const override;
  bool CreateKey(const QString& path) override;
  bool DeleteKey(const QString& path) override;
  QStringList SubKeyNames(const QString& path) const override;
  QStringList ValueNames(const QString& path) const override;
  std::optional<RegValue> GetValue(const QString& path, const QString& name) const override;
  bool SetValue(const QString& path, const QString& name, const RegValue& value) override;
  bool DeleteValue(const QString& path, const QString& name) override;
  void Flush() override {}

 private:
  RegKeyNode* Find(const QString& path) const;

  RegKeyNode* root_;
};

}  // namespace vorlan

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/registry/reg_value.h"

namespace vorlan {

/// A typed registry hive: a tree of keys (which exist with or without values) holding named
/// values. Key paths are relative to the hive's root, with "\" between the key names (a leading
/// "\" is ignored); key and value names are compared without regard to letter case. The empty
/// value name is the key's default value.
///
/// A hive object stands for one use of the registry: changes become durable with Flush(); a
/// hive destroyed before Flush() drops them.
class RegistryHive {
 public:
  virtual ~RegistryHive() = default;

  virtual bool KeyExists(const QString& path) const = 0;
  /// Creates the key and its missing parents; true when the key exists afterwards. Fails for an
  /// empty key name or one longer than 255 characters.
  virtual bool CreateKey(const QString& path) = 0;
  /// Deletes the key with all its subkeys and values; false when it did not exist. The root
  /// cannot be deleted.
  virtual bool DeleteKey(const QString& path) = 0;

  /// Names of the key's subkeys in ascending order without regard to case; empty when missing.
  virtual QStringList SubKeyNames(const QString& path) const = 0;
  /// Names of the key's values in the order they were first set; empty when missing.
  virtual QStringList ValueNames(const QString& path) const = 0;

  virtual std::optional<RegValue> GetValue(const QString& path, const QString& name) const = 0;
  /// Sets a value of an existing key; false when the key is missing or the name is too long.
  virtual bool SetValue(const QString& path, const QString& name, const RegValue& value) = 0;
  virtual bool DeleteValue(const QString& path, const QString& name) = 0;

  /// Makes the changes made through this object durable. Throws ERegistryException.
  virtual void Flush() = 0;
};

/// The longest key name and value name the registry accepts.
inline constexpr int kMaxKeyNameLength = 255;
inline constexpr int kMaxValueNameLength = 16383;

/// Splits a key path into its names; nothing when a name is empty or too long.
std::optional<QStringList> SplitKeyPath(const QString& path);

}  // namespace vorlan

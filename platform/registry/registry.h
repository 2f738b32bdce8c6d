#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/registry/registry_hive.h"

namespace vorlan {

/// Typed access to one key at a time of a hive, with the registry's type checks: reading a
/// value of another type, or binary data larger than the caller's buffer, throws
/// ERegistryException "Invalid data type for '<name>'"; a value that cannot be set throws
/// "Failed to set data for '<name>'"; a key that cannot be created, "Failed to create key
/// <path>". Key paths are relative to the hive's root.
///
/// Changes become durable with Close(); destroying the object without Close() drops them, so
/// an operation that fails half-way leaves the stored settings as they were.
class Registry {
 public:
  explicit Registry(std::unique_ptr<RegistryHive> hive);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  /// Makes the key current. Without canCreate a missing key gives false; with it the key and its
  /// parents are created (or the exception above is thrown).
  bool OpenKey(const QString& path, bool canCreate);
  /// Writes the changes (throws ERegistryException when that fails) and makes the root current.
  void Close();

  const QString& CurrentPath() const { return current_; }
  bool KeyExists(const QString& path) const;
  /// Creates the key and its parents; throws "Failed to create key <path>" on failure.
  void CreateKey(const QString& path);
  /// Deletes the key with its whole subtree; false when it did not exist.
  bool DeleteKey(const QString& path);
  /// Subkeys of the current key, ascending by name.
  QStringList GetKeyNames() const;
  /// Values of the current key, in the order they were first set.
  QStringList GetValueNames() const;

  bool ValueExists(const QString& name) const;
  /// Type code of the value, or nothing when it does not exist.
  std::optional<uint32_t> GetDataType(const QString& name) const;
  /// Size of the value's data in bytes, -1 when it does not exist.
  int GetDataSize(const QString& name) const;

  /// The text of a string value; "" when the value does not exist.
  QString ReadString(const QString& name) const;
  int32_t ReadInteger(const QString& name) const;
  /// A stored integer; any non-zero value is true.
  bool ReadBool(const QString& name) const;
  /// Copies the data of a binary value into buffer (at most size bytes) and returns the number
  /// of bytes copied; 0 when the value does not exist.
  int ReadBinaryData(const QString& name, void* buffer, int size) const;

  void WriteString(const QString& name, const QString& text);
  void WriteInteger(const QString& name, int32_t number);
  void WriteBool(const QString& name, bool flag);
  void WriteBinaryData(const QString& name, const QByteArray& data);
  bool DeleteValue(const QString& name);

  /// Copies the values and the whole subtree of one key into another (created when missing).
  void CopyKey(const QString& from, const QString& to);

 private:
  std::optional<RegValue> Get(const QString& name) const;
  void Set(const QString& name, const RegValue& value);

  std::unique_ptr<RegistryHive> hive_;
  QString current_;
};

}  // namespace vorlan

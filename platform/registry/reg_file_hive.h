#pragma once

#include <QString>
#include <memory>

#include "platform/registry/registry_hive.h"

namespace vorlan {

/// The hive kept in one .reg file (see reg_file.h for the text form).
///
/// Constructing it takes the file's lock (the lock file beside it, "<file>.lock", held until the
/// object is destroyed) and reads the file, or reuses what this process read before when the
/// file has not changed since. Flush() writes the whole file again, atomically (temporary file
/// and rename) with mode 0600, when anything changed; so a read-modify-write through one object
/// is never mixed with another process's. Unreadable lines are reported on standard error once
/// per reading; before the first write over such a file its old content is kept as
/// "<file>.damaged".
///
/// Objects for the same file may be nested in one thread (they share the lock and the tree);
/// other threads wait until the outermost one is destroyed.
class RegFileHive : public RegistryHive {
 public:
  explicit RegFileHive(const QString& path);
  ~RegFileHive() override;
  RegFileHive(const RegFileHive&) = delete;
  RegFileHive& operator=(const RegFileHive&) = delete;

  bool KeyExists(const QString& path) const override;
  bool CreateKey(const QString& path) override;
  bool DeleteKey(const QString& path) override;
  QStringList SubKeyNames(const QString& path) const override;
  QStringList ValueNames(const QString& path) const override;
  std::optional<RegValue> GetValue(const QString& path, const QString& name) const override;
  bool SetValue(const QString& path, const QString& name, const RegValue& value) override;
  bool DeleteValue(const QString& path, const QString& name) override;
  /// Throws ERegistryException naming the first change ("Failed to set data for '%s'" or
  /// "Failed to create key %s") when the file cannot be written; the file is then unchanged.
  void Flush() override;

 private:
  class Session;
  void Changed(const QString& failureMessage);

  std::unique_ptr<Session> session_;
  bool dirty_ = false;
  QString firstChange_;
};

}  // namespace vorlan

#pragma once

// A FileOps that passes every call to another one, counts them, and makes exactly one of them
// fail: the way tests show that a save interrupted at any point leaves the previous file intact.
// Loop the failure point from 0 to the number of operations a clean run makes.

#include <QString>
#include <QStringList>

#include "platform/files/safe_file.h"

namespace vorlan {

class FaultInjectingFileOps final : public FileOps {
 public:
  /// Operation number `failAt` (counting from 0) fails; -1 lets every operation through.
  /// A failing write first writes half of its bytes, as a full disk does.
  explicit FaultInjectingFileOps(int failAt = -1, FileOps& real = PosixFileOps());

  bool CreateTemp(const QString& target, bool ownerOnly, Handle& handle, QString& tempPath,
                  QString& error) override;
  bool Write(Handle handle, const uint8_t* data, size_t size, QString& error) override;
  bool Sync(Handle handle, QString& error) override;
  bool Close(Handle handle, QString& error) override;
  bool Rename(const QString& from, const QString& to, QString& error) override;
  bool Link(const QString& existing, const QString& newName, QString& error) override;
  bool SyncFolderOf(const QString& path, QString& error) override;
  void Remove(const QString& path) override;  // not counted: clean-up never fails

  /// Operations counted so far, and their names in order ("create", "write", "sync", "close",
  /// "rename", "link", "sync-folder").
  int operations() const { return static_cast<int>(log_.size()); }
  const QStringList& log() const { return log_; }

 private:
  // Records the operation; true when this one is to fail (and sets `error`).
  bool Fails(const QString& name, QString& error);

  int failAt_;
  FileOps& real_;
  QStringList log_;
};

}  // namespace vorlan

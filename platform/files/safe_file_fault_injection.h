#pragma once

// A FileOps that passes every call to another one, counts them, and makes exactly one of them
// fail: the way tests show that a save interrupted at any point leaves the previous file intact.
// Loop the failure point from 0 to the number of operations a clean run makes.
//
// A hook seen by every counted operation can also hold an operation back (a slow disk) or fail
// it, on whichever thread it runs: saves write the combined file on a worker thread.

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

#include "platform/files/safe_file.h"

namespace vorlan {

class FaultInjectingFileOps final : public FileOps {
 public:
  /// Operation number `failAt` (counting from 0) fails; -1 lets every operation through.
  /// A failing write first writes half of its bytes, as a full disk does.
  explicit FaultInjectingFileOps(int failAt = -1, FileOps& real = PosixFileOps());

  /// Called before every counted operation with its name, on the thread that runs it; false
  /// makes the operation fail as an injected failure does. It may block to make it slow.
  using Hook = std::function<bool(const QString& name)>;
  void SetHook(Hook hook);

  bool CreateTemp(const QString& target, bool ownerOnly, Handle& handle, QString& tempPath,
                  QString& error) override;
  bool Write(Handle handle, const uint8_t* data, size_t size, QString& error) override;
  bool CopyFrom(Handle handle, int source, int64_t offset, int64_t size, QString& error) override;
  bool Reserve(Handle handle, int64_t size, QString& error) override;
  /// Counted as a "write", as Write is.
  bool WriteAt(Handle handle, int64_t offset, const uint8_t* data, size_t size,
               QString& error) override;
  bool Sync(Handle handle, QString& error) override;
  bool Close(Handle handle, QString& error) override;
  bool Rename(const QString& from, const QString& to, QString& error) override;
  bool Link(const QString& existing, const QString& newName, QString& error) override;
  bool SyncFolderOf(const QString& path, QString& error) override;
  void Remove(const QString& path) override;  // not counted: clean-up never fails
  bool SetPermissions(Handle handle, uint32_t mode, QString& error) override;

  /// Operations counted so far, and their names in order ("create", "write", "copy", "reserve",
  /// "sync", "close", "rename", "link", "sync-folder", "chmod").
  int operations() const;
  QStringList log() const;

 private:
  // Records the operation; true when this one is to fail (and sets `error`).
  bool Fails(const QString& name, QString& error);

  int failAt_;
  FileOps& real_;
  mutable std::mutex mutex_;
  QStringList log_;
  Hook hook_;
};

}  // namespace vorlan

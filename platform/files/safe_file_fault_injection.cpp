/*
 * Wraps another FileOps so that every call except Remove is first logged by name and may be made
 * to fail before it reaches the real layer. Fails makes that decision: the operation whose
 * position in the log equals failAt_ fails, and the hook set by SetHook may fail any other one.
 * The log and the hook are shared between threads under one mutex, but the hook itself runs
 * without it. A failed write or copy still passes half of its bytes to the real layer, and a
 * failed close still closes the real handle.
 */
#include "platform/files/safe_file_fault_injection.h"

namespace vorlan {

FaultInjectingFileOps::FaultInjectingFileOps(int failAt, FileOps& real)
    : failAt_(failAt), real_(real) {}

void FaultInjectingFileOps::SetHook(Hook hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  hook_ = std::move(hook);
}

int FaultInjectingFileOps::operations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(log_.size());
}

QStringList FaultInjectingFileOps::log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

// Counting and deciding happen under one lock, so two threads can never take the same position.
// With failAt_ 2, the third operation logged fails, whichever thread runs it; with -1 the size
// never matches.
bool FaultInjectingFileOps::Fails(const QString& name, QString& error) {
  Hook hook;
  bool fail = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fail = static_cast<int>(log_.size()) == failAt_;
    log_.append(name);
    // The hook is copied so it can be called after the lock is released, even if SetHook replaces
    // it in the meantime.
    hook = hook_;
  }
  if (hook && !hook(name)) fail = true;  // outside the lock: the hook may wait
  if (fail) error = QStringLiteral("injected failure of %1").arg(name);
  return fail;
}

bool FaultInjectingFileOps::CreateTemp(const QString& target, bool ownerOnly, Handle& handle,
                                       QString& tempPath, QString& error) {
  // A failed create never reaches the real layer, so no temporary file exists and the caller has
  // no handle to close.
  if (Fails(QStringLiteral("create"), error)) return false;
  return real_.CreateTemp(target, ownerOnly, handle, tempPath, error);
}

bool FaultInjectingFileOps::Write(Handle handle, const uint8_t* data, size_t size, QString& error) {
  if (Fails(QStringLiteral("write"), error)) {
    // The real result is discarded. The caller sees only the injected failure, while the file
    // holds the first half of the bytes (5 of 11, since the size is halved by integer division).
    QString ignored;
    real_.Write(handle, data, size / 2, ignored);
    return false;
  }
  return real_.Write(handle, data, size, error);
}

bool FaultInjectingFileOps::CopyFrom(Handle handle, int source, int64_t offset, int64_t size,
                                     QString& error) {
  if (Fails(QStringLiteral("copy"), error)) {
    QString ignored;
    real_.CopyFrom(handle, source, offset, size / 2, ignored);
    return false;
  }
  return real_.CopyFrom(handle, source, offset, size, error);
}

bool FaultInjectingFileOps::Reserve(Handle handle, int64_t size, QString& error) {
  if (Fails(QStringLiteral("reserve"), error)) return false;
  return real_.Reserve(handle, size, error);
}

bool FaultInjectingFileOps::WriteAt(Handle handle, int64_t offset, const uint8_t* data, size_t size,
                                    QString& error) {
  if (Fails(QStringLiteral("write"), error)) {
    QString ignored;
    real_.WriteAt(handle, offset, data, size / 2, ignored);
    return false;
  }
  return real_.WriteAt(handle, offset, data, size, error);
}

bool FaultInjectingFileOps::Sync(Handle handle, QString& error) {
  if (Fails(QStringLiteral("sync"), error)) return false;
  return real_.Sync(handle, error);
}

bool FaultInjectingFileOps::Close(Handle handle, QString& error) {
  if (Fails(QStringLiteral("close"), error)) {
    QString ignored;
    real_.Close(handle, ignored);  // a failed close still releases the handle
    return false;
  }
  return real_.Close(handle, error);
}

// An injected rename never calls the real one, so both names keep what they had.
bool FaultInjectingFileOps::Rename(const QString& from, const QString& to, QString& error) {
  if (Fails(QStringLiteral("rename"), error)) return false;
  return real_.Rename(from, to, error);
}

bool FaultInjectingFileOps::Link(const QString& existing, const QString& newName, QString& error) {
  if (Fails(QStringLiteral("link"), error)) return false;
  return real_.Link(existing, newName, error);
}

bool FaultInjectingFileOps::SyncFolderOf(const QString& path, QString& error) {
  if (Fails(QStringLiteral("sync-folder"), error)) return false;
  return real_.SyncFolderOf(path, error);
}

// Remove skips Fails, so it takes no place in the log and the clean-up after a failure does not
// shift the numbering of later operations.
void FaultInjectingFileOps::Remove(const QString& path) { real_.Remove(path); }

bool FaultInjectingFileOps::SetPermissions(Handle handle, uint32_t mode, QString& error) {
  if (Fails(QStringLiteral("chmod"), error)) return false;
  return real_.SetPermissions(handle, mode, error);
}

}  // namespace vorlan

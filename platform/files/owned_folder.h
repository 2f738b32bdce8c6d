#pragma once

// Folders that belong to one running process. Several processes share a parent folder (copies
// of the program under different names, command-line runs beside the window); each works in a
// subfolder of its own and proves that it is alive by a lock it holds on "NAME.lock" beside
// that subfolder. The kernel drops the lock when the process ends, however it ends, so the
// subfolders of dead owners can be told from those of live ones and removed.
//
// The owner takes its lock before it creates its subfolder and gives the lock up only after
// removing the subfolder, so a subfolder without a held lock always belongs to nobody.

#include <QString>
#include <memory>

namespace vorlan {

class OwnedFolder {
 public:
  /// Creates a fresh subfolder of `parent` (which must exist and be private to the user) owned
  /// by this process; nothing (with the reason in `error`) when it cannot be made.
  static std::unique_ptr<OwnedFolder> Create(const QString& parent, QString* error = nullptr);

  /// Removes the subfolder when it is empty and gives the ownership up. Files still in it (the
  /// working files of a database that could not be saved) stay until the next clean-up of the
  /// parent folder removes them.
  ~OwnedFolder();
  OwnedFolder(const OwnedFolder&) = delete;
  OwnedFolder& operator=(const OwnedFolder&) = delete;

  /// The subfolder, with a trailing "/".
  const QString& Path() const { return path_; }

 private:
  OwnedFolder(QString path, QString lockPath, int lockFd);

  QString path_;
  QString lockPath_;
  int lockFd_;
};

/// Removes, with everything in them, the subfolders of `parent` whose owner is gone (no lock
/// file, or a lock nobody holds) and the lock files left without a subfolder. Subfolders of live
/// owners, this process's own among them, are left alone. Returns how many subfolders went.
int RemoveAbandonedFolders(const QString& parent);

}  // namespace vorlan

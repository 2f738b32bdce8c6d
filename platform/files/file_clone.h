#pragma once

// A private scratch copy of a file, made as cheaply as the file system allows: a shared-extent
// clone where it has them (btrfs, XFS), else a copy inside the kernel. For snapshots that a
// worker reads while the original goes on changing; not for files the user keeps (those go
// through SafeFileWriter).

#include <QString>

namespace vorlan {

/// Makes `target` (created or truncated, mode 0600, never through a symbolic link) hold the
/// bytes `source` holds now. False with a short reason in `error` when it cannot.
bool CloneFile(const QString& source, const QString& target, QString* error = nullptr);

}  // namespace vorlan

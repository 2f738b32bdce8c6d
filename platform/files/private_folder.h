#pragma once

// Folders only the current user may enter: the working folder that holds the decrypted member
// files of a database, and the folder of the single-instance socket.

#include <QString>

namespace vorlan {

/// Creates `folder` (its parent must exist) with mode 0700 when missing; accepts an existing one
/// only when it is a real folder (not a symbolic link) of the current user, and then restricts
/// it to mode 0700. A trailing "/" is ignored. False, with the reason in `error`, otherwise.
bool EnsurePrivateFolder(const QString& folder, QString* error = nullptr);

/// True when `folder` is an absolute path to a real folder of the current user that nobody
/// else may enter and that the user may write to (a usable $XDG_RUNTIME_DIR).
bool IsPrivateRuntimeFolder(const QString& folder);

}  // namespace vorlan

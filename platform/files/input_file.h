#pragma once

// The test every file a user names as input passes before it is opened: a FIFO, a device or a
// folder would block the reader (a FIFO waits for a writer) or give bytes without end, so only
// regular files are read.

#include <QString>

namespace vorlan {

/// Empty when `path` names a regular file (a symbolic link to one counts); otherwise what the
/// user is told: "File not found: PATH" when nothing is there, "PATH is not a regular file (a
/// FIFO)" and the like for what is not a file, "Cannot read PATH: REASON" when it cannot be
/// looked at. Never opens the file.
QString InputFileProblem(const QString& path);

}  // namespace vorlan

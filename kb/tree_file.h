#pragma once

// Reading and writing the tree file.

#include <QByteArray>
#include <QString>

#include "platform/files/safe_file.h"
#include "platform/tree/tree_model.h"

namespace vorlan {

/// Outcome of loading or saving the tree file.
struct TreeFileResult {
  enum class Status {
    kOk,
    kMissing,      // no tree file: the tree is empty
    kReadError,    // the file could not be read
    kFormatError,  // an indented first line, or one more than one level deeper than the last
    kNoRoot,       // no root could be made ("An error has occurred in Vorlan.")
    kWriteError,   // the file could not be written; the old file is unchanged
  };
  Status status = Status::kOk;
  QString message;  // empty for kOk and kMissing
  int line = 0;     // 1-based line of a format error

  bool ok() const { return status == Status::kOk || status == Status::kMissing; }
};

/// Replaces the tree's nodes by the nodes of the tree file text `bytes` (UTF-8), then repairs
/// the tree: a root ("Vorlan", data -42) is added in front when the first node is not one, every
/// other top-level node is moved under the root, and the root's children are sorted.
/// TreeModified is cleared first and set again when the repair placed a node. On a format
/// error the tree is left empty. The caller selects the root and expands it.
TreeFileResult LoadTreeText(Tree& tree, const QByteArray& bytes);

/// LoadTreeText over the file `fileName`. A missing file leaves the tree empty (kMissing).
TreeFileResult LoadTreeFile(Tree& tree, const QString& fileName);

/// The tree file text of `tree`: pre-order, "-42_Vorlan" for a tree without nodes.
QByteArray TreeFileText(const Tree& tree);

/// Writes the tree file `workingBasePath` with its extension changed to ".vnk", through a
/// temporary file renamed over the old one. Does nothing for an empty path.
TreeFileResult SaveTreeFile(const Tree& tree, const QString& workingBasePath,
                            FileOps& ops = PosixFileOps());

/// `path` with its extension (from the last "." of the file name) replaced by `extension`, or
/// `extension` appended when the file name has none.
QString ChangeFileExt(const QString& path, const QString& extension);

}  // namespace vorlan

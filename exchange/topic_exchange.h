#pragma once

// Moving topics between an open database and exchange records: the export of a tree selection
// and the import with its placement and clash rules.
//
// An import is staged, then committed. Staging reads nothing but the database's tree and
// table, checks every record (names, field widths, folder depth) and settles every clash,
// asking the caller where the options say so; a problem found there changes nothing. Only
// then are topics written. A failure while writing (a full disk, no free identifier) leaves
// the working files part-written: the caller then drops them and goes back to the combined
// file, which the import never touches (it is written only by the caller's SaveDatabase).

#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

#include "exchange/exchange_file.h"
#include "kb/database.h"
#include "platform/tree/tree_model.h"

namespace vorlan {

/// The folder every import goes below when ImportOptions::placeInImported is set.
inline const QString kImportedFolder = QStringLiteral("~Imported~");

/// Deepest folder path an import creates, counted below the root.
inline constexpr int kMaxImportFolderDepth = 64;

/// The exchange records of the topic nodes in `selection`, in selection order. Folders in the
/// selection are ignored (not exported with their contents); null entries are left out.
/// `topicCount` (when given) receives the number of topic nodes, including those whose record
/// could not be read and which are therefore missing from the result.
std::vector<ExchangeRecord> ExportTopicRecords(Database& db,
                                               const std::vector<const TreeNode*>& selection,
                                               int* topicCount = nullptr);

/// How exports of `db` (exchange files, Markdown and HTML) are written: readable by the user
/// alone when the database is encrypted (on disk or from its next save), as the umask says
/// otherwise.
WriteOptions ExportWriteOptions(const Database& db);

/// The TAB-ended captions from the top-level ancestor of `node` down to its parent.
QString ExchangeFolderPath(const TreeNode* node);

/// `EnsureFolderPath`: finds or creates the folder chain of a TAB-separated path (empty
/// segments dropped) below the tree's root; folders match by exact, case-sensitive caption.
/// New folders are sorted into place. Null for a path without segments. The root is created
/// when the tree has none.
TreeNode* EnsureFolderPath(Tree& tree, const QString& path);

enum class ImportClash {
  kSkip,     // "Don't replace, skip it"
  kAddNew,   // "Don't replace, add new topic"
  kConfirm,  // "Confirm": ask each time
  kAlways,   // "Always": replace without asking
};

struct ImportOptions {
  /// Recreate the folder path of each record; without it every topic goes directly below the
  /// root (or below "~Imported~").
  bool createFolders = true;
  /// Put every folder path below the top-level folder "~Imported~".
  bool placeInImported = true;
  ImportClash onClash = ImportClash::kConfirm;
  /// Asked under kConfirm for each clash, with the existing topic's caption; true replaces it.
  /// Without it kConfirm keeps the existing topics.
  std::function<bool(const QString& caption)> confirmReplace;
};

struct ImportResult {
  int added = 0;
  int replaced = 0;
  int skipped = 0;
  /// Identifiers of the topics written, in record order.
  std::vector<int> writtenIds;
};

/// An import refused while staging or failed while writing; what() is for the user.
class ImportError : public std::runtime_error {
 public:
  ImportError(const QString& message, bool databaseChanged)
      : std::runtime_error(message.toStdString()), databaseChanged_(databaseChanged) {}
  /// True when writing had begun: the working files hold part of the import.
  bool DatabaseChanged() const { return databaseChanged_; }

 private:
  bool databaseChanged_;
};

/// `ImportTopicFile` without the file: imports `records` into the open database `db` (its
/// table and tree; the caller saves the tree and the database). Imported topics get new
/// identifiers; a replaced topic keeps its own. Throws ImportError.
ImportResult ImportTopicRecords(Database& db, const std::vector<ExchangeRecord>& records,
                                const ImportOptions& options);

}  // namespace vorlan

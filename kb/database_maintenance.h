#pragma once

// Packing a database and bringing deleted topics back: the operations behind the Pack Database
// and Undelete Topics commands of the window and of vorlan-kb.

#include <QString>

#include "kb/backup.h"
#include "kb/deleted_topics.h"
#include "platform/tree/tree_model.h"

namespace vorlan {

class Database;

/// The folder that undeleted topics go to, directly under the tree root.
inline const QString kUndeleteFolderCaption = QStringLiteral("Undeleted Topics");

/// What PackDatabase did.
struct PackDatabaseResult {
  enum class Outcome {
    kPacked,            // backed up, packed (or nothing was old enough) and saved
    kBackupFailed,      // the backup could not be made: nothing was packed
    kExclusiveRefused,  // the table could not be opened exclusively; records stay marked (the
                        // table's host has shown "Unable to pack database.")
    kPackFailed,        // writing the packed table failed; the old table and memo are whole
    kSaveFailed,        // packed, but the combined file could not be written (working files
                        // keep the packed table; the combined file and backup are the old ones)
  };
  Outcome outcome = Outcome::kPacked;
  int removed = 0;
  QString error;

  bool ok() const { return outcome == Outcome::kPacked; }
};

/// The Pack Database command: backs the database up first (BackupDatabase), then removes the
/// deleted topics deleted `days` or more days before `today` (PackDeletedTopics) and saves.
/// A pack whose backup fails does not pack. Throws EInOutError when the table cannot be locked.
PackDatabaseResult PackDatabase(Database& db, int days, const QDate& today = QDate::currentDate());

/// Brings deleted topics back into the tree, into the folder "Undeleted Topics" under the root,
/// found or created on the first topic that needs it and reused afterwards. One undeleter serves
/// one use of the undelete dialog (or one command).
class TopicUndeleter {
 public:
  /// `db` must outlive the undeleter.
  explicit TopicUndeleter(Database& db) : db_(db) {}

  /// The undelete folder: the root's child captioned exactly "Undeleted Topics", or a new one
  /// added under the root (data 0, image 0) and placed among the root's children. Null when the
  /// tree has no root to put it under.
  TreeNode* UndeleteFolder();

  /// Clears DELETED and DEL_DATE of `topic`'s record and adds its node to the undelete folder.
  /// Returns the new node, or null when the record could not be written (the topic stays
  /// deleted) or there is no folder.
  TreeNode* Undelete(const DeletedTopic& topic);

  /// The folder used so far, or null.
  TreeNode* UsedFolder() const { return folder_; }

  /// Sorts the used folder's children (when a folder was used).
  void Finish();

 private:
  Database& db_;
  TreeNode* folder_ = nullptr;
};

}  // namespace vorlan

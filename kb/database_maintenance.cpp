/*
 * Packs a database and brings deleted topics back on an open Database. PackDatabase backs up,
 * packs the topic table through PackDeletedTopics, then saves, turning each failure into an
 * outcome and a message. TopicUndeleter finds or creates one folder under the tree root on first
 * use, adds each undeleted topic there, and sorts that folder in Finish, which is meant to follow
 * the last Undelete.
 */
#include "kb/database_maintenance.h"

#include "kb/database.h"
#include "platform/dbf/tz_dbf.h"
#include "platform/tree/tree_order.h"

namespace vorlan {

PackDatabaseResult PackDatabase(Database& db, int days, const QDate& today) {
  PackDatabaseResult result;
  const BackupResult backup = BackupDatabase(db);
  if (!backup.ok()) {
    result.outcome = PackDatabaseResult::Outcome::kBackupFailed;
    result.error = backup.error + QStringLiteral("\nThe database was not packed.");
    return result;
  }
  PackResult packed;
  try {
    packed = PackDeletedTopics(db.Topics(), days, today);
  } catch (const DbfError& e) {
    result.outcome = PackDatabaseResult::Outcome::kPackFailed;
    result.error = QStringLiteral("Unable to pack database: ") + QString::fromUtf8(e.what());
    return result;
  }
  result.removed = packed.removed;
  // A refused pack still goes on to save; if the save then fails, its message replaces this one,
  // but the outcome stays kExclusiveRefused.
  if (packed.outcome == PackResult::Outcome::kExclusiveRefused) {
    result.outcome = PackDatabaseResult::Outcome::kExclusiveRefused;
    result.error = QStringLiteral("Unable to pack database.");
  }
  if (!db.SaveDatabase()) {
    if (result.ok()) result.outcome = PackDatabaseResult::Outcome::kSaveFailed;
    result.error = QStringLiteral("Cannot save ") + db.CurrentDatabaseName() +
                   QStringLiteral(": ") + db.LastError();
  }
  return result;
}

TreeNode* TopicUndeleter::UndeleteFolder() {
  // The folder found or created on the first call is reused on every later call.
  if (folder_ != nullptr) return folder_;
  Tree& tree = db_.KnowledgeTree();
  TreeNode* root = tree.FirstNode();
  if (!IsRootNode(root)) return nullptr;
  for (int i = 0; i < root->ChildCount(); ++i) {
    TreeNode* child = root->Child(i);
    // Only a folder child with exactly this caption is reused; a topic node with the same caption
    // is not.
    if (!IsTopicNode(child) && child->caption == kUndeleteFolderCaption) {
      folder_ = child;
      return folder_;
    }
  }
  folder_ = tree.AddNode(root, kUndeleteFolderCaption, kFolderData, kClosedFolderImage);
  PlaceNode(tree, folder_);
  return folder_;
}

TreeNode* TopicUndeleter::Undelete(const DeletedTopic& topic) {
  TreeNode* folder = UndeleteFolder();
  if (folder == nullptr) return nullptr;
  // The record is written before the node is added, so a failed write leaves the tree unchanged.
  if (!db_.Topics().SetTopicDeleted(topic.recNo, false)) return nullptr;
  Tree& tree = db_.KnowledgeTree();
  TreeNode* node = tree.AddNode(folder, topic.name, topic.id, kTopicImage);
  tree.TreeModified = true;
  return node;
}

void TopicUndeleter::Finish() {
  if (folder_ == nullptr) return;
  Tree& tree = db_.KnowledgeTree();
  // Undelete appends nodes in call order; they are sorted only here.
  tree.SortChildren(folder_);
  tree.TreeModified = true;
}

}  // namespace vorlan

// Pack Database and Undelete Topics on whole databases: the backup before the pack, a failure at
// any file operation of the command, and where undeleted topics go.

#include "kb/database_maintenance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "combined_file_test_support.h"
#include "database_files_fixture.h"
#include "kb/combined_file_create.h"
#include "kb/database.h"
#include "platform/files/safe_file_fault_injection.h"
#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

// The fixture builds its databases in the per-test temporary folder. Each helper opens its own
// Database on the shared working folder and closes or discards it before returning, so the helpers
// can run between the test's own opens of the same file.
class DatabaseMaintenanceTest : public testing_support::DatabaseFilesTest {
 protected:
  /// A database with topics "A".."E" in folder "F"; "B" and "D" are deleted.
  QString DatabaseWithDeletedTopics() {
    const QString file = CreateEmptyCombinedFile(File("kb.vnb"));
    Database db(Working());
    EXPECT_TRUE(db.OpenDatabase(file).ok());
    Tree& tree = db.KnowledgeTree();
    TreeNode* folder = tree.AddNode(tree.FirstNode(), "F", kFolderData, kClosedFolderImage);
    // Each topic gets two memo lines, the second 600 copies of its letter, so every record has
    // real memo text behind it; TopicsOf later checks that each memo still starts with its own
    // topic's text, so memo text landing on the wrong record after a pack shows up.
    for (const QString name : {"A", "B", "C", "D", "E"}) {
      const int id = db.Topics().NewTopicId();
      EXPECT_TRUE(db.Topics().WriteTopic(-1, id, name, "kw " + name, "C++",
                                         {"text of " + name, QString(600, name[0])}));
      TreeNode* node = tree.AddNode(folder, name, id, kTopicImage);
      // B and D are flagged deleted in the table and their nodes removed from the tree, so they
      // remain as records that no tree node reaches.
      if (name == "B" || name == "D") {
        EXPECT_TRUE(db.Topics().SetTopicDeleted(db.Topics().FindTopicRecord(id), true));
        tree.RemoveNode(node);
      }
    }
    EXPECT_TRUE(db.CloseDatabase());
    return file;
  }

  /// The names of the topics in the table, "-" after a deleted one.
  QStringList TopicsOf(const QString& file) {
    Database db(Working());
    // This open uses false, false, zero and empty options instead of the defaults, and the
    // database is discarded rather than closed, so the inspection does not go through the close
    // that writes the file.
    EXPECT_TRUE(db.OpenDatabase(file, OpenOptions{false, false, 0, {}}).ok());
    QStringList names;
    TTzDbf& table = db.Table();
    for (int r = 1; r <= table.RecordCount(); ++r) {
      // Records whose TOPIC_ID is below 5 are skipped: a new database starts with a blank and a
      // reserved record, and the first topic added gets id 5, so only A to E are listed.
      if (table.Peek("TOPIC_ID", r).trimmed().toInt() < 5) continue;
      const QString name = table.Peek("TOPIC_STR", r);
      const QString memo = table.Peek("TOPIC_MEMO", r);
      EXPECT_TRUE(memo.startsWith("text of " + name)) << memo.left(20).toStdString();
      // A "T" in DELETED marks a deleted topic, so the freshly built database reads
      // {"A","B-","C","D-","E"} and a packed one {"A","C","E"}.
      names << name + (table.Peek("DELETED", r) == "T" ? "-" : "");
    }
    db.DiscardDatabase();
    return names;
  }
};

// Whichever file operation of the whole command fails (backup, pack of table and memo, save),
// the database on disk holds either every topic or the packed set, and the backup is either
// absent or a whole copy of the database before the pack.
TEST_F(DatabaseMaintenanceTest, AFailureAtAnyStepOfPackLosesNothing) {
  const QString file = DatabaseWithDeletedTopics();
  const QByteArray before = ReadBytes(file);
  const QStringList all = {"A", "B-", "C", "D-", "E"};
  const QStringList packed = {"A", "C", "E"};
  ASSERT_EQ(TopicsOf(file), all);

  // A probe with no fail point only counts and names the file operations, so this first clean run
  // tells the loop below how many steps the whole command takes.
  FaultInjectingFileOps probe;
  {
    Database db(Working(), nullptr, probe);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    const PackDatabaseResult result = PackDatabase(db, 0);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.removed, 2);
    ASSERT_TRUE(db.CloseDatabase());
  }
  ASSERT_EQ(TopicsOf(file), packed);
  // The backup kb.bak, next to the database, must hold exactly the bytes the database had before
  // the pack.
  ASSERT_EQ(ReadBytes(File("kb.bak")), before);
  // The clean run must include a link operation, so the loop below also covers a failure at that
  // step.
  ASSERT_TRUE(probe.log().contains("link")) << probe.log().join(' ').toStdString();

  // The command is replayed once per counted operation, failing only the failAt-th. Each round
  // first restores the original bytes and removes the backup, so no round sees what an earlier one
  // left.
  for (int failAt = 0; failAt < probe.operations(); ++failAt) {
    SCOPED_TRACE(probe.log()[failAt].toStdString() + " #" + std::to_string(failAt));
    ASSERT_TRUE(WriteBytes(file, before));
    QFile::remove(File("kb.bak"));
    FaultInjectingFileOps ops(failAt);
    Database db(Working(), nullptr, ops);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    bool ok = false;
    // An injected failure may come back as an exception instead of an error result; both count as
    // a pack that did not succeed.
    try {
      ok = PackDatabase(db, 0).ok();
    } catch (const std::exception&) {
    }
    const bool closed = db.CloseDatabase();
    // A close can fail after an injected fault; discarding then lets go of the working files so
    // TopicsOf and the next round can open the file.
    if (!closed) db.DiscardDatabase();
    const QStringList now = TopicsOf(file);
    // Whatever step failed, the table on disk is either all five topics with B and D deleted, or
    // the three packed ones, never a mix.
    EXPECT_TRUE(now == all || now == packed) << now.join(',').toStdString();
    if (ok && closed) {
      EXPECT_EQ(now, packed);
    }
    const QByteArray backup = ReadBytes(File("kb.bak"));
    // ReadBytes gives an empty array for a missing backup, so this accepts no backup or a whole
    // one; a successful pack must have the whole one.
    EXPECT_TRUE(backup.isEmpty() || backup == before);
    if (ok) {
      EXPECT_EQ(backup, before) << "packed without a backup";
    }
    // No failure may leave hidden ".*.tmp" files or "*.old~" files in the temporary folder.
    EXPECT_TRUE(
        QDir(files_.path()).entryList({".*.tmp", "*.old~"}, QDir::Files | QDir::Hidden).isEmpty());
  }
}

// A pack that cannot make its backup does not pack.
TEST_F(DatabaseMaintenanceTest, NoBackupNoPack) {
  const QString file = DatabaseWithDeletedTopics();
  const QByteArray before = ReadBytes(file);
  // An old backup is made read-only for its owner, so the pack cannot replace it with a new one.
  ASSERT_TRUE(WriteBytes(File("kb.bak"), "previous backup"));
  QFile(File("kb.bak")).setPermissions(QFileDevice::ReadOwner);
  {
    Database db(Working());
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    const PackDatabaseResult result = PackDatabase(db, 0);
    // The pack stops at the backup: it reports kBackupFailed with "not packed" in its message,
    // removes no topics, and leaves both the database and the old backup byte for byte as they
    // were.
    EXPECT_EQ(result.outcome, PackDatabaseResult::Outcome::kBackupFailed);
    EXPECT_TRUE(result.error.contains("not packed")) << result.error.toStdString();
    EXPECT_EQ(result.removed, 0);
    ASSERT_TRUE(db.CloseDatabase());
  }
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(ReadBytes(File("kb.bak")), QByteArray("previous backup"));
}

TEST_F(DatabaseMaintenanceTest, UndeletedTopicsGoToOneFolderUnderTheRootUnchanged) {
  const QString file = DatabaseWithDeletedTopics();
  Database db(Working());
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  // B and D are the two deleted topics the fixture made.
  const std::vector<DeletedTopic> deleted = ListDeletedTopics(db.Topics());
  ASSERT_EQ(deleted.size(), 2u);
  {
    TopicUndeleter undeleter(db);
    // Backwards, as the dialog walks its list.
    for (auto it = deleted.rbegin(); it != deleted.rend(); ++it) {
      // Undelete returns the tree node it made for the topic.
      ASSERT_NE(undeleter.Undelete(*it), nullptr);
    }
    // Finish is called once all topics are undeleted; UsedFolder then gives the folder they went
    // into.
    undeleter.Finish();
    TreeNode* folder = undeleter.UsedFolder();
    ASSERT_NE(folder, nullptr);
    // The folder sits directly under the root node, whose caption is "Vorlan".
    EXPECT_EQ(NodePath(folder), "Vorlan\\Undeleted Topics");
    EXPECT_EQ(folder->data, kFolderData);
    ASSERT_EQ(folder->ChildCount(), 2);
    // B comes first even though D was undeleted first.
    EXPECT_EQ(folder->Child(0)->caption, "B");
    EXPECT_EQ(folder->Child(1)->caption, "D");
    EXPECT_EQ(folder->Child(0)->imageIndex, kTopicImage);
  }
  EXPECT_TRUE(ListDeletedTopics(db.Topics()).empty());
  TopicContent topic;
  QStringList lines;
  // The undeleted topic keeps its name, keywords, syntax and both memo lines unchanged.
  ASSERT_TRUE(db.Topics().ReadTopic(deleted[0].id, topic, &lines));
  EXPECT_EQ(topic.name, "B");
  EXPECT_EQ(topic.keywords, "kw B");
  EXPECT_EQ(topic.syntax, "C++");
  EXPECT_EQ(lines, QStringList({"text of B", QString(600, 'B')}));
  const int recNo = db.Topics().FindTopicRecord(deleted[0].id);
  // Undeleting sets DELETED back to "F" and empties DEL_DATE.
  EXPECT_EQ(db.Table().Peek("DELETED", recNo), "F");
  EXPECT_EQ(db.Table().Peek("DEL_DATE", recNo), "");

  // A later use finds the folder again instead of making a second one.
  const int id = db.Topics().NewTopicId();
  ASSERT_TRUE(db.Topics().WriteTopic(-1, id, "G", "", "", {"g"}));
  ASSERT_TRUE(db.Topics().SetTopicDeleted(db.Topics().FindTopicRecord(id), true));
  // A new undeleter on the same tree must reuse the existing folder under the root.
  TopicUndeleter again(db);
  ASSERT_NE(again.Undelete(ListDeletedTopics(db.Topics()).at(0)), nullptr);
  int folders = 0;
  TreeNode* root = db.KnowledgeTree().FirstNode();
  for (int i = 0; i < root->ChildCount(); ++i) {
    // This counts the root's children that carry the undelete folder's caption.
    folders += root->Child(i)->caption == kUndeleteFolderCaption ? 1 : 0;
  }
  EXPECT_EQ(folders, 1);
  // The reused folder now holds B, D and G.
  EXPECT_EQ(again.UsedFolder()->ChildCount(), 3);
  ASSERT_TRUE(db.CloseDatabase());
}

}  // namespace
}  // namespace vorlan

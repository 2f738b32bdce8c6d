#include "kb/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "combined_file_test_support.h"
#include "crypto/password_key.h"
#include "kb/combined_file.h"
#include "kb/combined_file_create.h"
#include "kb/safe_file_fault_injection.h"
#include "kb/tree_order.h"

namespace vorlan {
namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

/// A host that records what the database asks of the window.
class RecordingHost : public DatabaseHost {
 public:
  void ShowError(const QString& caption, const QString& text) override {
    errors << caption + QStringLiteral(": ") + text;
  }
  bool FirstPaintDone() const override { return painted; }
  std::optional<QString> AskPassword(const QString&) override {
    ++passwordPrompts;
    return password;
  }
  void AddRecentDatabase(const QString& file) override { recent << file; }

  QStringList errors;
  QStringList recent;
  bool painted = true;
  std::optional<QString> password;
  int passwordPrompts = 0;
};

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files_.isValid());
    ASSERT_TRUE(QDir().mkpath(Working()));
  }

  QString Working() const { return files_.path() + QStringLiteral("/work/"); }
  QString File(const QString& name) const { return files_.path() + QLatin1Char('/') + name; }

  QString NewDatabase(const QString& name = QStringLiteral("kb.vnb")) {
    const QString created = CreateEmptyCombinedFile(File(name));
    EXPECT_FALSE(created.isEmpty());
    return created;
  }

  /// Adds a topic in the root folder, as the topic editor would.
  static int AddTopic(Database& db, const QString& name, const QStringList& lines) {
    const int id = db.Topics().NewTopicId();
    EXPECT_TRUE(db.Topics().WriteTopic(-1, id, name, QStringLiteral("kw"), QStringLiteral("C"),
                                       lines));
    Tree& tree = db.KnowledgeTree();
    PlaceNode(tree, tree.AddNode(tree.FirstNode(), name, id, kTopicImage));
    EXPECT_TRUE(db.SaveTree());
    return id;
  }

  static ino_t Inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
  }

  QStringList WorkingFiles() const {
    return QDir(Working()).entryList(QDir::Files | QDir::Hidden);
  }

  QTemporaryDir files_;
  RecordingHost host_;
};

TEST_F(DatabaseTest, NewDatabaseOpensWithBlankAndReservedRecordAndARoot) {
  const QString file = NewDatabase();
  Database db(Working(), &host_);
  const OpenResult result = db.OpenDatabase(file);
  ASSERT_TRUE(result.ok()) << result.message.toStdString();
  EXPECT_TRUE(db.IsOpen());
  EXPECT_EQ(db.CurrentDatabaseName(), file);
  EXPECT_EQ(db.Table().RecordCount(), 2);
  EXPECT_EQ(db.Topics().FindTopicRecord(1), 2);
  ASSERT_NE(db.KnowledgeTree().FirstNode(), nullptr);
  EXPECT_TRUE(IsRootNode(db.KnowledgeTree().FirstNode()));
  EXPECT_EQ(host_.recent, QStringList{file});
  EXPECT_EQ(WorkingFiles().size(), 3);  // tree, table, memo
}

TEST_F(DatabaseTest, TopicsSurviveCloseAndReopen) {
  const QString file = NewDatabase();
  int id = 0;
  {
    Database db(Working(), &host_);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    id = AddTopic(db, QStringLiteral("Hello"), {QStringLiteral("line 1"), QStringLiteral("ü €")});
    ASSERT_TRUE(db.CloseDatabase());
    EXPECT_TRUE(WorkingFiles().isEmpty());
  }
  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  TopicContent topic;
  QStringList lines;
  ASSERT_TRUE(db.Topics().ReadTopic(id, topic, &lines));
  EXPECT_EQ(topic.name, QStringLiteral("Hello"));
  EXPECT_EQ(lines, (QStringList{QStringLiteral("line 1"), QStringLiteral("ü €")}));
  const TreeNode* root = db.KnowledgeTree().FirstNode();
  ASSERT_EQ(root->ChildCount(), 1);
  EXPECT_EQ(root->Child(0)->data, id);
}

TEST_F(DatabaseTest, SavingTwiceWithoutChangesWritesOnce) {
  const QString file = NewDatabase();
  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  ASSERT_TRUE(db.SaveDatabase());
  const ino_t afterFirst = Inode(file);
  const QByteArray bytes = ReadBytes(file);
  ASSERT_TRUE(db.SaveDatabase());
  EXPECT_EQ(Inode(file), afterFirst);
  AddTopic(db, QStringLiteral("Changed"), {});
  ASSERT_TRUE(db.SaveDatabase());
  EXPECT_NE(ReadBytes(file), bytes);
}

TEST_F(DatabaseTest, ChangingTheKeyRewritesAtOnceAndTheRightPasswordOpensIt) {
  const QString file = NewDatabase();
  {
    Database db(Working(), &host_);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    AddTopic(db, QStringLiteral("Secret"), {QStringLiteral("plain text")});
    ASSERT_TRUE(db.SaveDatabase());
    db.SetCurrentKey(PasswordKey(QStringLiteral("open sesame")));
    ASSERT_TRUE(db.SaveDatabase());
    EXPECT_EQ(db.StoredKey(), PasswordKey(QStringLiteral("open sesame")));
    ASSERT_TRUE(db.CloseDatabase());
  }
  EXPECT_FALSE(ReadBytes(file).contains("plain text"));

  const QByteArray enciphered = ReadBytes(file);
  Database db(Working(), &host_);
  host_.password = QStringLiteral("wrong password");
  EXPECT_EQ(db.OpenDatabase(file).outcome, OpenOutcome::kPasswordRefused);
  EXPECT_FALSE(db.IsOpen());
  host_.password.reset();
  EXPECT_EQ(db.OpenDatabase(file).outcome, OpenOutcome::kPasswordRefused);
  EXPECT_EQ(ReadBytes(file), enciphered);
  EXPECT_TRUE(host_.errors.isEmpty());

  host_.password = QStringLiteral("open sesame");
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  EXPECT_NE(db.Topics().FindTopicRecord(5), -1);
  EXPECT_EQ(db.CurrentKey(), PasswordKey(QStringLiteral("open sesame")));
}

TEST_F(DatabaseTest, EncryptedOpenWaitsForTheFirstPaint) {
  const QString file = NewDatabase();
  {
    Database db(Working(), &host_);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    db.SetCurrentKey(PasswordKey(QStringLiteral("12345")));
    ASSERT_TRUE(db.CloseDatabase());
  }
  host_.painted = false;
  host_.password = QStringLiteral("12345");
  Database db(Working(), &host_);
  EXPECT_EQ(db.OpenDatabase(file).outcome, OpenOutcome::kPostponed);
  EXPECT_EQ(host_.passwordPrompts, 0);
  host_.painted = true;
  EXPECT_TRUE(db.OpenDatabase(file).ok());
}

TEST_F(DatabaseTest, OpeningAgainUsesAFreshWorkingNameAndDropsTheOldFiles) {
  const QString file = NewDatabase();
  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  const QString firstBase = db.Members().base;
  ASSERT_TRUE(db.CloseDatabase());
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  EXPECT_NE(db.Members().base, firstBase);
  EXPECT_FALSE(QFileInfo::exists(firstBase));
}

TEST_F(DatabaseTest, DamagedFileIsRefusedWithAMessageOnlyAfterTheFirstPaint) {
  const QString file = File(QStringLiteral("damaged.vnb"));
  ASSERT_TRUE(WriteBytes(file, QByteArray(600, 'x')));
  Database db(Working(), &host_);

  host_.painted = false;
  EXPECT_EQ(db.OpenDatabase(file).outcome, OpenOutcome::kNotCombinedFile);
  EXPECT_TRUE(host_.errors.isEmpty());

  host_.painted = true;
  EXPECT_EQ(db.OpenDatabase(file).outcome, OpenOutcome::kNotCombinedFile);
  ASSERT_EQ(host_.errors.size(), 1);
  EXPECT_EQ(host_.errors[0], QStringLiteral("Error: Cannot open ") + file +
                                 QStringLiteral("\nFile maybe corrupt or not a valid Vorlan file."));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_TRUE(db.CurrentDatabaseName().isEmpty());
  EXPECT_TRUE(WorkingFiles().isEmpty());
}

TEST_F(DatabaseTest, MissingFileCreatesAnUntitledDatabaseInItsFolder) {
  Database db(Working(), &host_);
  const OpenResult result = db.OpenDatabase(File(QStringLiteral("nothing-here.vnb")));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(db.CurrentDatabaseName(), File(QStringLiteral("Untitled1.vnb")));
}

TEST_F(DatabaseTest, MissingFolderGivesFileNotFound) {
  Database db(Working(), &host_);
  const QString file = File(QStringLiteral("no/such/folder/kb.vnb"));
  EXPECT_EQ(db.OpenDatabase(file).outcome, OpenOutcome::kNotFound);
  ASSERT_EQ(host_.errors.size(), 1);
  EXPECT_EQ(host_.errors[0], QStringLiteral("Error: File not found:\n '") + file + "'");
}

TEST_F(DatabaseTest, TrailerOnlyFileOpensWithANewTableAndAnEmptyTree) {
  const QString file = NewDatabase();
  QByteArray bytes = ReadBytes(file);
  bytes.remove(0, 11);  // drop the tree file
  // Entry 1's size field becomes nine zero digits.
  const int sizeDigits = combined_file::kEntriesOffset + combined_file::kMemberSizeOffset + 1;
  bytes.replace(sizeDigits, 9, "000000000");
  ASSERT_EQ(bytes.size(), 569);
  ASSERT_TRUE(WriteBytes(file, bytes));

  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  EXPECT_TRUE(db.KnowledgeTree().Empty());
  EXPECT_EQ(db.Table().RecordCount(), 2);
}

TEST_F(DatabaseTest, FailedSaveKeepsTheOldFileAndTheWorkingFiles) {
  const QString file = NewDatabase();
  for (const QString& failing : {QStringLiteral("create"), QStringLiteral("write"),
                                 QStringLiteral("rename")}) {
    SCOPED_TRACE(failing.toStdString());
    FaultInjectingFileOps probe;
    {
      Database db(Working(), &host_, probe);
      ASSERT_TRUE(db.OpenDatabase(file).ok());
      ASSERT_TRUE(db.CloseDatabase());
    }
    const int failAt = int(probe.log().indexOf(failing));
    ASSERT_GE(failAt, 0);

    const QByteArray before = ReadBytes(file);
    FaultInjectingFileOps ops(failAt);
    Database db(Working(), &host_, ops);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    AddTopic(db, QStringLiteral("Unsaved"), {QStringLiteral("kept in the working files")});
    EXPECT_FALSE(db.CloseDatabase());
    EXPECT_FALSE(db.LastError().isEmpty());
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_TRUE(ReadBytes(db.Members().memo()).contains("kept in the working files"));
    db.DiscardDatabase();
  }
}

TEST_F(DatabaseTest, NoSaveWhileATableScanRuns) {
  const QString file = NewDatabase();
  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  {
    TopicTable::Scan scan(db.Topics());
    EXPECT_FALSE(db.SaveDatabase());
  }
  EXPECT_TRUE(db.SaveDatabase());
}

TEST_F(DatabaseTest, CopyDatabaseToSavesFirstAndRefusesItsOwnName) {
  const QString file = NewDatabase();
  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  AddTopic(db, QStringLiteral("Copied"), {QStringLiteral("text")});

  EXPECT_FALSE(db.CopyDatabaseTo(QString()));
  EXPECT_FALSE(db.CopyDatabaseTo(file.toUpper() == file ? file : File(QStringLiteral("KB.VNB"))));
  const QString copy = File(QStringLiteral("kb.bak"));
  ASSERT_TRUE(db.CopyDatabaseTo(copy));
  EXPECT_EQ(ReadBytes(copy), ReadBytes(file));
  EXPECT_TRUE(ReadBytes(copy).contains("Copied"));
  EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(file).lastModified());
}

}  // namespace
}  // namespace vorlan

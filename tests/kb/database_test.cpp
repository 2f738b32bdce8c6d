/*
 * Exercises Database's open, save and close on combined files in a temporary folder. Each test
 * makes a fresh file with CreateEmptyCombinedFile, opens it against the working folder, and
 * changes topics and the tree through Topics() and KnowledgeTree(). It then checks the bytes on
 * disk, often against a reference file that WriteCombinedFile packs in full from the same working
 * files. RecordingHost stands in for the window and captures errors, password prompts and recent
 * files. FaultInjectingFileOps and ByteCountingFileOps replace the real file operations, to fail
 * one chosen step or to count bytes. Within a test the order is open, change, SaveTree, then
 * SaveDatabase or CloseDatabase, with DiscardDatabase after a close that failed.
 */
#include "kb/database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <tuple>

#include "combined_file_test_support.h"
#include "crypto/password_key.h"
#include "database_files_fixture.h"
#include "kb/combined_file.h"
#include "kb/combined_file_create.h"
#include "kb/combined_file_trailer.h"
#include "kb/deleted_topics.h"
#include "platform/files/safe_file_fault_injection.h"
#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

/// A host that records what the database asks of the window.
class RecordingHost : public DatabaseHost {
 public:
  // Each error is kept as "caption: text", so tests can compare whole messages such as "Error:
  // Cannot open ...".
  void ShowError(const QString& caption, const QString& text) override {
    errors << caption + QStringLiteral(": ") + text;
  }
  // painted starts true; tests set it false to check that errors and password prompts are held
  // back until the window has been painted.
  bool FirstPaintDone() const override { return painted; }
  // This counts every prompt and answers with the preset password, or with an empty optional when
  // none is set, which the database refuses just like a wrong password.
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

class DatabaseTest : public testing_support::DatabaseFilesTest {
 protected:
  // The returned path is the file that was actually created; an empty path fails the test.
  QString NewDatabase(const QString& name = QStringLiteral("kb.vnb")) {
    const QString created = CreateEmptyCombinedFile(File(name));
    EXPECT_FALSE(created.isEmpty());
    return created;
  }

  /// Adds a topic in the root folder, as the topic editor would.
  static int AddTopic(Database& db, const QString& name, const QStringList& lines) {
    const int id = db.Topics().NewTopicId();
    EXPECT_TRUE(
        db.Topics().WriteTopic(-1, id, name, QStringLiteral("kw"), QStringLiteral("C"), lines));
    Tree& tree = db.KnowledgeTree();
    PlaceNode(tree, tree.AddNode(tree.FirstNode(), name, id, kTopicImage));
    EXPECT_TRUE(db.SaveTree());
    return id;
  }

  // Gives the file's inode, or 0 if stat fails. A save that writes a new file and renames it over
  // the old one changes the inode, so an unchanged inode shows that nothing was written.
  static ino_t Inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
  }

  // Hidden files are listed too, so no working file of an open database escapes the count.
  QStringList WorkingFiles() const { return QDir(Working()).entryList(QDir::Files | QDir::Hidden); }

  RecordingHost host_;
};

// A new database has two records, the blank one and the reserved one holding topic id 1 at record
// 2, and a root node. Opening it adds the file to the recent list.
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
    // The second line mixes non-ASCII characters to check that memo text survives the round trip
    // unchanged.
    id = AddTopic(db, QStringLiteral("Hello"), {QStringLiteral("line 1"), QStringLiteral("ü €")});
    ASSERT_TRUE(db.CloseDatabase());
    // A successful close removes every working file.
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
  // The second save, with nothing changed, must keep the inode the first save left. Only after a
  // topic is added do the bytes change.
  const ino_t afterFirst = Inode(file);
  const QByteArray bytes = ReadBytes(file);
  ASSERT_TRUE(db.SaveDatabase());
  EXPECT_EQ(Inode(file), afterFirst);
  AddTopic(db, QStringLiteral("Changed"), {});
  ASSERT_TRUE(db.SaveDatabase());
  EXPECT_NE(ReadBytes(file), bytes);
}

/// A change between two saves, made through what the program uses; `combined` is the database
/// file, which some cases change behind the program's back.
struct SaveChangeCase {
  // The name is used in the test name and by PrintTo.
  const char* name;
  // Called once per round; it changes the database through the program's own calls, or changes the
  // combined file directly.
  std::function<void(Database& db, int id, const QString& combined)> change;
};

// Lets googletest print a case by its name instead of dumping its bytes.
void PrintTo(const SaveChangeCase& change, std::ostream* os) { *os << change.name; }

/// The password of a database saved in the compatible mode; empty: none.
using SaveChangeParam = std::tuple<SaveChangeCase, const char*>;

class SaveChangeTest : public DatabaseTest, public ::testing::WithParamInterface<SaveChangeParam> {
 protected:
  /// The combined file that packing the working files in full with the database's key gives now.
  QByteArray FullPack(const Database& db) {
    // The reference is named kb.vnb like the real file but lives in its own folder, and the
    // trailer is built for that name, so a correct save and the full pack match byte for byte.
    const QString reference = File(QStringLiteral("full/kb.vnb"));
    EXPECT_TRUE(QDir().mkpath(QFileInfo(reference).path()));
    EXPECT_TRUE(WriteCombinedFile(db.CurrentKey(), db.Members().base, reference,
                                  Trailer::ForMembers(QStringLiteral("kb.vnb"))));
    return ReadBytes(reference);
  }
};

// A save copies only what changed since the file it replaces was written or opened (in the
// compatible mode: up to the first changed byte, enciphering the rest again); whatever changed,
// and however often, the file it writes is the one packing every member in full gives.
TEST_P(SaveChangeTest, TheSavedFileEqualsAFullPack) {
  const auto& [change, password] = GetParam();
  const QString file = NewDatabase();
  int id = 0;
  {
    Database db(Working(), &host_);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    // Memo lengths grow by 90: topic 0 has 700 'a', topic 11 has 1690 'l'. id keeps the last
    // topic, which sits in the last record.
    for (int i = 0; i < 12; ++i) {
      id = AddTopic(db, QStringLiteral("Topic %1").arg(i), {QString(700 + 90 * i, QChar('a' + i))});
    }
    // An empty parameter means no password; otherwise the compatible key is set before the close,
    // so the reopened file is enciphered.
    if (*password != '\0') db.SetCurrentKey(PasswordKey(QString::fromLatin1(password)));
    ASSERT_TRUE(db.CloseDatabase());
  }
  host_.password = QString::fromLatin1(password);
  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  // The reopened database must carry PasswordKey(password) as its compatible key, or 0 when there
  // is no password.
  ASSERT_EQ(db.CurrentKey().compatibleKey(),
            *password != '\0' ? PasswordKey(QString::fromLatin1(password)) : 0);
  // Three rounds, so later saves replace a file that an earlier save wrote, not only the file that
  // was opened.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    change.change(db, id, file);
    ASSERT_TRUE(db.SaveTree());
    ASSERT_TRUE(db.SaveDatabase()) << db.LastError().toStdString();
    EXPECT_EQ(ReadBytes(file), FullPack(db));
  }
  // The record count must survive a reopen of the last saved file.
  const int records = db.Table().RecordCount();
  ASSERT_TRUE(db.CloseDatabase());
  Database check(Working(), &host_);
  ASSERT_TRUE(check.OpenDatabase(file).ok());
  EXPECT_EQ(check.Table().RecordCount(), records);
}

// The topic is rewritten in its existing record, under the name "Last".
void RewriteTopic(Database& db, int id, const QStringList& lines) {
  ASSERT_TRUE(db.Topics().WriteTopic(db.Topics().FindTopicRecord(id), id, QStringLiteral("Last"),
                                     QStringLiteral("kw"), QStringLiteral("C"), lines));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveChangeTest,
    ::testing::Combine(::testing::Values(SaveChangeCase{"TextRewrittenInPlace",
                                                        [](Database& db, int id, const QString&) {
                                                          // The static counter is shared by every call of this
                                                          // lambda, across both password modes, so each round
                                                          // writes new text: "short 1", "short 2" and so on.
                                                          static int n = 0;
                                                          RewriteTopic(db, id,
                                                                       {QStringLiteral("short %1")
                                                                            .arg(++n)});
                                                        }},
                                         SaveChangeCase{"TextGrowsIntoNewBlocks",
                                                        [](Database& db, int id, const QString&) {
                                                          static int n = 0;
                                                          // The text grows by 3000 characters per call: 3000,
                                                          // 6000 and 9000 'g' in the first three rounds, each
                                                          // longer than the one before.
                                                          RewriteTopic(
                                                              db, id,
                                                              {QString(3000 * ++n, QChar('g'))});
                                                        }},
                                         SaveChangeCase{
                                             "TopicAppended",
                                             [](Database& db, int, const QString&) {
                                               static int n = 0;
                                               const int added = db.Topics().NewTopicId();
                                               ASSERT_TRUE(db.Topics().WriteTopic(
                                                   -1, added, QStringLiteral("New %1").arg(++n),
                                                   QString(), QString(), {QStringLiteral("x")}));
                                               Tree& tree = db.KnowledgeTree();
                                               PlaceNode(tree, tree.AddNode(tree.FirstNode(),
                                                                            QStringLiteral("New"),
                                                                            added, kTopicImage));
                                             }},
                                         SaveChangeCase{"DeletedAndPacked",
                                                        [](Database& db, int, const QString&) {
                                                          // The last record holds the newest topic; it is
                                                          // deleted and then packed away, so the table shrinks
                                                          // by one record each round.
                                                          const int recNo =
                                                              db.Table().RecordCount();
                                                          ASSERT_TRUE(db.Topics().SetTopicDeleted(
                                                              recNo, true));
                                                          PackDeletedTopics(db.Topics(), 0);
                                                        }},
                                         SaveChangeCase{"TreeAlone",
                                                        [](Database& db, int, const QString&) {
                                                          Tree& tree = db.KnowledgeTree();
                                                          tree.AddNode(tree.FirstNode(),
                                                                       QStringLiteral("Folder"), 0,
                                                                       0);
                                                          // The flag is set here so that the following
                                                          // SaveTree sees a change to write.
                                                          tree.TreeModified = true;
                                                        }},
                                         SaveChangeCase{
                                             "CombinedFileChangedByAnotherProgram",
                                             [](Database& db, int id, const QString& combined) {
                                               // Same size, other bytes, written in place: nothing
                                               // in it can be trusted.
                                               QFile file(combined);
                                               ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                                               ASSERT_TRUE(file.write(QByteArray(4000, 'Z')) ==
                                                           4000);
                                               // As a write a while later does (file times tell
                                               // writes apart only from one clock tick to the
                                               // next).
                                               ASSERT_TRUE(file.setFileTime(
                                                   QDateTime::currentDateTime().addSecs(5),
                                                   QFileDevice::FileModificationTime));
                                               // After the foreign write, a normal change gives the
                                               // save something to write. The result must still
                                               // equal a full pack, so the save may not copy any
                                               // unchanged-looking bytes from the overwritten file.
                                               file.close();
                                               RewriteTopic(db, id,
                                                            {QStringLiteral("after the change")});
                                             }}),
                       ::testing::Values("", "compatible password")),
    [](const auto& info) {
      // Names the tests like "TopicAppended" and "TopicAppended_Compatible".
      return std::string(std::get<0>(info.param).name) +
             (*std::get<1>(info.param) != '\0' ? "_Compatible" : "");
    });

/// Passes every call to the real file system and adds up the bytes that went through this
/// process and those copied inside the kernel.
class ByteCountingFileOps final : public FileOps {
 public:
  // Every call is forwarded to the real operations; only Write, WriteAt and CopyFrom also add to
  // the counters.
  bool CreateTemp(const QString& target, bool ownerOnly, Handle& handle, QString& tempPath,
                  QString& error) override {
    return real_.CreateTemp(target, ownerOnly, handle, tempPath, error);
  }
  bool Write(Handle handle, const uint8_t* data, size_t size, QString& error) override {
    // written counts bytes passed through this process by Write and WriteAt; copied counts the
    // sizes handed to CopyFrom, which copies inside the kernel.
    written += static_cast<int64_t>(size);
    return real_.Write(handle, data, size, error);
  }
  bool CopyFrom(Handle handle, int source, int64_t offset, int64_t size, QString& error) override {
    copied += size;
    return real_.CopyFrom(handle, source, offset, size, error);
  }
  bool Reserve(Handle handle, int64_t size, QString& error) override {
    return real_.Reserve(handle, size, error);
  }
  bool WriteAt(Handle handle, int64_t offset, const uint8_t* data, size_t size,
               QString& error) override {
    written += static_cast<int64_t>(size);
    return real_.WriteAt(handle, offset, data, size, error);
  }
  bool Sync(Handle handle, QString& error) override { return real_.Sync(handle, error); }
  bool Close(Handle handle, QString& error) override { return real_.Close(handle, error); }
  bool Rename(const QString& from, const QString& to, QString& error) override {
    return real_.Rename(from, to, error);
  }
  bool Link(const QString& existing, const QString& newName, QString& error) override {
    return real_.Link(existing, newName, error);
  }
  bool SyncFolderOf(const QString& path, QString& error) override {
    return real_.SyncFolderOf(path, error);
  }
  void Remove(const QString& path) override { real_.Remove(path); }

  // The counters are atomic, so they stay correct even if the save writes from more than one
  // thread.
  std::atomic<int64_t> written = 0;
  std::atomic<int64_t> copied = 0;

 private:
  // Refers to the shared real operations from PosixFileOps(); this class does not own them.
  FileOps& real_ = PosixFileOps();
};

// A topic rewritten in place changes the stream first in its record near the end of the table:
// a save with a password copies the tree and the table up to there from the old file inside the
// kernel and enciphers only what follows.
TEST_F(DatabaseTest, ACompatibleSaveCopiesTheUnchangedStartAndEnciphersTheRest) {
  const QString file = NewDatabase();
  const QString password = QStringLiteral("compatible password");
  int id = 0;
  {
    Database db(Working(), &host_);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    // 40 topics of 500 characters, letters cycling from a to z. The last one, "Topic 39", sits in
    // the last record near the end of the table.
    for (int i = 0; i < 40; ++i) {
      id = AddTopic(db, QStringLiteral("Topic %1").arg(i), {QString(500, QChar('a' + i % 26))});
    }
    db.SetCurrentKey(PasswordKey(password));
    ASSERT_TRUE(db.CloseDatabase());
  }
  host_.password = password;
  ByteCountingFileOps ops;
  Database db(Working(), &host_, ops);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  // A lower bound for the kernel copy: the whole tree file plus half of the table, all of which
  // lies before the change near the table's end.
  const int64_t unchangedBefore =
      QFileInfo(db.Members().tree()).size() + QFileInfo(db.Members().table()).size() / 2;
  ASSERT_TRUE(db.Topics().WriteTopic(db.Topics().FindTopicRecord(id), id,
                                     QStringLiteral("Topic 39"), QStringLiteral("kw"),
                                     QStringLiteral("C"), {QStringLiteral("rewritten")}));
  ASSERT_TRUE(db.SaveTree());
  ops.written = ops.copied = 0;  // the tree file's bytes
  ASSERT_TRUE(db.SaveDatabase()) << db.LastError().toStdString();
  const QByteArray saved = ReadBytes(file);
  EXPECT_GT(ops.copied.load(), unchangedBefore);
  // Every byte of the saved file came either through the process or through the kernel copy, never
  // both.
  EXPECT_EQ(ops.copied + ops.written, saved.size());

  const QString reference = File(QStringLiteral("full/kb.vnb"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(reference).path()));
  ASSERT_TRUE(WriteCombinedFile(db.CurrentKey(), db.Members().base, reference,
                                Trailer::ForMembers(QStringLiteral("kb.vnb"))));
  EXPECT_EQ(saved, ReadBytes(reference));
}

TEST_F(DatabaseTest, ChangingTheKeyRewritesAtOnceAndTheRightPasswordOpensIt) {
  const QString file = NewDatabase();
  {
    Database db(Working(), &host_);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    AddTopic(db, QStringLiteral("Secret"), {QStringLiteral("plain text")});
    ASSERT_TRUE(db.SaveDatabase());
    // Changing the key and saving rewrites the file at once; StoredKey then reports the new key.
    db.SetCurrentKey(PasswordKey(QStringLiteral("open sesame")));
    ASSERT_TRUE(db.SaveDatabase());
    EXPECT_EQ(db.StoredKey().compatibleKey(), PasswordKey(QStringLiteral("open sesame")));
    ASSERT_TRUE(db.CloseDatabase());
  }
  EXPECT_FALSE(ReadBytes(file).contains("plain text"));

  const QByteArray enciphered = ReadBytes(file);
  Database db(Working(), &host_);
  host_.password = QStringLiteral("wrong password");
  // A wrong password and an empty answer are both refused. The database stays closed, the file
  // keeps its bytes, and no error dialog is shown.
  EXPECT_EQ(db.OpenDatabase(file).outcome, OpenOutcome::kPasswordRefused);
  EXPECT_FALSE(db.IsOpen());
  host_.password.reset();
  EXPECT_EQ(db.OpenDatabase(file).outcome, OpenOutcome::kPasswordRefused);
  EXPECT_EQ(ReadBytes(file), enciphered);
  EXPECT_TRUE(host_.errors.isEmpty());

  host_.password = QStringLiteral("open sesame");
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  // Topic id 5 is the first topic added, so finding it shows that the table was read back.
  EXPECT_NE(db.Topics().FindTopicRecord(5), -1);
  EXPECT_EQ(db.CurrentKey().compatibleKey(), PasswordKey(QStringLiteral("open sesame")));
  EXPECT_EQ(db.CurrentKey().mode(), EncryptionMode::kCompatible);
}

// The strong mode: a wrong password is reported as such, a changed file as damaged, and in
// neither case is anything opened; the right password opens it in the strong mode, and the
// database keeps that mode on the saves that follow.
TEST_F(DatabaseTest, StrongModeTellsAWrongPasswordFromADamagedFile) {
  const QString file = NewDatabase();
  // The cheapest derivation cost keeps the key derivation short in a test.
  const auto key = StrongKey::DeriveNew(QStringLiteral("open sesame"), CheapestKdfCost());
  ASSERT_TRUE(key);
  {
    Database db(Working(), &host_);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    AddTopic(db, QStringLiteral("Secret"), {QStringLiteral("plain text")});
    db.SetCurrentKey(DatabaseKey::Strong(*key));
    ASSERT_TRUE(db.CloseDatabase());
  }
  const QByteArray sealed = ReadBytes(file);
  EXPECT_FALSE(sealed.contains("plain text"));

  Database db(Working(), &host_);
  host_.password = QStringLiteral("open sesamE");
  OpenResult result = db.OpenDatabase(file);
  EXPECT_EQ(result.outcome, OpenOutcome::kPasswordRefused);
  EXPECT_TRUE(result.message.contains("Wrong password")) << result.message.toStdString();
  EXPECT_FALSE(db.IsOpen());

  QByteArray changed = sealed;
  // One bit (value 4) is flipped at offset 200. With the right password, this must be reported as
  // damage, not as a wrong password.
  changed[200] = static_cast<char>(changed[200] ^ 4);
  ASSERT_TRUE(WriteBytes(file, changed));
  host_.password = QStringLiteral("open sesame");
  result = db.OpenDatabase(file);
  EXPECT_EQ(result.outcome, OpenOutcome::kDamaged);
  EXPECT_TRUE(result.message.contains("changed or damaged")) << result.message.toStdString();
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(ReadBytes(file), changed);

  ASSERT_TRUE(WriteBytes(file, sealed));
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  EXPECT_NE(db.Topics().FindTopicRecord(5), -1);
  EXPECT_EQ(db.CurrentKey().mode(), EncryptionMode::kStrong);
  AddTopic(db, QStringLiteral("More"), {QStringLiteral("more plain text")});
  ASSERT_TRUE(db.SaveDatabase());
  ReadOutcome outcome = ReadOutcome::kFailed;
  const auto protection = PeekProtection(file, outcome);
  ASSERT_TRUE(protection);
  EXPECT_EQ(protection->mode, EncryptionMode::kStrong);
  EXPECT_EQ(protection->strong.salt, key->salt());  // saves reuse the key: no new derivation
  EXPECT_FALSE(ReadBytes(file).contains("more plain text"));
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
  // Before the first paint the encrypted open is postponed without a prompt; once painted, the
  // same call opens it.
  EXPECT_EQ(db.OpenDatabase(file).outcome, OpenOutcome::kPostponed);
  EXPECT_EQ(host_.passwordPrompts, 0);
  host_.painted = true;
  EXPECT_TRUE(db.OpenDatabase(file).ok());
}

TEST_F(DatabaseTest, OpeningAgainUsesAFreshWorkingNameAndDropsTheOldFiles) {
  const QString file = NewDatabase();
  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  // Every open gets a new working base name, and the close removes the files under the old one.
  const QString firstBase = db.Members().base;
  ASSERT_TRUE(db.CloseDatabase());
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  EXPECT_NE(db.Members().base, firstBase);
  EXPECT_FALSE(QFileInfo::exists(firstBase));
}

TEST_F(DatabaseTest, DamagedFileIsRefusedWithAMessageOnlyAfterTheFirstPaint) {
  const QString file = File(QStringLiteral("damaged.vnb"));
  // 600 bytes of 'x' are not a combined file.
  ASSERT_TRUE(WriteBytes(file, QByteArray(600, 'x')));
  Database db(Working(), &host_);

  host_.painted = false;
  // Before the first paint the refusal is silent; after it, exactly one message appears with the
  // full text. Either way nothing stays open and no working files are left.
  EXPECT_EQ(db.OpenDatabase(file).outcome, OpenOutcome::kNotCombinedFile);
  EXPECT_TRUE(host_.errors.isEmpty());

  host_.painted = true;
  EXPECT_EQ(db.OpenDatabase(file).outcome, OpenOutcome::kNotCombinedFile);
  ASSERT_EQ(host_.errors.size(), 1);
  EXPECT_EQ(host_.errors[0],
            QStringLiteral("Error: Cannot open ") + file +
                QStringLiteral("\nFile maybe corrupt or not a valid Vorlan file."));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_TRUE(db.CurrentDatabaseName().isEmpty());
  EXPECT_TRUE(WorkingFiles().isEmpty());
}

TEST_F(DatabaseTest, MissingFileCreatesAnUntitledDatabaseInItsFolder) {
  Database db(Working(), &host_);
  const OpenResult result = db.OpenDatabase(File(QStringLiteral("nothing-here.vnb")));
  ASSERT_TRUE(result.ok());
  // A missing file in an existing folder opens a new database named Untitled1.vnb in that folder.
  EXPECT_EQ(db.CurrentDatabaseName(), File(QStringLiteral("Untitled1.vnb")));
}

TEST_F(DatabaseTest, MissingFolderGivesFileNotFound) {
  Database db(Working(), &host_);
  const QString file = File(QStringLiteral("no/such/folder/kb.vnb"));
  // A missing folder cannot take a new database, so the open reports kNotFound and shows the path.
  EXPECT_EQ(db.OpenDatabase(file).outcome, OpenOutcome::kNotFound);
  ASSERT_EQ(host_.errors.size(), 1);
  EXPECT_EQ(host_.errors[0], QStringLiteral("Error: File not found:\n '") + file + "'");
}

TEST_F(DatabaseTest, TrailerOnlyFileOpensWithANewTableAndAnEmptyTree) {
  const QString file = NewDatabase();
  QByteArray bytes = ReadBytes(file);
  // With the 11 bytes of the tree dropped and entry 1's size set to zero, the 569 bytes left form
  // a file that holds only its trailer.
  bytes.remove(0, 11);  // drop the tree file
  // Entry 1's size field becomes nine zero digits.
  const int sizeDigits = combined_file::kEntriesOffset + combined_file::kMemberSizeOffset + 1;
  bytes.replace(sizeDigits, 9, "000000000");
  ASSERT_EQ(bytes.size(), 569);
  ASSERT_TRUE(WriteBytes(file, bytes));

  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  EXPECT_TRUE(db.KnowledgeTree().Empty());
  // With no table in the file, the open makes a new one with its two standard records.
  EXPECT_EQ(db.Table().RecordCount(), 2);
}

/// The password of the database; empty: none.
class FailingWriteTest : public DatabaseTest, public ::testing::WithParamInterface<const char*> {};

// A failure at any file operation of adding a topic and closing (tree file, combined file)
// leaves the combined file as it was, or, from the rename on, complete with the topic; a close
// that reports failure keeps the working files.
TEST_P(FailingWriteTest, AFailureAtAnyWriteNeverLeavesAHalfWrittenDatabase) {
  const QString file = NewDatabase();
  const QString password = QString::fromLatin1(GetParam());
  if (!password.isEmpty()) {
    Database db(Working(), &host_);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    db.SetCurrentKey(PasswordKey(password));
    ASSERT_TRUE(db.CloseDatabase());
    host_.password = password;
  }
  const QByteArray before = ReadBytes(file);
  // Adds one topic, places it in the tree, and closes. This is the exact sequence whose file
  // operations the probe counts and the loop then fails one by one.
  auto addAndClose = [&](Database& db) {
    const int id = db.Topics().NewTopicId();
    EXPECT_TRUE(db.Topics().WriteTopic(-1, id, QStringLiteral("Unsaved"), QString(), QString(),
                                       {QStringLiteral("kept in the working files")}));
    Tree& tree = db.KnowledgeTree();
    PlaceNode(tree, tree.AddNode(tree.FirstNode(), QStringLiteral("Unsaved"), id, kTopicImage));
    db.SaveTree();  // may fail; the close writes the tree again
    return db.CloseDatabase();
  };
  // The clean run logs each operation's name, which the loop uses for its trace and to spot the
  // sync-folder step.
  FaultInjectingFileOps probe;
  {
    Database db(Working(), &host_, probe);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    ASSERT_TRUE(addAndClose(db));
  }
  // The clean run changed the file, so the original bytes are put back before the loop.
  ASSERT_TRUE(WriteBytes(file, before));
  // At least 10 operations, so the loop reaches failures in the tree file, in the combined file
  // and around the rename.
  ASSERT_GE(probe.operations(), 10) << probe.log().join(' ').toStdString();

  for (int failAt = 0; failAt < probe.operations(); ++failAt) {
    SCOPED_TRACE(probe.log()[failAt].toStdString() + " #" + std::to_string(failAt));
    ASSERT_TRUE(WriteBytes(file, before));
    FaultInjectingFileOps ops(failAt);
    Database db(Working(), &host_, ops);
    // A new database gets its topic table at the open: a failure there fails the open.
    if (!db.OpenDatabase(file).ok()) {
      EXPECT_EQ(ReadBytes(file), before);
      continue;
    }
    const bool closed = addAndClose(db);
    const QByteArray after = ReadBytes(file);
    // A failed close must set LastError and keep the topic in the memo working file. The combined
    // file may have changed only when the failing step was sync-folder, which comes after the file
    // is complete.
    if (!closed) {
      EXPECT_FALSE(db.LastError().isEmpty());
      if (after != before) {
        EXPECT_EQ(probe.log()[failAt], QStringLiteral("sync-folder"));
      }
      EXPECT_TRUE(ReadBytes(db.Members().memo()).contains("kept in the working files"));
      db.DiscardDatabase();
    }
    // A changed file must open and hold the new topic as the root's only child.
    if (after != before) {
      Database check(Working(), &host_);
      ASSERT_TRUE(check.OpenDatabase(file).ok());
      ASSERT_EQ(check.KnowledgeTree().FirstNode()->ChildCount(), 1);
      EXPECT_EQ(check.KnowledgeTree().FirstNode()->Child(0)->caption, QStringLiteral("Unsaved"));
      check.DiscardDatabase();
    } else {
      // A file that did not change means the close must have reported failure.
      EXPECT_FALSE(closed) << "a save that wrote nothing reported success";
    }
    // No failure may leave a hidden ".*.tmp" file behind in the temporary folder.
    EXPECT_TRUE(QDir(files_.path())
                    .entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden)
                    .isEmpty())
        << "a failed save left its temporary file";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FailingWriteTest, ::testing::Values("", "compatible password"),
                         [](const auto& info) {
                           return std::string(*info.param != '\0' ? "Compatible" : "NoPassword");
                         });

/// What another program does to the working files of an open database.
struct VanishCase {
  // The case name used in the test name.
  const char* name;
  int member;     // index in MemberPaths::members
  bool truncate;  // cut to its first 32 bytes instead of removing it
  // Text that LastError must contain.
  const char* message;
};

class VanishedMemberTest : public DatabaseTest, public ::testing::WithParamInterface<VanishCase> {};

// Another copy of the program that removed (or cut) the working files of this one must not make
// this one write a combined file from what is left.
TEST_P(VanishedMemberTest, SaveRefusesAndKeepsTheDatabaseFile) {
  const QString file = NewDatabase();
  {
    Database db(Working(), &host_);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    for (int i = 0; i < 5; ++i) AddTopic(db, QStringLiteral("T%1").arg(i), {QString(600, 'x')});
    ASSERT_TRUE(db.CloseDatabase());
  }
  const QByteArray saved = ReadBytes(file);
  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  // Index 1 is the table and 2 the memo, as the cases below use them.
  const QString victim = db.Members().members[GetParam().member];
  if (GetParam().truncate) {
    ASSERT_TRUE(QFile::resize(victim, 32));
  } else {
    ASSERT_TRUE(QFile::remove(victim));
  }
  AddTopic(db, QStringLiteral("After"), {QStringLiteral("new")});
  // The save refuses and says why. The combined file keeps its bytes through both the save and the
  // close, which also fails, so the database is discarded.
  EXPECT_FALSE(db.SaveDatabase());
  EXPECT_TRUE(db.LastError().contains(QString::fromUtf8(GetParam().message)))
      << db.LastError().toStdString();
  EXPECT_EQ(ReadBytes(file), saved);
  EXPECT_FALSE(db.CloseDatabase());
  EXPECT_EQ(ReadBytes(file), saved);
  db.DiscardDatabase();
}

INSTANTIATE_TEST_SUITE_P(Cases, VanishedMemberTest,
                         ::testing::Values(VanishCase{"TableRemoved", 1, false, "removed"},
                                           VanishCase{"MemoRemoved", 2, false, "removed"},
                                           VanishCase{"TableCut", 1, true, "cut"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tree file removed while the database is open is written again by the save (the tree is held
// in memory), so nothing is lost.
TEST_F(DatabaseTest, ARemovedTreeFileIsWrittenAgainFromMemory) {
  const QString file = NewDatabase();
  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  AddTopic(db, QStringLiteral("Kept"), {QStringLiteral("x")});
  // The tree member is removed while the database is open; the close still succeeds, and the
  // reopened file holds the topic.
  ASSERT_TRUE(QFile::remove(db.Members().tree()));
  ASSERT_TRUE(db.CloseDatabase()) << db.LastError().toStdString();
  Database check(Working(), &host_);
  ASSERT_TRUE(check.OpenDatabase(file).ok());
  EXPECT_EQ(check.KnowledgeTree().FirstNode()->ChildCount(), 1);
}

TEST_F(DatabaseTest, OneWriterAtATimeReadersAnyTime) {
  const QString file = NewDatabase();
  // The writer keeps the database open for writing for most of the test.
  Database writer(Working(), &host_);
  ASSERT_TRUE(writer.OpenDatabase(file).ok());
  AddTopic(writer, QStringLiteral("First"), {QStringLiteral("x")});
  ASSERT_TRUE(writer.SaveDatabase());

  RecordingHost other;
  other.painted = false;  // said even before the window is painted
  // The second instance gets its own working folder "w2/", created before its first open.
  Database second(File(QStringLiteral("w2/")), &other);
  ASSERT_TRUE(QDir().mkpath(File(QStringLiteral("w2"))));
  // A second open for writing is refused as in use, with one message even though its window is not
  // painted yet.
  const OpenResult refused = second.OpenDatabase(file);
  EXPECT_EQ(refused.outcome, OpenOutcome::kInUse);
  ASSERT_EQ(other.errors.size(), 1);
  EXPECT_TRUE(other.errors[0].contains("in use")) << other.errors[0].toStdString();
  EXPECT_FALSE(second.IsOpen());

  OpenOptions reading;
  // Opening for reading works while the writer holds the file; it sees the saved topic, but its
  // own save is refused.
  reading.forWriting = false;
  ASSERT_TRUE(second.OpenDatabase(file, reading).ok());
  EXPECT_EQ(second.KnowledgeTree().FirstNode()->ChildCount(), 1);
  AddTopic(second, QStringLiteral("Not saved"), {QStringLiteral("y")});
  EXPECT_FALSE(second.SaveDatabase());
  second.DiscardDatabase();

  // Once the writer has closed, the second instance can open for writing and close.
  ASSERT_TRUE(writer.CloseDatabase());
  EXPECT_TRUE(second.OpenDatabase(file).ok());
  EXPECT_TRUE(second.CloseDatabase());
}

TEST_F(DatabaseTest, OpeningWithoutCreatingLeavesAMissingFileMissing) {
  Database db(Working(), &host_);
  OpenOptions options;
  // With createMissing off, a missing file gives kNotFound and no Untitled file is made.
  options.createMissing = false;
  EXPECT_EQ(db.OpenDatabase(File(QStringLiteral("none.vnb")), options).outcome,
            OpenOutcome::kNotFound);
  EXPECT_TRUE(QDir(files_.path()).entryList({QStringLiteral("Untitled*")}).isEmpty());
}

/// Damage done to the topic table of a combined file, as a crash during an append leaves it.
struct TableDamage {
  // The name used in the test name.
  const char* name;
  bool cutLastRecord;  // false: the header's record count is raised by one instead
};

class DamagedTableTest : public DatabaseTest, public ::testing::WithParamInterface<TableDamage> {};

TEST_P(DamagedTableTest, OpensRepaired) {
  const QString file = NewDatabase();
  {
    Database db(Working(), &host_);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    for (const char* name : {"One", "Two", "Three"}) {
      AddTopic(db, QString::fromLatin1(name), {QStringLiteral("text")});
    }
    ASSERT_TRUE(db.CloseDatabase());
  }
  // Take the table out, damage it, and put it back.
  const QString scratch = File(QStringLiteral("scratch/"));
  ASSERT_TRUE(QDir().mkpath(scratch));
  const QString base = scratch + QStringLiteral("kb.vnk");
  // Unpacks the members, unencrypted (key 0), next to base; kb.dbf is the table.
  ASSERT_TRUE(ReadCombinedFile(file, 0, base));
  const QString dbf = scratch + QStringLiteral("kb.dbf");
  QByteArray table = ReadBytes(dbf);
  // dBase header fields, little-endian: header length at bytes 8–9, record length at 10–11, and
  // the low two bytes of the record count at 4–5.
  const int headerLength = uint8_t(table[8]) | uint8_t(table[9]) << 8;
  const int recordLength = uint8_t(table[10]) | uint8_t(table[11]) << 8;
  const int stored = uint8_t(table[4]) | uint8_t(table[5]) << 8;
  // The table is the header, the records and one end-of-file byte, the 0x1A checked after the
  // repair.
  ASSERT_EQ(table.size(), headerLength + stored * recordLength + 1);
  if (GetParam().cutLastRecord) {
    // Keeps stored - 1 whole records plus half of the last one.
    table.truncate(headerLength + (stored - 1) * recordLength + recordLength / 2);
  } else {
    // Only the low byte is raised: stored is 5 (blank, reserved, One, Two, Three), so it becomes
    // 6.
    table[4] = char(stored + 1);
  }
  ASSERT_TRUE(WriteBytes(dbf, table));
  ASSERT_TRUE(WriteCombinedFile(0, base, file, Trailer::ForMembers("kb.vnb")));

  Database db(Working(), &host_);
  const OpenResult opened = db.OpenDatabase(file);
  ASSERT_TRUE(opened.ok()) << opened.message.toStdString();
  // With stored 5, the repaired table keeps 4 records when the last was cut and 5 when only the
  // count was raised.
  const int whole = GetParam().cutLastRecord ? stored - 1 : stored;
  EXPECT_EQ(db.Table().RecordCount(), whole);
  const QByteArray repaired = ReadBytes(db.Members().table());
  EXPECT_EQ(uint8_t(repaired[4]), whole);
  EXPECT_EQ(repaired.size(), headerLength + whole * recordLength + 1);
  EXPECT_EQ(repaired.back(), char(0x1A));
  TopicContent topic;
  // Topic 5 ("One") must always read; topic 7 ("Three"), in the last record, survives only the
  // raised count.
  EXPECT_EQ(db.Topics().ReadTopic(5, topic), true);
  EXPECT_EQ(db.Topics().ReadTopic(7, topic), !GetParam().cutLastRecord);
  // The repair is silent: no error is shown.
  EXPECT_TRUE(host_.errors.isEmpty()) << host_.errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedTableTest,
                         ::testing::Values(TableDamage{"CountRaisedByOne", false},
                                           TableDamage{"LastRecordCutInHalf", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A combined file cut short: the members past its end are left out with a word to the user,
// and the damaged original survives the first save over it.
TEST_F(DatabaseTest, MembersPastTheEndAreNamedAndTheDamagedFileIsKept) {
  const QString file = NewDatabase();
  {
    Database db(Working(), &host_);
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    AddTopic(db, QStringLiteral("Lost"), {QString(2000, 'l')});
    ASSERT_TRUE(db.CloseDatabase());
  }
  const QByteArray whole = ReadBytes(file);
  // The first 100 bytes and the 569-byte trailer: the tree and little more, with the table and
  // memo cut off.
  const QByteArray damaged = whole.left(100) + whole.right(569);  // the tree and little more
  ASSERT_TRUE(WriteBytes(file, damaged));

  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  ASSERT_EQ(host_.errors.size(), 1);
  // The single message names the missing members by extension and the kept copy kb.vnb.damaged.
  EXPECT_TRUE(host_.errors[0].contains(".dbf, .dbt")) << host_.errors[0].toStdString();
  EXPECT_TRUE(host_.errors[0].contains("kb.vnb.damaged")) << host_.errors[0].toStdString();
  EXPECT_EQ(db.Table().RecordCount(), 2);  // a fresh table

  AddTopic(db, QStringLiteral("New"), {QStringLiteral("after the damage")});
  ASSERT_TRUE(db.CloseDatabase()) << db.LastError().toStdString();
  // The first close keeps the damaged bytes as file.damaged. After a clean reopen, the next close
  // neither overwrites that copy nor makes a .damaged2.
  EXPECT_EQ(ReadBytes(file + QStringLiteral(".damaged")), damaged);
  EXPECT_TRUE(ReadBytes(file).contains("after the damage"));

  host_.errors.clear();
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  EXPECT_TRUE(host_.errors.isEmpty());
  AddTopic(db, QStringLiteral("Later"), {QStringLiteral("x")});
  ASSERT_TRUE(db.CloseDatabase());
  EXPECT_EQ(ReadBytes(file + QStringLiteral(".damaged")), damaged) << "kept once, not again";
  EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".damaged2")));
}

TEST_F(DatabaseTest, NoSaveWhileATableScanRuns) {
  const QString file = NewDatabase();
  Database db(Working(), &host_);
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  {
    // While a table scan exists the save refuses; once the scan goes out of scope, saving works
    // again.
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

  // An empty name is refused, and so is the database's own name with its case changed (KB.VNB), or
  // the name itself when the path has no lower-case letters.
  EXPECT_FALSE(db.CopyDatabaseTo(QString()));
  EXPECT_FALSE(db.CopyDatabaseTo(file.toUpper() == file ? file : File(QStringLiteral("KB.VNB"))));
  const QString copy = File(QStringLiteral("kb.bak"));
  // The copy is made after a save: it equals the file on disk, contains the topic added since the
  // open, and keeps the file's modification time.
  ASSERT_TRUE(db.CopyDatabaseTo(copy));
  EXPECT_EQ(ReadBytes(copy), ReadBytes(file));
  EXPECT_TRUE(ReadBytes(copy).contains("Copied"));
  EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(file).lastModified());
}

}  // namespace
}  // namespace vorlan

#pragma once

// One open knowledge base: the combined file on disk, its members in the working folder, the
// topic table opened there and the folder tree loaded from it. The main window drives it; the
// command-line tool uses it the same way.
//
// While a database is open every change goes to the member files at once; SaveDatabase packs
// them into the combined file again. Switching and closing go through: save the tree,
// SaveDatabase, and clean the working folder only when that save succeeded, so that nothing the
// user wrote is lost when the combined file cannot be written.
//
// The window saves in the background: SaveDatabaseInBackground takes a snapshot of the members
// and a worker thread writes the combined file from it while the user goes on editing. For a
// database without a password or in the compatible mode the snapshot holds only what the table
// engine wrote since the combined file on disk was written or opened (recorded by watches,
// written_ranges.h): the rest is taken from that file (copied inside the kernel; in the
// compatible mode up to the first changed byte, and deciphered and enciphered again after it).
// Members replaced whole, or written by someone else, and databases in the strong mode are
// copied aside in full. Everything that needs the file on disk
// (SaveDatabase, CopyDatabaseTo, CloseDatabase, OpenDatabase, the destructor) first waits for the
// write in flight.

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "crypto/database_key.h"
#include "kb/database_host.h"
#include "kb/member_files.h"
#include "kb/topic_bookmarks.h"
#include "kb/topic_history.h"
#include "kb/topic_table.h"
#include "platform/dbf/tz_dbf.h"
#include "platform/files/safe_file.h"
#include "platform/files/writer_lock.h"
#include "platform/tree/tree_model.h"

namespace vorlan {

/// How an open ended.
enum class OpenOutcome {
  kOpened,
  kNotFound,         // no combined file, and no untitled database could be made in its folder
  kInUse,            // another process has it open for writing
  kNoWorkingName,    // no free working base name
  kNotCombinedFile,  // too short, wrong signature or bad key block
  kPostponed,        // encrypted, and the main window has not been painted yet
  kPasswordRefused,  // the password prompt was cancelled or the password was wrong
  kDamaged,          // strong mode: the file has been changed or damaged; nothing extracted
  kExtractFailed,    // the members could not be extracted (or converted)
  kTableFailed,      // the topic table could not be opened
  kTreeFailed,       // the tree file could not be read
};

struct OpenResult {
  OpenOutcome outcome = OpenOutcome::kOpened;
  QString combinedFile;  // the file that was (to be) opened
  QString message;       // what went wrong, for the user; empty when opened

  bool ok() const { return outcome == OpenOutcome::kOpened; }
};

/// How a database is opened.
struct OpenOptions {
  /// Take the database's writer lock (one writer per combined file) and allow saves. Without
  /// it nothing is ever written to the combined file.
  bool forWriting = true;
  /// A missing combined file makes a new untitled database in its folder (the window's rule);
  /// otherwise the open fails with kNotFound.
  bool createMissing = true;
  /// How long to wait for another writer to let the database go.
  int lockWaitMilliseconds = 0;
  /// The key of a database that was open a moment ago (the window going back to it after
  /// another open failed): used instead of asking for the password when it fits the file.
  std::optional<DatabaseKey> knownKey;
};

class Database {
 public:
  /// `workingFolder` ends with "/" and is private to the user (GetWorkingFolder). `host` (when
  /// given) and `fileOps` must outlive the database; combined files are written through
  /// `fileOps`.
  explicit Database(QString workingFolder, DatabaseHost* host = nullptr,
                    FileOps& fileOps = PosixFileOps());
  /// Closes the table without saving; the owner calls CloseDatabase first to keep changes.
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// A database counts as open when its topic table is active and has a file name.
  bool IsOpen() const;
  /// Full path of the open combined file; empty while none is open.
  const QString& CurrentDatabaseName() const { return currentName_; }
  const QString& WorkingFolder() const { return workingFolder_; }
  const MemberPaths& Members() const { return members_; }

  TTzDbf& Table() { return table_; }
  TopicTable& Topics() { return topics_; }
  Tree& KnowledgeTree() { return tree_; }
  /// The visited topics and the topic bookmarks of the open database: filled by an open from
  /// the ".hst" and ".bmk" members, written by SaveHistory and by CloseDatabase, emptied when
  /// the database is forgotten. A node leaving the tree leaves the history with it.
  TopicHistory& History() { return history_; }
  TopicBookmarks& Bookmarks() { return bookmarks_; }
  /// `SaveHistory`: writes the bookmark file (removed when there are no bookmarks) and, when
  /// `force` is set or the history is not empty, the history file. Nothing while no database is
  /// open. False (with LastError) when a file cannot be written; the old file is unchanged.
  bool SaveHistory(bool force);

  /// The keyword texts of the table at the last open, sorted, without duplicates.
  const QStringList& Keywords() const { return keywords_; }

  /// The key the next save enciphers with, in its mode (none, compatible or strong); setting a
  /// different one makes the next SaveDatabase write even when no member changed. An open sets
  /// it to the file's key, so a database keeps its mode until it is changed here.
  const DatabaseKey& CurrentKey() const { return currentKey_; }
  void SetCurrentKey(DatabaseKey key) { currentKey_ = std::move(key); }
  /// The compatible cipher's key (0: no password).
  void SetCurrentKey(uint32_t key) { currentKey_ = DatabaseKey::Compatible(key); }
  /// The key the combined file on disk was written with.
  const DatabaseKey& StoredKey() const { return storedKey_; }

  /// `OpenDatabase`: forgets the current database (without saving it: the caller has saved and
  /// cleaned first) and opens `fileName` (its extension is replaced by ".vnb"). A missing file
  /// makes a new untitled database in its folder (unless `options` say otherwise). Reports
  /// errors through the host once the main window has been painted (a database in use, and
  /// members missing from a damaged file, always), and returns what happened.
  ///
  /// A damaged file (members running past its end) opens with what it holds; before the next
  /// save replaces it, the original is kept beside it as NAME.vnb.damaged.
  OpenResult OpenDatabase(const QString& fileName, const OpenOptions& options = {});

  /// Writes the tree to the working tree file and clears TreeModified. Does nothing while no
  /// database is open. False (with LastError) when the file cannot be written.
  bool SaveTree();

  /// `SaveDatabase`: rewrites the combined file when a member changed or the key changed. True
  /// when nothing needed writing (or no database was ever opened); false while a table scan
  /// runs, for a database opened for reading only, when a working file that was there has gone
  /// or been cut short (another program removed it: what is left is not the database), or when
  /// the write failed. LastError says why; the old combined file and the working files are
  /// untouched.
  bool SaveDatabase();

  /// SaveDatabase without waiting for the disk: when a member or the key changed, copies the
  /// members aside and packs the copy into the combined file on a worker thread. A request
  /// while a write runs is remembered, and one more write with everything changed by then
  /// follows it. False (LastError) when the save cannot start, for the reasons SaveDatabase
  /// refuses; a write that fails is shown through the host (ShowError) on this thread when it
  /// ends, with the working files kept and the old combined file whole.
  bool SaveDatabaseInBackground();

  /// True while a background write runs or one waits to follow it.
  bool SaveInProgress() const;

  /// Waits for the write in flight and the one waiting to follow it. False (LastError) when
  /// the last of them failed; true when they succeeded or none ran. Shows nothing.
  bool WaitForSave();

  /// `CopyDatabaseTo`: writes the history and bookmark files, saves, then copies the combined file
  /// to `target` (replacing it, keeping the combined file's modification time). False when `target`
  /// is empty, there is no combined file, `target` names the combined file itself (ignoring case),
  /// or the copy failed.
  bool CopyDatabaseTo(const QString& target);

  /// Closes the database for good (switching or ending): tells the host (which files what it
  /// still holds, such as the bookmarks of the topic shown), writes the history, bookmark and
  /// tree files, closes the table, saves, and cleans the working folder when the save
  /// succeeded. Returns the save's result; on false (a full disk, say) the database stays open
  /// as it was, its table and tree in use and its writer lock held, so that nothing is lost and
  /// the caller can keep working or try again.
  bool CloseDatabase();

  /// Closes the database without saving and removes its working files (read-only use).
  void DiscardDatabase();

  /// Why the last save, tree write or copy failed.
  /// What the last failed operation said, naming working files by what they hold
  /// (NameWorkingFiles).
  QString LastError() const;
  /// `text` (an error message, a DbfError's what()) with the working files of the open database
  /// named by what they hold (NameWorkingFiles), for showing it to the user.
  QString DescribeWorkingFiles(const QString& text) const;

 private:
  struct Write;
  struct SavedLayout;
  enum class SaveCheck { kNothingToWrite, kRefused, kWrite };
  /// Whether a save has something to write and may write it (LastError when refused).
  SaveCheck CheckSave();
  /// Takes the snapshot of the members and starts the worker that packs it.
  bool StartWrite();
  /// The pieces of member `index` for a save of a database without a password or in the
  /// compatible mode: its changed stretches read now, the rest from the combined file on disk.
  /// False when that cannot be used for it (then the member is copied whole).
  bool TakeChangedPieces(int index, Write& write);
  /// Records where the members lie in the combined file just read or written, and watches
  /// the members' writes from now on; clears the layout for a file in the strong mode.
  void StartLayout(const QString& combinedFile);
  /// Waits for the write `id` (any write when 0), takes over its result and shows a failure
  /// when `report`. Starts the write that waits to follow it when `followUp`.
  bool CollectWrite(uint64_t id, bool report, bool followUp);
  void Forget(bool clean);
  /// `LoadHistory`: the bookmark file (when the history file exists too), then the history.
  void LoadHistory();
  bool Save(bool closeTable);
  /// Empty while every working file the database had is still there, whole; otherwise what
  /// happened to it.
  QString CheckMembersIntact() const;
  /// The member files present now, recorded after an open and after every save.
  void RecordHeldMembers();
  /// Keeps the damaged combined file that was opened beside it before it is replaced.
  bool KeepDamagedOriginal();
  OpenResult Fail(OpenOutcome outcome, const QString& target, const QString& message, bool clean);
  bool ShowErrors() const;

  QString workingFolder_;
  DatabaseHost defaultHost_;
  DatabaseHost& host_;
  FileOps& fileOps_;
  TTzDbf table_;
  TopicTable topics_;
  Tree tree_;
  TopicHistory history_;
  TopicBookmarks bookmarks_;
  QStringList keywords_;
  QString currentName_;
  MemberPaths members_;
  MemberMarks marks_;
  DatabaseKey currentKey_;
  DatabaseKey storedKey_;
  QString lastError_;
  std::unique_ptr<WriterLock> writerLock_;
  bool forWriting_ = true;
  bool damagedOriginal_ = false;  // opened with members missing; not yet kept
  QString treeWriteError_;        // why the last tree write failed; saves wait for a good one
  std::array<bool, combined_file::kMemberCount> heldMembers_{};
  std::unique_ptr<SavedLayout> layout_;  // what the combined file on disk holds (not strong)
  std::unique_ptr<Write> write_;         // the background write in flight
  bool writeAgain_ = false;              // a save was requested while it ran
  bool lastWriteOk_ = true;
  uint64_t writeCount_ = 0;
  std::unique_ptr<QObject> notifier_;  // receives the end of a write on this thread
};

}  // namespace vorlan

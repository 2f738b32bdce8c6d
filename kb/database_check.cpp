/*
 * Checks a combined database file for damage without ever writing it. It checks the file's size,
 * trailer and protection, then walks the member region of an unencrypted file looking for bytes no
 * member takes. It then extracts the members into a scratch folder through ScratchFileOps and
 * checks what was extracted. CheckTopicTable reads the extracted topic table field by field and
 * sums it up in TableTopics, which CheckTreeAgainstTable compares with the topic nodes of the
 * extracted tree; history and bookmark members only produce notes. Each step appends to one
 * report, and a step that cannot go on returns early, so problems already found stay in it.
 */
#include "kb/database_check.h"

#include <QDir>
#include <QFileInfo>
#include <map>
#include <set>

#include "kb/bounded_lines.h"
#include "kb/combined_file.h"
#include "kb/combined_file_format.h"
#include "kb/combined_file_trailer.h"
#include "kb/member_files.h"
#include "kb/topic_bookmarks.h"
#include "kb/topic_history.h"
#include "kb/topic_table_format.h"
#include "kb/tree_file.h"
#include "platform/dbf/tz_dbf.h"
#include "platform/files/safe_file.h"
#include "platform/tree/tree_model.h"
#include "platform/tree/tree_order.h"

namespace vorlan {

namespace {

namespace tt = topic_table;

/// What the topic table holds, for the comparison with the tree.
struct TableTopics {
  // Keyed by TOPIC_ID, so the later list of topics missing from the tree comes out in identifier
  // order.
  std::map<int, QString> live;  // identifier -> name, topics not deleted
  // Identifiers whose DELETED field is exactly "T", kept apart so a tree node can be reported as
  // pointing at a deleted topic rather than at no record.
  std::set<int> deleted;
};

/// Reads every field of every record, memos included; reports what cannot be read.
void CheckTopicTable(const QString& dbf, QStringList& problems, TableTopics& topics) {
  const QString where = QStringLiteral("topic table: ");
  TTzDbf table;
  table.SetFileName(dbf);
  try {
    table.Open();
    // The extracted copy is ours: mending it shows whether the header's count was wrong.
    const int counted = table.RecordCount();
    if (table.RepairRecordCount()) {
      problems << where + QStringLiteral("the header counts %1 records, the file holds %2")
                              .arg(counted)
                              .arg(table.RecordCount());
    }
  } catch (const DbfError& e) {
    problems << where + QString::fromUtf8(e.what());
    // Read on with the count the file size gives, to find what else is wrong.
    table.Close();
    table.SetAutoFixRecCount(true);
    try {
      table.Open();
    } catch (const DbfError&) {
      // Nothing can be read, so topics stays empty, and the tree check later reports every topic
      // node as having no record in the topic table.
      return;
    }
  }
  // Each line of the expected field list starts with the field name before the first comma; a
  // missing field is reported in upper case but does not stop the record scan.
  for (const QString& field : tt::FieldListLines()) {
    const QString name = field.section(QLatin1Char(','), 0, 0).trimmed();
    if (!table.HasField(name)) {
      problems << where + QStringLiteral("no field %1").arg(name.toUpper());
    }
  }
  // Without TOPIC_ID the records are still read for damage, but none of them adds to TableTopics.
  const bool hasId = table.HasField(tt::kTopicId);
  const int fieldCount = static_cast<int>(table.Fields().size());
  std::map<int, int> recordOfId;
  // Records are numbered from 1 to RecordCount; every field of a record is peeked, so all
  // unreadable fields, memos included, are reported, not just the first.
  for (int r = 1; r <= table.RecordCount(); ++r) {
    const QString record = QStringLiteral("record %1: ").arg(r);
    bool readable = true;
    for (int f = 0; f < fieldCount; ++f) {
      try {
        table.Peek(f, r);
      } catch (const DbfError& e) {
        problems << where + record + table.Fields()[static_cast<size_t>(f)].name +
                        QStringLiteral(": ") + QString::fromUtf8(e.what());
        readable = false;
      }
    }
    // A record with any unreadable field is left out of the comparison with the tree.
    if (!readable || !hasId) continue;
    const QString idText = table.Peek(tt::kTopicId, r).trimmed();
    if (idText.isEmpty()) continue;  // the blank first record
    bool ok = false;
    const int id = idText.toInt(&ok);
    // toInt fails on non-numeric text, so "abc" and a number outside kMinId..kMaxId are both
    // reported and the record skipped.
    if (!ok || id < tt::kMinId || id > tt::kMaxId) {
      problems << where + record +
                      QStringLiteral("TOPIC_ID \"%1\" is not an identifier from %2 to %3")
                          .arg(idText)
                          .arg(tt::kMinId)
                          .arg(tt::kMaxId);
      continue;
    }
    // Identifiers inside the valid range but below kFirstTopicId are not reported, yet are not
    // treated as topics either.
    if (id < tt::kFirstTopicId) continue;
    // emplace keeps the first record for an identifier: if record 3 holds topic 40 and record 7
    // holds it too, record 7 gives "topic 40 is also record 3" and only record 3 counts.
    const auto [it, inserted] = recordOfId.emplace(id, r);
    if (!inserted) {
      problems << where + record +
                      QStringLiteral("topic %1 is also record %2").arg(id).arg(it->second);
      continue;
    }
    // A table without a DELETED field makes every topic live; one without TOPIC_STR gives each
    // topic an empty name.
    const bool deleted =
        table.HasField(tt::kDeleted) && table.Peek(tt::kDeleted, r) == QLatin1String("T");
    if (deleted) {
      topics.deleted.insert(id);
    } else {
      topics.live.emplace(id,
                          table.HasField(tt::kTopicStr) ? table.Peek(tt::kTopicStr, r) : QString());
    }
  }
  table.Close();
}

// Depth-first walk keyed by each topic node's data; a multimap keeps every node of a topic that
// appears in several folders.
void CollectTopicNodes(const TreeNode* node, std::multimap<int, const TreeNode*>& nodes) {
  if (IsTopicNode(node)) nodes.emplace(node->data, node);
  for (int i = 0; i < node->ChildCount(); ++i) CollectTopicNodes(node->Child(i), nodes);
}

/// Every topic in the tree has a record that is not deleted, and every such record a node.
void CheckTreeAgainstTable(const QString& treeFile, const TableTopics& topics,
                           QStringList& problems) {
  const QString where = QStringLiteral("tree file: ");
  Tree tree;
  const TreeFileResult loaded = LoadTreeFile(tree, treeFile);
  // A missing tree is only a problem when the table has live topics that should appear in it.
  if (loaded.status == TreeFileResult::Status::kMissing) {
    if (!topics.live.empty()) problems << where + QStringLiteral("missing");
    return;
  }
  if (!loaded.ok()) {
    // The line prefix appears only when the loader reports a positive line number.
    problems << where +
                    (loaded.line > 0 ? QStringLiteral("line %1: ").arg(loaded.line) : QString()) +
                    loaded.message;
    return;
  }
  std::multimap<int, const TreeNode*> nodes;
  for (int i = 0; i < tree.TopLevelCount(); ++i) CollectTopicNodes(tree.TopLevel(i), nodes);
  // Each node whose topic is not live gives its own line, so a topic placed twice in the tree can
  // be reported twice.
  for (const auto& [id, node] : nodes) {
    if (topics.live.count(id) != 0) continue;
    const QString path = NodePath(node);
    problems << where + (topics.deleted.count(id) != 0
                             ? QStringLiteral("%1 (topic %2) is deleted in the topic table")
                             : QStringLiteral("%1 (topic %2) has no record in the topic table"))
                            .arg(path)
                            .arg(id);
  }
  // The other direction: live records with no node at all. Deleted records are not expected in the
  // tree.
  for (const auto& [id, name] : topics.live) {
    if (nodes.count(id) == 0) {
      problems << QStringLiteral("topic table: topic %1 \"%2\" is in no folder of the tree")
                      .arg(id)
                      .arg(name);
    }
  }
}

/// The number of lines of a small text member that hold anything.
int CountLines(const QString& fileName) {
  int count = 0;
  ReadBoundedLines(fileName, LineBounds{1 << 20, 100'000}, [&](const QByteArray& line) {
    // Blank and whitespace-only lines are not counted, so the count can be compared with the
    // number of entries a loader accepted; returning true keeps reading.
    if (!line.trimmed().isEmpty()) ++count;
    return true;
  });
  return count;
}

/// History entries and bookmarks that the next open reads past: not damage (the open goes on
/// without them), but lost at the next save.
void NoteHistoryAndBookmarks(const MemberPaths& members, QStringList& notes) {
  // The bookmark check below depends on this, since bookmarks are judged only together with a
  // history.
  const bool hasHistory = QFileInfo::exists(members.history());
  if (hasHistory) {
    Tree tree;
    // History entries are matched against the topics of the extracted tree, so the tree is loaded
    // first.
    LoadTreeFile(tree, members.tree());
    TopicHistory history;
    const int lines = CountLines(members.history());
    if (!LoadHistoryFile(members.history(), tree, history)) {
      notes << QStringLiteral(
          "history: cannot be read; the history will be empty after the next "
          "open");
    } else if (lines > history.Count()) {
      notes << QStringLiteral(
                   "history: %1 of its %2 entries name no topic of the tree (or one "
                   "named before) and will be dropped at the next open")
                   .arg(lines - history.Count())
                   .arg(lines);
    }
  }
  if (!QFileInfo::exists(members.bookmarks())) return;
  const int lines = CountLines(members.bookmarks());
  if (!hasHistory) {
    if (lines > 0) {
      notes << QStringLiteral(
                   "bookmarks: all %1 entries will be dropped at the next open (the "
                   "bookmarks are read only together with a history, and there is "
                   "none)")
                   .arg(lines);
    }
    return;
  }
  TopicBookmarks bookmarks;
  if (!bookmarks.Load(members.bookmarks())) {
    notes << QStringLiteral("bookmarks: cannot be read; they will be dropped at the next open");
  } else if (lines > bookmarks.Entries().size()) {
    notes << QStringLiteral(
                 "bookmarks: %1 of its %2 entries cannot be read and will be dropped "
                 "at the next open")
                 .arg(lines - bookmarks.Entries().size())
                 .arg(lines);
  }
}

/// The real file system, keeping the first failure. Everything the check writes goes to its
/// scratch folder, so a failed write says that the check could not be done, not that the
/// database is damaged.
class ScratchFileOps final : public FileOps {
 public:
  /// The system's reason for the first failed operation ("No space left on device"), or empty.
  const QString& Failure() const { return failure_; }

  // Each override passes the real operation's result through Note, so the first failing call's
  // reason is kept and the result reaches the caller unchanged.
  bool CreateTemp(const QString& target, bool ownerOnly, Handle& handle, QString& tempPath,
                  QString& error) override {
    return Note(real_.CreateTemp(target, ownerOnly, handle, tempPath, error), error);
  }
  bool Write(Handle handle, const uint8_t* data, size_t size, QString& error) override {
    return Note(real_.Write(handle, data, size, error), error);
  }
  bool CopyFrom(Handle handle, int source, int64_t offset, int64_t size, QString& error) override {
    return Note(real_.CopyFrom(handle, source, offset, size, error), error);
  }
  bool Reserve(Handle handle, int64_t size, QString& error) override {
    return Note(real_.Reserve(handle, size, error), error);
  }
  bool WriteAt(Handle handle, int64_t offset, const uint8_t* data, size_t size,
               QString& error) override {
    return Note(real_.WriteAt(handle, offset, data, size, error), error);
  }
  bool Sync(Handle handle, QString& error) override {
    return Note(real_.Sync(handle, error), error);
  }
  bool Close(Handle handle, QString& error) override {
    return Note(real_.Close(handle, error), error);
  }
  bool Rename(const QString& from, const QString& to, QString& error) override {
    return Note(real_.Rename(from, to, error), error);
  }
  bool Link(const QString& existing, const QString& newName, QString& error) override {
    return Note(real_.Link(existing, newName, error), error);
  }
  bool SyncFolderOf(const QString& path, QString& error) override {
    return Note(real_.SyncFolderOf(path, error), error);
  }
  // Remove reports no result, so it can never set the failure.
  void Remove(const QString& path) override { real_.Remove(path); }
  bool SetPermissions(Handle handle, uint32_t mode, QString& error) override {
    return Note(real_.SetPermissions(handle, mode, error), error);
  }

 private:
  // E.g. an error "check.dbf: No space left on device" keeps "No space left on device"; a later
  // failure does not replace a reason already kept.
  bool Note(bool ok, const QString& error) {
    // The reason is the part after the file name the operation may give.
    if (!ok && failure_.isEmpty()) failure_ = error.section(QStringLiteral(": "), -1);
    return ok;
  }

  // Every operation goes to the object PosixFileOps returns, held by reference.
  FileOps& real_ = PosixFileOps();
  QString failure_;
};

}  // namespace

// The checks go from outside in: file, size, trailer, protection, member layout, decryption and
// extraction, then the extracted members; a step that cannot go on returns the report with what
// was found so far.
DatabaseCheckReport CheckDatabaseReport(const QString& file, const QString& scratchFolder,
                                        const std::optional<DatabaseKey>& key) {
  DatabaseCheckReport report;
  QStringList& problems = report.problems;
  const QFileInfo info(file);
  if (!info.isFile()) {
    problems << QStringLiteral("%1: no such file").arg(file);
    return report;
  }
  // A file shorter than the trailer cannot hold one, so nothing more is read.
  if (info.size() < static_cast<qint64>(combined_file::kTrailerSize)) {
    problems << QStringLiteral("%1: %2 bytes, shorter than the %3-byte trailer of a combined file")
                    .arg(file)
                    .arg(info.size())
                    .arg(combined_file::kTrailerSize);
    return report;
  }
  QString reason;
  const std::optional<Trailer> trailer = ReadTrailer(file, &reason);
  if (!trailer) {
    problems << QStringLiteral("trailer: ") + reason;
    return report;
  }
  ReadOutcome peeked = ReadOutcome::kRead;
  const std::optional<FileProtection> protection = PeekProtection(file, peeked, &reason);
  if (!protection) {
    // The outcome set by PeekProtection tells a damaged strong header from a bad trailer and picks
    // the prefix.
    problems << (peeked == ReadOutcome::kDamaged ? QStringLiteral("strong header: ")
                                                 : QStringLiteral("trailer: ")) +
                    reason;
    return report;
  }
  const bool strong = protection->mode == EncryptionMode::kStrong;

  // The member region as a reader walks it: entries whose size runs past its end are skipped
  // (ReadCombinedFile names them below); bytes that no entry takes are damage.
  // A strong file's region also holds its header and the ciphers' tags; its read checks it.
  if (!strong) {
    // Extensions without a leading dot and empty entries take no bytes; an entry that would pass
    // the end is not added. E.g. region 1000 with entries of 400, 700 and 500 bytes: position
    // becomes 400, skips 700 (1100 > 1000), then reaches 900, so 100 bytes are reported.
    const uint64_t region = static_cast<uint64_t>(info.size()) - combined_file::kTrailerSize;
    uint64_t position = 0;
    for (const MemberEntry& entry : trailer->entries) {
      if (entry.extension.empty() || entry.extension[0] != '.' || entry.size == 0) continue;
      if (position + entry.size <= region) position += entry.size;
    }
    if (position < region) {
      problems << QStringLiteral("members: %1 bytes between the last member and the trailer")
                      .arg(region - position);
    }
  }

  const QString notChecked =
      QStringLiteral("encrypted: members not checked (no password or a wrong one)");
  // An encrypted file without a key stops here, after the checks that need none.
  if (protection->mode != EncryptionMode::kNone && !key) {
    problems << notChecked;
    return report;
  }
  const QString base = scratchFolder + QStringLiteral("/check.vnk");
  QStringList cutMembers;
  ScratchFileOps scratch;
  const ReadOutcome read =
      ReadCombinedFile(file, key ? *key : DatabaseKey(), base, &reason, &cutMembers, scratch);
  if (read == ReadOutcome::kWrongPassword) {
    problems << notChecked;
    return report;
  }
  // A failed read during which a scratch operation failed is put down to the scratch folder and
  // goes to notChecked, not to problems.
  if (read != ReadOutcome::kRead && !scratch.Failure().isEmpty()) {
    report.notChecked =
        QStringLiteral("its members cannot be written to the working folder %1 (%2)")
            .arg(QDir::cleanPath(scratchFolder), scratch.Failure());
    return report;
  }
  if (read != ReadOutcome::kRead) {
    problems << QStringLiteral("members: ") + reason;
    return report;
  }
  for (const QString& member : cutMembers) {
    problems << QStringLiteral("members: %1 runs past the end of the file").arg(member);
  }

  TableTopics topics;
  const QString dbf = WithExtension(base, ".dbf");
  // A memo file alone is reported, a folder with neither file is not; either way topics stays
  // empty for the tree comparison.
  if (QFileInfo::exists(dbf)) {
    CheckTopicTable(dbf, problems, topics);
  } else if (QFileInfo::exists(WithExtension(base, ".dbt"))) {
    problems << QStringLiteral("members: a memo file (.dbt) without its topic table (.dbf)");
  }
  CheckTreeAgainstTable(WithExtension(base, ".vnk"), topics, problems);
  // Notes go to report.notes, so they never count as damage.
  NoteHistoryAndBookmarks(SetWorkingFileNames(base), report.notes);
  return report;
}

QStringList CheckDatabase(const QString& file, const QString& scratchFolder,
                          const std::optional<DatabaseKey>& key) {
  DatabaseCheckReport report = CheckDatabaseReport(file, scratchFolder, key);
  // The reason the check could not be done becomes the last line, after any damage already found.
  if (!report.notChecked.isEmpty()) report.problems << report.notChecked;
  return report.problems;
}

}  // namespace vorlan

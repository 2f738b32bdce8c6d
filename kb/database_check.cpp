#include "kb/database_check.h"

#include <QFileInfo>
#include <map>
#include <set>

#include "kb/combined_file.h"
#include "kb/combined_file_format.h"
#include "kb/combined_file_trailer.h"
#include "kb/member_files.h"
#include "kb/topic_table_format.h"
#include "kb/tree_file.h"
#include "platform/dbf/tz_dbf.h"
#include "platform/tree/tree_model.h"
#include "platform/tree/tree_order.h"

namespace vorlan {

namespace {

namespace tt = topic_table;

/// What the topic table holds, for the comparison with the tree.
struct TableTopics {
  std::map<int, QString> live;  // identifier -> name, topics not deleted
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
      return;
    }
  }
  for (const QString& field : tt::FieldListLines()) {
    const QString name = field.section(QLatin1Char(','), 0, 0).trimmed();
    if (!table.HasField(name)) {
      problems << where + QStringLiteral("no field %1").arg(name.toUpper());
    }
  }
  const bool hasId = table.HasField(tt::kTopicId);
  const int fieldCount = static_cast<int>(table.Fields().size());
  std::map<int, int> recordOfId;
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
    if (!readable || !hasId) continue;
    const QString idText = table.Peek(tt::kTopicId, r).trimmed();
    if (idText.isEmpty()) continue;  // the blank first record
    bool ok = false;
    const int id = idText.toInt(&ok);
    if (!ok || id < tt::kMinId || id > tt::kMaxId) {
      problems << where + record +
                      QStringLiteral("TOPIC_ID \"%1\" is not an identifier from %2 to %3")
                          .arg(idText)
                          .arg(tt::kMinId)
                          .arg(tt::kMaxId);
      continue;
    }
    if (id < tt::kFirstTopicId) continue;
    const auto [it, inserted] = recordOfId.emplace(id, r);
    if (!inserted) {
      problems << where + record +
                      QStringLiteral("topic %1 is also record %2").arg(id).arg(it->second);
      continue;
    }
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
  if (loaded.status == TreeFileResult::Status::kMissing) {
    if (!topics.live.empty()) problems << where + QStringLiteral("missing");
    return;
  }
  if (!loaded.ok()) {
    problems << where +
                    (loaded.line > 0 ? QStringLiteral("line %1: ").arg(loaded.line) : QString()) +
                    loaded.message;
    return;
  }
  std::multimap<int, const TreeNode*> nodes;
  for (int i = 0; i < tree.TopLevelCount(); ++i) CollectTopicNodes(tree.TopLevel(i), nodes);
  for (const auto& [id, node] : nodes) {
    if (topics.live.count(id) != 0) continue;
    const QString path = NodePath(node);
    problems << where + (topics.deleted.count(id) != 0
                             ? QStringLiteral("%1 (topic %2) is deleted in the topic table")
                             : QStringLiteral("%1 (topic %2) has no record in the topic table"))
                            .arg(path)
                            .arg(id);
  }
  for (const auto& [id, name] : topics.live) {
    if (nodes.count(id) == 0) {
      problems << QStringLiteral("topic table: topic %1 \"%2\" is in no folder of the tree")
                      .arg(id)
                      .arg(name);
    }
  }
}

}  // namespace

QStringList CheckDatabase(const QString& file, const QString& scratchFolder,
                          const std::optional<DatabaseKey>& key) {
  QStringList problems;
  const QFileInfo info(file);
  if (!info.isFile()) return {QStringLiteral("%1: no such file").arg(file)};
  if (info.size() < static_cast<qint64>(combined_file::kTrailerSize)) {
    return {QStringLiteral("%1: %2 bytes, shorter than the %3-byte trailer of a combined file")
                .arg(file)
                .arg(info.size())
                .arg(combined_file::kTrailerSize)};
  }
  QString reason;
  const std::optional<Trailer> trailer = ReadTrailer(file, &reason);
  if (!trailer) return {QStringLiteral("trailer: ") + reason};
  ReadOutcome peeked = ReadOutcome::kRead;
  const std::optional<FileProtection> protection = PeekProtection(file, peeked, &reason);
  if (!protection) {
    return {(peeked == ReadOutcome::kDamaged ? QStringLiteral("strong header: ")
                                             : QStringLiteral("trailer: ")) +
            reason};
  }
  const bool strong = protection->mode == EncryptionMode::kStrong;

  // The member region as a reader walks it: entries whose size runs past its end are skipped
  // (ReadCombinedFile names them below); bytes that no entry takes are damage.
  // A strong file's region also holds its header and the ciphers' tags; its read checks it.
  if (!strong) {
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
  if (protection->mode != EncryptionMode::kNone && !key) {
    problems << notChecked;
    return problems;
  }
  const QString base = scratchFolder + QStringLiteral("/check.vnk");
  QStringList cutMembers;
  const ReadOutcome read =
      ReadCombinedFile(file, key ? *key : DatabaseKey(), base, &reason, &cutMembers);
  if (read == ReadOutcome::kWrongPassword) {
    problems << notChecked;
    return problems;
  }
  if (read != ReadOutcome::kRead) {
    problems << QStringLiteral("members: ") + reason;
    return problems;
  }
  for (const QString& member : cutMembers) {
    problems << QStringLiteral("members: %1 runs past the end of the file").arg(member);
  }

  TableTopics topics;
  const QString dbf = WithExtension(base, ".dbf");
  if (QFileInfo::exists(dbf)) {
    CheckTopicTable(dbf, problems, topics);
  } else if (QFileInfo::exists(WithExtension(base, ".dbt"))) {
    problems << QStringLiteral("members: a memo file (.dbt) without its topic table (.dbf)");
  }
  CheckTreeAgainstTable(WithExtension(base, ".vnk"), topics, problems);
  return problems;
}

}  // namespace vorlan

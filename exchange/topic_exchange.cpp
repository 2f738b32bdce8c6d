/*
 * Moves topics between an open database and exchange records. Export reads each selected topic
 * node's content and pairs it with its TAB-ended folder path. Import runs through ImportPlan:
 * Stage checks every record and settles every clash, looking only at the tree and at earlier
 * records of the same import, and throws an ImportError marked unchanged before anything is
 * written. Commit then creates the target folders, writes each planned topic, adds nodes for new
 * ones and sorts each touched folder once. RootOf and EnsureFolderPath create the root and missing
 * folders on demand.
 */
#include "exchange/topic_exchange.h"

#include <map>
#include <set>

#include "exchange/exchange_format.h"
#include "kb/topic_table_format.h"
#include "platform/tree/tree_order.h"

namespace vorlan {

namespace {

/// Longest folder or topic name the program accepts, in characters.
constexpr int kMaxNameLength = 150;

// The root must be the tree's first node; when it is not, a new root is added and positioned by
// PlaceNode.
TreeNode* RootOf(Tree& tree) {
  TreeNode* root = tree.FirstNode();
  if (IsRootNode(root)) return root;
  root = tree.AddNode(nullptr, kRootCaption, kRootData, kClosedFolderImage);
  PlaceNode(tree, root);
  return root;
}

/// The child folder of `parent` captioned exactly `caption`, or null.
TreeNode* ChildFolder(const TreeNode* parent, const QString& caption) {
  for (int i = 0; i < parent->ChildCount(); ++i) {
    TreeNode* child = parent->Child(i);
    // Topic nodes are skipped, so a topic and a folder may share a caption; the first folder with
    // an exact, case-sensitive match wins.
    if (!IsTopicNode(child) && child->caption == caption) return child;
  }
  return nullptr;
}

/// The first topic child of `folder` captioned exactly `name`, or null.
TreeNode* ChildTopic(const TreeNode* folder, const QString& name) {
  for (int i = 0; i < folder->ChildCount(); ++i) {
    TreeNode* child = folder->Child(i);
    if (IsTopicNode(child) && child->caption == name) return child;
  }
  return nullptr;
}

/// The folder of `segments` below the root when all of it exists already, otherwise null.
TreeNode* ExistingFolder(Tree& tree, const QStringList& segments) {
  // Unlike EnsureFolderPath this creates nothing, so staging can look for clashes without changing
  // the tree; no segments gives the root.
  TreeNode* node = tree.FirstNode();
  if (!IsRootNode(node)) return nullptr;
  for (const QString& segment : segments) {
    node = ChildFolder(node, segment);
    if (node == nullptr) return nullptr;
  }
  return node;
}

/// The folder segments a record goes to below the root (empty: the root itself).
QStringList TargetSegments(const ExchangeRecord& record, const ImportOptions& options) {
  QStringList segments;
  if (options.createFolders) {
    // The first segment is the exporting database's root.
    const qsizetype tab = record.folderPath.indexOf(QLatin1Char(exchange::kFolderSeparator));
    if (tab >= 0) {
      segments = record.folderPath.mid(tab + 1).split(QLatin1Char(exchange::kFolderSeparator),
                                                      Qt::SkipEmptyParts);
    }
  }
  if (options.placeInImported) segments.prepend(kImportedFolder);
  return segments;
}

struct PlannedTopic {
  QStringList folder;
  int existingId = -1;  // the topic replaced, or -1 for a new topic
  ExchangeRecord record;
};

// Holds a reference to the options, so they must outlive the plan, as they do within
// ImportTopicRecords.
class ImportPlan {
 public:
  ImportPlan(Database& db, const ImportOptions& options) : db_(db), options_(options) {}

  void Stage(const std::vector<ExchangeRecord>& records) {
    // Records are numbered from 1 for Refuse's messages.
    for (size_t i = 0; i < records.size(); ++i) StageRecord(static_cast<int>(i) + 1, records[i]);
  }

  ImportResult Commit() {
    Tree& tree = db_.KnowledgeTree();
    std::set<TreeNode*> parentsToSort;
    for (PlannedTopic& planned : planned_) {
      // The folder is resolved even for a replaced topic, whose node stays where it is; only its
      // record is rewritten.
      TreeNode* folder = planned.folder.isEmpty()
                             ? RootOf(tree)
                             : EnsureFolderPath(tree, planned.folder.join(QLatin1Char('\t')));
      const ExchangeRecord& r = planned.record;
      if (planned.existingId >= 0) {
        // FindTopicRecord maps the kept identifier to its table record, which Write overwrites in
        // place.
        const int recNo = db_.Topics().FindTopicRecord(planned.existingId);
        Write(recNo, planned.existingId, r);
        result_.writtenIds.push_back(planned.existingId);
        continue;
      }
      const int id = db_.Topics().NewTopicId();
      // Earlier topics may already be written here, so the error is marked as having changed the
      // database.
      if (id < 0) {
        throw ImportError(QStringLiteral("Unable to get new topic identifier."), true);
      }
      Write(-1, id, r);
      tree.AddNode(folder, r.name, id, kTopicImage);
      parentsToSort.insert(folder);
      result_.writtenIds.push_back(id);
    }
    // One sort per folder instead of one per topic keeps large imports quick.
    for (TreeNode* parent : parentsToSort) tree.SortChildren(parent);
    // Set whenever anything was planned, replacements alone included.
    if (!planned_.empty()) tree.TreeModified = true;
    return result_;
  }

 private:
  // Staging writes nothing, so every refusal is marked as leaving the database unchanged; the name
  // is cut to 150 characters for the message.
  void Refuse(int number, const ExchangeRecord& record, const QString& why) const {
    throw ImportError(QStringLiteral("Topic %1 (\"%2\") of the import file: %3")
                          .arg(number)
                          .arg(record.name.left(kMaxNameLength), why),
                      false);
  }

  void CheckBytes(int number, const ExchangeRecord& record, const QString& what,
                  const QString& text, int width) const {
    // The width is in UTF-8 bytes, so a name of 100 "é" is 200 bytes and can fail here after
    // passing the character limit.
    if (text.toUtf8().size() > width) {
      Refuse(number, record, QStringLiteral("%1 longer than %2 bytes").arg(what).arg(width));
    }
  }

  void StageRecord(int number, ExchangeRecord record) {
    // TAB, CR and LF are dropped before the checks, so a name made only of them counts as empty.
    record.name.remove(QLatin1Char('\t')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (record.name.isEmpty()) Refuse(number, record, QStringLiteral("the topic has no name"));
    if (record.name.size() > kMaxNameLength) {
      Refuse(number, record,
             QStringLiteral("the name is longer than %1 characters").arg(kMaxNameLength));
    }
    CheckBytes(number, record, QStringLiteral("the name is"), record.name,
               topic_table::kTopicStrWidth);
    CheckBytes(number, record, QStringLiteral("the keywords are"), record.keywords,
               topic_table::kKeywordsWidth);
    CheckBytes(number, record, QStringLiteral("the syntax name is"), record.syntax,
               topic_table::kSyntaxWidth);
    const QStringList folder = TargetSegments(record, options_);
    // The depth includes "~Imported~" when it was prepended.
    if (folder.size() > kMaxImportFolderDepth) {
      Refuse(number, record,
             QStringLiteral("its folder path is deeper than %1 levels").arg(kMaxImportFolderDepth));
    }
    for (const QString& caption : folder) {
      if (caption.size() > kMaxNameLength) {
        Refuse(number, record,
               QStringLiteral("a folder name is longer than %1 characters").arg(kMaxNameLength));
      }
    }

    // addedTo_ groups new topics by target folder; it stores indices into planned_ rather than
    // pointers because planned_ keeps growing.
    const QString key = folder.join(QLatin1Char('\t'));
    std::vector<size_t>& added = addedTo_[key];
    // A topic already in the folder comes first, then those this import adds before.
    const TreeNode* existingFolder = ExistingFolder(db_.KnowledgeTree(), folder);
    const TreeNode* existing =
        existingFolder != nullptr ? ChildTopic(existingFolder, record.name) : nullptr;
    // An earlier record is sought only when the tree has no such topic. A second record naming an
    // existing topic clashes with that topic again; if both are replaced, two entries carry its
    // identifier and Commit writes it twice, the later record last.
    PlannedTopic* earlier = nullptr;
    if (existing == nullptr) {
      for (size_t index : added) {
        if (planned_[index].record.name == record.name) {
          earlier = &planned_[index];
          break;
        }
      }
    }
    if (existing == nullptr && earlier == nullptr) {
      Add(folder, std::move(record), added);
      return;
    }
    const QString caption = existing != nullptr ? existing->caption : earlier->record.name;
    bool replace = false;
    switch (options_.onClash) {
      case ImportClash::kSkip:
        break;
      case ImportClash::kAddNew:
        Add(folder, std::move(record), added);
        return;
      case ImportClash::kConfirm:
        // Without a confirmReplace callback the clash is skipped.
        replace = options_.confirmReplace && options_.confirmReplace(caption);
        break;
      case ImportClash::kAlways:
        replace = true;
        break;
    }
    if (!replace) {
      ++result_.skipped;
      return;
    }
    ++result_.replaced;
    // Replacing an earlier record of this import swaps the record in place and keeps its position;
    // that entry was already counted as added, so one topic counts as both added and replaced.
    if (earlier != nullptr) {
      earlier->record = std::move(record);
    } else {
      planned_.push_back({folder, existing->data, std::move(record)});
    }
  }

  void Add(const QStringList& folder, ExchangeRecord record, std::vector<size_t>& added) {
    // The index is taken before push_back so that it is the new entry's.
    added.push_back(planned_.size());
    planned_.push_back({folder, -1, std::move(record)});
    ++result_.added;
  }

  void Write(int recNo, int id, const ExchangeRecord& r) {
    bool written = false;
    try {
      // recNo is -1 for a new topic. An exception from WriteTopic and a false result both become
      // an ImportError marked as having changed the database.
      written = db_.Topics().WriteTopic(recNo, id, r.name, r.keywords, r.syntax, r.lines);
    } catch (const std::exception& e) {
      throw ImportError(QString::fromUtf8(e.what()), true);
    }
    if (!written) throw ImportError(QStringLiteral("Unable to save record to database."), true);
  }

  Database& db_;
  const ImportOptions& options_;
  std::vector<PlannedTopic> planned_;
  std::map<QString, std::vector<size_t>> addedTo_;
  ImportResult result_;
};

}  // namespace

WriteOptions ExportWriteOptions(const Database& db) {
  WriteOptions options;
  // Either key being set is enough: the one in use now or the stored one.
  options.ownerOnly = db.CurrentKey().mode() != EncryptionMode::kNone ||
                      db.StoredKey().mode() != EncryptionMode::kNone;
  return options;
}

QString ExchangeFolderPath(const TreeNode* node) {
  QString path;
  // Each ancestor's caption is prepended with a TAB, so the top-level ancestor comes first and the
  // node's own caption is left out. A topic under Root > A gives "Root\tA\t"; a node with no
  // parent gives "".
  for (const TreeNode* n = node->Parent(); n != nullptr; n = n->Parent()) {
    path.prepend(n->caption + QLatin1Char(exchange::kFolderSeparator));
  }
  return path;
}

std::vector<ExchangeRecord> ExportTopicRecords(Database& db,
                                               const std::vector<const TreeNode*>& selection,
                                               int* topicCount) {
  std::vector<ExchangeRecord> records;
  int count = 0;
  for (const TreeNode* node : selection) {
    if (!IsTopicNode(node)) continue;
    // Counted before reading, so a topic that fails to read is counted but has no record, whether
    // ReadTopic returns false or throws.
    ++count;
    TopicContent topic;
    QStringList lines;
    try {
      if (!db.Topics().ReadTopic(node->data, topic, &lines)) continue;
    } catch (const std::exception&) {
      continue;  // an identifier out of range: counted, not exported
    }
    records.push_back({ExchangeFolderPath(node), topic.name, topic.keywords, topic.syntax, lines});
  }
  if (topicCount != nullptr) *topicCount = count;
  return records;
}

TreeNode* EnsureFolderPath(Tree& tree, const QString& path) {
  const QStringList segments =
      path.split(QLatin1Char(exchange::kFolderSeparator), Qt::SkipEmptyParts);
  if (segments.isEmpty()) return nullptr;
  TreeNode* node = RootOf(tree);
  qsizetype i = 0;
  // Follows existing folders as deep as they go; i stops at the first missing segment.
  for (; i < segments.size(); ++i) {
    TreeNode* next = ChildFolder(node, segments[i]);
    if (next == nullptr) break;
    node = next;
  }
  if (i == segments.size()) return node;
  TreeNode* lastExisting = node;
  for (; i < segments.size(); ++i) {
    node = tree.AddNode(node, segments[i], kFolderData, kClosedFolderImage);
  }
  // Only the first new folder needs sorting among existing siblings; each deeper new folder is its
  // parent's only child. With A existing, "A\tB\tC" adds B under A and C under B, and sorts A's
  // children.
  tree.SortChildren(lastExisting);
  // Set only when a folder was created; a path found in full leaves the flag as it was.
  tree.TreeModified = true;
  return node;
}

ImportResult ImportTopicRecords(Database& db, const std::vector<ExchangeRecord>& records,
                                const ImportOptions& options) {
  // Checked before staging, so a closed database fails with nothing changed.
  if (!db.IsOpen()) throw ImportError(QStringLiteral("No database is open."), false);
  ImportPlan plan(db, options);
  plan.Stage(records);
  return plan.Commit();
}

}  // namespace vorlan

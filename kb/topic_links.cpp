#include "kb/topic_links.h"

#include <algorithm>
#include <functional>

#include "crypto/elf_hash.h"
#include "kb/topic_table.h"
#include "kb/topic_table_format.h"
#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

namespace tt = topic_table;

// Gives -1 for anything but a hexadecimal digit, in either case.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// The hexadecimal value of `digits` (4 or 8 of them); false for anything else.
bool HexAddress(QByteArrayView digits, uint32_t& value) {
  if (digits.size() != 4 && digits.size() != 8) return false;
  value = 0;
  for (const char c : digits) {
    const int v = HexValue(c);
    if (v < 0) return false;
    value = (value << 4) | static_cast<uint32_t>(v);
  }
  return true;
}

// A node is tested before its descendants, so the first match in pre-order wins.
TreeNode* FindPreOrder(const Tree& tree, const TreeNode* parent,
                       const std::function<bool(const TreeNode*)>& wanted) {
  for (int i = 0; i < tree.SiblingCount(parent); ++i) {
    TreeNode* node = tree.Sibling(parent, i);
    if (wanted(node)) return node;
    if (TreeNode* found = FindPreOrder(tree, node, wanted)) return found;
  }
  return nullptr;
}

}  // namespace

QString MakeTopicLink(const TreeNode* node) {
  if (node == nullptr) return {};
  if (IsTopicNode(node)) {
    return kLinkPrefix + QStringLiteral("%1").arg(node->data, 4, 16, QLatin1Char('0')).toUpper() +
           QStringLiteral(" - '") + node->caption + QLatin1Char('\'');
  }
  // Folders and the root carry no identifier, so their address is the hash of their path, padded
  // to eight digits.
  const QString path = NodePath(node);
  return kLinkPrefix + QStringLiteral("%1").arg(ElfHash(path), 8, 16, QLatin1Char('0')).toUpper() +
         QStringLiteral(" - '") + path + QLatin1Char('\'');
}

bool IsTopicLinkWord(const QString& word) {
  return word.startsWith(kLinkPrefix, Qt::CaseInsensitive);
}

LinkAddress ParseLinkAddress(const QString& text) {
  LinkAddress address;
  // Any text with "//" is accepted; the prefix itself is not checked here.
  const qsizetype slashes = text.indexOf(QStringLiteral("//"));
  if (slashes < 0) return address;
  QString rest = text.mid(slashes + 2);
  // The address ends at the first blank, so the " - 'label'" part is cut off.
  for (qsizetype i = 0; i < rest.size(); ++i) {
    if (rest[i].isSpace()) {
      rest.truncate(i);
      break;
    }
  }
  if (rest.size() != 4 && rest.size() != 8) return address;
  uint32_t value = 0;
  if (!HexAddress(QByteArrayView(rest.toLatin1()), value)) return address;
  // toLatin1 turns other characters into '?', which is no hexadecimal digit.
  address.kind = rest.size() == 4 ? LinkAddress::Kind::kTopic : LinkAddress::Kind::kFolder;
  address.value = value;
  return address;
}

TreeNode* FindNodeByLink(const Tree& tree, const QString& text) {
  if (text.isEmpty() || tree.Empty()) return nullptr;
  const LinkAddress address = ParseLinkAddress(text);
  switch (address.kind) {
    case LinkAddress::Kind::kTopic:
      return FindPreOrder(tree, nullptr, [&](const TreeNode* node) {
        return IsTopicNode(node) && static_cast<uint32_t>(node->data) == address.value;
      });
    case LinkAddress::Kind::kFolder:
      return FindPreOrder(tree, nullptr, [&](const TreeNode* node) {
        // Each folder's path is hashed again during the walk; when two paths share a hash, the
        // first in pre-order is returned.
        return !IsTopicNode(node) && ElfHash(NodePath(node)) == address.value;
      });
    case LinkAddress::Kind::kNone:
      break;
  }
  return nullptr;
}

std::vector<int> LinkedTopicIds(QByteArrayView text) {
  std::vector<int> ids;
  constexpr QByteArrayView kPrefix("vnk://");
  qsizetype at = 0;
  while (true) {
    // The prefix in any letter case: find "://" and look back three letters.
    const qsizetype colon = text.indexOf(QByteArrayView("://"), at);
    if (colon < 0) break;
    // Moving past "://" before the checks lets every rejected candidate still advance the search.
    at = colon + 3;
    if (colon < 3 || colon + 3 > text.size() ||
        text.sliced(colon - 3, 6).compare(kPrefix, Qt::CaseInsensitive) != 0)
      continue;
    qsizetype end = at;
    while (end < text.size() && !IsBlank(text[end]) && end - at <= 8) ++end;
    uint32_t value = 0;
    if (end - at == 4 && HexAddress(text.sliced(at, 4), value)) {
      const int id = static_cast<int>(value);
      // The linear check keeps each identifier once, in order of first appearance.
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
  }
  return ids;
}

std::vector<SelectionEntry> CollectSelection(const Tree& tree,
                                             const std::vector<TreeNode*>& selected,
                                             bool pasteMode) {
  std::vector<SelectionEntry> entries;
  std::vector<TreeNode*> order;
  // The same pre-order walk as PreOrderNodes, kept local so the subtree scan below can use
  // positions.
  std::function<void(const TreeNode*)> walk = [&](const TreeNode* parent) {
    for (int i = 0; i < tree.SiblingCount(parent); ++i) {
      TreeNode* node = tree.Sibling(parent, i);
      order.push_back(node);
      walk(node);
    }
  };
  walk(nullptr);
  auto add = [&entries](const QString& text, int value) {
    if (!text.isEmpty()) entries.push_back({text, value});
  };
  for (size_t at = 1; at < order.size(); ++at) {  // the first node (the root) gives nothing
    TreeNode* node = order[at];
    if (std::find(selected.begin(), selected.end(), node) == selected.end()) continue;
    if (!pasteMode) {
      // Link mode pairs each selected node with its data value, whether topic or folder.
      add(MakeTopicLink(node), node->data);
    } else if (IsTopicNode(node)) {
      add(FolderPathOf(node), node->data);
    } else {
      // A folder's subtree is the run of nodes after it that are deeper than it; the first node at
      // its level or above ends it. A topic selected with its folder is therefore added twice.
      const int level = node->Level();
      for (size_t below = at + 1; below < order.size() && order[below]->Level() > level; ++below) {
        if (IsTopicNode(order[below])) add(FolderPathOf(order[below]), order[below]->data);
      }
    }
  }
  return entries;
}

QStringList PastedTopicLines(TopicTable& topics, const QString& folderPath, int id,
                             const QString& separator) {
  // Identifiers below the first topic identifier give nothing.
  if (id < tt::kFirstTopicId) return {};
  TopicContent topic;
  QStringList text;
  try {
    // ReadTopic fills both the fields and the text; a failed read or any exception, including one
    // while reviving a deleted record, gives an empty list.
    if (!topics.ReadTopic(id, topic, &text)) return {};
    if (topic.deleted) topics.SetTopicDeleted(topics.FindTopicRecord(id), false);
  } catch (const std::exception&) {
    return {};
  }
  QStringList lines{separator, QStringLiteral("Folder:    ") + folderPath,
                    QStringLiteral("Topic:     ") + topic.name,
                    QStringLiteral("Keywords:  ") + topic.keywords,
                    QStringLiteral("Syntax:    ") + topic.syntax};
  lines += text;
  lines << separator << QString();
  return lines;
}

void LinkIndex::Clear() {
  targetsOf_.clear();
  sourcesOf_.clear();
  built_ = false;
}

// Old links are undone first: the source is taken out of each old target's set, and sets left
// empty are erased, so the reverse map only holds targets that still have a source. A source with
// no targets gets no forward entry; repeated targets collapse in the sets.
void LinkIndex::SetLinks(int source, std::vector<int> targets) {
  if (const auto old = targetsOf_.find(source); old != targetsOf_.end()) {
    for (const int target : old->second) {
      auto sources = sourcesOf_.find(target);
      if (sources == sourcesOf_.end()) continue;
      sources->second.erase(source);
      if (sources->second.empty()) sourcesOf_.erase(sources);
    }
    targetsOf_.erase(old);
  }
  if (targets.empty()) return;
  for (const int target : targets) sourcesOf_[target].insert(source);
  targetsOf_.emplace(source, std::move(targets));
}

void LinkIndex::Build(TopicTable& topics) {
  Clear();
  // The Scan object lives until the end of the loop.
  TTzDbf& table = topics.Table();
  const int count = table.RecordCount();
  if (count > 0) {
    TopicTable::Scan scan(topics);
    const int idIndex = table.FieldIndex(tt::kTopicId);
    const int deletedIndex = table.FieldIndex(tt::kDeleted);
    const int memoIndex = table.FieldIndex(tt::kTopicMemo);
    for (int recNo = 1; recNo <= count; ++recNo) {
      try {
        // A deleted flag starting with T or Y, in either case, marks a record as dead; blank or
        // other values count as live.
        const QString deleted = table.Peek(deletedIndex, recNo).trimmed();
        if (deleted.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) ||
            deleted.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive)) {
          continue;
        }
        bool ok = false;
        const int id = table.Peek(idIndex, recNo).trimmed().toInt(&ok);
        if (!ok || id < tt::kFirstTopicId) continue;
        // The memo is scanned as raw bytes, since the addresses are ASCII in any encoding.
        SetLinks(id, LinkedTopicIds(table.PeekMemoBytes(memoIndex, recNo)));
      } catch (const std::exception&) {
        continue;  // an unreadable record links nowhere
      }
    }
  }
  // Set even for an empty table, so later saves still update the index.
  built_ = true;
}

void LinkIndex::SetTopicText(int source, const QStringList& lines) {
  if (!built_) return;
  // Lines are joined with line feeds so a link never runs into the next line.
  SetLinks(source, LinkedTopicIds(lines.join(QLatin1Char('\n')).toUtf8()));
}

void LinkIndex::RemoveTopic(int source) {
  if (built_) SetLinks(source, {});
}

std::vector<int> LinkIndex::LinkedFrom(int target) const {
  const auto it = sourcesOf_.find(target);
  if (it == sourcesOf_.end()) return {};
  std::vector<int> sources;
  // The set keeps sources sorted, which gives the increasing order; a topic linking to itself is
  // left out.
  for (const int source : it->second) {
    if (source != target) sources.push_back(source);
  }
  return sources;
}

}  // namespace vorlan

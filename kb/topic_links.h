#pragma once

// Links between topics: "vnk://" followed by four upper-case hexadecimal digits of a topic
// identifier, or eight digits of the ElfHash of a folder's NodePath, then " - '", a label and
// "'". Only the part up to the first blank is the address; the label is never read back.
//
// LinkIndex answers "which topics link to this one" from the link texts stored in the topics,
// built once per open database and kept current as topics are saved and deleted.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/tree/tree_model.h"

namespace vorlan {

class TopicTable;

inline const QString kLinkPrefix = QStringLiteral("vnk://");

/// `MakeTopicLink`: the link text of `node`; empty for no node.
QString MakeTopicLink(const TreeNode* node);

/// The link recogniser: a word whose lower-case form begins with "vnk://".
bool IsTopicLinkWord(const QString& word);

/// What an address names: a topic identifier (4 hexadecimal digits) or a folder path hash (8).
struct LinkAddress {
  enum class Kind { kNone, kTopic, kFolder } kind = Kind::kNone;
  uint32_t value = 0;
};
/// Reads the address of a link text: the rest after the first "//", up to the first blank,
/// must be 4 or 8 hexadecimal digits (either case, no sign).
LinkAddress ParseLinkAddress(const QString& text);

/// `FindNodeByLink`: the first node in pre-order that the link names (a topic with that
/// identifier, or a folder or the root whose NodePath hashes to that value); null when none.
TreeNode* FindNodeByLink(const Tree& tree, const QString& text);

/// The topic identifiers named by the topic links in `text` (bytes of any 8-bit or UTF-8
/// encoding), each once, in order of first appearance.
std::vector<int> LinkedTopicIds(QByteArrayView text);

/// One entry collected from a tree selection: a link text or a folder path, with its value.
struct SelectionEntry {
  QString text;
  int value = 0;
  bool operator==(const SelectionEntry&) const = default;
};

/// `Button3Click`'s collection over the selected nodes of `tree` (any order; they are taken in
/// pre-order, the first node of the tree left out). Link mode: each node's link text with its
/// data value. Paste mode: for a topic its folder path ("\" ended) with its identifier; for a
/// folder the same for every topic of its subtree. Empty texts are not added.
std::vector<SelectionEntry> CollectSelection(const Tree& tree,
                                             const std::vector<TreeNode*>& selected,
                                             bool pasteMode);

/// `PasteTopic`'s lines for topic `id` (nothing for identifiers below 5 or a record that cannot
/// be read; a deleted record is marked live again): the separator, "Folder:    " + folder path,
/// "Topic:     " + name, "Keywords:  " + keywords, "Syntax:    " + syntax, the text, the
/// separator and an empty line.
QStringList PastedTopicLines(TopicTable& topics, const QString& folderPath, int id,
                             const QString& separator);

class LinkIndex {
 public:
  bool Built() const { return built_; }
  /// Forgets everything; the next Build reads the table again.
  void Clear();
  /// Reads the links of every live topic of `topics`.
  void Build(TopicTable& topics);
  /// The topic `source` now holds `lines` (after a save).
  void SetTopicText(int source, const QStringList& lines);
  /// The topic `source` no longer links anywhere (deleted).
  void RemoveTopic(int source);
  /// The topics that link to `target`, other than itself, in increasing identifier order.
  std::vector<int> LinkedFrom(int target) const;

 private:
  void SetLinks(int source, std::vector<int> targets);

  std::unordered_map<int, std::vector<int>> targetsOf_;
  std::unordered_map<int, std::set<int>> sourcesOf_;
  bool built_ = false;
};

}  // namespace vorlan

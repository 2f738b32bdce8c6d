#include "kb/tree_file.h"

#include <QFile>
#include <vector>

#include "kb/tree_file_format.h"
#include "platform/files/safe_file.h"
#include "platform/tree/tree_order.h"

namespace vorlan {

namespace {

/// Image index of a node read from the file: topics for identifiers above 0, the closed folder
/// for the root, folders and any other value (which only a damaged file holds).
int ImageForData(int data) { return data > 0 ? kTopicImage : kClosedFolderImage; }

/// Splits a line's text (after its TABs) at the first "_" into data value and caption. Without
/// "_" the whole text is the caption and the data value is 0.
void SplitLine(const QByteArray& text, int& data, QString& caption) {
  const qsizetype at = text.indexOf(tree_file::kSeparator);
  if (at < 0) {
    data = 0;
    caption = QString::fromUtf8(text);
    return;
  }
  bool ok = false;
  data = text.left(at).toInt(&ok, 10);
  if (!ok) data = 0;
  caption = QString::fromUtf8(text.mid(at + 1));
}

/// Builds the nodes of the file into `tree` (which must be empty).
TreeFileResult ParseNodes(Tree& tree, const QByteArray& bytes) {
  std::vector<TreeNode*> path;  // the previous line's node and its ancestors
  int lineNumber = 0;
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    QByteArray line = bytes.mid(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;

    qsizetype depth = 0;
    while (depth < line.size() && line.at(depth) == tree_file::kIndent) ++depth;
    if (depth > static_cast<qsizetype>(path.size())) {
      TreeFileResult result;
      result.status = TreeFileResult::Status::kFormatError;
      result.line = lineNumber;
      result.message = path.empty()
                           ? QStringLiteral(
                                 "Tree file line %1 is indented, but it is the first line of the "
                                 "tree: there is no line before it to hold it.")
                                 .arg(lineNumber)
                           : QStringLiteral(
                                 "Tree file line %1 is more than one level deeper than the line "
                                 "before it.")
                                 .arg(lineNumber);
      return result;
    }
    path.resize(static_cast<size_t>(depth));
    int data = 0;
    QString caption;
    SplitLine(line.mid(depth), data, caption);
    TreeNode* parent = path.empty() ? nullptr : path.back();
    path.push_back(tree.AddNode(parent, caption, data, ImageForData(data)));
  }
  return {};
}

}  // namespace

TreeFileResult LoadTreeText(Tree& tree, const QByteArray& bytes) {
  tree.Clear();
  tree.TreeModified = false;
  Tree loaded(tree.Collator().locale());
  TreeFileResult result = ParseNodes(loaded, bytes);
  if (!result.ok()) return result;
  tree.SwapNodes(loaded);

  if (!IsRootNode(tree.FirstNode())) {
    PlaceNode(tree, tree.AddNode(nullptr, kRootCaption, kRootData, kClosedFolderImage));
  }
  TreeNode* root = tree.FirstNode();
  if (!IsRootNode(root)) {
    result.status = TreeFileResult::Status::kNoRoot;
    result.message = QStringLiteral("An error has occurred in Vorlan.");
    return result;
  }

  const bool wasPlacing = tree.PlacingNode;
  tree.PlacingNode = true;
  tree.SortChildren(root);
  if (tree.TopLevelCount() > 1) {
    while (tree.TopLevelCount() > 1) {
      tree.MoveNode(tree.TopLevel(1), root, root->ChildCount());
    }
    tree.SortChildren(root);
  }
  tree.PlacingNode = wasPlacing;
  return result;
}

TreeFileResult LoadTreeFile(Tree& tree, const QString& fileName) {
  QFile file(fileName);
  if (!file.exists()) {
    tree.Clear();
    tree.TreeModified = false;
    TreeFileResult result;
    result.status = TreeFileResult::Status::kMissing;
    return result;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    tree.Clear();
    TreeFileResult result;
    result.status = TreeFileResult::Status::kReadError;
    result.message =
        QStringLiteral("Unable to read tree file %1: %2").arg(fileName, file.errorString());
    return result;
  }
  return LoadTreeText(tree, file.readAll());
}

QByteArray TreeFileText(const Tree& tree) {
  QByteArray text;
  // Pre-order without recursion: a stack of the nodes still to write, next one on top.
  std::vector<std::pair<const TreeNode*, int>> pending;
  for (int i = tree.TopLevelCount() - 1; i >= 0; --i) pending.emplace_back(tree.TopLevel(i), 0);
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    text.append(depth, tree_file::kIndent);
    text.append(QByteArray::number(node->data));
    text.append(tree_file::kSeparator);
    text.append(node->caption.toUtf8());
    text.append(tree_file::kLineEnd);
    for (int i = node->ChildCount() - 1; i >= 0; --i) {
      pending.emplace_back(node->Child(i), depth + 1);
    }
  }
  if (text.isEmpty()) text = tree_file::kEmptyTreeLine + tree_file::kLineEnd;
  return text;
}

QString ChangeFileExt(const QString& path, const QString& extension) {
  const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot >= nameStart) return path.left(dot) + extension;
  return path + extension;
}

TreeFileResult SaveTreeFile(const Tree& tree, const QString& workingBasePath, FileOps& ops) {
  TreeFileResult result;
  if (workingBasePath.isEmpty()) return result;
  const QString fileName =
      ChangeFileExt(workingBasePath, QString::fromLatin1(tree_file::kExtension));
  // A working file: replaced whole or not at all, but not flushed (the combined file is).
  WriteOptions options;
  options.durable = false;
  QString error;
  if (!WriteFileSafely(fileName, TreeFileText(tree), &error, ops, options)) {
    result.status = TreeFileResult::Status::kWriteError;
    result.message = QStringLiteral("Unable to write tree file %1: %2").arg(fileName, error);
  }
  return result;
}

}  // namespace vorlan

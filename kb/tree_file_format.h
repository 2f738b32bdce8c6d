#pragma once

// The tree file (".vnk"): one line per node in pre-order, each line the node's depth in TAB
// characters, its data value in decimal, "_", and its caption; lines end with CR LF; text is
// UTF-8. docs/file-format.md describes it in full.

#include <QByteArray>

namespace vorlan::tree_file {

constexpr char kIndent = '\t';
constexpr char kSeparator = '_';
inline const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
/// The line written for a tree without nodes.
inline const QByteArray kEmptyTreeLine = QByteArrayLiteral("-42_Vorlan");
/// The extension of the tree file in the working folder.
inline constexpr char kExtension[] = ".vnk";

}  // namespace vorlan::tree_file

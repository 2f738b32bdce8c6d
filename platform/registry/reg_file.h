#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include "platform/registry/reg_key_node.h"

namespace vorlan {

/// What was read from a .reg file: the key tree below HKEY_CURRENT_USER and one warning per
/// line that could not be read (and was skipped).
struct RegFileContents {
  RegKeyNode root;
  QStringList warnings;
};

/// Reads a .reg file: "Windows Registry Editor Version 5.00" in UTF-16LE (byte-order mark) or
/// UTF-8, or "REGEDIT4" in UTF-8 or 8-bit text. Keys outside HKEY_CURRENT_USER, unreadable lines
/// and lines of a key that could not be read are skipped with a warning naming the line. Never
/// fails and never reads outside the input.
RegFileContents ParseRegFile(QByteArrayView bytes);

/// Writes the tree in the registry editor's export form: version 5.00, UTF-16LE with a
/// byte-order mark, CRLF line ends, every key below the root as a "[...]" header (a key without
/// values as a bare header), the root itself only when it holds values.
QByteArray FormatRegFile(const RegKeyNode& root);

}  // namespace vorlan

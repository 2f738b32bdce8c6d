#pragma once

// Reading a database completely to find damage: the trailer and key block, every member the
// trailer names, every record and memo of the topic table, and the tree file against the table.
// Never writes the database: members are extracted to a folder the caller owns and read there.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vorlan {

/// Checks the combined file `file`, extracting its members below `scratchFolder` (which must
/// exist and belong to the caller). `key` is the password key for an encrypted file (0 when the
/// file is not encrypted; an encrypted file whose key is not given is checked up to its key
/// block). Returns one line per problem found, each naming where it is; empty when the database
/// is whole.
QStringList CheckDatabase(const QString& file, const QString& scratchFolder, uint32_t key);

}  // namespace vorlan

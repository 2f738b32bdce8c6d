#pragma once

// Reading a database completely to find damage: the trailer and key block, every member the
// trailer names, every record and memo of the topic table, and the tree file against the table.
// Never writes the database: members are extracted to a folder the caller owns and read there.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "crypto/database_key.h"

namespace vorlan {

/// Checks the combined file `file`, extracting its members below `scratchFolder` (which must
/// exist and belong to the caller). `key` opens an encrypted file (any key for a plain one);
/// an encrypted file without its key, or with a wrong one, is checked up to its members.
/// Returns one line per problem found, each naming where it is; empty when the database is
/// whole.
QStringList CheckDatabase(const QString& file, const QString& scratchFolder,
                          const std::optional<DatabaseKey>& key);

}  // namespace vorlan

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

/// What a check found.
struct DatabaseCheckReport {
  /// Damage: one line per problem, each naming where it is. Empty when the database is whole.
  QStringList problems;
  /// Not damage, but worth knowing: what the next open of the database drops or repairs
  /// (history entries and bookmarks it cannot use).
  QStringList notes;
  /// Set when the check could not be done (the scratch folder is full or not writable): the
  /// reason, which says nothing about the database. `problems` then holds what was found
  /// before.
  QString notChecked;
};

/// Checks the combined file `file`, extracting its members below `scratchFolder` (which must
/// exist and belong to the caller). `key` opens an encrypted file (any key for a plain one);
/// an encrypted file without its key, or with a wrong one, is checked up to its members.
DatabaseCheckReport CheckDatabaseReport(const QString& file, const QString& scratchFolder,
                                        const std::optional<DatabaseKey>& key);

/// CheckDatabaseReport's problems, and the reason the check could not be done as one more.
QStringList CheckDatabase(const QString& file, const QString& scratchFolder,
                          const std::optional<DatabaseKey>& key);

}  // namespace vorlan

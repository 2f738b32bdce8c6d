#pragma once

// New combined files: the empty database, untitled databases and the name proposed by the New
// command.

#include <QByteArray>
#include <QString>

#include "platform/files/safe_file.h"

namespace vorlan {

/// The 580 bytes of an empty database: the empty tree file, then the trailer with
/// `trailerFileName`, entries 1 to 5 (".vnk" of size 0xB, the others 0), the key block of key 0,
/// the signature and the version.
QByteArray EmptyCombinedFileBytes(const QString& trailerFileName);

/// `CreateEmptyCombinedFile`: writes an empty database under `fileName` with its extension
/// replaced by ".vnb", replacing an existing file crash-safely. Returns the name written, or
/// empty on failure.
QString CreateEmptyCombinedFile(const QString& fileName, QString* error = nullptr,
                                FileOps& ops = PosixFileOps());

/// `CreateUntitledCombinedFile`: writes an empty database as "Untitled<N>.vnb" in the existing
/// `folder`, with the first N from 1 to 100 for which no file "Untitled<N>" with any extension
/// exists; its trailer names "Untitled<N>.*". Returns its path, or empty.
QString CreateUntitledCombinedFile(const QString& folder, QString* error = nullptr,
                                   FileOps& ops = PosixFileOps());

/// `SuggestNewDatabaseName`: "Untitled.vnb" in `programFolder`, or the first free name of
/// "Untitled2.vnb" to "Untitled201.vnb"; empty when all exist.
QString SuggestNewDatabaseName(const QString& programFolder);

}  // namespace vorlan

#pragma once

// Converting the working members of a legacy database (a table whose language driver byte is
// not 0xF0: text in an 8-bit code page) to UTF-8, so that the next save writes UTF-8 and no
// character is ever lost to a code page. Works on closed files in the working folder.
//
// Failures throw EConvertError (a value that no longer fits its field in UTF-8) or EInOutError
// (a file that cannot be read, written or renamed); the member being converted is then left as
// it was.

#include <QString>

namespace vorlan {

/// True when the table `dbfPath` exists and its language driver byte is not 0xF0.
bool IsLegacyTable(const QString& dbfPath);

/// Rewrites the table `dbfPath` (with its memo file) as UTF-8 with language driver 0xF0: every
/// record, its dBase deletion mark included, is read decoded from the table's code page and
/// written to new files beside it, which are then renamed over the old ones. Returns false
/// (and changes nothing) when the table is already UTF-8.
bool ConvertLegacyTable(const QString& dbfPath);

/// Rewrites the tree file `vnkPath` from code page 1252 to UTF-8 (temporary file + rename).
void ConvertLegacyTreeFile(const QString& vnkPath);

/// For a legacy table at `dbfPath`: converts the table, then the tree file `vnkPath` when it
/// exists. Returns whether anything was converted.
bool ConvertLegacyDatabase(const QString& dbfPath, const QString& vnkPath);

}  // namespace vorlan

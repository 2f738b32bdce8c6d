#pragma once

// Shared by the table engine's fuzz targets: a private folder for the files of one input, and a
// reader that touches every field and memo of every record.

#include <QByteArray>
#include <QString>

namespace vorlan::dbf_fuzz {

/// A folder that lives as long as the process.
QString FuzzFolder();

void WriteFile(const QString& path, const char* data, size_t size);

/// Opens the table, reads every field (memos included) of every record by Peek and by
/// navigation, then rewrites a memo of the first record. DbfError is expected and ignored.
void ExerciseTable(const QString& dbfPath);

}  // namespace vorlan::dbf_fuzz

/*
 * Helpers that the table fuzz targets share. FuzzFolder gives one temporary folder that lasts for
 * the whole process, and WriteFile writes a file into it. ExerciseTable opens a table and reads
 * every field of every record twice: first by record number with read-ahead, then by navigation
 * with read-ahead off. It then rewrites each memo field of record 1 and reads that record back. A
 * DbfError inside a field read skips only that field; anywhere else it ends the exercise of that
 * input.
 */
#include "fuzz_table_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "platform/dbf/tz_dbf.h"

namespace vorlan::dbf_fuzz {

QString FuzzFolder() {
  // A function-local static, so the folder is made on the first call and removed only when the
  // process exits; each input overwrites the files left there by the previous one.
  static QTemporaryDir folder;
  return folder.path();
}

void WriteFile(const QString& path, const char* data, size_t size) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    file.write(data, static_cast<qint64>(size));
  }
}

void ExerciseTable(const QString& dbfPath) {
  // Caps both passes, so a header that claims millions of records still costs a bounded amount of
  // work per input.
  constexpr int kMaxRecords = 2000;  // enough for every input a fuzzer produces quickly
  TTzDbf table;
  table.SetFileName(dbfPath);
  table.SetAutoFixRecCount(true);
  try {
    table.Open();
    const int count = std::min(table.RecordCount(), kMaxRecords);
    table.SetReadAhead(4096);
    for (int r = 1; r <= count; ++r) {
      for (const DbfField& field : table.Fields()) {
        try {
          table.Peek(field.name, r);
        } catch (const DbfError&) {
        }
      }
    }
    table.SetReadAhead(0);
    int steps = 0;
    for (table.First(); !table.Eof() && steps < kMaxRecords; table.Skip(1), ++steps) {
      table.IsDeleted();
      for (const DbfField& field : table.Fields()) {
        try {
          table.GetField(field.name);
        } catch (const DbfError&) {
        }
      }
    }
    // The rewrite needs a record to stand on, so an empty table stops after the read passes.
    if (count > 0) {
      table.Go(1);
      for (const DbfField& field : table.Fields()) {
        if (field.type == 'M') table.SetMField(field.name, QStringLiteral("rewritten"));
      }
      table.ReplaceRec();
      for (const DbfField& field : table.Fields()) table.GetField(field.name);
    }
  } catch (const DbfError&) {
  }
}

}  // namespace vorlan::dbf_fuzz

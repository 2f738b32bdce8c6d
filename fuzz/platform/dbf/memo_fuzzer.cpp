// Fuzz target: the input is a .dbt memo file, paired with a small valid .dbf whose records name
// memo blocks 1, 2, 3 and 40 and one record without a memo.

#include <cstddef>
#include <cstdint>

#include "fuzz_table_files.h"
#include "platform/dbf/tz_dbf.h"

namespace {

QByteArray FixedTable() {
  QByteArray bytes(32, '\0');
  bytes[0] = char(0x83);
  bytes[1] = 126;
  bytes[2] = 1;
  bytes[3] = 1;
  bytes[4] = 5;
  bytes[8] = 32 + 32 + 1;
  bytes[10] = 11;
  bytes[29] = char(0xF0);
  QByteArray note(32, '\0');
  note.replace(0, 4, "NOTE");
  note[11] = 'M';
  note[16] = 10;
  bytes += note + '\x0D';
  for (const char* block : {"         1", "         2", "         3", "        40", "          "}) {
    bytes += ' ';
    bytes += block;
  }
  bytes += '\x1A';
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlan::dbf_fuzz;
  static const QByteArray table = FixedTable();
  const QString dbf = FuzzFolder() + QStringLiteral("/memo.dbf");
  WriteFile(dbf, table.constData(), table.size());
  WriteFile(FuzzFolder() + QStringLiteral("/memo.dbt"), reinterpret_cast<const char*>(data), size);
  ExerciseTable(dbf);
  return 0;
}

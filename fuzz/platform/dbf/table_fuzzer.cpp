// Fuzz target: the input is a .dbf file, paired with a small valid .dbt.

#include <cstddef>
#include <cstdint>

#include "fuzz_table_files.h"

namespace {

// A memo file with "hello" at block 1 and a 600-byte memo at block 2.
QByteArray FixedMemoFile() {
  QByteArray bytes(512 * 4, '\0');
  bytes[0] = 4;
  bytes[16] = 3;
  bytes.replace(512, 7, "hello\x1A\x1A");
  bytes.replace(1024, 600, QByteArray(600, 'm'));
  bytes.replace(1624, 2, "\x1A\x1A");
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlan::dbf_fuzz;
  static const QByteArray memo = FixedMemoFile();
  const QString dbf = FuzzFolder() + QStringLiteral("/input.dbf");
  WriteFile(dbf, reinterpret_cast<const char*>(data), size);
  WriteFile(FuzzFolder() + QStringLiteral("/input.dbt"), memo.constData(), memo.size());
  ExerciseTable(dbf);
  return 0;
}

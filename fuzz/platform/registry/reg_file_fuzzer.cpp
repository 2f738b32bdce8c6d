// Feeds arbitrary bytes to the .reg reader; whatever it reads must write and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/registry/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vorlan::RegFileContents contents = vorlan::ParseRegFile(
      QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  const QByteArray written = vorlan::FormatRegFile(contents.root);
  const vorlan::RegFileContents again = vorlan::ParseRegFile(written);
  if (!again.warnings.isEmpty() || vorlan::FormatRegFile(again.root) != written) std::abort();
  return 0;
}

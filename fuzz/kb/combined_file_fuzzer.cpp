// Feeds arbitrary bytes to the combined file reader: the bytes become a file, which is peeked
// and then extracted (with the key its key block names, so enciphered files are deciphered too)
// into a private working folder that is emptied after every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "kb/combined_file.h"
#include "kb/working_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString combined = vorlan::fuzz::WriteInputFile(data, size, QStringLiteral("input.vnb"));
  const QString working = vorlan::fuzz::ScratchFolder();
  uint32_t key = 0;
  QString error;
  const bool valid = vorlan::PeekCombinedFile(combined, key, &error);
  const bool read = vorlan::ReadCombinedFile(combined, key, working + "0000CAFE.vnk", &error);
  if (valid != read) std::abort();  // a file that peeks valid must extract, and only such a file
  vorlan::CleanWorkingFolder(working);
  return 0;
}

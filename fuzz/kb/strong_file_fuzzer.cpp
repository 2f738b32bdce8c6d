// Feeds arbitrary bytes to the reader of the strong mode: the bytes become a file whose header
// is checked and, when it asks for the cheapest key derivation (so that each input stays fast),
// read with the key of the password "fuzz password" into a private working folder emptied after
// every input. Whatever the bytes, the reader must not crash, must leave no member behind
// unless it read the file whole, and must extract exactly the sizes the trailer names.
//
// The seed corpus holds small strong files with that password and the cheapest cost.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "kb/combined_file.h"
#include "kb/member_files.h"
#include "kb/working_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString combined = vorlan::fuzz::WriteInputFile(data, size, QStringLiteral("input.vnb"));
  const QString working = vorlan::fuzz::ScratchFolder();
  vorlan::ReadOutcome outcome = vorlan::ReadOutcome::kRead;
  const std::optional<vorlan::FileProtection> protection =
      vorlan::PeekProtection(combined, outcome);
  if (!protection || protection->mode != vorlan::EncryptionMode::kStrong) return 0;
  if (!(protection->strong.cost == vorlan::CheapestKdfCost())) return 0;
  const std::optional<vorlan::StrongKey> key = vorlan::StrongKey::Derive(
      QStringLiteral("fuzz password"), protection->strong.salt, protection->strong.cost);
  if (!key) std::abort();

  const vorlan::MemberPaths members = vorlan::SetWorkingFileNames(working + "0000CAFE.vnk");
  const vorlan::ReadOutcome read = vorlan::ReadStrongCombinedFile(combined, *key, members.base);
  const std::optional<vorlan::Trailer> trailer = vorlan::ReadTrailer(combined);
  if (!trailer) std::abort();  // PeekProtection read it
  for (size_t i = 0; i < members.members.size(); ++i) {
    const QFileInfo member(members.members[i]);
    if (read != vorlan::ReadOutcome::kRead) {
      if (member.exists()) std::abort();  // nothing is extracted from a file that failed
      continue;
    }
    const uint64_t expected = trailer->entries[i].size;
    if (expected != 0 && static_cast<uint64_t>(member.size()) != expected) std::abort();
  }
  vorlan::CleanWorkingFolder(working);
  // Temporary files of the members must be gone too.
  if (!QDir(working).entryList(QDir::Files | QDir::Hidden).filter(".tmp").isEmpty()) {
    std::abort();
  }
  return 0;
}

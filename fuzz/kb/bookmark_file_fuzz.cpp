// Feeds arbitrary bytes to the bookmark file reader, restores every entry it kept, then writes
// the entries and reads them again: the second read must keep them all, unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "kb/topic_bookmarks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlan;
  TopicBookmarks marks;
  marks.Load(fuzz::WriteInputFile(data, size, QStringLiteral("input.bmk")));
  const QStringList kept = marks.Entries();
  const QByteArray written = marks.FileText();
  TopicBookmarks again;
  const QString copy =
      fuzz::WriteInputFile(reinterpret_cast<const uint8_t*>(written.constData()),
                           static_cast<size_t>(written.size()), QStringLiteral("again.bmk"));
  if (!again.Load(copy) || again.Entries() != kept) std::abort();
  for (const QString& entry : kept) {
    const std::optional<ParsedBookmarkEntry> parsed = ParseBookmarkEntry(entry);
    if (!parsed) std::abort();
    const std::optional<BookmarkLines> lines = marks.Restore(parsed->key, 20);
    if (!lines) std::abort();
    for (int line : *lines) {
      if (line < -1 || line >= 20) std::abort();
    }
  }
  return 0;
}

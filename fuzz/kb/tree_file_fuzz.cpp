// Feeds arbitrary bytes to the tree file loader, then writes the loaded tree and loads that
// text again: the second load must succeed and give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kb/tree_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vorlan::Tree;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Tree tree{QLocale::c()};
  if (!vorlan::LoadTreeText(tree, bytes).ok()) return 0;
  const QByteArray saved = vorlan::TreeFileText(tree);
  Tree again{QLocale::c()};
  if (!vorlan::LoadTreeText(again, saved).ok()) std::abort();
  if (vorlan::TreeFileText(again) != saved) std::abort();
  return 0;
}

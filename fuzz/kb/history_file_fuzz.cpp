// Feeds arbitrary bytes to the history file reader over a small tree, then writes the history
// read and reads that again: the second read must give the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "kb/topic_history.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlan;
  static Tree* tree = [] {
    auto* t = new Tree(QLocale::c());
    TreeNode* root = t->AddNode(nullptr, kRootCaption, kRootData, kClosedFolderImage);
    TreeNode* folder = t->AddNode(root, "F", kFolderData, kClosedFolderImage);
    for (int id = 5; id < 105; ++id) t->AddNode(id % 2 ? folder : root, "T", id, kTopicImage);
    return t;
  }();
  TopicHistory history;
  LoadHistoryFile(fuzz::WriteInputFile(data, size, QStringLiteral("input.hst")), *tree, history);
  if (history.Count() > TopicHistory::kLimit) std::abort();
  const QByteArray written = HistoryFileText(history, *tree);
  TopicHistory again;
  const QString copy =
      fuzz::WriteInputFile(reinterpret_cast<const uint8_t*>(written.constData()),
                           static_cast<size_t>(written.size()), QStringLiteral("again.hst"));
  if (!LoadHistoryFile(copy, *tree, again) || again.Entries() != history.Entries()) std::abort();
  return 0;
}

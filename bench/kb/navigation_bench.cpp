// Loading a topic reached through the history beside loading it from a tree node, and the
// backlink index, on the generated 10,000-topic database.

#include <benchmark/benchmark.h>

#include <QStringList>
#include <vector>

#include "bench/kb/generated_database.h"
#include "kb/topic_history.h"
#include "kb/topic_links.h"
#include "kb/topic_table.h"
#include "kb/topic_table_format.h"
#include "kb/topic_table_open.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan::bench {
namespace {

/// The generated table, a tree of its topics in folders of 100, the backlink index and a full
/// history of 75 topics spread over the tree.
struct Navigation {
  TTzDbf table;
  TopicTable topics{table};
  Tree tree{QLocale::c()};
  std::vector<TreeNode*> nodes;
  LinkIndex links;
  TopicHistory history;

  Navigation() {
    ConfigureTopicTable(table, Database().members.table());
    table.Open();
    TreeNode* root = tree.AddNode(nullptr, kRootCaption, kRootData, kClosedFolderImage);
    const int idIndex = table.FieldIndex(topic_table::kTopicId);
    TreeNode* folder = nullptr;
    for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
      const int id = table.Peek(idIndex, recNo).trimmed().toInt();
      if (id < topic_table::kFirstTopicId) continue;
      if (nodes.size() % 100 == 0) {
        folder = tree.AddNode(root, QString::number(nodes.size()), kFolderData, kClosedFolderImage);
      }
      nodes.push_back(tree.AddNode(folder, QString::number(id), id, kTopicImage));
    }
    links.Build(topics);
    for (size_t i = 0; i < static_cast<size_t>(TopicHistory::kLimit); ++i) {
      history.Add(nodes[(i * 131) % nodes.size()]);
    }
  }
};

Navigation& Nav() {
  static Navigation nav;
  return nav;
}

/// What a load does with a node besides the widgets: read the record and its text, and look up
/// the topics that link to it.
void LoadTopic(Navigation& nav, const TreeNode* node) {
  TopicContent topic;
  QStringList lines;
  benchmark::DoNotOptimize(nav.topics.ReadTopic(node->data, topic, &lines));
  benchmark::DoNotOptimize(nav.links.LinkedFrom(node->data));
}

// Reference: a load from a node clicked in the tree (the same 75 topics, in turn).
void BM_LoadTopicFromTree(benchmark::State& state) {
  Navigation& nav = Nav();
  const std::vector<TreeNode*> chosen = nav.history.Entries();
  size_t i = 0;
  for (auto _ : state) {
    TreeNode* node = chosen[i++ % chosen.size()];
    LoadTopic(nav, node);
    nav.history.Add(node);  // a tree load enters the history too
  }
}
BENCHMARK(BM_LoadTopicFromTree)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Back through the full history and forward again, each step loading its topic.
void BM_LoadTopicFromHistory(benchmark::State& state) {
  Navigation& nav = Nav();
  for (auto _ : state) {
    TreeNode* node = nav.history.CanGoBack() ? nav.history.GoBack() : nullptr;
    if (node == nullptr) {
      nav.history.SetPos(0);
      node = nav.history.At(0);
    }
    LoadTopic(nav, node);
  }
}
BENCHMARK(BM_LoadTopicFromHistory)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Building the backlink index reads every memo once.
void BM_BuildLinkIndex(benchmark::State& state) {
  Navigation& nav = Nav();
  for (auto _ : state) {
    LinkIndex index;
    index.Build(nav.topics);
    benchmark::DoNotOptimize(index.Built());
  }
}
BENCHMARK(BM_BuildLinkIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writing the history file of a 10,000-node tree.
void BM_HistoryFileText(benchmark::State& state) {
  Navigation& nav = Nav();
  for (auto _ : state) benchmark::DoNotOptimize(HistoryFileText(nav.history, nav.tree));
}
BENCHMARK(BM_HistoryFileText)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace vorlan::bench

// Topic search on the generated database of about 10,000 topics of about 5 KB: Find All over
// titles, keywords and text (set beside grep -c -F -i over the same memo file by
// scripts/bench.sh), and the tree filter's index: built once, then one query per keystroke.

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "bench/kb/generated_database.h"
#include "kb/topic_filter.h"
#include "kb/topic_search.h"
#include "kb/topic_table.h"
#include "kb/topic_table_open.h"
#include "kb/tree_file.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan::bench {
namespace {

/// The generated table, open, with its tree.
struct OpenedTopics {
  TTzDbf table;
  TopicTable topics{table};
  Tree tree;
  OpenedTopics() {
    ConfigureTopicTable(table, Database().members.table());
    table.Open();
    if (!LoadTreeFile(tree, Database().members.tree()).ok()) {
      throw std::runtime_error("cannot load the benchmark tree");
    }
  }
};

// A word that no topic holds (every text is read and tested), and one that most topics hold in
// their name, keywords or text (the hits are collected).
const char* const kNeedles[] = {"xylophone", "Printer"};

void BM_FindAllTopics(benchmark::State& state) {
  OpenedTopics opened;
  TopicSearchOptions options;
  options.titles = options.keywords = options.content = true;
  options.text = QString::fromLatin1(kNeedles[state.range(0)]);
  size_t hits = 0;
  for (auto _ : state) {
    hits = SearchTopics(opened.tree, opened.topics, options, QString(), nullptr, true).hits.size();
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(FileSize(Database().members.memo())));
}
BENCHMARK(BM_FindAllTopics)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilterIndexBuild(benchmark::State& state) {
  OpenedTopics opened;
  TopicFilterIndex index;
  for (auto _ : state) index.Build(opened.topics);
  state.counters["topics"] = index.TopicCount();
}
BENCHMARK(BM_FilterIndexBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// One query per keystroke while "Printer dialog" is typed (and with arg 1 a word no topic
/// holds: every keystroke after the first looks through the few topics still matching).
void BM_FilterTyping(benchmark::State& state) {
  OpenedTopics opened;
  TopicFilterIndex index;
  index.Build(opened.topics);
  const QString typed =
      state.range(0) == 0 ? QStringLiteral("Printer dialog") : QStringLiteral("xylophone");
  size_t matched = 0;
  for (auto _ : state) {
    for (qsizetype n = 1; n <= typed.size(); ++n) matched = index.Match(typed.left(n)).size();
    index.Match(QString());  // the next round starts from a full look again
  }
  state.counters["matched"] = static_cast<double>(matched);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * typed.size());
  state.counters["keystrokes"] = static_cast<double>(typed.size());
}
BENCHMARK(BM_FilterTyping)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The slowest keystroke: a query that narrows nothing, over every topic.
void BM_FilterFullLook(benchmark::State& state) {
  OpenedTopics opened;
  TopicFilterIndex index;
  index.Build(opened.topics);
  size_t matched = 0;
  for (auto _ : state) {
    index.Match(QString());
    matched = index.Match(QStringLiteral("xylophone")).size();
  }
  state.counters["matched"] = static_cast<double>(matched);
}
BENCHMARK(BM_FilterFullLook)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorlan::bench

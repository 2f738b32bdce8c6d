// Undelete and pack on the generated database of about 10,000 topics: listing the deleted
// topics for the undelete dialog, and packing a copy of the table (marking under the lock,
// writing the new table and memo pair, reopening).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/kb/generated_database.h"
#include "kb/deleted_topics.h"
#include "kb/topic_table.h"
#include "kb/topic_table_open.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan::bench {
namespace {

void BM_ListDeletedTopics(benchmark::State& state) {
  TTzDbf table;
  TopicTable topics(table);
  ConfigureTopicTable(table, Database().members.table());
  table.Open();
  size_t listed = 0;
  for (auto _ : state) listed = ListDeletedTopics(topics).size();
  state.counters["deleted"] = static_cast<double>(listed);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * Database().recordCount);
}
BENCHMARK(BM_ListDeletedTopics)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackDeletedTopics(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path folder = ScratchFolder("pack");
  const fs::path dbf = folder / "topics.dbf";
  const fs::path dbt = folder / "topics.dbt";
  int removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(Database().members.table().toStdString(), dbf,
                  fs::copy_options::overwrite_existing);
    fs::copy_file(Database().members.memo().toStdString(), dbt,
                  fs::copy_options::overwrite_existing);
    TTzDbf table;
    TopicTable topics(table);
    ConfigureTopicTable(table, QString::fromStdString(dbf.string()));
    table.Open();
    state.ResumeTiming();
    removed = PackDeletedTopics(topics, 0).removed;
    state.PauseTiming();
    table.Close();
    state.ResumeTiming();
  }
  state.counters["removed"] = removed;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * Database().recordCount);
}
BENCHMARK(BM_PackDeletedTopics)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace vorlan::bench

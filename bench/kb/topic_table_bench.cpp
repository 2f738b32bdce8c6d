// Whole-table scans of the topic table, beside reading the same files' bytes once.

#include <benchmark/benchmark.h>

#include <QStringList>
#include <vector>

#include "bench/kb/file_reading.h"
#include "bench/kb/generated_database.h"
#include "kb/topic_table.h"
#include "kb/topic_table_format.h"
#include "kb/topic_table_open.h"
#include "kb/topic_table_text.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan::bench {
namespace {

/// The generated topic table, open in shared use as the program opens it.
struct OpenTopicTable {
  TTzDbf table;
  TopicTable topics{table};

  OpenTopicTable() {
    ConfigureTopicTable(table, Database().members.table());
    table.Open();
  }
};

OpenTopicTable& Open() {
  static OpenTopicTable open;
  return open;
}

void CountRecords(benchmark::State& state, uint64_t bytesPerIteration) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * Database().recordCount);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerIteration));
}

uint64_t TableBytes() { return FileSize(Database().members.table()); }
uint64_t TableAndMemoBytes() { return TableBytes() + FileSize(Database().members.memo()); }

// --- references ---

void BM_ReadDbfBytes(benchmark::State& state) {
  const std::filesystem::path path = Database().members.table().toStdString();
  std::vector<char> buffer;
  for (auto _ : state) benchmark::DoNotOptimize(ReadWholeFile(path, buffer));
  CountRecords(state, TableBytes());
}
BENCHMARK(BM_ReadDbfBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadDbfDbtBytes(benchmark::State& state) {
  const std::filesystem::path dbf = Database().members.table().toStdString();
  const std::filesystem::path dbt = Database().members.memo().toStdString();
  std::vector<char> buffer;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadWholeFile(dbf, buffer));
    benchmark::DoNotOptimize(ReadWholeFile(dbt, buffer));
  }
  CountRecords(state, TableAndMemoBytes());
}
BENCHMARK(BM_ReadDbfDbtBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- topic table operations ---

void BM_NewTopicId(benchmark::State& state) {
  TopicTable& topics = Open().topics;
  for (auto _ : state) {
    topics.ResetTopicIdCache();  // every call scans the whole table
    benchmark::DoNotOptimize(topics.NewTopicId());
  }
  CountRecords(state, TableBytes());
}
BENCHMARK(BM_NewTopicId)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindTopicRecord(benchmark::State& state, bool missing) {
  TopicTable& topics = Open().topics;
  const int id = missing ? Database().missingId : Database().lastId;
  const int expected = missing ? -1 : Database().recordCount;
  if (topics.FindTopicRecord(id) != expected) {
    state.SkipWithError("FindTopicRecord found the wrong record");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(topics.FindTopicRecord(id));
  CountRecords(state, TableBytes());
}
BENCHMARK_CAPTURE(BM_FindTopicRecord, missing, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FindTopicRecord, last, false)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildKeywordList(benchmark::State& state, bool withIds) {
  TopicTable& topics = Open().topics;
  for (auto _ : state) benchmark::DoNotOptimize(topics.BuildKeywordList(withIds));
  CountRecords(state, TableBytes());
}
BENCHMARK_CAPTURE(BM_BuildKeywordList, plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BuildKeywordList, with_ids, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Every memo through ReadTopicMemo, record by record, as a caller that reads all topics does.
void BM_ReadAllMemos(benchmark::State& state) {
  TopicTable& topics = Open().topics;
  const int count = Open().table.RecordCount();
  QStringList lines;
  for (auto _ : state) {
    for (int recNo = 1; recNo <= count; ++recNo) {
      topics.ReadTopicMemo(recNo, lines);
      benchmark::DoNotOptimize(lines.size());
    }
  }
  CountRecords(state, TableAndMemoBytes());
}
BENCHMARK(BM_ReadAllMemos)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The same inside a table scan (read-ahead buffer on, table file-locked).
void BM_ReadAllMemosInScan(benchmark::State& state) {
  TopicTable& topics = Open().topics;
  const int count = Open().table.RecordCount();
  QStringList lines;
  for (auto _ : state) {
    TopicTable::Scan scan(topics);
    topics.LockTopicTable(topic_table::kLockRetries);
    for (int recNo = 1; recNo <= count; ++recNo) {
      topics.ReadTopicMemo(recNo, lines);
      benchmark::DoNotOptimize(lines.size());
    }
  }
  CountRecords(state, TableAndMemoBytes());
}
BENCHMARK(BM_ReadAllMemosInScan)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Only the splitting of every memo text into lines (SplitMemoLines, which ReadTopicMemo uses),
/// on texts read beforehand: the share of the memo scan that is not file work.
void BM_SplitAllMemoTexts(benchmark::State& state) {
  TTzDbf& table = Open().table;
  std::vector<QString> texts;
  for (table.First(); !table.Eof(); table.Skip()) {
    texts.push_back(table.GetMField(topic_table::kTopicMemo));
  }
  for (auto _ : state) {
    for (const QString& text : texts) benchmark::DoNotOptimize(SplitMemoLines(text));
  }
  CountRecords(state, TableAndMemoBytes());
}
BENCHMARK(BM_SplitAllMemoTexts)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Every field of every record, memo included, through the engine (First, GetField, Skip) with
/// the scan read-ahead: what a generic dBase reader does.
void BM_ReadAllRecords(benchmark::State& state) {
  TTzDbf& table = Open().table;
  QStringList names;
  for (const DbfField& field : table.Fields()) names.append(field.name);
  for (auto _ : state) {
    table.SetReadAhead(topic_table::kScanReadAhead);
    for (table.First(); !table.Eof(); table.Skip()) {
      for (const QString& name : names) benchmark::DoNotOptimize(table.GetField(name));
    }
    table.SetReadAhead(0);
  }
  CountRecords(state, TableAndMemoBytes());
}
BENCHMARK(BM_ReadAllRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorlan::bench

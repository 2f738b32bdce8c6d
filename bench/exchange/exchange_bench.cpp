// Export and import of 1,000 topics, the size a user moves at once and expects without a wait.
// Each topic has a 40-line text in one of 20 folders.
//   ./vorlan_bench_exchange --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "exchange/exchange_file.h"
#include "exchange/topic_exchange.h"
#include "kb/combined_file_create.h"
#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

constexpr int kTopics = 1000;
constexpr uint32_t kKey = 0x81D8;

std::vector<ExchangeRecord> Records() {
  std::vector<ExchangeRecord> records;
  for (int i = 0; i < kTopics; ++i) {
    QStringList lines;
    for (int l = 0; l < 40; ++l) {
      lines << QStringLiteral("    result += compute(%1, %2); // line of topic %1").arg(i).arg(l);
    }
    records.push_back({QStringLiteral("Vorlan\tFolder %1\t").arg(i % 20),
                       QStringLiteral("Topic %1").arg(i), QStringLiteral("bench, topic"),
                       QStringLiteral("C++ (Builder)"), lines});
  }
  return records;
}

/// An empty database opened in a scratch folder for one benchmark iteration.
struct ScratchDatabase {
  QTemporaryDir dir;
  std::unique_ptr<Database> db;
  ScratchDatabase() {
    QDir().mkpath(dir.filePath("work"));
    const QString file = CreateEmptyCombinedFile(dir.filePath("bench.vnb"));
    db = std::make_unique<Database>(dir.filePath("work") + "/");
    if (!db->OpenDatabase(file).ok()) std::abort();
  }
  ~ScratchDatabase() { db->DiscardDatabase(); }
};

void BM_EncodeAndDecode1000(benchmark::State& state) {
  const std::vector<ExchangeRecord> records = Records();
  for (auto _ : state) {
    const QByteArray bytes = EncodeExchange(records, kKey);
    benchmark::DoNotOptimize(DecodeExchange(bytes, kKey));
  }
}
BENCHMARK(BM_EncodeAndDecode1000)->Unit(benchmark::kMillisecond);

void BM_Import1000IntoEmptyDatabase(benchmark::State& state) {
  const std::vector<ExchangeRecord> records = Records();
  for (auto _ : state) {
    state.PauseTiming();
    auto scratch = std::make_unique<ScratchDatabase>();
    state.ResumeTiming();
    ImportTopicRecords(*scratch->db, records, {});
    scratch->db->SaveTree();
    scratch->db->SaveDatabase();
    state.PauseTiming();
    scratch.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Import1000IntoEmptyDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Export1000(benchmark::State& state) {
  ScratchDatabase scratch;
  ImportTopicRecords(*scratch.db, Records(), {});
  std::vector<const TreeNode*> all;
  std::function<void(const TreeNode*)> walk = [&](const TreeNode* node) {
    if (IsTopicNode(node)) all.push_back(node);
    for (int i = 0; i < node->ChildCount(); ++i) walk(node->Child(i));
  };
  walk(scratch.db->KnowledgeTree().FirstNode());
  const QString out = scratch.dir.filePath("out.vnx");
  for (auto _ : state) {
    WriteExchangeFile(out, ExportTopicRecords(*scratch.db, all), kKey);
  }
}
BENCHMARK(BM_Export1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlan

BENCHMARK_MAIN();

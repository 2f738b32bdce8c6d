// Export and import of 1,000 topics, the size a user moves at once and expects without a wait.
// Each topic has a 40-line text in one of 20 folders. Beside each figure a reference measured in
// the same run: reading the topics, writing the same bytes once, writing the records without
// the tree, publishing without colours (scripts/bench.sh prints the ratios).
//   ./vorlan_bench_exchange --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "exchange/exchange_file.h"
#include "exchange/publish.h"
#include "exchange/topic_exchange.h"
#include "kb/combined_file_create.h"
#include "platform/syntax/scheme_folder.h"
#include "platform/syntax/text_highlight.h"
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

/// Reference for the import: the same records written straight into the table (new
/// identifier, record and memo), without staging, folders or tree, then the same saves.
void BM_WriteRecords1000(benchmark::State& state) {
  const std::vector<ExchangeRecord> records = Records();
  for (auto _ : state) {
    state.PauseTiming();
    auto scratch = std::make_unique<ScratchDatabase>();
    state.ResumeTiming();
    for (const ExchangeRecord& r : records) {
      const int id = scratch->db->Topics().NewTopicId();
      scratch->db->Topics().WriteTopic(-1, id, r.name, r.keywords, r.syntax, r.lines);
    }
    scratch->db->SaveTree();
    scratch->db->SaveDatabase();
    state.PauseTiming();
    scratch.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WriteRecords1000)->Unit(benchmark::kMillisecond)->Iterations(3);

/// A database holding the 1,000 topics, and every topic node of its tree.
struct FilledDatabase : ScratchDatabase {
  std::vector<const TreeNode*> all;
  FilledDatabase() {
    ImportTopicRecords(*db, Records(), {});
    std::function<void(const TreeNode*)> walk = [&](const TreeNode* node) {
      if (IsTopicNode(node)) all.push_back(node);
      for (int i = 0; i < node->ChildCount(); ++i) walk(node->Child(i));
    };
    walk(db->KnowledgeTree().FirstNode());
  }
};

void BM_Export1000(benchmark::State& state) {
  FilledDatabase filled;
  const QString out = filled.dir.filePath("out.vnx");
  for (auto _ : state) {
    WriteExchangeFile(out, ExportTopicRecords(*filled.db, filled.all), kKey);
  }
}
BENCHMARK(BM_Export1000)->Unit(benchmark::kMillisecond);

/// Reference for the export: reading the 1,000 topics alone.
void BM_ReadTopics1000(benchmark::State& state) {
  FilledDatabase filled;
  for (auto _ : state) benchmark::DoNotOptimize(ExportTopicRecords(*filled.db, filled.all));
}
BENCHMARK(BM_ReadTopics1000)->Unit(benchmark::kMillisecond);

/// Reference for the export: writing the exchange file's bytes once through the save path.
void BM_WriteExchangeBytes(benchmark::State& state) {
  QTemporaryDir dir;
  const QByteArray bytes = EncodeExchange(Records(), kKey);
  const QString out = dir.filePath("out.vnx");
  for (auto _ : state) WriteFileSafely(out, bytes);
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_WriteExchangeBytes)->Unit(benchmark::kMillisecond);

const QString kSchemes = QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes");

/// Publishing the 1,000 topics: 1,000 files in 20 folders and the index page. HTML pages are
/// coloured with the C++ scheme; Markdown is the reference without colours.
void BM_Publish1000(benchmark::State& state, PublishFormat format) {
  const std::vector<ExchangeRecord> records = Records();
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<QTemporaryDir>();
    state.ResumeTiming();
    if (!PublishTopics(records, dir->path(), format, kSchemes)) state.SkipWithError("failed");
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_Publish1000, html, PublishFormat::kHtml)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Publish1000, markdown, PublishFormat::kMarkdown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

/// The colouring pass alone over the 1,000 texts.
void BM_HighlightText1000(benchmark::State& state) {
  const std::vector<ExchangeRecord> records = Records();
  TSchemeShelf shelf(kSchemes);
  const TSyntaxScheme* scheme = shelf.Find(QStringLiteral("C++ (Builder)"));
  if (scheme == nullptr) {
    state.SkipWithError("no C++ scheme");
    return;
  }
  for (auto _ : state) {
    for (const ExchangeRecord& r : records)
      benchmark::DoNotOptimize(HighlightText(*scheme, r.lines));
  }
}
BENCHMARK(BM_HighlightText1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlan

BENCHMARK_MAIN();

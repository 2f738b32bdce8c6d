// The storage benchmarks of the knowledge base. The database is generated before the first
// benchmark runs; with VORLAN_BENCH_EXPORT set to a folder its topic table is also copied there
// (topics.dbf, topics.dbt) so that other dBase readers can be timed on the same table.
//   ./vorlan_bench_kb --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "bench/kb/generated_database.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    const vorlan::bench::GeneratedDatabase& db = vorlan::bench::Database();
    std::fprintf(
        stderr, "generated %d records (%d topics, %d deleted), %.1f MB of members in %.1f s\n",
        db.recordCount, db.topicCount, db.deletedCount, db.memberBytes / 1e6, db.generateSeconds);
    if (const char* folder = std::getenv("VORLAN_BENCH_EXPORT"); folder && *folder) {
      vorlan::bench::ExportTable(folder);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorlan_bench_kb: %s\n", e.what());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Writing and reading the combined file in each mode, beside copying the same bytes with the
// same flushes and the cipher's time over them, and the strong mode's key derivation.

#include <benchmark/benchmark.h>

#include <QString>
#include <filesystem>
#include <vector>

#include "bench/kb/file_reading.h"
#include "bench/kb/generated_database.h"
#include "crypto/database_key.h"
#include "crypto/password_key.h"
#include "crypto/stream_cipher.h"
#include "crypto/strong_key.h"
#include "kb/combined_file.h"
#include "kb/combined_file_format.h"
#include "kb/combined_file_trailer.h"
#include "kb/database.h"
#include "kb/database_host.h"
#include "kb/member_files.h"

namespace vorlan::bench {
namespace {

namespace fs = std::filesystem;
namespace cf = combined_file;

const QString kBenchPassword = QStringLiteral("benchmark password");

uint32_t BenchKey() {
  static const uint32_t key = PasswordKey(kBenchPassword);
  return key;
}

/// The strong key of the benchmark password, derived once at the default cost (the time of
/// the derivation itself is BM_DeriveStrongKey).
const StrongKey& BenchStrongKey() {
  static const StrongKey key = *StrongKey::DeriveNew(kBenchPassword);
  return key;
}

enum class Mode { kPlain, kCompatible, kStrong };

DatabaseKey KeyFor(Mode mode) {
  switch (mode) {
    case Mode::kPlain:
      return DatabaseKey();
    case Mode::kCompatible:
      return DatabaseKey::Compatible(BenchKey());
    case Mode::kStrong:
      return DatabaseKey::Strong(BenchStrongKey());
  }
  return DatabaseKey();
}

/// The existing member files, in entry order.
std::vector<fs::path> MemberFiles() {
  std::vector<fs::path> paths;
  for (const QString& member : Database().members.members) {
    if (fs::exists(member.toStdString())) paths.emplace_back(member.toStdString());
  }
  return paths;
}

std::vector<uint64_t> MemberSizes() {
  std::vector<uint64_t> sizes;
  for (const fs::path& path : MemberFiles()) sizes.push_back(fs::file_size(path));
  return sizes;
}

QString TargetIn(const char* folder, const char* name) {
  return QString::fromStdString((ScratchFolder(folder) / name).string());
}

void CountBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Database().memberBytes));
}

/// A combined file of the generated database, written once per mode.
const QString& SourceCombinedFile(Mode mode) {
  static const auto make = [](Mode m) {
    const char* names[] = {"Plain.vnb", "Encrypted.vnb", "Strong.vnb"};
    const QString target = TargetIn("source", names[static_cast<int>(m)]);
    QString error;
    if (!WriteCombinedFile(KeyFor(m), Database().workingBase, target,
                           Trailer::ForMembers(QStringLiteral("Bench.vnb")), &error)) {
      throw std::runtime_error("cannot write " + target.toStdString() + ": " + error.toStdString());
    }
    return target;
  };
  static const QString files[] = {make(Mode::kPlain), make(Mode::kCompatible), make(Mode::kStrong)};
  return files[static_cast<int>(mode)];
}

// --- references ---

void BM_CopyMembersWithFlushes(benchmark::State& state) {
  const std::vector<fs::path> paths = MemberFiles();
  const fs::path target = TargetIn("copy", "Copy.vnb").toStdString();
  for (auto _ : state) CopyWithFlushes(paths, cf::kTrailerSize, target);
  CountBytes(state);
}
BENCHMARK(BM_CopyMembersWithFlushes)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The cipher over the same member bytes, in memory, in the 64 KB pieces the writer uses.
void BM_CipherMemberBytes(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  for (const fs::path& path : MemberFiles()) {
    const std::vector<uint8_t> content = FileBytes(path);
    bytes.insert(bytes.end(), content.begin(), content.end());
  }
  constexpr size_t kPiece = 64 * 1024;
  for (auto _ : state) {
    StreamCipher cipher(BenchKey(), CipherDirection::kEncipher);
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
      cipher.Process(std::span<uint8_t>(bytes).subspan(at, std::min(kPiece, bytes.size() - at)));
    }
    benchmark::ClobberMemory();
  }
  CountBytes(state);
}
BENCHMARK(BM_CipherMemberBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SplitCombinedBytes(benchmark::State& state) {
  const fs::path source = SourceCombinedFile(Mode::kPlain).toStdString();
  std::vector<fs::path> paths;
  for (const fs::path& member : MemberFiles()) {
    paths.push_back(ScratchFolder("split") / member.filename());
  }
  const std::vector<uint64_t> sizes = MemberSizes();
  for (auto _ : state) SplitFile(source, paths, sizes);
  CountBytes(state);
}
BENCHMARK(BM_SplitCombinedBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the combined file ---

void BM_WriteCombinedFile(benchmark::State& state, Mode mode) {
  const QString target = TargetIn("write", "Bench.vnb");
  const Trailer trailer = Trailer::ForMembers(QStringLiteral("Bench.vnb"));
  const DatabaseKey key = KeyFor(mode);
  QString error;
  for (auto _ : state) {
    if (!WriteCombinedFile(key, Database().workingBase, target, trailer, &error)) {
      state.SkipWithError(error.toUtf8().constData());
      break;
    }
  }
  CountBytes(state);
}
BENCHMARK_CAPTURE(BM_WriteCombinedFile, key0, Mode::kPlain)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteCombinedFile, key, Mode::kCompatible)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WriteCombinedFile, strong, Mode::kStrong)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReadCombinedFile(benchmark::State& state, Mode mode) {
  const QString& source = SourceCombinedFile(mode);
  const QString base = TargetIn("extract", "0BE4C400.vnk");
  const DatabaseKey key = KeyFor(mode);
  QString error;
  for (auto _ : state) {
    if (ReadCombinedFile(source, key, base, &error) != ReadOutcome::kRead) {
      state.SkipWithError(error.toUtf8().constData());
      break;
    }
  }
  if (FileSize(SetWorkingFileNames(base).memo()) != FileSize(Database().members.memo())) {
    state.SkipWithError("the extracted memo file differs in size from the original");
  }
  CountBytes(state);
}
BENCHMARK_CAPTURE(BM_ReadCombinedFile, key0, Mode::kPlain)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadCombinedFile, key, Mode::kCompatible)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadCombinedFile, strong, Mode::kStrong)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// What an open of a strong database does: the key derived from the password while the file is
/// read ahead, then the members extracted.
void BM_ReadStrongCombinedFileWithPassword(benchmark::State& state) {
  const QString& source = SourceCombinedFile(Mode::kStrong);
  const QString base = TargetIn("extract", "0BE4C400.vnk");
  QString error;
  for (auto _ : state) {
    std::optional<StrongKey> key;
    if (ReadStrongCombinedFile(source, kBenchPassword, key, base, &error) != ReadOutcome::kRead) {
      state.SkipWithError(error.toUtf8().constData());
      break;
    }
  }
  if (FileSize(SetWorkingFileNames(base).memo()) != FileSize(Database().members.memo())) {
    state.SkipWithError("the extracted memo file differs in size from the original");
  }
  CountBytes(state);
}
BENCHMARK(BM_ReadStrongCombinedFileWithPassword)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The fixed cost of opening a strong database: the key derivation at the default cost.
void BM_DeriveStrongKey(benchmark::State& state) {
  const StrongKey& reference = BenchStrongKey();
  for (auto _ : state) {
    const std::optional<StrongKey> key =
        StrongKey::Derive(kBenchPassword, reference.salt(), reference.cost());
    benchmark::DoNotOptimize(key);
  }
}
BENCHMARK(BM_DeriveStrongKey)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the whole open, as the user waits for it ---

/// A host that answers the password prompt and shows nothing.
class BenchHost final : public DatabaseHost {
 public:
  std::optional<QString> AskPassword(const QString& /*combinedFile*/) override {
    return kBenchPassword;
  }
  void ShowError(const QString& /*caption*/, const QString& text) override { error = text; }

  QString error;
};

/// OpenDatabase of the generated database in one mode: the combined file checked, the password
/// asked (and the key derived in the strong mode), the members extracted, the table opened and
/// checked, the tree loaded. Forgetting the database and removing its working files between
/// two opens is not timed.
void BM_OpenDatabase(benchmark::State& state, Mode mode) {
  const QString& source = SourceCombinedFile(mode);
  const QString folder = QString::fromStdString(ScratchFolder("open").string()) + "/";
  BenchHost host;
  vorlan::Database db(folder, &host);
  OpenOptions options;
  options.createMissing = false;
  for (auto _ : state) {
    const OpenResult opened = db.OpenDatabase(source, options);
    if (!opened.ok()) {
      state.SkipWithError((opened.message + host.error).toUtf8().constData());
      break;
    }
    state.PauseTiming();
    db.DiscardDatabase();
    state.ResumeTiming();
  }
  CountBytes(state);
}
BENCHMARK_CAPTURE(BM_OpenDatabase, none, Mode::kPlain)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenDatabase, compatible, Mode::kCompatible)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenDatabase, strong, Mode::kStrong)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vorlan::bench

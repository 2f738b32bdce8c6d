// Saving one topic as the window does, on the generated database opened through Database: the
// record is written, the tree file saved and the combined file rewritten in the background.
// "blocked" is what the window's thread spends on it; "durable" runs until the combined file is
// on disk. The reference is `cp` + `fsync` of the same combined file.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "bench/kb/file_reading.h"
#include "bench/kb/generated_database.h"
#include "crypto/database_key.h"
#include "crypto/strong_key.h"
#include "kb/combined_file.h"
#include "kb/database.h"

namespace vorlan::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// A private folder on /dev/shm when there is one, else in the scratch folder; removed at the
/// end.
struct TemporaryMemoryFolder {
  QString path;
  TemporaryMemoryFolder() {
    std::string pattern = "/dev/shm/vorlan-bench-XXXXXX";
    if (fs::is_directory("/dev/shm") && ::mkdtemp(pattern.data()) != nullptr) {
      path = QString::fromStdString(pattern) + "/";
    } else {
      path = QString::fromStdString(ScratchFolder("save-working").string()) + "/";
    }
    std::fprintf(stderr, "working folder of the save benchmarks: %s\n", path.toUtf8().constData());
  }
  ~TemporaryMemoryFolder() {
    std::error_code ignored;
    if (path.startsWith("/dev/shm/")) fs::remove_all(path.toStdString(), ignored);
  }
};

/// The generated database as a combined file, opened for writing once per process.
struct OpenedDatabase {
  QString combinedFile;
  std::unique_ptr<vorlan::Database> db;
  int topicId = 0;
};

/// The program keeps its working files in memory ($XDG_RUNTIME_DIR); so does the benchmark
/// where it can (/dev/shm), so that taking the copy costs what it costs the program.
QString WorkingFolderInMemory() {
  static const TemporaryMemoryFolder folder;
  return folder.path;
}

/// Another one for each further database: opening a database empties its working folder of
/// other members.
QString SecondWorkingFolderInMemory() {
  static const TemporaryMemoryFolder folder;
  return folder.path;
}
QString ThirdWorkingFolderInMemory() {
  static const TemporaryMemoryFolder folder;
  return folder.path;
}

/// The generated database opened for writing once per process, in `working`; with a password
/// (`key` in the compatible or the strong mode) it is saved enciphered once before it is used, so
/// that its saves encipher.
OpenedDatabase OpenGenerated(const char* folder, const DatabaseKey& key, const QString& working) {
  OpenedDatabase o;
  o.combinedFile = QString::fromStdString((ScratchFolder(folder) / "Save.vnb").string());
  QString error;
  if (!WriteCombinedFile(DatabaseKey(), Database().workingBase, o.combinedFile,
                         Trailer::ForMembers(QStringLiteral("Save.vnb")), &error)) {
    throw std::runtime_error("cannot write " + o.combinedFile.toStdString());
  }
  o.db = std::make_unique<vorlan::Database>(working);
  if (!o.db->OpenDatabase(o.combinedFile).ok()) {
    throw std::runtime_error("cannot open " + o.combinedFile.toStdString());
  }
  o.topicId = Database().lastId;
  if (key.mode() != EncryptionMode::kNone) {
    o.db->SetCurrentKey(key);
    if (!o.db->SaveDatabase())
      throw std::runtime_error("cannot encipher " + o.combinedFile.toStdString());
  }
  return o;
}

enum class SaveMode { kPlain, kCompatible, kStrong };

OpenedDatabase& Opened(SaveMode mode) {
  switch (mode) {
    case SaveMode::kCompatible: {
      static OpenedDatabase opened = OpenGenerated("save-key", DatabaseKey::Compatible(0x5A17C0DE),
                                                   SecondWorkingFolderInMemory());
      return opened;
    }
    case SaveMode::kStrong: {
      // Derived once at the default cost: a save reuses the key of the open database.
      static OpenedDatabase opened = OpenGenerated(
          "save-strong", DatabaseKey::Strong(*StrongKey::DeriveNew(QStringLiteral("bench-pass"))),
          ThirdWorkingFolderInMemory());
      return opened;
    }
    case SaveMode::kPlain:
      break;
  }
  static OpenedDatabase opened = OpenGenerated("save", DatabaseKey(), WorkingFolderInMemory());
  return opened;
}

/// What the window does on the window's thread when topic `topicId` is saved.
void SaveOneTopic(OpenedDatabase& o, int topicId, int round) {
  vorlan::Database& db = *o.db;
  const QStringList lines = {QStringLiteral("// saved in round %1").arg(round, 8, 10, QChar('0')),
                             QStringLiteral("int answer = 42;")};
  const int recNo = db.Topics().FindTopicRecord(topicId);
  if (!db.Topics().WriteTopic(recNo, topicId, QStringLiteral("Saved topic"), QString(),
                              QStringLiteral("C++"), lines)) {
    throw std::runtime_error("WriteTopic refused");
  }
  db.KnowledgeTree().TreeModified = true;
  db.SaveTree();
  if (!db.SaveDatabaseInBackground()) {
    throw std::runtime_error("save refused: " + db.LastError().toStdString());
  }
}

/// `firstTopic`: the topic saved is the first one instead of the last.
void BM_SaveTopic(benchmark::State& state, bool untilDurable, SaveMode mode = SaveMode::kPlain,
                  bool firstTopic = false) {
  OpenedDatabase& o = Opened(mode);
  const int topicId = firstTopic ? Database().firstId : o.topicId;
  int round = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    SaveOneTopic(o, topicId, ++round);
    Clock::time_point end = Clock::now();
    const bool written = o.db->WaitForSave();
    if (untilDurable) end = Clock::now();
    if (!written) {
      state.SkipWithError(o.db->LastError().toUtf8().constData());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK_CAPTURE(BM_SaveTopic, blocked, false)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_SaveTopic, durable, true)->Unit(benchmark::kMillisecond)->UseManualTime();
// A password: the stream is the old file's up to the first changed byte (the changed record near
// the end of the table); the memo file after it is deciphered from the old file and enciphered
// again.
BENCHMARK_CAPTURE(BM_SaveTopic, durable_compatible, true, SaveMode::kCompatible)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// The first topic's memo lies at the start of the memo file: nearly the whole memo file is
// enciphered again.
BENCHMARK_CAPTURE(BM_SaveTopic, durable_compatible_first, true, SaveMode::kCompatible, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// The strong mode writes the whole file anew with a fresh stream header: a stream must never
// encipher two texts from the same state.
BENCHMARK_CAPTURE(BM_SaveTopic, durable_strong, true, SaveMode::kStrong)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

/// The reference: `cp` + `fsync` of the combined file the saves write.
void BM_CopyCombinedFileAndSync(benchmark::State& state) {
  OpenedDatabase& o = Opened(SaveMode::kPlain);
  o.db->WaitForSave();
  const fs::path source = o.combinedFile.toStdString();
  const fs::path target = ScratchFolder("cp") / "Copy.vnb";
  for (auto _ : state) CopyAndSync(source, target);
}
BENCHMARK(BM_CopyCombinedFileAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorlan::bench

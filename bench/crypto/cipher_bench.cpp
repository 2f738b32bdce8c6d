// Throughput of the stream cipher: CipherStream over a device (in memory and a file in the
// temporary folder, which the page cache holds) and StreamCipher over bytes in memory.
//   ./vorlan_bench_cipher --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QTemporaryFile>
#include <cstdint>
#include <span>

#include "crypto/password_key.h"
#include "crypto/stream_cipher.h"

namespace vorlan {
namespace {

// 16 * 1024 * 1024 = 16,777,216 bytes, the amount each benchmark pass handles.
constexpr qsizetype kStreamBytes = 16 * 1024 * 1024;

// Every benchmark derives the same key from one fixed password, so their figures compare like for
// like.
uint32_t BenchKey() { return PasswordKey(QStringLiteral("benchmark password")); }

/// Deterministic bytes that look like text.
QByteArray StreamBytes() {
  QByteArray bytes(kStreamBytes, '\0');
  // Xorshift with shifts 13, 17 and 5 from a fixed seed, so every run produces the same bytes.
  uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // x % 95 lies in 0..94, so each byte is 32..126, printable ASCII: 0 gives a space and 94 gives
    // '~'.
    c = static_cast<char>(32 + x % 95);
  }
  return bytes;
}

// Throughput comes from this total, for example 10 iterations over 16 MiB report 160 MiB.
void CountBytes(benchmark::State& state, qsizetype perIteration) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * perIteration);
}

void BM_CipherStreamBuffer(benchmark::State& state) {
  QByteArray bytes = StreamBytes();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadWrite);
  const uint32_t key = BenchKey();
  QString error;
  for (auto _ : state) {
    if (!CipherStream(buffer, key, CipherDirection::kEncipher, &error)) {
      // break stops the loop at once, so no further passes run after a failure.
      state.SkipWithError(error.toUtf8().constData());
      break;
    }
  }
  CountBytes(state, bytes.size());
}
BENCHMARK(BM_CipherStreamBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CipherStreamFile(benchmark::State& state) {
  QTemporaryFile file;
  // The bytes are written and flushed once, before timing; a short write skips the benchmark.
  if (!file.open() || file.write(StreamBytes()) != kStreamBytes || !file.flush()) {
    state.SkipWithError("cannot write the temporary file");
    return;
  }
  const uint32_t key = BenchKey();
  QString error;
  for (auto _ : state) {
    if (!CipherStream(file, key, CipherDirection::kEncipher, &error)) {
      state.SkipWithError(error.toUtf8().constData());
      break;
    }
  }
  CountBytes(state, kStreamBytes);
}
BENCHMARK(BM_CipherStreamFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamCipherProcess(benchmark::State& state) {
  QByteArray bytes = StreamBytes();
  // The span views the array's own storage, so Process changes bytes in place, and each pass works
  // on the previous pass's output.
  const std::span<uint8_t> span(reinterpret_cast<uint8_t*>(bytes.data()),
                                static_cast<size_t>(bytes.size()));
  for (auto _ : state) {
    // A fresh cipher each pass restarts it from the key; its construction is inside the timed
    // loop. ClobberMemory keeps the writes through span from being optimised away.
    StreamCipher cipher(BenchKey(), CipherDirection::kDecipher);
    cipher.Process(span);
    benchmark::ClobberMemory();
  }
  CountBytes(state, bytes.size());
}
BENCHMARK(BM_StreamCipherProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorlan

BENCHMARK_MAIN();

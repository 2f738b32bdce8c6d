// Feeds arbitrary bytes to the exchange file reader twice: as a file on disk (enciphered form)
// and as a plain form, enciphered first, so that the search reaches the record parser. Whatever
// reads must write back to bytes that read as the same records, and the input file must be left
// unchanged.
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "exchange/exchange_file.h"
#include "exchange/exchange_format.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr uint32_t kKey = 0x81D8;

void CheckRoundTrip(const std::vector<vorlan::ExchangeRecord>& records) {
  const auto again = vorlan::DecodeExchange(vorlan::EncodeExchange(records, kKey), kKey);
  if (records.empty()) {
    if (again) std::abort();  // no records is an empty file, which is not an exchange file
    return;
  }
  if (!again || *again != records) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString path = vorlan::fuzz::WriteInputFile(data, size, QStringLiteral("input.vnx"));
  if (const auto records = vorlan::ReadExchangeFile(path, kKey)) CheckRoundTrip(*records);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes) std::abort();

  // The same bytes as a plain form (with the signature added, so most inputs get past it).
  QString error;
  const auto plain = vorlan::ParsePlainExchange(bytes + vorlan::exchange::kSignature, &error);
  if (!plain) {
    // Longer than the signature and ending with it: refused only as damaged (no record or check
    // line first, or a check that does not match).
    if (size > 0 && error != vorlan::kDamagedImportFile) std::abort();
    return 0;
  }
  CheckRoundTrip(*plain);
  return 0;
}

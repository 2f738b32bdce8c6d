#include "exchange/exchange_file.h"

#include <QFile>
#include <QFileInfo>
#include <span>

#include "crypto/stream_cipher.h"
#include "exchange/exchange_format.h"
#include "kb/file_crc.h"
#include "platform/dbf/code_page.h"
#include "platform/files/input_file.h"

namespace vorlan {

namespace {

QString WithoutLineBreaks(QString text) {
  return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

void AppendLine(QByteArray& out, const QByteArray& line) {
  out += line;
  out += exchange::kLineEnd;
}

std::span<uint8_t> Bytes(QByteArray& bytes) {
  return {reinterpret_cast<uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size())};
}

/// The lines of a text: each ends at CR LF, LF or CR; a last line without a line end counts,
/// an empty rest after the last line end does not.
std::vector<QByteArray> SplitLines(const QByteArray& text) {
  std::vector<QByteArray> lines;
  qsizetype start = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.mid(start, i - start));
    if (c == '\r' && i + 1 < size && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < size) lines.push_back(text.mid(start));
  return lines;
}

bool IsValidUtf8(const QByteArray& bytes) {
  // Only valid UTF-8 survives the way to text and back unchanged.
  return QString::fromUtf8(bytes).toUtf8() == bytes;
}

/// The check line of the plain bytes that follow it.
QByteArray CheckLine(QByteArrayView following) {
  return exchange::kCheckPrefix +
         QByteArray::number(BytesCrc32(following), 16)
             .toUpper()
             .rightJustified(exchange::kCheckDigits, '0') +
         exchange::kCheckSuffix + exchange::kLineEnd;
}

/// Whether the check line at the start of `plain` (which begins with its prefix) is well formed
/// and matches the bytes after it.
bool CheckLineMatches(const QByteArray& plain) {
  if (plain.size() < exchange::kCheckLineSize) return false;
  return plain.left(exchange::kCheckLineSize) ==
         CheckLine(QByteArrayView(plain).sliced(exchange::kCheckLineSize));
}

}  // namespace

QByteArray PlainExchangeText(const std::vector<ExchangeRecord>& records) {
  QByteArray out;
  if (records.empty()) return out;
  for (const ExchangeRecord& record : records) {
    AppendLine(out, exchange::kStartMarker);
    AppendLine(out, WithoutLineBreaks(record.folderPath).toUtf8());
    AppendLine(out, WithoutLineBreaks(record.name).toUtf8());
    AppendLine(out, WithoutLineBreaks(record.keywords).toUtf8());
    AppendLine(out, WithoutLineBreaks(record.syntax).toUtf8());
    for (const QString& line : record.lines) {
      for (const QByteArray& piece : SplitLines(line.toUtf8())) AppendLine(out, piece);
      if (line.isEmpty()) AppendLine(out, QByteArray());
    }
    AppendLine(out, exchange::kEndMarker);
  }
  out += exchange::kSignature;
  return CheckLine(out) + out;
}

QByteArray EncodeExchange(const std::vector<ExchangeRecord>& records, uint32_t key) {
  QByteArray bytes = PlainExchangeText(records);
  if (!bytes.isEmpty()) CipherBytes(Bytes(bytes), key, CipherDirection::kEncipher);
  return bytes;
}

std::optional<std::vector<ExchangeRecord>> ParsePlainExchange(const QByteArray& plain,
                                                              QString* error) {
  if (plain.size() <= exchange::kSignatureSize || !plain.endsWith(exchange::kSignature)) {
    if (error != nullptr) *error = kInvalidImportFile;
    return std::nullopt;
  }
  // A file with a check gives nothing unless the check matches. An exporter begins every other
  // file with a record: anything else at the start is a check line that was damaged itself.
  qsizetype recordsStart = 0;
  if (plain.startsWith(exchange::kCheckPrefix)) {
    if (!CheckLineMatches(plain)) {
      if (error != nullptr) *error = kDamagedImportFile;
      return std::nullopt;
    }
    recordsStart = exchange::kCheckLineSize;
  }
  const std::vector<QByteArray> lines =
      SplitLines(plain.mid(recordsStart, plain.size() - exchange::kSignatureSize - recordsStart));
  if (lines.empty() || lines.front() != exchange::kStartMarker) {
    if (error != nullptr) *error = kDamagedImportFile;
    return std::nullopt;
  }
  // The markers are not UTF-8 themselves; every other line decides the encoding.
  bool utf8 = true;
  for (const QByteArray& line : lines) {
    if (line == exchange::kStartMarker || line == exchange::kEndMarker) continue;
    if (!IsValidUtf8(line)) {
      utf8 = false;
      break;
    }
  }
  const auto text = [utf8](const QByteArray& bytes) {
    return utf8 ? QString::fromUtf8(bytes) : DecodeCodePage(bytes, 1252);
  };

  std::vector<ExchangeRecord> records;
  size_t i = 0;
  const auto next = [&](QString& field) {
    if (i < lines.size()) field = text(lines[i++]);
  };
  while (i < lines.size()) {
    if (lines[i++] != exchange::kStartMarker) continue;
    ExchangeRecord record;
    next(record.folderPath);
    next(record.name);
    next(record.keywords);
    next(record.syntax);
    bool ended = false;
    while (i < lines.size()) {
      const QByteArray& line = lines[i++];
      if (line == exchange::kEndMarker) {
        ended = true;
        break;
      }
      record.lines << text(line);
    }
    // The end of the text without an end marker: the last line read is not part of the topic.
    if (!ended && !record.lines.isEmpty()) record.lines.removeLast();
    records.push_back(std::move(record));
  }
  return records;
}

std::optional<std::vector<ExchangeRecord>> DecodeExchange(const QByteArray& bytes, uint32_t key,
                                                          QString* error) {
  QByteArray plain = bytes;
  plain.detach();
  CipherBytes(Bytes(plain), key, CipherDirection::kDecipher);
  return ParsePlainExchange(plain, error);
}

std::optional<std::vector<ExchangeRecord>> ReadExchangeFile(const QString& fileName, uint32_t key,
                                                            QString* error) {
  const auto fail = [&](const QString& message) {
    if (error != nullptr) *error = message;
    return std::nullopt;
  };
  if (const QString problem = InputFileProblem(fileName); !problem.isEmpty()) return fail(problem);
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    return fail(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
  }
  if (file.size() > exchange::kMaxFileSize) {
    return fail(QStringLiteral("%1: %2 (larger than %3 MB)")
                    .arg(fileName, kInvalidImportFile)
                    .arg(exchange::kMaxFileSize / (1024 * 1024)));
  }
  const QByteArray bytes = file.read(exchange::kMaxFileSize + 1);
  if (file.error() != QFileDevice::NoError) {
    return fail(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
  }
  if (bytes.size() > exchange::kMaxFileSize) {
    return fail(QStringLiteral("%1: %2 (larger than %3 MB)")
                    .arg(fileName, kInvalidImportFile)
                    .arg(exchange::kMaxFileSize / (1024 * 1024)));
  }
  return DecodeExchange(bytes, key, error);
}

bool WriteExchangeFile(const QString& fileName, const std::vector<ExchangeRecord>& records,
                       uint32_t key, QString* error, FileOps& ops, WriteOptions options) {
  return WriteFileSafely(fileName, EncodeExchange(records, key), error, ops, options);
}

}  // namespace vorlan

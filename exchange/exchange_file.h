#pragma once

// Reading and writing exchange files (".vnx"), without any database: records in, bytes out,
// and back. exchange_format.h holds the markers; docs/file-format.md the format.
//
// Every file is written with a check line (a CRC-32 of its records) that readers verify before
// they give any record: a damaged file gives none. Files without it (written before it existed)
// are read as they always were.
//
// Text is written as UTF-8. A file is read as UTF-8 when its plain form is valid UTF-8 and as
// code page 1252 otherwise (files of the earlier 8-bit program).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/files/safe_file.h"

namespace vorlan {

/// One topic of an exchange file.
struct ExchangeRecord {
  /// The captions of the topic's ancestors from the exporting tree's root down to its parent,
  /// each followed by a TAB ("Vorlan\tSnippets\t").
  QString folderPath;
  QString name;
  QString keywords;
  QString syntax;
  QStringList lines;

  friend bool operator==(const ExchangeRecord&, const ExchangeRecord&) = default;
};

/// The message for a file that is not an exchange file (too short, or no signature after
/// deciphering).
inline const QString kInvalidImportFile = QStringLiteral("Invalid Vorlan import file");

/// The message for an exchange file whose check does not match its contents, or which begins
/// with neither a check line nor a record: a file damaged on its way (its records would import
/// garbled or not at all).
inline const QString kDamagedImportFile = QStringLiteral(
    "Damaged Vorlan import file: its contents do not match the check written with them. Nothing "
    "was imported.");

/// The plain form of `records`: the check line, each record's lines ending with CR LF, then the
/// signature.
/// Line breaks inside a field are dropped and inside a text line split it, so that every record
/// reads back as written. With no records the result is empty (an export of nothing writes an
/// empty file).
QByteArray PlainExchangeText(const std::vector<ExchangeRecord>& records);

/// PlainExchangeText enciphered with `key`.
QByteArray EncodeExchange(const std::vector<ExchangeRecord>& records, uint32_t key);

/// The records of a plain form: nothing (and kInvalidImportFile in `error`) unless it is longer
/// than the signature and ends with it; nothing (and kDamagedImportFile) when it begins with a
/// check line that does not match the rest, or with neither a check line nor a start marker.
/// Lines between records that are not a start marker are skipped; a text line
/// equal to the end marker ends its record; a record cut off by the end of the text loses its
/// last text line. Lines end at CR LF, LF or CR.
std::optional<std::vector<ExchangeRecord>> ParsePlainExchange(const QByteArray& plain,
                                                              QString* error = nullptr);

/// Deciphers `bytes` with `key` (a copy: `bytes` is not changed) and parses them.
std::optional<std::vector<ExchangeRecord>> DecodeExchange(const QByteArray& bytes, uint32_t key,
                                                          QString* error = nullptr);

/// Reads and decodes the exchange file `fileName`, which is never changed. Nothing (with the
/// reason in `error`) when it is not a regular file (a FIFO is refused without waiting), cannot
/// be read, is larger than exchange::kMaxFileSize, is damaged or is not an exchange file.
std::optional<std::vector<ExchangeRecord>> ReadExchangeFile(const QString& fileName, uint32_t key,
                                                            QString* error = nullptr);

/// Writes `records` to `fileName` enciphered with `key` through the safe save path: the old
/// file stays whole until the new one is complete. False (with `error`) when the write failed.
/// `options.ownerOnly` makes the file readable by the user alone (exports of an encrypted
/// database).
bool WriteExchangeFile(const QString& fileName, const std::vector<ExchangeRecord>& records,
                       uint32_t key, QString* error = nullptr, FileOps& ops = PosixFileOps(),
                       WriteOptions options = {});

}  // namespace vorlan

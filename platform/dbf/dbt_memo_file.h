#pragma once

// The dBase III memo file (.dbt): 512-byte blocks; block 0 holds the number of the first unused
// block; a memo starts at a block boundary and its text ends with two 0x1A bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

#include "platform/dbf/file_reader.h"
#include "platform/dbf/posix_file.h"

namespace vorlan::dbf {

class DbtMemoFile {
 public:
  /// The bytes of an empty memo file (block 0 only).
  static QByteArray EmptyFile();
  /// The blocks a text occupies: the text, the end mark, zero padding to a block boundary.
  static QByteArray MemoBlocks(const QByteArray& text);

  /// Opens an existing memo file; throws DbfError when it is missing or unreadable.
  void Open(const QString& path);
  void Close() {
    reader_.Attach(nullptr);
    file_.Close();
  }
  bool IsOpen() const { return file_.IsOpen(); }
  /// True while the open file is still the one named by its path.
  bool StillAtPath() const { return file_.StillAtPath(); }
  const QString& DisplayName() const { return file_.DisplayName(); }
  void SetReadAhead(size_t bytes) { reader_.SetWindow(bytes); }

  /// The stored bytes of the memo starting at `block` (before its end mark). Throws DbfError
  /// for block 0, a block past the end of the file, or a memo whose end mark is missing.
  QByteArray Read(uint32_t block);
  /// Read without copying: the memo's bytes inside the file's mapping, or inside the read
  /// buffer when one read holds them all, otherwise gathered in `scratch`. Valid until the next
  /// call on this object or the next change of `scratch`.
  QByteArrayView ReadView(uint32_t block, QByteArray& scratch);

  /// Stores `text` and returns its first block. When `oldBlock` is not 0 and the old memo's
  /// blocks can hold the new text, they are reused; otherwise new blocks are taken at the end
  /// of the file (under a lock shared with other processes).
  uint32_t Write(const QByteArray& text, uint32_t oldBlock);

 private:
  uint32_t Append(const QByteArray& blocks);
  [[noreturn]] void FailPastEnd(uint32_t block, int64_t start) const;
  [[noreturn]] void FailNoEndMark(uint32_t block, int64_t fileEnd) const;

  PosixFile file_;
  FileReader reader_;
};

}  // namespace vorlan::dbf

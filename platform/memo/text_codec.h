// Text file encodings of the editor: UTF-8 (with or without byte-order mark) when valid,
// otherwise Windows code page 1252.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vorlan {

inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

/// How a file's bytes are encoded: UTF-8 when the bytes after an optional byte-order mark are
/// valid UTF-8, otherwise code page 1252 (a mark then counts as three characters of text).
struct TTextEncoding {
  bool utf8 = true;
  bool bom = false;
};

TTextEncoding DetectEncoding(QByteArrayView bytes);

/// The line break of a text file: CR LF, LF or CR.
enum class TLineBreak { kCrLf, kLf, kCr };

/// The first line break of `bytes`; LF when there is none.
TLineBreak DetectLineBreak(QByteArrayView bytes);

/// The text of `bytes` in `encoding` as UTF-8, the editor's own form: for UTF-8 the bytes
/// after the mark, as they are (a view into `bytes`); code page 1252 is converted into
/// `converted`, which the result then views.
QByteArrayView EditorBytes(QByteArrayView bytes, TTextEncoding encoding, QByteArray& converted);

// Encodes as UTF-8 (*utf8 true) or code page 1252; falls back to UTF-8 (and sets *utf8) when a
// character has no 1252 form, so that nothing is lost.
QByteArray EncodeText(const QString& text, bool* utf8, bool bom);

QString DecodeCp1252(QByteArrayView bytes);

}  // namespace vorlan

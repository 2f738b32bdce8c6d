// Text file encodings of the editor: UTF-8 (with or without byte-order mark) when valid,
// otherwise Windows code page 1252.
#pragma once

#include <QByteArray>
#include <QString>

namespace vorlan {

struct TDecodedText {
  QString text;
  bool utf8 = true;
  bool bom = false;
};

TDecodedText DecodeText(const QByteArray& bytes);
// Encodes as UTF-8 (*utf8 true) or code page 1252; falls back to UTF-8 (and sets *utf8) when a
// character has no 1252 form, so that nothing is lost.
QByteArray EncodeText(const QString& text, bool* utf8, bool bom);

QString DecodeCp1252(const QByteArray& bytes);

}  // namespace vorlan

#include "platform/memo/text_codec.h"

#include <QStringDecoder>

namespace vorlan {

namespace {
// Code points of bytes 0x80..0x9F in code page 1252 (the undefined ones map to C1 controls).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

QString DecodeCp1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    out += (c >= 0x80 && c < 0xA0) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
  }
  return out;
}

TDecodedText DecodeText(const QByteArray& bytes) {
  TDecodedText r;
  QByteArray body = bytes;
  if (body.startsWith("\xEF\xBB\xBF")) {
    r.bom = true;
    body.remove(0, 3);
  }
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = dec.decode(body);
  if (!dec.hasError()) {
    r.text = text;
    r.utf8 = true;
    return r;
  }
  r.bom = false;
  r.utf8 = false;
  r.text = DecodeCp1252(bytes);
  return r;
}

QByteArray EncodeText(const QString& text, bool* utf8, bool bom) {
  if (!*utf8) {
    QByteArray out;
    out.reserve(text.size());
    bool ok = true;
    for (const QChar ch : text) {
      const char16_t u = ch.unicode();
      if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
        out += static_cast<char>(u);
        continue;
      }
      int found = -1;
      for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u) found = i;
      }
      if (found < 0) {
        ok = false;
        break;
      }
      out += static_cast<char>(0x80 + found);
    }
    if (ok) return out;
    *utf8 = true;
  }
  QByteArray out = text.toUtf8();
  if (bom) out.prepend("\xEF\xBB\xBF");
  return out;
}

}  // namespace vorlan

/*
 * Converts between file bytes, the editor's UTF-8 and QString, using either UTF-8 or code page
 * 1252. DetectEncoding and DetectLineBreak classify the bytes read, EditorBytes turns them into
 * UTF-8 for the editor, and EncodeText writes text back in the file's encoding.
 */
#include "platform/memo/text_codec.h"

namespace vorlan {

namespace {
// Code points of bytes 0x80..0x9F in code page 1252 (the undefined ones map to C1 controls).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

QString DecodeCp1252(QByteArrayView bytes) {
  QString out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    out += (c >= 0x80 && c < 0xA0) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
  }
  return out;
}

TTextEncoding DetectEncoding(QByteArrayView bytes) {
  const bool mark = bytes.startsWith(kUtf8ByteOrderMark);
  // Bytes that are not all valid UTF-8 are treated as code page 1252, which decodes any byte
  // sequence.
  if ((mark ? bytes.sliced(3) : bytes).isValidUtf8()) return {true, mark};
  return {false, false};
}

TLineBreak DetectLineBreak(QByteArrayView bytes) {
  const qsizetype nl = bytes.indexOf('\n');
  const qsizetype cr = bytes.indexOf('\r');
  // Only the first break counts: "a\r\nb" gives CrLf, "a\rb\n" gives Cr, and "a\nb\r" gives Lf.
  if (cr >= 0 && (nl < 0 || cr < nl)) return cr + 1 == nl ? TLineBreak::kCrLf : TLineBreak::kCr;
  return TLineBreak::kLf;
}

QByteArrayView EditorBytes(QByteArrayView bytes, TTextEncoding encoding, QByteArray& converted) {
  if (encoding.utf8) return encoding.bom ? bytes.sliced(3) : bytes;
  converted = DecodeCp1252(bytes).toUtf8();
  return converted;
}

QByteArray EncodeText(const QString& text, bool* utf8, bool bom) {
  if (!*utf8) {
    QByteArray out;
    out.reserve(text.size());
    bool ok = true;
    for (const QChar ch : text) {
      const char16_t u = ch.unicode();
      // Below 0x80 and from 0xA0 to 0xFF the code point equals the byte; anything else must be
      // found in the table.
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
  // A 1252 text holding a character outside 1252 is written as UTF-8 instead, and *utf8 tells the
  // caller so.
  QByteArray out = text.toUtf8();
  if (bom) out.prepend(kUtf8ByteOrderMark);
  return out;
}

}  // namespace vorlan

/*
 * Turns an in-memory key tree into registry-file text, then encodes that text as UTF-16LE behind a
 * byte-order mark. FormatRegFile writes the header and hands the root to AppendKey. AppendKey
 * walks the tree depth-first, writing a bracketed section per key and one AppendValue line per
 * value. AppendValue chooses a quoted, dword or hex form, and AppendHex wraps long hex runs.
 */
#include "platform/registry/reg_file.h"
#include "platform/registry/reg_file_format.h"

namespace vorlan {

namespace {

using namespace regfile;

// A backslash or double quote gets a backslash in front, so a\b becomes a\\b.
QString Escaped(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (QChar c : text) {
    if (c == u'\\' || c == u'"') out.append(u'\\');
    out.append(c);
  }
  return out;
}

// Text that can stand between quotes: terminated by exactly one zero character, with no other
// zero and no line break inside (a line break would end the line of the file).
bool IsPlainString(const RegValue& value) {
  // The data must hold whole UTF-16 units, including the terminator. "ab" is stored as 61 00 62 00
  // 00 00: three units, with only the last one zero, so it passes. Anything rejected here is
  // written as hex, byte for byte.
  if (value.type != kRegSz || value.data.size() < 2 || value.data.size() % 2 != 0) return false;
  const qsizetype count = value.data.size() / 2;
  for (qsizetype i = 0; i < count; ++i) {
    const char16_t c = static_cast<char16_t>(static_cast<uint8_t>(value.data[2 * i]) |
                                             (static_cast<uint8_t>(value.data[2 * i + 1]) << 8));
    const bool last = i == count - 1;
    if (last != (c == 0)) return false;
    if (c == u'\r' || c == u'\n') return false;
  }
  return true;
}

// lineLength counts the characters already on the current line. Every byte except the last adds
// two digits and a comma, which is 3 characters. When the count reaches kHexWrapColumn, the line
// ends with a continuation and goes on indented. The last byte gets no comma and no break. Empty
// data appends nothing.
void AppendHex(QString& out, qsizetype lineLength, const QByteArray& data) {
  static const char kDigits[] = "0123456789abcdef";
  for (qsizetype i = 0; i < data.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(data[i]);
    out.append(QChar(kDigits[b >> 4]));
    out.append(QChar(kDigits[b & 0xF]));
    if (i == data.size() - 1) break;
    out.append(u',');
    lineLength += 3;
    if (lineLength >= kHexWrapColumn) {
      out.append(u'\\');
      out.append(kLineEnd);
      out.append(kHexIndent);
      lineLength = kHexIndent.size();
    }
  }
}

void AppendValue(QString& out, const RegNamedValue& v) {
  // start marks where this value's line begins, so AppendHex knows how much of the line the name
  // and type prefix already use.
  const qsizetype start = out.size();
  if (v.name.isEmpty()) {
    out.append(u"@=");
  } else {
    out.append(u'"');
    out.append(Escaped(v.name));
    out.append(u"\"=");
  }
  if (IsPlainString(v.value)) {
    out.append(u'"');
    out.append(Escaped(*v.value.AsString()));
    out.append(u'"');
  } else if (v.value.type == kRegDword && v.value.data.size() == 4) {
    out.append(kDwordPrefix);
    out.append(QStringLiteral("%1").arg(*v.value.AsDword(), 8, 16, QChar(u'0')));
  } else {
    if (v.value.type == kRegBinary) {
      out.append(kHexPrefix);
    } else {
      // Every other type names its code in hex, so REG_EXPAND_SZ (2) gives hex(2): and
      // REG_MULTI_SZ (7) gives hex(7):. This includes a REG_SZ that failed IsPlainString.
      out.append(QStringLiteral("hex(%1):").arg(v.value.type, 0, 16));
    }
    AppendHex(out, out.size() - start, v.value.data);
  }
  out.append(kLineEnd);
}

void AppendKey(QString& out, const QString& path, const RegKeyNode& node, bool isRoot) {
  // The root gets a section only when it holds values. Every other key is written even when it is
  // empty, so empty keys still appear in the file.
  if (!isRoot || !node.values().empty()) {
    out.append(u'[');
    out.append(path);
    out.append(u']');
    out.append(kLineEnd);
    for (const RegNamedValue& v : node.values()) AppendValue(out, v);
    out.append(kLineEnd);
  }
  for (const auto& sub : node.subkeys()) {
    AppendKey(out, path + u'\\' + sub->name(), *sub, false);
  }
}

}  // namespace

QByteArray FormatRegFile(const RegKeyNode& root) {
  QString text;
  text.append(kHeader5);
  text.append(kLineEnd);
  text.append(kLineEnd);
  AppendKey(text, kRootName.toString(), root, true);
  // Each UTF-16 unit becomes two bytes, low byte first, so 'A' (0x0041) gives 41 00.
  QByteArray bytes(reinterpret_cast<const char*>(kUtf16LeBom), sizeof kUtf16LeBom);
  bytes.reserve(bytes.size() + text.size() * 2);
  for (QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return bytes;
}

}  // namespace vorlan

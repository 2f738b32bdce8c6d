/*
 * Turns the bytes of a .reg file into a RegKeyNode tree below HKEY_CURRENT_USER plus warnings.
 * DecodeText picks the character encoding, then Parser walks the text line by line: a key header
 * selects, creates or removes a node and makes it the current key, and each value line after it
 * sets or removes one value of that key. ReadQuoted, ReadData and ReadHexBytes read the pieces of
 * a value line and return nothing for text they cannot read, which the caller turns into a
 * warning; a failed line is skipped and the rest is still read.
 */
#include <QStringDecoder>
#include <optional>

#include "platform/registry/reg_file.h"
#include "platform/registry/reg_file_format.h"
#include "platform/registry/registry_hive.h"

namespace vorlan {

namespace {

using namespace regfile;

bool StartsWith(QByteArrayView bytes, const unsigned char* prefix, qsizetype size) {
  if (bytes.size() < size) return false;
  for (qsizetype i = 0; i < size; ++i) {
    if (static_cast<unsigned char>(bytes[i]) != prefix[i]) return false;
  }
  return true;
}

QString DecodeText(QByteArrayView bytes, QStringList& warnings) {
  // UTF-16LE is assembled by hand, low byte first: the bytes 41 00 give "A".
  if (StartsWith(bytes, kUtf16LeBom, sizeof kUtf16LeBom)) {
    QByteArrayView body = bytes.sliced(sizeof kUtf16LeBom);
    if (body.size() % 2 != 0) {
      warnings.append(QStringLiteral("odd number of bytes in UTF-16 text: last byte ignored"));
      body.chop(1);
    }
    QString text;
    text.reserve(body.size() / 2);
    for (qsizetype i = 0; i < body.size(); i += 2) {
      text.append(QChar(static_cast<char16_t>(static_cast<uint8_t>(body[i]) |
                                              (static_cast<uint8_t>(body[i + 1]) << 8))));
    }
    return text;
  }
  // The UTF-8 mark is dropped before decoding; text without any mark is also tried as UTF-8 first.
  if (StartsWith(bytes, kUtf8Bom, sizeof kUtf8Bom)) bytes = bytes.sliced(sizeof kUtf8Bom);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  // Not UTF-8: an 8-bit file of the older form, read as Windows-1252 where Qt knows it.
  QStringDecoder cp1252("windows-1252");
  if (cp1252.isValid()) return cp1252.decode(bytes);
  // Latin-1 maps each byte to the character of the same number, so this last form never fails.
  return QString::fromLatin1(bytes.data(), bytes.size());
}

// Reads a quoted name or text starting at text[pos] == '"'; "\\" and "\"" are escapes, any
// other backslash stands for itself. Sets pos past the closing quote.
std::optional<QString> ReadQuoted(const QString& text, qsizetype& pos) {
  if (pos >= text.size() || text[pos] != u'"') return std::nullopt;
  QString out;
  for (qsizetype i = pos + 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'"') {
      pos = i + 1;
      return out;
    }
    // Example: the text "a\"b" reads as a"b, while "C:\dir" keeps its single backslash.
    if (c == u'\\' && i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == u'"')) {
      out.append(text[++i]);
    } else {
      out.append(c);
    }
  }
  // Without a closing quote, pos is left unchanged.
  return std::nullopt;
}

std::optional<QByteArray> ReadHexBytes(QStringView text) {
  QByteArray bytes;
  QString digits;
  for (QChar c : text) {
    // Whitespace is removed first, so "01, 02" and "01,02" read the same.
    if (!c.isSpace()) digits.append(c);
  }
  // No digits at all is a valid, zero-length binary value.
  if (digits.isEmpty()) return bytes;
  QStringList parts = digits.split(u',');
  if (parts.last().isEmpty()) parts.removeLast();  // a trailing comma
  for (const QString& part : parts) {
    bool ok = false;
    const uint b = part.toUInt(&ok, 16);
    // Each group must be one or two hex digits; the sign checks reject "+1" and "-1", and an empty
    // group as in "01,,02" fails the conversion. Example: "de,ad," gives the two bytes 0xDE 0xAD.
    if (!ok || part.size() > 2 || part.startsWith(u'+') || part.startsWith(u'-')) {
      return std::nullopt;
    }
    bytes.append(static_cast<char>(b));
  }
  return bytes;
}

bool IsHexDigits(QStringView text, qsizetype min, qsizetype max) {
  if (text.size() < min || text.size() > max) return false;
  for (QChar c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
      return false;
    }
  }
  return true;
}

// Data after "=": nothing for "-" (delete the value) or unreadable data, told apart by *remove.
std::optional<RegValue> ReadData(const QString& data, bool* remove) {
  *remove = false;
  if (data == u"-") {
    *remove = true;
    return std::nullopt;
  }
  if (data.startsWith(u'"')) {
    qsizetype pos = 0;
    std::optional<QString> text = ReadQuoted(data, pos);
    // Anything but whitespace after the closing quote makes the data unreadable.
    if (!text || !data.sliced(pos).trimmed().isEmpty()) return std::nullopt;
    return RegValue::String(*text);
  }
  if (data.startsWith(kDwordPrefix, Qt::CaseInsensitive)) {
    const QStringView digits = QStringView(data).sliced(kDwordPrefix.size()).trimmed();
    // At most eight hex digits, so the number always fits in 32 bits.
    if (!IsHexDigits(digits, 1, 8)) return std::nullopt;
    return RegValue::Dword(digits.toUInt(nullptr, 16));
  }
  if (data.startsWith(kHexPrefix, Qt::CaseInsensitive)) {
    std::optional<QByteArray> bytes = ReadHexBytes(QStringView(data).sliced(kHexPrefix.size()));
    if (!bytes) return std::nullopt;
    return RegValue::Binary(*bytes);
  }
  if (data.startsWith(u"hex(", Qt::CaseInsensitive)) {
    const qsizetype close = data.indexOf(u"):");
    if (close < 0) return std::nullopt;
    // Example: "hex(7):41,00" gives the type text "7", between "hex(" and the first "):", and then
    // the data "41,00".
    const QStringView type = QStringView(data).sliced(4, close - 4);
    if (!IsHexDigits(type, 1, 8)) return std::nullopt;
    std::optional<QByteArray> bytes = ReadHexBytes(QStringView(data).sliced(close + 2));
    if (!bytes) return std::nullopt;
    return RegValue{type.toUInt(nullptr, 16), *bytes};
  }
  return std::nullopt;
}

// Only value lines whose data starts with "hex" are joined with the lines that follow, so a string
// value ending in "\" stays one line.
bool IsHexValueLine(const QString& text) {
  qsizetype pos = 0;
  if (text.startsWith(u'@')) {
    pos = 1;
  } else if (!ReadQuoted(text, pos)) {
    return false;
  }
  const QString rest = text.sliced(pos).trimmed();
  if (!rest.startsWith(u'=')) return false;
  return rest.sliced(1).trimmed().startsWith(u"hex", Qt::CaseInsensitive);
}

class Parser {
 public:
  explicit Parser(RegFileContents& out) : out_(out) {}

  void Run(const QString& text) {
    // Splitting on LF alone also works for CRLF text, because trimmed() then drops the CR.
    const QStringList lines = text.split(u'\n');
    bool first = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const qsizetype lineNumber = i + 1;
      QString line = lines[i].trimmed();
      if (line.isEmpty() || line.startsWith(u';')) continue;
      if (first) {
        first = false;
        // Only the first line that is neither empty nor a comment is checked for the header;
        // without one, a warning is given and that line is still read below.
        if (line == kHeader5 || line == kHeader4) continue;
        Warn(lineNumber, QStringLiteral("no \"Windows Registry Editor\" header"), line);
      }
      if (line.startsWith(u'[')) {
        Header(lineNumber, line);
      } else if (line.startsWith(u'"') || line.startsWith(u'@')) {
        // Binary data goes on in the following lines while a line ends with "\".
        while (line.endsWith(u'\\') && i + 1 < lines.size() && IsHexValueLine(line)) {
          // Joining drops the "\": "hex:01,02,\" and "  03" become "hex:01,02,03", and the value
          // is reported under the first line's number.
          line.chop(1);
          line.append(lines[++i].trimmed());
        }
        Value(lineNumber, line);
      } else {
        Warn(lineNumber, QStringLiteral("unreadable line"), line);
      }
    }
  }

 private:
  void Warn(qsizetype lineNumber, const QString& reason, const QString& line) {
    // Warnings show at most 60 characters of the line, then "...".
    QString shown = line.left(60);
    if (line.size() > 60) shown.append(QStringLiteral("..."));
    out_.warnings.append(
        QStringLiteral("line %1: %2, skipped: %3").arg(lineNumber).arg(reason, shown));
  }

  void Header(qsizetype lineNumber, const QString& line) {
    // Cleared first, so every value after a header that fails is dropped silently, the header's
    // warning standing for them.
    current_ = nullptr;
    skippingKey_ = true;
    if (!line.endsWith(u']')) {
      Warn(lineNumber, QStringLiteral("key header without \"]\""), line);
      return;
    }
    QString path = line.sliced(1, line.size() - 2);
    const bool remove = path.startsWith(u'-');
    if (remove) path.remove(0, 1);
    const QStringView root(kRootName);
    // Matching ignores case; "[HKEY_CURRENT_USER]" names the root itself, and a longer name must
    // go on with "\", so "HKEY_CURRENT_USERX" counts as outside.
    if (path.compare(root, Qt::CaseInsensitive) == 0) {
      path.clear();
    } else if (path.startsWith(root, Qt::CaseInsensitive) && path.size() > root.size() &&
               path[root.size()] == u'\\') {
      path.remove(0, root.size() + 1);
    } else {
      Warn(lineNumber, QStringLiteral("key outside HKEY_CURRENT_USER (with its values)"), line);
      return;
    }
    const std::optional<QStringList> names = SplitKeyPath(path);
    if (!names) {
      Warn(lineNumber, QStringLiteral("bad key name (with its values)"), line);
      return;
    }
    RegKeyNode* node = &out_.root;
    if (remove) {
      // Removal walks to the parent of the last name; if any key on the way is missing, nothing is
      // removed.
      for (qsizetype i = 0; node != nullptr && i + 1 < names->size(); ++i) {
        node = node->FindSubkey((*names)[i]);
      }
      if (node != nullptr && !names->isEmpty()) node->RemoveSubkey(names->last());
      return;
    }
    // Each name is followed down through AddSubkey, and the last node becomes the current key.
    for (const QString& name : *names) node = &node->AddSubkey(name);
    current_ = node;
    skippingKey_ = false;
  }

  void Value(qsizetype lineNumber, const QString& line) {
    if (current_ == nullptr) {
      // Only values before any key header are warned about here.
      if (!skippingKey_) Warn(lineNumber, QStringLiteral("value outside a key"), line);
      return;
    }
    QString name;
    qsizetype pos = 0;
    if (line.startsWith(u'@')) {
      // "@" names the default value, kept under the empty name.
      pos = 1;
    } else {
      std::optional<QString> quoted = ReadQuoted(line, pos);
      if (!quoted) {
        Warn(lineNumber, QStringLiteral("unterminated value name"), line);
        return;
      }
      name = *quoted;
    }
    const QString rest = line.sliced(pos).trimmed();
    // A name longer than kMaxValueNameLength makes the whole line unreadable.
    if (!rest.startsWith(u'=') || name.size() > kMaxValueNameLength) {
      Warn(lineNumber, QStringLiteral("unreadable value"), line);
      return;
    }
    bool remove = false;
    // Data of "-" removes the value; other unreadable data leaves the key as it was.
    std::optional<RegValue> value = ReadData(rest.sliced(1).trimmed(), &remove);
    if (remove) {
      current_->RemoveValue(name);
    } else if (value) {
      current_->SetValue(name, std::move(*value));
    } else {
      Warn(lineNumber, QStringLiteral("unreadable value data"), line);
    }
  }

  RegFileContents& out_;
  RegKeyNode* current_ = nullptr;
  bool skippingKey_ = false;
};

}  // namespace

RegFileContents ParseRegFile(QByteArrayView bytes) {
  RegFileContents contents;
  // Decoding warnings come first in the list, before any line warnings.
  const QString text = DecodeText(bytes, contents.warnings);
  Parser(contents).Run(text);
  return contents;
}

}  // namespace vorlan

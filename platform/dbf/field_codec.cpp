/*
 * Converts between the fixed-width bytes of record fields and the text values handed out and
 * accepted. Decoding trims trailing blanks, turns stored YYYYMMDD dates into mm/dd/yyyy, and maps
 * logical bytes to "T", "F" or empty. Encoding does the reverse, filling the whole field width,
 * and throws DbfError naming the file and field when a value is malformed or too long. A memo
 * field holds only a block number in ASCII digits: DecodeMemoBlock and EncodeMemoBlock convert
 * that number, and EncodeMemoText checks and encodes the text bound for the memo file.
 */
#include "platform/dbf/field_codec.h"

#include <QDate>
#include <cstdio>
#include <cstring>

#include "platform/dbf/dbf_error.h"
#include "platform/dbf/dbf_format.h"

namespace vorlan::dbf {
namespace {

// The space and every control byte count as blank, so NUL padding trims like spaces.
bool IsBlankByte(char c) { return static_cast<uint8_t>(c) <= 32; }

QString Digits(const char* p, int from, int count) { return QString::fromLatin1(p + from, count); }

bool AllDigits(const char* p, int size) {
  for (int i = 0; i < size; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
  }
  return true;
}

[[noreturn]] void FailField(const QString& fileName, const DbfField& field, const QString& what) {
  Fail(fileName, QStringLiteral("field %1: %2").arg(field.name, what));
}

// The text is left-aligned and padded with spaces. The width limit counts encoded bytes, not
// characters.
void EncodeCharacter(const DbfField& field, const QString& value, CodePage codePage, char* dest,
                     const QString& fileName) {
  QByteArray bytes;
  if (!EncodeCodePage(value, codePage, bytes)) {
    FailField(fileName, field,
              QStringLiteral("the text has characters code page %1 cannot store").arg(codePage));
  }
  if (bytes.size() > field.width) {
    FailField(fileName, field,
              QStringLiteral("value needs %1 bytes, the field holds %2")
                  .arg(bytes.size())
                  .arg(field.width));
  }
  std::memset(dest, ' ', field.width);
  std::memcpy(dest, bytes.constData(), bytes.size());
}

// "12", "-3.5", "+.25": a sign, digits and at most one point, at least one digit.
bool IsNumberText(const QString& text) {
  int digits = 0;
  bool point = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isDigit() && c.unicode() < 0x80) {
      ++digits;
    } else if (c == QLatin1Char('.') && !point) {
      point = true;
    } else if (!(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')))) {
      return false;
    }
  }
  return digits > 0;
}

void EncodeNumber(const DbfField& field, const QString& value, char* dest,
                  const QString& fileName) {
  QString text = value.trimmed();
  std::memset(dest, ' ', field.width);
  // A blank value leaves the field all blanks.
  if (text.isEmpty()) return;
  if (!IsNumberText(text))
    FailField(fileName, field, QStringLiteral("\"%1\" is not a number").arg(value));
  // The value is padded to exactly `decimals` places. For example, with 2 decimals "3" becomes
  // "3.00" and "1.5" becomes "1.50", while "1.234" throws.
  if (field.decimals > 0) {
    int point = text.indexOf(QLatin1Char('.'));
    if (point < 0) {
      text += QLatin1Char('.');
      point = text.size() - 1;
    }
    const int have = text.size() - point - 1;
    if (have > field.decimals) {
      FailField(fileName, field,
                QStringLiteral("\"%1\" has more than %2 decimals").arg(value).arg(field.decimals));
    }
    text += QString(field.decimals - have, QLatin1Char('0'));
  }
  // The width is checked after padding. For example, width 5 with 2 decimals turns "123" into
  // "123.00", which is 6 bytes and throws.
  if (text.size() > field.width) {
    FailField(fileName, field,
              QStringLiteral("value needs %1 bytes, the field holds %2")
                  .arg(text.size())
                  .arg(field.width));
  }
  const QByteArray bytes = text.toLatin1();
  // Numbers are right-aligned in the field.
  std::memcpy(dest + field.width - bytes.size(), bytes.constData(), bytes.size());
}

void EncodeLogical(const DbfField& field, const QString& value, char* dest,
                   const QString& fileName) {
  // Case is ignored, so "yes" is rejected but "y" and "true" are accepted.
  const QString text = value.trimmed().toUpper();
  if (text.isEmpty()) {
    *dest = ' ';
  } else if (text == QLatin1String("T") || text == QLatin1String("TRUE") ||
             text == QLatin1String("Y")) {
    *dest = 'T';
  } else if (text == QLatin1String("F") || text == QLatin1String("FALSE") ||
             text == QLatin1String("N")) {
    *dest = 'F';
  } else {
    FailField(fileName, field, QStringLiteral("\"%1\" is not a logical value").arg(value));
  }
}

void EncodeDate(const DbfField& field, const QString& value, char* dest, const QString& fileName) {
  const QString text = value.trimmed();
  if (text.isEmpty()) {
    std::memset(dest, ' ', kDateWidth);
    return;
  }
  const QStringList parts = text.split(QLatin1Char('/'));
  // The input form is mm/dd/yyyy with a four-character year. One-digit months and days are
  // allowed, and QDate rejects dates such as 2/30.
  bool ok = parts.size() == 3 && parts[2].size() == 4;
  int month = 0, day = 0, year = 0;
  if (ok) month = parts[0].toInt(&ok);
  if (ok) day = parts[1].toInt(&ok);
  if (ok) year = parts[2].toInt(&ok);
  // year < 1 rejects a negative year, which a four-character part such as "-001" would give.
  if (!ok || !QDate(year, month, day).isValid() || year < 1) {
    FailField(fileName, field,
              QStringLiteral("\"%1\" is not a date in the form mm/dd/yyyy").arg(value));
  }
  // For example, "3/7/2024" is stored as "20240307".
  const QByteArray stored = QStringLiteral("%1%2%3")
                                .arg(year, 4, 10, QLatin1Char('0'))
                                .arg(month, 2, 10, QLatin1Char('0'))
                                .arg(day, 2, 10, QLatin1Char('0'))
                                .toLatin1();
  std::memcpy(dest, stored.constData(), kDateWidth);
}

}  // namespace

// Wide fields are mostly blank padding, so runs of eight blanks are skipped at once.
int TrimmedLength(const char* p, int width) {
  constexpr uint64_t kEightBlanks = 0x2020202020202020ull;
  int end = width;
  for (uint64_t word; end >= 8; end -= 8) {
    std::memcpy(&word, p + end - 8, sizeof word);
    if (word != kEightBlanks) break;
  }
  while (end > 0 && IsBlankByte(p[end - 1])) --end;
  return end;
}

QString DecodeText(const char* p, size_t size, CodePage codePage) {
  if (codePage == kUtf8CodePage) return QString::fromUtf8(p, static_cast<qsizetype>(size));
  // fromRawData wraps the record bytes without copying them before decoding.
  return DecodeCodePage(QByteArray::fromRawData(p, static_cast<qsizetype>(size)), codePage);
}

QString DecodeField(const DbfField& field, const char* p, CodePage codePage) {
  const int end = TrimmedLength(p, field.width);
  switch (field.type) {
    case 'C':
      return DecodeText(p, end, codePage);
    case 'N':
    case 'F': {
      // The number text is returned with leading blanks removed but is not parsed.
      int begin = 0;
      while (begin < end && IsBlankByte(p[begin])) ++begin;
      return QString::fromLatin1(p + begin, end - begin);
    }
    case 'L':
      // The `p[0] != '\0'` test is needed because strchr also finds the string's terminator, which
      // would make a NUL byte match.
      if (std::strchr("TtYy", p[0]) != nullptr && p[0] != '\0') return QStringLiteral("T");
      if (std::strchr("FfNn", p[0]) != nullptr && p[0] != '\0') return QStringLiteral("F");
      return QString();
    case 'D':
      // All eight bytes must be digits, so blanks or partial dates decode as empty, as does
      // "00000000".
      if (end == 0 || !AllDigits(p, kDateWidth)) return QString();
      if (std::memcmp(p, "00000000", kDateWidth) == 0) return QString();
      // For example, "20240307" becomes "03/07/2024".
      return Digits(p, 4, 2) + QLatin1Char('/') + Digits(p, 6, 2) + QLatin1Char('/') +
             Digits(p, 0, 4);
    default:
      return DecodeText(p, end, codePage);
  }
}

bool DecodeBool(const char* p) { return *p == 'T' || *p == 't' || *p == 'Y' || *p == 'y'; }

void EncodeField(const DbfField& field, const QString& value, CodePage codePage, char* dest,
                 const QString& fileName) {
  switch (field.type) {
    case 'C':
      EncodeCharacter(field, value, codePage, dest, fileName);
      break;
    case 'N':
    case 'F':
      EncodeNumber(field, value, dest, fileName);
      break;
    case 'L':
      EncodeLogical(field, value, dest, fileName);
      break;
    case 'D':
      EncodeDate(field, value, dest, fileName);
      break;
    // Every other type, memo included, is rejected here.
    default:
      FailField(fileName, field, QStringLiteral("a memo is set with SetMField"));
  }
}

// Accepts optional blanks, digits, then optional blanks, and anything else throws. An all-blank
// field gives 0, meaning no memo.
uint32_t DecodeMemoBlock(const DbfField& field, const char* p, const QString& fileName) {
  int i = 0;
  while (i < field.width && IsBlankByte(p[i])) ++i;
  uint64_t block = 0;
  while (i < field.width && p[i] >= '0' && p[i] <= '9') {
    block = block * 10 + static_cast<uint64_t>(p[i] - '0');
    // Checking after each digit stops the value before it leaves 32 bits. For example,
    // "4294967296" throws.
    if (block > 0xFFFFFFFFu) {
      Fail(fileName, QStringLiteral("field %1: memo block number out of range").arg(field.name));
    }
    ++i;
  }
  while (i < field.width && IsBlankByte(p[i])) ++i;
  if (i != field.width) {
    Fail(fileName, QStringLiteral("field %1 holds \"%2\", not a memo block number")
                       .arg(field.name, QString::fromLatin1(p, field.width)));
  }
  return static_cast<uint32_t>(block);
}

// The digits are right-aligned, so block 42 becomes eight blanks then "42". Block 0 leaves the
// field blank, and ten places hold any 32-bit value.
void EncodeMemoBlock(uint32_t block, char* dest) {
  std::memset(dest, ' ', kMemoWidth);
  if (block == 0) return;
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%u", block);
  std::memcpy(dest + kMemoWidth - n, digits, n);
}

QByteArray EncodeMemoText(const DbfField& field, const QString& text, CodePage codePage,
                          const QString& fileName) {
  QByteArray bytes;
  if (!EncodeCodePage(text, codePage, bytes)) {
    FailField(fileName, field,
              QStringLiteral("the text has characters code page %1 cannot store").arg(codePage));
  }
  // A 0x1A byte is rejected because reading stops at the first 0x1A and would cut the text short.
  if (bytes.contains(static_cast<char>(kMemoEnd))) {
    FailField(fileName, field,
              QStringLiteral("memo text holds the character 0x1A, which ends a memo"));
  }
  return bytes;
}

}  // namespace vorlan::dbf

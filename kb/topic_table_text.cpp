#include "kb/topic_table_text.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kb/topic_table_format.h"

namespace vorlan {

namespace {

// Memo lines are tens of characters long; the searches below look at a whole vector register of
// characters per step where the processor has one.

/// The first CR or LF in [p, end), or `end`.
const char16_t* FindLineBreak(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi16(u'\r');
  const __m128i lf = _mm_set1_epi16(u'\n');
  for (; end - p >= 8; p += 8) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(chars, cr), _mm_cmpeq_epi16(chars, lf));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return p + std::countr_zero(mask) / 2;
  }
#endif
  while (p < end && *p != u'\r' && *p != u'\n') ++p;
  return p;
}

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

/// The first CR, LF or byte that is not ASCII in [p, end), or `end`.
const char* FindLineBreakOrNonAscii(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf));
    // The mask takes the top bit of each byte: set for hits and for bytes of 0x80 and above.
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(hits, bytes)));
    if (mask != 0) return p + std::countr_zero(mask);
  }
#endif
  while (p < end && *p != '\r' && *p != '\n' && IsAscii(*p)) ++p;
  return p;
}

/// Makes `line` the string at `index` of `lines`, which holds at least `index` strings.
void PutLine(QStringList& lines, qsizetype index, QStringView line) {
  if (index < lines.size()) {
    lines[index].setUnicode(line.data(), line.size());
  } else {
    lines.emplace_back(line.data(), line.size());
  }
}

/// Copies `size` bytes below 0x80 as UTF-16 characters.
void WidenAscii(const char* from, qsizetype size, char16_t* to) {
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; size - i >= 16; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
  if (size >= 8) {
    // The rest in steps of eight, the last one ending at the end (it may write some characters
    // again): no character-by-character tail.
    while (i < size) {
      const qsizetype at = std::min(i, size - 8);
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_unpacklo_epi8(bytes, zero));
      i = at + 8;
    }
    return;
  }
#endif
  for (; i < size; ++i) to[i] = static_cast<unsigned char>(from[i]);
}

/// `line` holds ASCII only.
void PutLine(QStringList& lines, qsizetype index, QLatin1StringView line) {
  if (index < lines.size()) {
    QString& target = lines[index];
    target.resize(line.size());  // keeps the string's memory when it is large enough
    if (!line.isEmpty()) {
      WidenAscii(line.data(), line.size(), reinterpret_cast<char16_t*>(target.data()));
    }
  } else {
    lines.emplace_back(line);
  }
}

/// Fills `lines` with the lines of [p, end), overwriting the strings it already holds (a scan
/// that reads memo after memo into one list then copies characters instead of allocating a
/// string per line). `find` gives the first line break at or after a position, or a position
/// where splitting must stop; false when it stops there. `text(begin, end)` views a line so that
/// it can be copied into the string already in the list.
template <typename Char, typename Find, typename Text>
bool FillLines(const Char* p, const Char* end, QStringList& lines, Find find, Text text) {
  qsizetype count = 0;
  while (p < end) {
    const Char* const lineEnd = find(p, end);
    if (lineEnd < end && *lineEnd != Char('\r') && *lineEnd != Char('\n')) return false;
    PutLine(lines, count++, text(p, lineEnd));
    if (lineEnd == end) break;
    p = lineEnd + 1;
    if (*lineEnd == Char('\r') && p < end && *p == Char('\n')) ++p;
  }
  lines.resize(count);
  return true;
}

}  // namespace

QString JoinMemoLines(const QStringList& lines) { return lines.join(topic_table::kMemoLineBreak); }

void SplitMemoLines(QStringView text, QStringList& lines) {
  FillLines(text.utf16(), text.utf16() + text.size(), lines, FindLineBreak,
            [](const char16_t* begin, const char16_t* end) { return QStringView(begin, end); });
}

QStringList SplitMemoLines(const QString& text) {
  QStringList lines;
  SplitMemoLines(text, lines);
  return lines;
}

bool SplitAsciiMemoLines(QByteArrayView bytes, QStringList& lines) {
  return FillLines(bytes.data(), bytes.data() + bytes.size(), lines, FindLineBreakOrNonAscii,
                   [](const char* begin, const char* end) {
                     return QLatin1StringView(begin, end);  // ASCII reads the same as Latin-1
                   });
}

QString AsciiText(QLatin1StringView prefix, QByteArrayView bytes) {
  const char* const end = bytes.data() + bytes.size();
  const char* p = bytes.data();
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (_mm_movemask_epi8(chunk) != 0) return QString();
  }
#endif
  for (; p < end; ++p) {
    if (!IsAscii(*p)) return QString();
  }
  QString text(prefix.size() + bytes.size(), Qt::Uninitialized);
  auto* out = reinterpret_cast<char16_t*>(text.data());
  WidenAscii(prefix.data(), prefix.size(), out);
  WidenAscii(bytes.data(), bytes.size(), out + prefix.size());
  return text;
}

QString TrimRightControl(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).unicode() <= 32) --end;
  return text.left(end);
}

}  // namespace vorlan

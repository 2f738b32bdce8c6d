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

constexpr qsizetype kBlockSize = 64;

/// Bits of a block of up to 64 bytes, bit i for byte i.
struct BlockMasks {
  uint64_t cr = 0;
  uint64_t lf = 0;
  bool nonAscii = false;
};

BlockMasks ScanBlock(const char* block, const char* end) {
  BlockMasks masks;
  if (end - block < kBlockSize) {
    // The end of the text: the bytes after it count as neither break nor letter.
    for (qsizetype i = 0; i < end - block; ++i) {
      masks.cr |= uint64_t{block[i] == '\r'} << i;
      masks.lf |= uint64_t{block[i] == '\n'} << i;
      masks.nonAscii |= !IsAscii(block[i]);
    }
    return masks;
  }
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  __m128i any = _mm_setzero_si128();
  for (int i = 0; i < kBlockSize; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
    any = _mm_or_si128(any, bytes);
    masks.cr |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))} << i;
    masks.lf |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))} << i;
  }
  masks.nonAscii = _mm_movemask_epi8(any) != 0;
#else
  for (qsizetype i = 0; i < kBlockSize; ++i) {
    masks.cr |= uint64_t{block[i] == '\r'} << i;
    masks.lf |= uint64_t{block[i] == '\n'} << i;
    masks.nonAscii |= !IsAscii(block[i]);
  }
#endif
  return masks;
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
#if defined(__SSE2__)
  // Whole steps of 16 or 8, the last one ending at the end (it may write some characters
  // again): no character-by-character tail for lines of eight characters or more.
  const __m128i zero = _mm_setzero_si128();
  const auto widen16 = [&](qsizetype at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at + 8), _mm_unpackhi_epi8(bytes, zero));
  };
  const auto widen8 = [&](qsizetype at) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_unpacklo_epi8(bytes, zero));
  };
  if (size >= 16) {
    for (qsizetype i = 0; i < size - 16; i += 16) widen16(i);
    widen16(size - 16);
    return;
  }
  if (size >= 8) {
    widen8(0);
    widen8(size - 8);
    return;
  }
#endif
  for (qsizetype i = 0; i < size; ++i) to[i] = static_cast<unsigned char>(from[i]);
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
  // The text is looked at 64 bytes at a time: a bit per line break, taken in order. A memo line
  // is tens of characters long, so looking for each break separately would stop the processor's
  // guessing at the end of every line.
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* lineStart = begin;
  qsizetype count = 0;
  uint64_t crBefore = 0;  // 1 when the block before ended with a CR
  for (const char* block = begin; block < end; block += kBlockSize) {
    const BlockMasks masks = ScanBlock(block, end);
    if (masks.nonAscii) return false;
    // Every CR, and every LF that does not complete a CR LF pair.
    uint64_t breaks = masks.cr | (masks.lf & ~((masks.cr << 1) | crBefore));
    crBefore = masks.cr >> (kBlockSize - 1);
    for (; breaks != 0; breaks &= breaks - 1) {
      const char* const lineEnd = block + std::countr_zero(breaks);
      PutLine(lines, count++, QLatin1StringView(lineStart, lineEnd));
      lineStart = lineEnd + 1;
      if (*lineEnd == '\r' && lineStart < end && *lineStart == '\n') ++lineStart;
    }
  }
  // The last line, unless the text ends with a line break.
  if (lineStart < end) PutLine(lines, count++, QLatin1StringView(lineStart, end));
  lines.resize(count);
  return true;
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

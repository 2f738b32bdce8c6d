#include "kb/topic_table_text.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kb/topic_table_format.h"

namespace vorlan {

namespace {

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

/// The first CR or LF in [p, end), or `end`. Memo lines are tens of characters long, so the
/// search looks at eight characters per step where the processor allows it.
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
  while (p < end && !IsLineBreak(*p)) ++p;
  return p;
}

}  // namespace

QString JoinMemoLines(const QStringList& lines) { return lines.join(topic_table::kMemoLineBreak); }

void SplitMemoLines(QStringView text, QStringList& lines) {
  lines.clear();
  const char16_t* p = text.utf16();
  const char16_t* const end = p + text.size();
  while (p < end) {
    const char16_t* const lineEnd = FindLineBreak(p, end);
    lines.emplace_back(reinterpret_cast<const QChar*>(p), lineEnd - p);
    if (lineEnd == end) break;
    p = lineEnd + 1;
    if (*lineEnd == u'\r' && p < end && *p == u'\n') ++p;
  }
}

QStringList SplitMemoLines(const QString& text) {
  QStringList lines;
  SplitMemoLines(text, lines);
  return lines;
}

QString TrimRightControl(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).unicode() <= 32) --end;
  return text.left(end);
}

}  // namespace vorlan

/*
 * Folds case and decides word boundaries in UTF-16 text. FoldCaseInto writes into a buffer exactly
 * as long as the input. It lowers ASCII directly and folds each surrogate pair as one code point,
 * keeping the pair unchanged when folding would shorten it. FindTopicText takes the leftmost exact
 * match and then checks the code points touching it with IsWordLetter. FoldForFilter adds
 * compatibility decomposition and mark removal before folding, so its output length can differ.
 * FoldAsciiBytes is a byte-level path for text that turns out to be pure ASCII.
 */
#include "kb/text_fold.h"

#include <QChar>

namespace vorlan {

namespace {

char16_t FoldUnit(char16_t c) {
  // ASCII avoids the Unicode table; 'A' plus 32 gives 'a'.
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return QChar::toCaseFolded(c);
}

/// The code point that ends just before `end` in `s` (a surrogate pair counts as one).
char32_t CodePointBefore(QStringView s, qsizetype end) {
  // The caller must pass end of at least 1. A lone low surrogate is returned as it is.
  const char16_t low = s.utf16()[end - 1];
  if (QChar::isLowSurrogate(low) && end >= 2) {
    const char16_t high = s.utf16()[end - 2];
    if (QChar::isHighSurrogate(high)) return QChar::surrogateToUcs4(high, low);
  }
  return low;
}

/// The code point that starts at `at` in `s`.
char32_t CodePointAt(QStringView s, qsizetype at) {
  const char16_t high = s.utf16()[at];
  if (QChar::isHighSurrogate(high) && at + 1 < s.size()) {
    const char16_t low = s.utf16()[at + 1];
    if (QChar::isLowSurrogate(low)) return QChar::surrogateToUcs4(high, low);
  }
  return high;
}

}  // namespace

void FoldCaseInto(QStringView text, QString& folded) {
  // Every unit is written in place, so the output length always equals the input length.
  folded.resize(text.size());
  const char16_t* in = text.utf16();
  auto* out = reinterpret_cast<char16_t*>(folded.data());
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = in[i];
    // When the fold of a pair would need a single unit, the original pair is copied so the length
    // is kept. A lone surrogate falls through to FoldUnit.
    if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(in[i + 1])) {
      const char32_t code = QChar::surrogateToUcs4(c, in[i + 1]);
      const char32_t fold = QChar::toCaseFolded(code);
      if (QChar::requiresSurrogates(fold)) {
        out[i] = QChar::highSurrogate(fold);
        out[i + 1] = QChar::lowSurrogate(fold);
      } else {
        out[i] = c;
        out[i + 1] = in[i + 1];
      }
      ++i;
      continue;
    }
    out[i] = FoldUnit(c);
  }
}

QString FoldCase(QStringView text) {
  QString folded;
  FoldCaseInto(text, folded);
  return folded;
}

bool FoldAsciiBytes(QByteArrayView bytes, QByteArray& folded) {
  folded.resize(bytes.size());
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  auto* out = reinterpret_cast<unsigned char*>(folded.data());
  const qsizetype size = bytes.size();
  unsigned char high = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const unsigned char c = in[i];
    // Any byte of 0x80 or above leaves that bit set in `high`, and the loop still fills `folded`.
    high |= c;
    // Branch-free so that the compiler turns the loop into vector code.
    out[i] = static_cast<unsigned char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
  }
  return (high & 0x80) == 0;
}

bool IsWordLetter(char32_t c) {
  // Digits and the underscore are not letters here, so they separate words.
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  return QChar::isLetter(c);
}

int FindTopicText(QStringView s, QStringView t, bool wholeWords) {
  if (s.isEmpty() || t.isEmpty() || t.size() > s.size()) return -1;
  // The comparison is exact, so both texts must already be folded when case should not matter.
  const qsizetype at = s.indexOf(t, 0, Qt::CaseSensitive);
  if (at < 0) return -1;
  if (wholeWords) {
    const qsizetype end = at + t.size();
    if (at > 0 && IsWordLetter(CodePointBefore(s, at))) return -1;
    if (end < s.size() && IsWordLetter(CodePointAt(s, end))) return -1;
  }
  return static_cast<int>(at);
}

QString FoldForFilter(QStringView text) {
  bool plain = true;
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) {
      plain = false;
      break;
    }
  }
  if (plain) return FoldCase(text);
  // NFKD splits "é" into "e" plus a combining mark, and the loop below drops the mark.
  const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
  QString stripped;
  stripped.reserve(decomposed.size());
  for (const QChar c : decomposed) {
    const QChar::Category category = c.category();
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
        category == QChar::Mark_Enclosing) {
      continue;
    }
    stripped.append(c);
  }
  return FoldCase(stripped);
}

}  // namespace vorlan

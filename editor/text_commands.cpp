/*
 * Stateless string helpers for the Edit and Search commands and the editor options fields. The two
 * line-break rewriters only recognise CR LF, so callers convert a document with ToCrLf first and
 * back with FromCrLf afterwards. The remaining functions read or normalise what the user typed
 * into a field.
 */
#include "editor/text_commands.h"

#include <limits>

#include "settings/editor_config_record.h"

namespace vorlan {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

}  // namespace

QString RemoveLineBreaks(const QString& text) {
  if (text.size() < 3) return text;
  QString out;
  out.reserve(text.size());
  bool afterBreak = false;  // the last thing copied was a CR LF pair of the input
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      // The first CR LF of a run becomes a blank and the next one is kept, so "a\r\n\r\nb" gives
      // "a \r\nb".
      out += afterBreak ? kCrLf : QStringLiteral(" ");
      afterBreak = true;
      ++i;
      continue;
    }
    out += text[i];
    afterBreak = false;
  }
  return out;
}

QString InsertLineBreaks(const QString& text, int limit) {
  if (text.size() <= limit) return text;
  QString out;
  out.reserve(text.size() + text.size() / 8);
  qsizetype lineStart = 0;  // index in `out` of the first character of the current line
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    out += c;
    const qsizetype last = out.size() - 1;
    if (c == u'\r' || c == u'\n') {
      // lineStart points at the line-break character itself, which is why that character counts in
      // the next line's length.
      lineStart = last;
      continue;
    }
    // Only the first blank of a run is a candidate break point; later blanks in the same run are
    // skipped.
    if (!IsBlank(c) || (last > 0 && IsBlank(out[last - 1]))) continue;
    // The length includes this blank, so with limit 5, "abc def" is 7 characters long at the blank
    // after "def".
    if (last - lineStart + 1 <= limit) continue;
    // Too long: break at an earlier blank of this line when there is one.
    qsizetype blank = -1;
    for (qsizetype j = last - 1; j > lineStart; --j) {
      if (IsBlank(out[j])) {
        blank = j;
        break;
      }
    }
    // In that example the earlier blank is at 3 and last is 7, so i moves back 4 and the loop
    // resumes at "d" after "abc \r\n".
    if (blank >= 0) {
      // The input resumes with the character that followed that blank.
      i -= last - blank;
      out.truncate(blank + 1);
    }
    // Without an earlier blank, the break goes after the current blank and the long word stays
    // whole.
    out += kCrLf;
    lineStart = out.size() - 1;
  }
  return out;
}

QString ToCrLf(const QString& text, const QString& eol) {
  if (eol == kCrLf) return text;
  QString out = text;
  return out.replace(eol, kCrLf);
}

QString FromCrLf(const QString& text, const QString& eol) {
  if (eol == kCrLf) return text;
  QString out = text;
  return out.replace(kCrLf, eol);
}

std::optional<int> GotoLineNumber(const QString& entered) {
  bool ok = false;
  const int value = entered.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  // The minimum int has no positive counterpart, so it maps to the maximum instead of overflowing
  // on negation.
  if (value == std::numeric_limits<int>::min()) return std::numeric_limits<int>::max();
  return value < 0 ? -value : value;
}

QStringList GotoHistoryAfter(QStringList history, int number) {
  const QString entry = QString::number(number);
  // Removing every equal entry before prepending leaves exactly one copy, now at the top.
  history.removeAll(entry);
  history.prepend(entry);
  while (history.size() > kGotoHistorySize) history.removeLast();
  return history;
}

bool IsReservedConfigName(const QString& name) {
  return name.compare(QLatin1String("TopicEditorConfigName"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("FileEditorConfigName"), Qt::CaseInsensitive) == 0;
}

QStringList ConfigurationNames(const QStringList& valueNames) {
  QStringList names;
  for (const QString& name : valueNames) {
    if (!IsReservedConfigName(name)) names << name;
  }
  return names;
}

QString NumberFieldOnExit(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return QString::number(ok ? value : fallback);
}

QString TabStopsOnExit(const QString& text) {
  QString kept;
  for (const QChar c : text) {
    if ((c >= u'0' && c <= u'9') || c == u',') kept += c;
  }
  return kept.isEmpty() ? QStringLiteral("9,17") : kept;
}

int EditorPictureOptionFor(const QString& pictureName, int option) {
  const bool builtIn = pictureName.compare(QLatin1String("VORLAN"), Qt::CaseInsensitive) == 0;
  if (builtIn && (option == editorconfig::kPictureCenter || option == editorconfig::kPictureTile)) {
    return editorconfig::kPictureStretch;
  }
  return option;
}

}  // namespace vorlan

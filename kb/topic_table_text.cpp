#include "kb/topic_table_text.h"

#include "kb/topic_table_format.h"

namespace vorlan {

QString JoinMemoLines(const QStringList& lines) { return lines.join(topic_table::kMemoLineBreak); }

QStringList SplitMemoLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n') continue;
    lines.append(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') ++i;
    start = i + 1;
  }
  if (start < size) lines.append(text.mid(start));
  return lines;
}

QString TrimRightControl(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).unicode() <= 32) --end;
  return text.left(end);
}

}  // namespace vorlan

/*
 * Inserts each text by binary search into a list kept sorted by the case-insensitive collator,
 * skipping any text that compares equal to one already kept, so the first in table order wins.
 */
#include "kb/keyword_list.h"

#include <QCollator>
#include <algorithm>

namespace vorlan {

QStringList SortedUniqueKeywords(const std::vector<KeywordItem>& items, const QLocale& locale) {
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  QStringList sorted;
  for (const KeywordItem& item : items) {
    const auto at = std::lower_bound(
        sorted.begin(), sorted.end(), item.text,
        [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    if (at != sorted.end() && collator.compare(*at, item.text) == 0) continue;
    sorted.insert(at, item.text);
  }
  return sorted;
}

}  // namespace vorlan

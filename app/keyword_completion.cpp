/*
 * Two lookups over the keyword box's items; both take the first match in list order, ignoring
 * case.
 */
#include "app/keyword_completion.h"

namespace vorlan {

QString CompleteKeyword(const QString& text, const QStringList& items, int* selectFrom) {
  if (text.isEmpty()) return {};
  for (const QString& item : items) {
    if (!item.startsWith(text, Qt::CaseInsensitive)) continue;
    // The first prefix match decides: when it is no longer than `text`, nothing is completed, even
    // if a later item is longer. For "se" and "select", the result is "se" + "lect" with
    // selectFrom 2, which keeps the typed case.
    if (item.size() <= text.size()) return {};
    if (selectFrom != nullptr) *selectFrom = static_cast<int>(text.size());
    return text + item.mid(text.size());
  }
  return {};
}

int FindKeywordWithSpace(const QString& text, const QStringList& items) {
  if (text.isEmpty()) return -1;
  const QString prefix = text + QLatin1Char(' ');
  for (int i = 0; i < items.size(); ++i) {
    if (items[i].startsWith(prefix, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

}  // namespace vorlan

#pragma once

// The keyword drop-down of the topic editor: every keyword text of the table once, sorted.

#include <QLocale>
#include <QStringList>
#include <vector>

#include "kb/topic_table.h"

namespace vorlan {

/// The texts of `items` sorted by the locale's collation ignoring case; of texts that differ
/// only in case the first one in table order is kept.
QStringList SortedUniqueKeywords(const std::vector<KeywordItem>& items,
                                 const QLocale& locale = QLocale::system());

}  // namespace vorlan

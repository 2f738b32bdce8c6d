/*
 * Keeps the recent names in a QStringList of at most maximum_ entries, matching names without
 * regard to case in every lookup.
 */
#include "platform/mru/mru_list.h"

namespace vorlan {

void TMruEntries::SetMaximum(int maximum) {
  maximum_ = maximum < 1 ? 1 : maximum;
  while (items_.size() > maximum_) items_.removeLast();
}

int TMruEntries::IndexOf(const QString& fileName) const {
  for (qsizetype i = 0; i < items_.size(); ++i) {
    // A linear search; ignoring case makes "C:\A.txt" and "c:\a.txt" one entry.
    if (items_[i].compare(fileName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

void TMruEntries::Add(const QString& fileName, bool addToTop) {
  if (fileName.isEmpty()) return;
  // Example: with maximum 2 and [a, b], Add(c) gives [c, a, b] and the trim below leaves [c, a].
  const int at = IndexOf(fileName);
  if (addToTop) {
    // The entry takes the new spelling of the name, whether it moves to the top or keeps its
    // place.
    if (at >= 0) items_.removeAt(at);
    items_.prepend(fileName);
  } else if (at >= 0) {
    items_[at] = fileName;
  } else {
    items_.append(fileName);
  }
  while (items_.size() > maximum_) items_.removeLast();
}

bool TMruEntries::Remove(const QString& fileName) {
  const int at = IndexOf(fileName);
  if (at < 0) return false;
  items_.removeAt(at);
  return true;
}

void TMruEntries::Assign(const QStringList& names) {
  items_.clear();
  for (const QString& name : names) {
    if (name.isEmpty() || IndexOf(name) >= 0) continue;
    // Names come newest first, so the first of several duplicates wins; the space check follows
    // the duplicate check, so skipped names take no room.
    if (items_.size() >= maximum_) break;
    items_.append(name);
  }
}

}  // namespace vorlan

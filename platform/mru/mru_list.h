#pragma once

#include <QString>
#include <QStringList>

namespace vorlan {

/// The entries of a recent-file list, newest first, without a window: adding puts a name on top
/// (or at the end without add-to-top), drops an earlier entry of the same name compared without
/// regard to case, and cuts the list to its maximum.
class TMruEntries {
 public:
  explicit TMruEntries(int maximum = 10) : maximum_(maximum < 1 ? 1 : maximum) {}

  int Maximum() const { return maximum_; }
  /// A maximum below 1 counts as 1; a smaller maximum drops the oldest entries.
  void SetMaximum(int maximum);

  /// Adds a name; an empty name is ignored. With addToTop false a new name goes to the end and an
  /// existing one keeps its place.
  void Add(const QString& fileName, bool addToTop = true);
  /// Removes the entry of that name (case ignored); false when there was none.
  bool Remove(const QString& fileName);
  /// Removes every entry for which obsolete(name) is true; returns how many were removed.
  template <typename Predicate>
  int RemoveIf(Predicate obsolete) {
    const qsizetype before = items_.size();
    items_.removeIf([&](const QString& name) { return obsolete(name); });
    return static_cast<int>(before - items_.size());
  }
  void Clear() { items_.clear(); }
  /// Replaces the entries (as read back from storage), oldest duplicates and overflow dropped.
  void Assign(const QStringList& names);

  const QStringList& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  /// Index of the name (case ignored) or -1.
  int IndexOf(const QString& fileName) const;

 private:
  int maximum_;
  QStringList items_;
};

}  // namespace vorlan

#pragma once

// The recent databases ("Reopen" of the Vorlan menu). A small stand-in for TMRUFileList, which
// is not part of the build yet: the same registry layout (string values "F0", "F1", ... below
// its key, "F0" the newest), newest first, at most Maximum entries, compared ignoring case.

#include <QString>
#include <QStringList>

namespace vorlan {

class TRecentDatabases {
 public:
  /// `registryKey` below the user's hive; empty keeps the list in memory only.
  explicit TRecentDatabases(QString registryKey, int maximum = 10);

  const QStringList& Items() const { return items_; }
  /// Puts `fileName` at the top (moving it when present).
  void AddItem(const QString& fileName);
  bool RemoveItem(const QString& fileName);
  /// "&Clear MRU List".
  void Clear();
  /// "&Remove Obsolete": drops the entries whose extension is ".vnk" (ignoring case).
  void RemoveObsolete();

  void Load();
  void Save() const;

 private:
  QString key_;
  int maximum_;
  QStringList items_;
};

}  // namespace vorlan

/*
 * Keeps the recent-database list in memory and mirrors it to string values "F0", "F1", ... below
 * key_, the newest at "F0". Each change saves at once, and Load replaces the list with what is
 * stored; with an empty key_ both do nothing, so the list lives in memory only.
 */
#include "app/recent_databases.h"

#include <exception>

#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"

namespace vorlan {

TRecentDatabases::TRecentDatabases(QString registryKey, int maximum)
    : key_(std::move(registryKey)), maximum_(maximum) {}

void TRecentDatabases::AddItem(const QString& fileName) {
  if (fileName.isEmpty()) return;
  // Example with maximum_ 3 and [a.vnb, b.vnb, c.vnb]: adding "B.VNB" drops b.vnb and prepends,
  // giving [B.VNB, a.vnb, c.vnb]; adding d.vnb next makes four entries and the loop trims c.vnb.
  items_.removeIf([&](const QString& s) { return s.compare(fileName, Qt::CaseInsensitive) == 0; });
  items_.prepend(fileName);
  while (items_.size() > maximum_) items_.removeLast();
  Save();
}

bool TRecentDatabases::RemoveItem(const QString& fileName) {
  const auto removed = items_.removeIf(
      [&](const QString& s) { return s.compare(fileName, Qt::CaseInsensitive) == 0; });
  if (removed > 0) Save();
  return removed > 0;
}

void TRecentDatabases::Clear() {
  items_.clear();
  Save();
}

void TRecentDatabases::RemoveObsolete() {
  items_.removeIf(
      [](const QString& s) { return s.endsWith(QStringLiteral(".vnk"), Qt::CaseInsensitive); });
  Save();
}

void TRecentDatabases::Load() {
  items_.clear();
  if (key_.isEmpty()) return;
  try {
    Registry reg(OpenUserHive());
    if (!reg.OpenKey(key_, false)) return;
    for (int i = 0; i < maximum_; ++i) {
      const QString name = QStringLiteral("F%1").arg(i);
      // Reading stops at the first missing value; empty values are skipped without stopping it.
      if (!reg.ValueExists(name)) break;
      const QString value = reg.ReadString(name);
      if (!value.isEmpty()) items_ << value;
    }
  } catch (const std::exception&) {
    items_.clear();  // unreadable settings: start with an empty list
  }
}

void TRecentDatabases::Save() const {
  if (key_.isEmpty()) return;
  try {
    Registry reg(OpenUserHive());
    // Deleting the key first removes values left from a longer list: after a list shrinks from
    // five entries to three, no "F3" or "F4" is left for Load to read back.
    reg.DeleteKey(key_);
    if (!reg.OpenKey(key_, true)) return;
    for (int i = 0; i < items_.size(); ++i)
      reg.WriteString(QStringLiteral("F%1").arg(i), items_[i]);
    reg.Close();
  } catch (const std::exception&) {
    // The list stays in memory; settings that cannot be written are not worth a message here.
  }
}

}  // namespace vorlan

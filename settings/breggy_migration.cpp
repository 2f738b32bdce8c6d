#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"
#include "settings/breggy.h"
#include "settings/settings_keys.h"

namespace vorlan {

namespace {

// The keys carried over from the old location, walked from the last to the first.
QStringList MigratedSuffixes() {
  QStringList suffixes = {
      QStringLiteral("\\MRU"),
      QStringLiteral("\\MRU\\Bookmarks"),
      QStringLiteral("\\MRU\\Node"),
      QStringLiteral("\\MRU\\Vorlan Files"),
      QStringLiteral("\\MRU\\Files"),
      QStringLiteral("\\Win"),
      QStringLiteral("\\Editor"),
      QStringLiteral("\\Editor\\Configurations"),
      QStringLiteral("\\Editor\\Options"),
      QStringLiteral("\\Editor\\History"),
      QStringLiteral("\\Editor\\History\\EditHistory"),
      QStringLiteral("\\Editor\\FileTypes"),
      QStringLiteral("\\Options"),
      QStringLiteral("\\Options\\BkUp"),
      QStringLiteral("\\History"),
      QStringLiteral("\\History\\TopicSearch"),
      QStringLiteral("\\User Tools"),
  };
  for (int i = 0; i <= 20; ++i) {
    suffixes.append(QStringLiteral("\\User Tools\\%1").arg(i, 3, 10, QChar(u'0')));
  }
  return suffixes;
}

}  // namespace

void MigrateOldSettings() {
  using namespace settingskeys;
  Registry reg(OpenUserHive());
  if (reg.KeyExists(kRoot)) return;
  reg.CreateKey(kRoot);
  const QStringList suffixes = MigratedSuffixes();
  for (qsizetype i = suffixes.size() - 1; i >= 0; --i) {
    const QString oldKey = kOldRoot + suffixes[i];
    const QString newKey = kRoot + suffixes[i];
    // A key is copied only while its new counterpart is missing; copying a child creates its
    // parent, so the parent's own values then stay behind.
    if (reg.KeyExists(oldKey) && !reg.KeyExists(newKey)) reg.CopyKey(oldKey, newKey);
  }
  reg.Close();
}

}  // namespace vorlan

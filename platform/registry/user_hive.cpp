/*
 * Locates the current user's registry file and opens a file-backed hive on it. An environment
 * override comes first, then an absolute XDG config directory, then ~/.config.
 */
#include "platform/registry/user_hive.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/registry/reg_file_hive.h"

namespace vorlan {

QString UserRegistryFilePath() {
  const QString overridden = qEnvironmentVariable("VORLAN_REGISTRY_FILE");
  if (!overridden.isEmpty()) return overridden;
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty() || QDir::isRelativePath(config)) {
    config = QDir::homePath() + QStringLiteral("/.config");
  }
  return config + QStringLiteral("/Greyhollow/user.reg");
}

std::unique_ptr<RegistryHive> OpenUserHive() {
  return std::make_unique<RegFileHive>(UserRegistryFilePath());
}

}  // namespace vorlan

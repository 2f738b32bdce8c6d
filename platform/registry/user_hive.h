#pragma once

#include <QString>
#include <memory>

#include "platform/registry/registry_hive.h"

namespace vorlan {

/// Path of the current user's hive file: $VORLAN_REGISTRY_FILE when set, otherwise
/// $XDG_CONFIG_HOME/Greyhollow/user.reg ($XDG_CONFIG_HOME defaulting to ~/.config).
QString UserRegistryFilePath();

/// The current user's hive (HKEY_CURRENT_USER), opened anew on every call; see RegFileHive.
std::unique_ptr<RegistryHive> OpenUserHive();

}  // namespace vorlan

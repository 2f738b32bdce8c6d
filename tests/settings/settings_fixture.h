#pragma once

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"

namespace vorlan::testing {

/// Points the settings store at a hive file in a fresh temporary folder.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : saved_(qgetenv("VORLAN_REGISTRY_FILE")) {
    qputenv("VORLAN_REGISTRY_FILE", hivePath_.toLocal8Bit());
  }
  ~SettingsTest() override {
    if (saved_.isNull()) {
      qunsetenv("VORLAN_REGISTRY_FILE");
    } else {
      qputenv("VORLAN_REGISTRY_FILE", saved_);
    }
  }

  /// Direct access to the hive, for setting up and checking; call Close() to store.
  static Registry Hive() { return Registry(OpenUserHive()); }
  bool HiveFileExists() const { return QFileInfo::exists(hivePath_); }
  QString TempFile(const QString& name) const { return dir_.filePath(name); }

  static QString Key(const QString& suffix) {
    return QStringLiteral("Software\\Greyhollow\\Vorlan") + suffix;
  }

 private:
  QTemporaryDir dir_;
  QString hivePath_ = dir_.filePath("user.reg");
  QByteArray saved_;
};

}  // namespace vorlan::testing

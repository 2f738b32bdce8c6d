/*
 * Each test's settings store is redirected to user.reg in a fresh temporary folder through
 * VORLAN_REGISTRY_FILE, and the variable's earlier state is restored on destruction.
 */
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"

namespace vorlan::testing {

// Points the settings store at a hive file in a fresh temporary folder.
class EditorSettingsTest : public ::testing::Test {
 protected:
  EditorSettingsTest() : saved_(qgetenv("VORLAN_REGISTRY_FILE")) {
    qputenv("VORLAN_REGISTRY_FILE", dir_.filePath("user.reg").toLocal8Bit());
  }
  ~EditorSettingsTest() override {
    // A null saved value means the variable was unset before, so it is removed instead of set
    // empty.
    if (saved_.isNull()) {
      qunsetenv("VORLAN_REGISTRY_FILE");
    } else {
      qputenv("VORLAN_REGISTRY_FILE", saved_);
    }
  }
  static Registry Hive() { return Registry(OpenUserHive()); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;

 private:
  QByteArray saved_;
};

}  // namespace vorlan::testing

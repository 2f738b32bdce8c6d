#pragma once

// A fresh temporary folder per test for database files, with the working folder "work/" in it.

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace vorlan::testing_support {

class DatabaseFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files_.isValid());
    ASSERT_TRUE(QDir().mkpath(Working()));
  }

  /// The working folder, with a trailing "/".
  QString Working() const { return files_.path() + QStringLiteral("/work/"); }
  /// `name` in the temporary folder.
  QString File(const QString& name) const { return files_.path() + QLatin1Char('/') + name; }

  QTemporaryDir files_;
};

}  // namespace vorlan::testing_support

/*
 * Checks the tray launcher: MainProgramPath joins a folder and kMainProgramName with exactly one
 * slash, TTrayIcon cuts long tips, and ThVorlanTooltray builds its menu and icon and reacts to
 * clicks. The fixture builds the form on an empty temporary folder and replaces its StartProgram
 * and ShowNotFound with recorders. No process starts and no message box opens, and each test reads
 * the two recorded lists afterwards.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tray/vorlan_tooltray.h"

namespace vorlan {
namespace {

// One row of the parameterised path test; title becomes the test name's suffix through the lambda
// passed to INSTANTIATE_TEST_SUITE_P.
struct PathCase {
  const char* title;
  QString folder;
  QString expected;
};

class MainProgramPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(MainProgramPathTest, OneSeparatorBetweenFolderAndProgram) {
  EXPECT_EQ(MainProgramPath(GetParam().folder), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MainProgramPathTest,
    ::testing::Values(PathCase{"Plain", "/opt/vorlan", "/opt/vorlan/" + kMainProgramName},
                      PathCase{"EndingInSlash", "/opt/vorlan/", "/opt/vorlan/" + kMainProgramName},
                      PathCase{"RootFolder", "/", "/" + kMainProgramName}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(TrayIconTest, LongTipsAreCutTo62Characters) {
  TTrayIcon icon;
  // 70 characters go in and only the first 62 are kept; the short tip that follows is stored
  // unchanged.
  icon.SetToolTip(QString(70, 'x'));
  EXPECT_EQ(icon.ToolTip(), QString(62, 'x'));
  icon.SetToolTip(QStringLiteral("Vorlan"));
  EXPECT_EQ(icon.ToolTip(), QStringLiteral("Vorlan"));
}

class TooltrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    form_ = std::make_unique<ThVorlanTooltray>(dir_.path());
    form_->StartProgram = [this](const QString& program, const QString& folder) {
      started_ << program + QStringLiteral(" in ") + folder;
      return true;
    };
    form_->ShowNotFound = [this](const QString& path) { notFound_ << path; };
  }

  QTemporaryDir dir_;
  std::unique_ptr<ThVorlanTooltray> form_;
  QStringList started_;
  QStringList notFound_;
};

TEST_F(TooltrayTest, TheFormIsTheDesignedOne) {
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Vorlan Tooltray"));
  EXPECT_FALSE(form_->isVisible());
  EXPECT_TRUE(form_->TrayIcon1.Active());
  EXPECT_EQ(form_->TrayIcon1.ToolTip(), QStringLiteral("Vorlan"));
  ASSERT_EQ(form_->PopupMenu1.actions().size(), 1);
  EXPECT_EQ(form_->PopupMenu1.actions().front()->text(), QStringLiteral("Close"));
  EXPECT_EQ(form_->TrayIcon1.PopupMenu(), &form_->PopupMenu1);
}

// The temporary folder starts empty, so the first click finds no program and reports its path
// instead of starting anything.
TEST_F(TooltrayTest, ALeftClickStartsTheProgramBesideTheLauncher) {
  const QString program = MainProgramPath(dir_.path());
  form_->TrayIcon1.Activated(QSystemTrayIcon::Trigger);
  EXPECT_EQ(notFound_, QStringList{program});
  EXPECT_TRUE(started_.isEmpty());

  // An empty file is enough, because the launcher only checks that a regular file exists and
  // StartProgram is the recorder.
  QFile file(program);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  form_->TrayIcon1.Activated(QSystemTrayIcon::Trigger);
  EXPECT_EQ(started_, QStringList{program + QStringLiteral(" in ") + dir_.path()});

  // A double click raises only the double-click event, which the launcher does not use.
  form_->TrayIcon1.Activated(QSystemTrayIcon::DoubleClick);
  EXPECT_EQ(started_.size(), 1);
}

}  // namespace
}  // namespace vorlan

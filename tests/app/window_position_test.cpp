#include <gtest/gtest.h>

#include <QScreen>

#include "app_test_support.h"
#include "platform/formposer/form_poser.h"
#include "settings/breggy.h"
#include "settings/settings_keys.h"

namespace vorlan::testing {
namespace {

using WindowPositionTest = MainWindowTest;

TEST_F(WindowPositionTest, CloseStoresThePositionAndTheTreeWidth) {
  window->DCSplitter2->resize(900, 500);
  window->DCSplitter2->setSizes({310, 590});
  const int treeWidth = window->TreePanel->width();
  ASSERT_GT(treeWidth, 0);
  const TWindowPlacement placement = TFormPoser::PlacementOf(*window);
  EXPECT_FALSE(TFormPoser(window.get(), settingskeys::kWin).Stored().has_value());
  ASSERT_TRUE(window->close());
  const std::optional<TWindowPlacement> stored =
      TFormPoser(window.get(), settingskeys::kWin).Stored();
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, placement);
  EXPECT_EQ(RestoreTreeWidth(0), treeWidth);
}

TEST_F(WindowPositionTest, ANewWindowComesBackWhereTheLastOneClosed) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect wanted(screen.left() + 10, screen.top() + 20, window->minimumWidth() + 30,
                     window->minimumHeight() + 40);
  window->setGeometry(wanted);
  const TWindowPlacement placement = TFormPoser::PlacementOf(*window);
  ASSERT_TRUE(window->close());
  window.reset();
  window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
  EXPECT_EQ(TFormPoser::PlacementOf(*window), placement);
}

TEST_F(WindowPositionTest, WithoutAStoredPositionTheWindowFillsTheScreenLess25) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(TFormPoser::PlacementOf(*window).normal, TFormPoser::DefaultRect(screen));
}

}  // namespace
}  // namespace vorlan::testing

/*
 * Checks how the main window stores and restores its placement through TFormPoser under
 * settingskeys::kWin. Closing writes the placement and the tree width; a new window built on the
 * same work directory takes them back. Without a stored value the window uses DefaultRect of the
 * screen. Some tests write the "Pos" value directly through Registry to stand for a placement
 * saved on another screen or scale, then rebuild the window to see how it is fitted to the
 * available area.
 */
#include <gtest/gtest.h>

#include <QScreen>

#include "app_test_support.h"
#include "platform/formposer/form_poser.h"
#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"
#include "settings/breggy.h"
#include "settings/settings_keys.h"

namespace vorlan::testing {
namespace {

using WindowPositionTest = MainWindowTest;

TEST_F(WindowPositionTest, CloseStoresThePositionAndTheTreeWidth) {
  window->DCSplitter2->resize(900, 500);
  // Splitter sizes set the tree panel's width, which the close must store.
  window->DCSplitter2->setSizes({310, 590});
  const int treeWidth = window->TreePanel->width();
  ASSERT_GT(treeWidth, 0);
  const TWindowPlacement placement = TFormPoser::PlacementOf(*window);
  // Nothing is stored before the first close, so the stored value can only come from close().
  EXPECT_FALSE(TFormPoser(window.get(), settingskeys::kWin).Stored().has_value());
  ASSERT_TRUE(window->close());
  const std::optional<TWindowPlacement> stored =
      TFormPoser(window.get(), settingskeys::kWin).Stored();
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, placement);
  // The tree width stored on close reads back unchanged.
  EXPECT_EQ(RestoreTreeWidth(0), treeWidth);
}

TEST_F(WindowPositionTest, ANewWindowComesBackWhereTheLastOneClosed) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // A size a little above the minimum, so the minimum-size rule does not enlarge it and the
  // comparison can be exact.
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
  // With no stored value the normal rectangle is the default derived from the available area.
  EXPECT_EQ(TFormPoser::PlacementOf(*window).normal, TFormPoser::DefaultRect(screen));
}

// A position stored on a larger screen (or before the scale changed) must still show the whole
// window: the stored rectangle is fitted to the screen's available area.
TEST_F(WindowPositionTest, AStoredPositionThatNoLongerFitsIsFittedToTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* name;
    QRect stored;
  };
  const Case cases[] = {
      {"wider than the screen",
       QRect(screen.left() + 40, screen.top() + 30, screen.width() * 2, screen.height() / 2 + 20)},
      {"higher than the screen",
       QRect(screen.left() + 40, screen.top() + 30, screen.width() * 3 / 4, screen.height() * 3)},
      {"both, hanging off the right and the bottom",
       QRect(screen.right() - 50, screen.bottom() - 50, screen.width() + 700,
             screen.height() + 500)},
      {"hanging off the left and the top", QRect(screen.left() - 200, screen.top() - 100,
                                                 screen.width() * 3 / 4, screen.height() * 3 / 4)},
  };
  // Each case writes its own "Pos" and builds a fresh window, so cases do not inherit the previous
  // placement.
  for (const Case& c : cases) {
    {
      Registry reg(OpenUserHive());
      reg.OpenKey(settingskeys::kWin, true);
      // Stored as a normal, not maximised, placement so that the window's geometry is the fitted
      // rectangle itself.
      reg.WriteString("Pos", FormatPlacement({c.stored, TShowState::Normal, false}));
      reg.Close();
    }
    window.reset();
    window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
    const QRect placed = window->geometry();
    EXPECT_TRUE(screen.contains(placed)) << c.name;
    EXPECT_EQ(placed, TFormPoser::FitToArea(c.stored, screen)) << c.name;
    // Each side is clipped only where it is too large; the "wider" case keeps its height and gets
    // the screen's width.
    EXPECT_EQ(placed.width(), std::min(c.stored.width(), screen.width())) << c.name;
    EXPECT_EQ(placed.height(), std::min(c.stored.height(), screen.height())) << c.name;
  }
}

// A position stored at another scale (a window as large as the screen, or larger): once shown,
// the whole window with its frame and title bar lies on the screen, not only its inside.
TEST_F(WindowPositionTest, TheShownWindowsFrameLiesOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect stored[] = {
      QRect(screen.left() + 25, screen.top() + 25, screen.width() * 2 - 50,
            screen.height() * 2 - 50),  // the default of a run at half the scale
      screen,
  };
  for (const QRect& rect : stored) {
    {
      Registry reg(OpenUserHive());
      reg.OpenKey(settingskeys::kWin, true);
      reg.WriteString("Pos", FormatPlacement({rect, TShowState::Normal, false}));
      reg.Close();
    }
    window.reset();
    window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    (void)QTest::qWaitFor([&] { return screen.contains(window->frameGeometry()); });
    const QRect frame = window->frameGeometry();
    // If geometry and frame were equal the containment check would only test the inside, so a
    // frame is required.
    ASSERT_NE(frame, window->geometry()) << "the window system gives the window a frame";
    EXPECT_TRUE(screen.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // Both stored rectangles are at least the screen's size, so the frame ends up exactly as large
    // as the area.
    EXPECT_EQ(frame.size(), screen.size()) << "as large as the screen allows";
  }
}

}  // namespace
}  // namespace vorlan::testing

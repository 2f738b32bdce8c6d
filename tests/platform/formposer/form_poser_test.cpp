/*
 * Tests the text form of a window placement and the window placer built on it. A placement is a
 * rectangle, a show state and a flag, written as six dot-joined numbers and parsed back, with
 * malformed text refused. The placer saves a widget's placement to a registry key and restores it.
 * When nothing usable is stored it falls back to a default rectangle, and it fits stored
 * rectangles into the available screen area. The fixture points the registry at a file in a
 * temporary folder so that each test starts with an empty hive.
 */
#include "platform/formposer/form_poser.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/formposer/window_placement.h"
#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"

namespace vorlan {
namespace {

const QString kKey = QStringLiteral("Software\\Greyhollow\\Vorlan\\Win");

// The rectangle is written as left, top, left + width, top + height, so 25,30 with 800x600 gives
// 25.30.825.630. Maximized writes 3, Minimized writes 2, and the flag writes 0 or 1.
TEST(WindowPlacement, FormatsSixNumbersJoinedByDots) {
  TWindowPlacement p{QRect(25, 30, 800, 600), TShowState::Maximized, false};
  EXPECT_EQ(FormatPlacement(p), QStringLiteral("25.30.825.630.3.0"));
  p = {QRect(-8, -4, 100, 50), TShowState::Minimized, true};
  EXPECT_EQ(FormatPlacement(p), QStringLiteral("-8.-4.92.46.2.1"));
  EXPECT_EQ(ParsePlacement(FormatPlacement(p)), p);
}

struct BadCase {
  const char* name;
  const char* text;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadPlacementTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPlacementTest, IsRefused) {
  EXPECT_FALSE(ParsePlacement(QString::fromLatin1(GetParam().text)).has_value());
}

// Refused texts include any count other than six numbers, a non-digit, a rectangle whose right
// edge is not beyond its left (10 to 10 gives width zero), a state outside 1 to 3, and a flag
// other than 0 or 1.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPlacementTest,
    ::testing::Values(BadCase{"Empty", ""}, BadCase{"FiveNumbers", "1.2.3.4.1"},
                      BadCase{"SevenNumbers", "1.2.30.40.1.0.0"},
                      BadCase{"Letters", "1.2.x.40.1.0"}, BadCase{"EmptyRect", "10.10.10.40.1.0"},
                      BadCase{"Inverted", "50.10.10.40.1.0"}, BadCase{"StateZero", "1.2.30.40.0.0"},
                      BadCase{"StateFour", "1.2.30.40.4.0"}, BadCase{"FlagTwo", "1.2.30.40.1.2"}),
    [](const auto& info) { return std::string(info.param.name); });

class FormPoserTest : public ::testing::Test {
 protected:
  // The earlier value is captured before it is replaced so that the destructor can put it back.
  // When none was set (a null array), the destructor unsets the variable instead.
  FormPoserTest() : saved_(qgetenv("VORLAN_REGISTRY_FILE")) {
    qputenv("VORLAN_REGISTRY_FILE", dir_.filePath("user.reg").toLocal8Bit());
  }
  ~FormPoserTest() override {
    if (saved_.isNull()) {
      qunsetenv("VORLAN_REGISTRY_FILE");
    } else {
      qputenv("VORLAN_REGISTRY_FILE", saved_);
    }
  }
  // Opens the key with creation allowed, so a test can store text before any placer has written
  // the key.
  static void Store(const QString& text) {
    Registry reg(OpenUserHive());
    reg.OpenKey(kKey, true);
    reg.WriteString("Pos", text);
    reg.Close();
  }
  // Gives a null string when the key does not exist.
  static QString StoredText() {
    Registry reg(OpenUserHive());
    return reg.OpenKey(kKey, false) ? reg.ReadString("Pos") : QString();
  }
  QTemporaryDir dir_;
  QByteArray saved_;
};

// The inner block destroys the form and the placer before the stored text is read. Saving a
// 300x200 window at 40,50 fires the save callback once and writes state 1 (normal).
TEST_F(FormPoserTest, NormalWindowRoundTrips) {
  int saveEvents = 0;
  {
    QWidget form;
    form.setGeometry(40, 50, 300, 200);
    TFormPoser poser(&form, kKey);
    poser.SetOnSavePosition([&] { ++saveEvents; });
    poser.Save();
  }
  EXPECT_EQ(saveEvents, 1);
  EXPECT_EQ(StoredText(), QStringLiteral("40.50.340.250.1.0"));

  QWidget form;
  TFormPoser poser(&form, kKey);
  EXPECT_TRUE(poser.Restore());
  EXPECT_EQ(form.geometry(), QRect(40, 50, 300, 200));
  EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
}

// Restoring state 3 maximizes the form. Saving while it is shown maximized still writes the normal
// rectangle, not the maximized geometry.
TEST_F(FormPoserTest, MaximisedWindowKeepsItsNormalRectangle) {
  Store("60.70.460.370.3.0");
  QWidget form;
  TFormPoser poser(&form, kKey);
  ASSERT_TRUE(poser.Restore());
  EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
  form.show();
  poser.Save();
  EXPECT_EQ(StoredText(), QStringLiteral("60.70.460.370.3.0"));
}

// Flag 1 with the minimized state restores the form maximized rather than minimized.
TEST_F(FormPoserTest, MinimisedFromMaximisedRestoresMaximised) {
  Store("60.70.460.370.2.1");
  QWidget form;
  TFormPoser poser(&form, kKey);
  ASSERT_TRUE(poser.Restore());
  EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
  EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);
}

// The default rectangle is the available area inset by 25 on every side. It is used for no stored
// text (the empty case skips Store), for unparsable text, and for a rectangle far off every
// screen, and in each case Restore reports false.
TEST_F(FormPoserTest, NothingUsableGivesTheDefaultPlacement) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect expected = TFormPoser::DefaultRect(screen);
  EXPECT_EQ(expected, screen.adjusted(25, 25, -25, -25));
  for (const char* stored : {"", "garbage", "-90000.-90000.-89000.-89500.1.0"}) {
    if (*stored) Store(stored);
    QWidget form;
    TFormPoser poser(&form, kKey);
    EXPECT_FALSE(poser.Restore()) << stored;
    EXPECT_EQ(form.geometry(), expected) << stored;
  }
}

// The frame (title bar 24 pixels, borders 4) is what must lie in the area; the window inside it
// keeps its place in the frame.
TEST(FitFrameToArea, PutsTheWholeFrameInTheArea) {
  const QRect area(0, 0, 800, 500);
  const QMargins frameMargins(4, 24, 4, 4);
  struct Case {
    const char* name;
    QRect window;
    QRect fitted;
  };
  // For the whole 800x500 area, the frame adds 4+4 across and 24+4 down, so the window becomes
  // 792x472 at 4,24. A title bar starting at y=10 has its frame top at -14, so the window moves
  // down to y=24.
  const Case cases[] = {
      {"inside", QRect(40, 50, 300, 200), QRect(40, 50, 300, 200)},
      {"the whole area", area, QRect(4, 24, 792, 472)},
      {"larger, as stored at half the scale", QRect(25, 25, 1550, 950), QRect(4, 24, 792, 472)},
      {"title bar above the top", QRect(100, 10, 300, 200), QRect(100, 24, 300, 200)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TFormPoser::FitFrameToArea(c.window, c.window.marginsAdded(frameMargins), area),
              c.fitted)
        << c.name;
  }
}

TEST(FitToArea, KeepsWhatFitsAndShrinksAndMovesTheRest) {
  const QRect area(0, 0, 1600, 900);
  struct Case {
    const char* name;
    QRect rect;
    QRect fitted;
  };
  // Sizes are cut to the area and positions moved inward. For example, 1500+400 passes 1600, so x
  // becomes 1200, and 800+300 passes 900, so y becomes 600.
  const Case cases[] = {
      {"inside", QRect(40, 50, 800, 600), QRect(40, 50, 800, 600)},
      {"the whole area", area, area},
      {"wider than the area", QRect(10, 20, 3100, 700), QRect(0, 20, 1600, 700)},
      {"higher than the area", QRect(10, 20, 700, 1900), QRect(10, 0, 700, 900)},
      {"off the right and bottom", QRect(1500, 800, 400, 300), QRect(1200, 600, 400, 300)},
      {"off the left and top", QRect(-300, -40, 400, 300), QRect(0, 0, 400, 300)},
      {"larger every way", QRect(-100, -100, 3200, 1800), area},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TFormPoser::FitToArea(c.rect, area), c.fitted) << c.name;
    // The same cases shifted by 2000 show that the fit is relative to the area's own origin, not
    // to 0,0.
    EXPECT_EQ(TFormPoser::FitToArea(c.rect.translated(2000, 0), area.translated(2000, 0)),
              c.fitted.translated(2000, 0))
        << c.name << " on a second screen";
  }
}

TEST_F(FormPoserTest, AStoredRectangleLargerThanTheScreenIsFittedToIt) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // A rectangle 1500 pixels wider than the screen keeps its top and height, takes the screen's
  // width and moves to the screen's left edge.
  const QRect stored(screen.left() + 10, screen.top() + 10, screen.width() + 1500, 200);
  Store(FormatPlacement({stored, TShowState::Normal, false}));
  QWidget form;
  TFormPoser poser(&form, kKey);
  ASSERT_TRUE(poser.Restore());
  EXPECT_EQ(form.geometry(), QRect(screen.left(), stored.top(), screen.width(), 200));
}

}  // namespace
}  // namespace vorlan

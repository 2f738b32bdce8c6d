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

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadPlacementTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPlacementTest, IsRefused) {
  EXPECT_FALSE(ParsePlacement(QString::fromLatin1(GetParam().text)).has_value());
}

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
  static void Store(const QString& text) {
    Registry reg(OpenUserHive());
    reg.OpenKey(kKey, true);
    reg.WriteString("Pos", text);
    reg.Close();
  }
  static QString StoredText() {
    Registry reg(OpenUserHive());
    return reg.OpenKey(kKey, false) ? reg.ReadString("Pos") : QString();
  }
  QTemporaryDir dir_;
  QByteArray saved_;
};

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

TEST_F(FormPoserTest, MinimisedFromMaximisedRestoresMaximised) {
  Store("60.70.460.370.2.1");
  QWidget form;
  TFormPoser poser(&form, kKey);
  ASSERT_TRUE(poser.Restore());
  EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
  EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);
}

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

}  // namespace
}  // namespace vorlan

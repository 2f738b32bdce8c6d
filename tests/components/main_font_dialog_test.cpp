/*
 * Tests the main-font command and its dialog. ExecMainFontCommand takes the dialog and a set of
 * hooks that read the current font, apply a font and store one. The fixture backs the hooks with a
 * plain widget and records every applied and stored font. A table of flows checks which fonts are
 * applied and stored for Ok, Cancel, Apply, Escape and their combinations. Further tests check
 * that the dialog restarts from the window's font each time, that sizes are limited to 8 to 16
 * points, and that choices keep other font attributes.
 */
#include "components/main_font_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace vorlan {
namespace {

// Compares fonts by family, point size, bold and italic only, so other attributes are ignored and
// failures print readable text.
std::string Describe(const QFont& font) {
  return font.family().toStdString() + "," + std::to_string(font.pointSize()) +
         (font.bold() ? ",bold" : "") + (font.italic() ? ",italic" : "");
}

std::vector<std::string> Describe(const std::vector<QFont>& fonts) {
  std::vector<std::string> result;
  for (const QFont& font : fonts) result.push_back(Describe(font));
  return result;
}

// Both helpers take the font by value and return the changed copy.
QFont WithSize(QFont font, int size) {
  font.setPointSize(size);
  return font;
}

QFont WithBold(QFont font) {
  font.setBold(true);
  return font;
}

void ChooseSize(TMainFontDialog& dialog, int size) {
  const QList<QListWidgetItem*> items =
      dialog.SizeList->findItems(QString::number(size), Qt::MatchExactly);
  // ASSERT in a void helper returns from the helper only; the calling test carries on after
  // recording the failure.
  ASSERT_EQ(items.size(), 1);
  // Scrolling first keeps the item's visual rect inside the viewport, which receives the mouse
  // events of an item view.
  dialog.SizeList->scrollToItem(items.front());
  QTest::mouseClick(dialog.SizeList->viewport(), Qt::LeftButton, {},
                    dialog.SizeList->visualItemRect(items.front()).center());
}

void Click(QAbstractButton* button) {
  // Left part of the control: the check box's indicator or the push button's face.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// The main window stand-in: its font, the fonts applied to it and the fonts stored.
class MainFontCommandTest : public ::testing::Test {
 protected:
  MainFontCommandTest() {
    // Ten points lies inside the offered range, so the starting font reaches the dialog unclamped.
    window.setFont(WithSize(QApplication::font(), 10));
    hooks.currentFont = [this] { return window.font(); };
    // apply also sets the widget's font, so currentFont sees every applied font and a later run
    // starts from it.
    hooks.apply = [this](const QFont& font) {
      applied.push_back(font);
      window.setFont(font);
    };
    hooks.store = [this](const QFont& font) { stored.push_back(font); };
  }

  /// Runs the command; `act` drives the shown dialog and must close it.
  bool Run(const std::function<void(TMainFontDialog&)>& act) {
    // The zero-delay timer fires once the event loop runs, so act executes while the command waits
    // on the shown dialog; the return value is whether the dialog was accepted.
    QTimer::singleShot(0, &dialog, [this, act] { act(dialog); });
    return ExecMainFontCommand(dialog, hooks);
  }

  QWidget window;
  TMainFontDialog dialog;
  TMainFontHooks hooks;
  std::vector<QFont> applied;
  std::vector<QFont> stored;
};

struct FlowCase {
  const char* name;
  // act also receives the applied fonts, so a flow can check them while the dialog is still open.
  std::function<void(TMainFontDialog&, const std::vector<QFont>& applied)> act;
  bool accepted;
  // Expected fonts are built from the start font, since that depends on the application font.
  std::function<std::vector<QFont>(const QFont& start)> appliedFonts;
  std::function<std::vector<QFont>(const QFont& start)> storedFonts;
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

class MainFontFlowTest : public MainFontCommandTest,
                         public ::testing::WithParamInterface<FlowCase> {};

TEST_P(MainFontFlowTest, AppliesAndStoresTheRightFonts) {
  const FlowCase& c = GetParam();
  const QFont start = window.font();
  const bool accepted = Run([&](TMainFontDialog& d) { c.act(d, applied); });
  EXPECT_EQ(accepted, c.accepted);
  EXPECT_EQ(Describe(applied), Describe(c.appliedFonts(start)));
  EXPECT_EQ(Describe(stored), Describe(c.storedFonts(start)));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MainFontFlowTest,
    ::testing::Values(
        FlowCase{"Ok",
                 [](TMainFontDialog& d, const std::vector<QFont>&) {
                   ChooseSize(d, 12);
                   Click(d.OkBtn);
                 },
                 true, [](const QFont& s) { return std::vector<QFont>{WithSize(s, 12)}; },
                 [](const QFont& s) { return std::vector<QFont>{WithSize(s, 12)}; }},
        FlowCase{"Cancel",
                 [](TMainFontDialog& d, const std::vector<QFont>&) {
                   ChooseSize(d, 12);
                   // Cancel still applies once, handing back the unchanged start font, and stores
                   // nothing.
                   Click(d.CancelBtn);
                 },
                 false, [](const QFont& s) { return std::vector<QFont>{s}; },
                 [](const QFont&) { return std::vector<QFont>{}; }},
        FlowCase{"ApplyThenCancel",
                 [](TMainFontDialog& d, const std::vector<QFont>& applied) {
                   ChooseSize(d, 14);
                   Click(d.ApplyBtn);
                   // Applied at once, while the dialog stays open.
                   EXPECT_EQ(applied.size(), 1u);
                   EXPECT_TRUE(d.isVisible());
                   Click(d.CancelBtn);
                 },
                 false,
                 [](const QFont& s) {
                   // Apply takes effect at once with 14 points, and Cancel then restores the start
                   // font.
                   return std::vector<QFont>{WithSize(s, 14), s};
                 },
                 [](const QFont&) { return std::vector<QFont>{}; }},
        FlowCase{"ApplyThenOk",
                 [](TMainFontDialog& d, const std::vector<QFont>& applied) {
                   ChooseSize(d, 14);
                   Click(d.ApplyBtn);
                   EXPECT_EQ(applied.size(), 1u);
                   Click(d.BoldBox);
                   Click(d.OkBtn);
                 },
                 true,
                 [](const QFont& s) {
                   // Ok applies and stores the dialog's current choice, which includes the bold
                   // checked after Apply.
                   return std::vector<QFont>{WithSize(s, 14), WithBold(WithSize(s, 14))};
                 },
                 [](const QFont& s) { return std::vector<QFont>{WithBold(WithSize(s, 14))}; }},
        FlowCase{"EscapeIsCancel",
                 [](TMainFontDialog& d, const std::vector<QFont>&) {
                   ChooseSize(d, 9);
                   Click(d.ApplyBtn);
                   QTest::keyClick(&d, Qt::Key_Escape);
                 },
                 false,
                 [](const QFont& s) {
                   // Escape behaves like Cancel and undoes the applied 9 points.
                   return std::vector<QFont>{WithSize(s, 9), s};
                 },
                 [](const QFont&) { return std::vector<QFont>{}; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFontCommandTest, DialogStartsWithTheWindowFontEachTimeItIsShown) {
  QFont shown;
  Run([&](TMainFontDialog& d) {
    shown = d.SelectedFont();
    ChooseSize(d, 15);
    Click(d.OkBtn);
  });
  // The first run shows the fixture's 10-point font.
  EXPECT_EQ(Describe(shown), Describe(WithSize(QApplication::font(), 10)));

  // The window's font changed elsewhere meanwhile; the same dialog shows it the next time.
  QFont italic = WithSize(window.font(), 11);
  // The italic font is 11 points on top of the font left by the first run, which applied 15
  // points.
  italic.setItalic(true);
  window.setFont(italic);
  Run([&](TMainFontDialog& d) {
    shown = d.SelectedFont();
    EXPECT_TRUE(d.ItalicBox->isChecked());
    // The size list selects the row that matches the font's size.
    EXPECT_EQ(d.SizeList->currentItem()->text(), QStringLiteral("11"));
    Click(d.CancelBtn);
  });
  EXPECT_EQ(Describe(shown), Describe(italic));
  // Cancel applies the font the dialog opened with, which is the italic one.
  EXPECT_EQ(Describe(applied.back()), Describe(italic));
  // Only the first run's Ok stored a font.
  EXPECT_EQ(stored.size(), 1u);
}

TEST_F(MainFontCommandTest, StartingSizeOutsideTheRangeIsClampedIntoIt) {
  window.setFont(WithSize(QApplication::font(), 24));
  Run([](TMainFontDialog& d) {
    // A 24-point font opens clamped to the maximum, and Ok stores the clamped size.
    EXPECT_EQ(d.SelectedFont().pointSize(), kMainFontMaxSize);
    EXPECT_EQ(d.SizeList->currentItem()->text(), QStringLiteral("16"));
    Click(d.OkBtn);
  });
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.front().pointSize(), kMainFontMaxSize);

  // A size below the range opens clamped, yet the cancelled run leaves the window at its own 5
  // points.
  window.setFont(WithSize(QApplication::font(), 5));
  Run([](TMainFontDialog& d) { Click(d.CancelBtn); });
  EXPECT_EQ(applied.back().pointSize(), 5);  // Cancel gives back the window's own font
}

TEST(MainFontDialog, OffersOnlySizesEightToSixteen) {
  TMainFontDialog dialog;
  QStringList offered;
  for (int row = 0; row < dialog.SizeList->count(); ++row) {
    offered << dialog.SizeList->item(row)->text();
  }
  EXPECT_EQ(offered, (QStringList{"8", "9", "10", "11", "12", "13", "14", "15", "16"}));
  EXPECT_EQ(MainFontSizes().front(), 8);
  EXPECT_EQ(MainFontSizes().back(), 16);
  EXPECT_EQ(dialog.ApplyBtn->text(), QStringLiteral("&Apply"));
}

TEST(MainFontDialog, ClampsEverySizeIntoTheRange) {
  struct Row {
    qreal points;
    int expected;
  };
  // Fractional sizes end on whole points inside 8 to 16: 9.6 reads as 10, while 7.4 and 16.6 fall
  // outside and come out as 8 and 16.
  for (const Row& row : {Row{1, 8}, Row{7.4, 8}, Row{8, 8}, Row{9.6, 10}, Row{12, 12}, Row{16, 16},
                         Row{16.6, 16}, Row{72, 16}}) {
    QFont font = QApplication::font();
    font.setPointSizeF(row.points);
    EXPECT_EQ(ClampMainFontSize(font).pointSize(), row.expected) << row.points;
  }
  QFont pixels = QApplication::font();
  // pointSize() of a pixel-sized font reports -1, so these checks show that the clamp turns pixel
  // sizes into point sizes at the ends of the range.
  pixels.setPixelSize(200);
  EXPECT_EQ(ClampMainFontSize(pixels).pointSize(), kMainFontMaxSize);
  pixels.setPixelSize(2);
  EXPECT_EQ(ClampMainFontSize(pixels).pointSize(), kMainFontMinSize);
}

TEST(MainFontDialog, ChoicesChangeTheSampleAndKeepOtherAttributes) {
  TMainFontDialog dialog;
  QFont start = WithSize(QApplication::font(), 10);
  start.setUnderline(true);
  dialog.SetSelectedFont(start);
  dialog.show();
  ChooseSize(dialog, 13);
  Click(dialog.ItalicBox);
  const QFont chosen = dialog.SelectedFont();
  EXPECT_EQ(chosen.pointSize(), 13);
  EXPECT_TRUE(chosen.italic());
  // Underline was set only on the start font, so its survival shows that the dialog changes only
  // the attributes chosen.
  EXPECT_TRUE(chosen.underline());
  // The Sample label follows the choice at once.
  EXPECT_EQ(dialog.Sample->font().pointSize(), 13);
  EXPECT_TRUE(dialog.Sample->font().italic());
}

}  // namespace
}  // namespace vorlan

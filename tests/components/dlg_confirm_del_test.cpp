/*
 * Checks the delete confirmation dialog. Each of its four buttons must end exec() with its own
 * modal result, and closing or Escape must give Cancel with Yes focused at the start. Other tests
 * cover how the icon is chosen from the message, and check that the dialog keeps its design size
 * for short text but grows until long text fits. Clicks and closes are queued with zero-delay
 * timers because exec() blocks until the dialog is dismissed.
 */
#include "components/dlg_confirm_del.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "components/modal_result.h"

namespace vorlan {
namespace {

const QString kTopicText = QStringLiteral("Are you sure you want to delete the topic:\n\n'Notes'?");
const QString kFolderText = QStringLiteral(
    "'Snippets' is a folder.\n\nAre you sure you want to delete it and all of it's contents?");

struct ButtonCase {
  const char* name;
  // Pointer to the dialog member that holds the button, so one test body reaches each of the four
  // buttons from a table row.
  QPushButton* TdlgConfirmDel::*button;
  const char* caption;
  int result;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ConfirmDelButtonTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ConfirmDelButtonTest, ButtonGivesItsResult) {
  const ButtonCase& c = GetParam();
  TdlgConfirmDel dlg;
  dlg.SetMessageText(kTopicText);
  QPushButton* button = dlg.*c.button;
  EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
  // The click is queued so it runs inside the event loop that exec() starts; using button as the
  // context drops the call if the button is gone.
  QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
  EXPECT_EQ(dlg.exec(), c.result);
}

// The Cancel button yields mrAbort, while closing the window or pressing Escape in the next test
// yields mrCancel.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfirmDelButtonTest,
    ::testing::Values(ButtonCase{"Yes", &TdlgConfirmDel::YesBtn, "&Yes", mrYes},
                      ButtonCase{"YesToAll", &TdlgConfirmDel::YesToAllBtn, "Yes to &All",
                                 mrYesToAll},
                      ButtonCase{"No", &TdlgConfirmDel::NoBtn, "&No", mrNo},
                      ButtonCase{"Cancel", &TdlgConfirmDel::CancelBtn, "&Cancel", mrAbort}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfirmDel, ClosingTheWindowGivesCancelAndYesHasTheFocus) {
  TdlgConfirmDel dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Confirm"));
  dlg.SetMessageText(kFolderText);
  bool yesFocused = false;
  QTimer::singleShot(0, &dlg, [&] {
    // hasFocus() also needs an active window, so focusWidget() is accepted as the dialog's pending
    // focus child.
    yesFocused = dlg.YesBtn->hasFocus() || dlg.focusWidget() == dlg.YesBtn;
    dlg.close();
  });
  EXPECT_EQ(dlg.exec(), mrCancel);
  EXPECT_TRUE(yesFocused);

  // A second dialog is used because the first has already returned from exec().
  TdlgConfirmDel escaped;
  QTimer::singleShot(0, &escaped, [&] { QTest::keyClick(&escaped, Qt::Key_Escape); });
  EXPECT_EQ(escaped.exec(), mrCancel);
}

TEST(ConfirmDel, IconFollowsTheWordFolder) {
  // The topic text lacks the word folder and the folder text contains it; empty text gives no
  // icon.
  EXPECT_EQ(ConfirmDelIconFor(QString()), TConfirmDelIcon::None);
  EXPECT_EQ(ConfirmDelIconFor(kTopicText), TConfirmDelIcon::Topic);
  EXPECT_EQ(ConfirmDelIconFor(kFolderText), TConfirmDelIcon::Folder);
}

TEST(ConfirmDel, ShortTextKeepsTheDesignSize) {
  TdlgConfirmDel dlg;
  dlg.SetMessageText(kTopicText);
  dlg.show();
  EXPECT_EQ(dlg.size(), kConfirmDelClient);
  // These are exact pixel rectangles, so any change to the button layout shows up here.
  EXPECT_EQ(dlg.YesBtn->geometry(), QRect(33, 6, 69, 24));
  EXPECT_EQ(dlg.CancelBtn->geometry(), QRect(255, 6, 69, 24));
}

TEST(ConfirmDel, LongTextGrowsUntilItAllFits) {
  const QString longName(60, QLatin1Char('W'));  // one word wider than the text area
  // Twelve repeats of the sentence add enough wrapped lines that the dialog must grow in height as
  // well as width.
  const QString text = QStringLiteral("Are you sure you want to delete the topic:\n\n'") +
                       longName + QStringLiteral("'?\n") +
                       QStringLiteral("More words that wrap. ").repeated(12);
  TdlgConfirmDel dlg;
  dlg.SetMessageText(text);
  dlg.show();
  EXPECT_GT(dlg.width(), kConfirmDelClient.width());
  EXPECT_GT(dlg.height(), kConfirmDelClient.height());
  // The needed size is measured with the same font, wrap flags and text-area width, inside a very
  // tall rect so height is not limited. It must fit within the area the dialog computes from
  // PaintArea.
  const QRect area = ConfirmDelTextRect(dlg.PaintArea->size());
  const QRect needed = QFontMetrics(dlg.font())
                           .boundingRect(QRect(0, 0, area.width(), 100000),
                                         Qt::TextWordWrap | Qt::TextExpandTabs, text);
  EXPECT_LE(needed.width(), area.width());
  EXPECT_LE(needed.height(), area.height());
  // QRect::bottom() is inclusive, so height() - 1 means the button panel stays flush with the
  // dialog's lower edge after growing.
  EXPECT_EQ(dlg.ButtonPanel->geometry().bottom(), dlg.height() - 1);
}

}  // namespace
}  // namespace vorlan

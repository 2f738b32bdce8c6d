/*
 * Checks the main window's layout rules through its public widgets: how the tree panel reacts to
 * failed and successful database opens, the least window size, the empty state without a database,
 * the folder hint in the status bar, how the main font sizes the topic information panel and
 * status bar, the find and print dialogs, and the stored font. Most tests use WindowLayoutTest,
 * which shows and activates a 1000×640 window first so that widget geometry is real. One test
 * builds a TTopicPage on its own. Settings written during a test are read back by destroying the
 * window and building a new one on the same work directory.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

#include "app_test_support.h"
#include "platform/memo/memo_dialogs.h"
#include "settings/breggy.h"

namespace vorlan::testing {
namespace {

// Extends MainWindowTest so that every test starts from a shown, active window; widths and
// visibility of unshown widgets would not reflect the layout.
class WindowLayoutTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    window->resize(1000, 640);
    window->show();
    window->activateWindow();
    // Aborts the test if the window never becomes active, since every later geometry check would
    // then be meaningless.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
};

TEST_F(WindowLayoutTest, TreePanelFollowsTheEditingRule) {
  const int minimum = window->TreePanelCtl->Minimum();
  // The panel must start wider than its minimum; otherwise the later checks against the minimum
  // and against the width before could not tell the two states apart.
  ASSERT_GT(minimum, 0);
  const int before = window->TreePanel->width();
  ASSERT_GT(before, minimum);

  // A failed open minimises and disables the panel; the topic information panel goes maximised.
  const QString damaged = dir.filePath("Damaged.vnb");
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 700 bytes of 'x' are not a database the program can open, so OpenDatabaseFile fails and the
  // failed-open layout is taken.
  file.write(QByteArray(700, 'x'));
  file.close();
  window->OpenDatabaseFile(damaged);
  EXPECT_FALSE(window->Db().IsOpen());
  EXPECT_EQ(window->TreePanel->width(), minimum);
  EXPECT_EQ(window->TreePanel->DisplayState(), dsMinimized);
  EXPECT_EQ(window->TopicSheet->TopicInfoPnl->DisplayState(), dsMaximized);
  EXPECT_FALSE(window->DCTree->isEnabled());
  EXPECT_FALSE(window->RestoreTreeHSpot->isEnabled());

  // A successful open restores the width it had.
  OpenNew("Good.vnb");
  // The width saved before the failed open comes back exactly, not the minimum the failure set.
  EXPECT_EQ(window->TreePanel->width(), before);
  EXPECT_EQ(window->TreePanel->DisplayState(), dsNormal);
  EXPECT_EQ(window->TopicSheet->TopicInfoPnl->DisplayState(), dsNormal);
  EXPECT_TRUE(window->DCTree->isEnabled());
}

TEST_F(WindowLayoutTest, WindowCannotShrinkBelowHalfTheScreenWidthOrAThirdOfItsHeight) {
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  // Asks for a quarter of the width and a fifth of the height; on a 1920×1080 area that is
  // 480×216, yet the window must stay at least 960×360.
  window->resize(screen.width() / 4, screen.height() / 5);
  // Lets the resize and any minimum-size correction be processed before the size is read.
  QApplication::processEvents();
  EXPECT_GE(window->width(), screen.width() / 2);
  EXPECT_GE(window->height(), screen.height() / 3);
  EXPECT_LE(window->maximumHeight(), screen.height());
}

TEST_F(WindowLayoutTest, WithoutADatabaseTheWindowIsEmptyAndCommandsDoNothing) {
  EXPECT_EQ(window->windowTitle(), "Vorlan");
  EXPECT_EQ(window->PageControl1->tabText(0), "Topic");
  EXPECT_EQ(window->DCTree->model()->rowCount(), 0);
  EXPECT_EQ(window->TreePanel->DisplayState(), dsNormal);
  EXPECT_TRUE(window->DCTree->isEnabled());
  // One answer is queued; had either command asked for a name it would have used it up, so a count
  // still at one proves neither prompted.
  prompter.inputs.push_back(QStringLiteral("Folder"));
  window->TreeCmds().NewFolderBtnClick();
  window->Topic().NewTopicBtnClick();
  EXPECT_EQ(window->DCTree->model()->rowCount(), 0);
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(prompter.inputs.size(), 1u) << "no name was asked for";
}

TEST_F(WindowLayoutTest, FolderPathShowsWithTheFolderPictureAndHintsReplaceIt) {
  OpenNew("Hint.vnb");
  SelectAndLoad(Root());
  AddFolder("Snippets");
  window->UpdateTopicControls();
  EXPECT_TRUE(window->FolderHintPnl->isVisible());
  // The hint shows the path with backslashes and a trailing separator.
  EXPECT_EQ(window->FolderHintText->text(), "Vorlan\\Snippets\\");
  EXPECT_FALSE(window->FolderHintPB->pixmap().isNull());

  // The text after '|' is what panel 3 shows, and any non-empty tip hides the folder hint.
  QStatusTipEvent tip(QStringLiteral("short|Select syntax for topic editor"));
  QApplication::sendEvent(window.get(), &tip);
  EXPECT_FALSE(window->FolderHintPnl->isVisible());
  EXPECT_EQ(window->StatusPanels[3]->text(), "Select syntax for topic editor");

  // An empty tip brings the hint back, filling panel 3 less 3 pixels on every side.
  QStatusTipEvent none{QString()};
  QApplication::sendEvent(window.get(), &none);
  EXPECT_TRUE(window->FolderHintPnl->isVisible());
  EXPECT_EQ(window->FolderHintPnl->geometry(),
            window->StatusPanels[3]->rect().adjusted(3, 3, -3, -3));
}

TEST_F(WindowLayoutTest, MainFontSizesTheInformationPanelAndStatusBar) {
  // Three point sizes check that the layout follows the font rather than fixed pixel values.
  for (int points : {8, 12, 16}) {
    SCOPED_TRACE(points);
    QFont font = window->font();
    font.setPointSize(points);
    window->ApplyMainFont(font);
    TTopicPage* page = window->TopicSheet;
    const int nameHeight = page->TopicE->height();
    const int client = page->TopicInfoPnl->height() - 2 * page->TopicInfoPnl->frameWidth();
    EXPECT_GE(client, 2 * nameHeight);
    // Gap is a third of the height left after the two labels; with client 60 and labels 15 high it
    // is 10, so TopicNameL sits at 10 and KeywordsL at 10 + 15 + 10 = 35.
    const int gap = (client - 2 * page->TopicNameL->height()) / 3;
    EXPECT_EQ(page->TopicNameL->y(), gap);
    EXPECT_EQ(page->KeywordsL->y(), page->TopicNameL->geometry().bottom() + 1 + gap);
    // Edits start 6 pixels right of the label's right edge.
    const int x0 = page->TopicNameL->geometry().right() + 1 + 6;
    EXPECT_EQ(page->TopicE->x(), x0);
    EXPECT_EQ(page->KeyWordsCBox->x(), x0);
    EXPECT_EQ(page->KeyWordsCBox->y(), client / 2);
    EXPECT_EQ(page->SyntaxCBox->y(), client / 2);
    EXPECT_EQ(page->SyntaxCBox->x(), page->KeyWordsCBox->geometry().right() + 1);
    // The status bar is whichever is taller: the name edit less 2 pixels, or a text line plus 10.
    EXPECT_EQ(window->statusBar()->height(),
              std::max(nameHeight - 2, window->fontMetrics().height() + 10));
    EXPECT_EQ(page->SplitterPnl1->minimumHeight(), page->TopicInfoPnl->height());
  }
}

TEST(TopicPageTest, APageTooLowForOneLineTakesNoInput) {
  TTopicPage page;
  // Without this the page's layout would refuse the too-low height the test needs.
  page.setMinimumSize(1, 1);  // lower than its layout would allow, as a squeezed window can be
  page.show();
  // Least height is the information panel plus one text line; one pixel less must disable the memo
  // and the name edit.
  const int least = page.TopicInfoPnl->height() + page.fontMetrics().height();
  page.resize(400, least - 1);
  QApplication::processEvents();
  EXPECT_FALSE(page.TopicMemo->isEnabled());
  EXPECT_FALSE(page.TopicE->isEnabled());
  page.resize(400, least + 40);
  QApplication::processEvents();
  EXPECT_TRUE(page.TopicMemo->isEnabled());
  EXPECT_TRUE(page.KeyWordsCBox->isEnabled());
  // Even at a height that allows input, turning editing off disables the memo.
  page.SetEditingEnabled(false);
  EXPECT_FALSE(page.TopicMemo->isEnabled()) << "the editing rule still holds";
}

TEST_F(WindowLayoutTest, FindDialogHistoryAndHelpButton) {
  OpenNew("Dialogs.vnb");
  TMemoFindDialog dialog(window->TopicSheet->TopicMemoSource, window->TopicSheet->TopicMemo, false);
  int helpButtons = 0;
  // Exactly one "&Help" button must exist, and it stays hidden.
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == "&Help") {
      ++helpButtons;
      EXPECT_TRUE(button->isHidden());
    }
  }
  EXPECT_EQ(helpButtons, 1);
  // The saved list reads back in the same order under the key KeyFor gives.
  TMemoHistory::Save("SearchText", {"needle", "pin"});
  EXPECT_EQ(ReadHistoryList(TMemoHistory::KeyFor("SearchText"), TMemoHistory::kMaxEntries),
            QStringList({"needle", "pin"}));
  EXPECT_TRUE(TMemoHistory::KeyFor("SearchText")
                  .startsWith("Software\\Greyhollow\\Vorlan\\Editor\\History\\EditHistory\\"));

  TMemoPrintDialog print(window->TopicSheet->TopicMemo);
  EXPECT_EQ(print.findChild<QGroupBox*>("gbxPrintDestination")->title(), "Topic To Print:");
}

TEST_F(WindowLayoutTest, StoredMainFontIsAppliedAtTheFirstPaint) {
  QFont stored = window->font();
  stored.setPointSize(15);
  WriteMainFont(stored);
  // The old window is destroyed before the new one is built, so the new one reads the font just
  // stored.
  window.reset();
  window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
  window->FirstPaint();
  EXPECT_EQ(window->font().pointSize(), 15);
}

}  // namespace
}  // namespace vorlan::testing

/*
 * Drives the real main window through focus changes and checks which target the edit commands
 * pick: which view or edit field is active, and which Search menu items and Find button are
 * enabled. It also checks what case conversion and undo change, and how the Search menu opened
 * from the keyboard behaves. The fixture opens a new notebook and waits until the window is
 * active, because focus moves and key presses only take effect in the active window. Most tests
 * first create a topic with NewTopicBtnClick so the topic page has an editable view. The last test
 * needs no window and checks how FindCommentDelimiters picks comment markers from a syntax scheme.
 */
#include "app/edit_commands.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "app_test_support.h"

namespace vorlan::testing {
namespace {

// The fixture gives a shown, active 900 by 600 window with a new notebook open.
class EditCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    OpenNew("Edit.vnb");
    window->resize(900, 600);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // Processing events lets the focus handlers update the active memo and menu states before the
  // checks.
  void Focus(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
  }

  TTopicPage* Page() { return window->TopicSheet; }
};

TEST_F(EditCommandsTest, ActiveMemoAndFindButtonFollowTheFocus) {
  struct Case {
    QWidget* target;
    bool activeMemo;
    bool searchMenu;
    bool findEnabled;
    const char* findHint;
  };
  window->Topic().NewTopicBtnClick();
  Page()->TopicMemoSource->SetText("some text");
  // The first case moves focus away from here, so its handlers really run.
  Focus(Page()->TopicE);
  // Focus goes to the memo, the tree, the name field and back to the memo, so the states are
  // checked both leaving and returning. Only the memo enables the Search menu; the Find button is
  // off only in the name field.
  const Case cases[] = {
      {Page()->TopicMemo, true, true, true, "Find Text"},
      {window->DCTree, false, false, true, "Find Topic"},
      {Page()->TopicE, false, false, false, "Find"},
      {Page()->TopicMemo, true, true, true, "Find Text"},
  };
  for (const Case& c : cases) {
    Focus(c.target);
    SCOPED_TRACE(c.target->objectName().toStdString());
    EXPECT_EQ(window->EditCmds().ActiveMemo() != nullptr, c.activeMemo);
    EXPECT_EQ(window->Menus.SearchMenu->isEnabled(), c.searchMenu);
    EXPECT_EQ(window->Menus.FindBtn->isEnabled(), c.findEnabled);
    EXPECT_EQ(window->Menus.FindBtn->toolTip(), c.findHint);
  }
}

TEST_F(EditCommandsTest, CommandsActOnTheFocusedViewOrEditField) {
  window->Topic().NewTopicBtnClick();
  // German ß uppercases to "SS", so "grüße" becomes "GRÜSSE" and grows from 5 to 6 letters.
  Page()->TopicMemoSource->SetText("grüße");
  Focus(Page()->TopicMemo);
  Page()->TopicMemo->selectAll();
  window->Menus.Uppercase1->trigger();
  EXPECT_EQ(Page()->TopicMemoSource->Text(), "GRÜSSE");

  // In the name field the same commands act on its selection, every letter included.
  Focus(Page()->TopicE);
  Page()->TopicE->setText("a café here");
  // Selects 4 characters from index 2, which is "café".
  Page()->TopicE->setSelection(2, 4);
  window->Menus.Uppercase1->trigger();
  EXPECT_EQ(Page()->TopicE->text(), "a CAFÉ here");
  // The selection still covers the converted word.
  EXPECT_EQ(Page()->TopicE->selectedText(), "CAFÉ");
  window->Menus.Undo1->trigger();
  EXPECT_EQ(Page()->TopicE->text(), "a café here");
  // Undo acted only on the name field; the view's text is still converted.
  EXPECT_EQ(Page()->TopicMemoSource->Text(), "GRÜSSE") << "the view is not the target";
}

TEST_F(EditCommandsTest, EditMenuShowsTheViewItemsOnlyForAView) {
  window->Topic().NewTopicBtnClick();
  Page()->TopicMemoSource->SetText("x = 1\ny = 2");
  Focus(Page()->TopicMemo);
  Page()->TopicMemo->selectAll();
  // MenuState is a snapshot and is read again after each focus change.
  TEditMenuState s = window->EditCmds().MenuState();
  EXPECT_TRUE(s.memoItems);
  EXPECT_TRUE(s.cut);
  EXPECT_TRUE(s.changeCase);
  EXPECT_TRUE(s.find);

  Focus(Page()->TopicE);
  s = window->EditCmds().MenuState();
  EXPECT_FALSE(s.memoItems);
  EXPECT_FALSE(s.find);
  EXPECT_FALSE(s.cut) << "nothing selected in the name field";
  EXPECT_TRUE(s.editMenu);

  // In the syntax combo box the Edit menu itself is off.
  Focus(Page()->SyntaxCBox);
  EXPECT_FALSE(window->EditCmds().MenuState().editMenu);
}

TEST_F(EditCommandsTest, CollapsedSecondViewPassesTheFocusOn) {
  window->Topic().NewTopicBtnClick();
  EXPECT_TRUE(Page()->SecondViewCollapsed());
  EXPECT_FALSE(Page()->DCMemo1->isEnabled());
  // Enabled by hand to show the focus is passed on even when the collapsed view could take it.
  Page()->DCMemo1->setEnabled(true);  // even when reached while enabled
  Focus(Page()->DCMemo1);
  EXPECT_EQ(QApplication::focusWidget(), Page()->TopicMemo);

  // A height of 120 expands the second view, which then keeps focus and becomes the active memo.
  Page()->SetSecondViewHeight(120);
  QApplication::processEvents();
  EXPECT_FALSE(Page()->SecondViewCollapsed());
  EXPECT_TRUE(Page()->DCMemo1->isEnabled());
  Focus(Page()->DCMemo1);
  EXPECT_EQ(QApplication::focusWidget(), Page()->DCMemo1);
  EXPECT_EQ(window->EditCmds().ActiveMemo(), Page()->DCMemo1);

  // Both views show one text.
  Page()->DCMemo1->insert("shared");
  EXPECT_EQ(Page()->TopicMemo->text(), "shared");
}

TEST_F(EditCommandsTest, NavigationKeysInTheTreeWaitWhileATopicLoads) {
  SelectAndLoad(Root());
  AddFolder("A");
  AddFolder("B");
  SelectAndLoad(Root());
  Focus(window->DCTree);
  TreeNode* before = window->DCTree->Selected();
  // Set directly, in place of a topic that is really loading.
  window->Topic().LoadingTopic = true;
  QTest::keyClick(window->DCTree, Qt::Key_Down);
  // The Down key is ignored while loading, so the selection stays.
  EXPECT_EQ(window->DCTree->Selected(), before);
  window->Topic().LoadingTopic = false;
  QTest::keyClick(window->DCTree, Qt::Key_Down);
  EXPECT_NE(window->DCTree->Selected(), before);
}

// Alt+S with a view focused opens the Search menu with the view's commands enabled, as the
// mouse does; Esc, Esc gives the keyboard back to the view.
TEST_F(EditCommandsTest, TheSearchMenuFromTheKeyboardServesTheFocusedView) {
  window->Topic().NewTopicBtnClick();
  Page()->TopicMemoSource->SetText("some text");
  // The file is written and closed in its own scope before the page opens it.
  const QString path = dir.filePath("notes.txt");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("line one\n");
  }
  window->FilePages().OpenFileInPage(path);
  ASSERT_EQ(window->FilePages().Pages().size(), 1u);
  const std::pair<const char*, TDCMemo*> views[] = {
      {"topic view", Page()->TopicMemo},
      {"file view", window->FilePages().Pages().front()->FileMemo},
  };
  for (const auto& [name, view] : views) {
    SCOPED_TRACE(name);
    // Index 0 is the topic page and index 1 the file page just opened.
    window->PageControl1->setCurrentIndex(view == Page()->TopicMemo ? 0 : 1);
    Focus(view);
    ASSERT_EQ(QApplication::focusWidget(), view);
    PressKey(window.get(), QKeyCombination(Qt::AltModifier, Qt::Key_S));
    // Polls until the Search menu is the active popup or the wait times out.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::activePopupWidget() == window->Menus.SearchMenu; }));
    for (QAction* a : {window->Menus.Find1, window->Menus.FindNext1, window->Menus.Replace1,
                       window->Menus.GotoLine1}) {
      EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }
    // The first Esc closes the menu; the second leaves the menu bar so focus returns to the view.
    PressKey(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    PressKey(window.get(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), view);
    const QString before = view->text();
    // A typed "Q" lengthens the view's text by one character, showing the key reached the view.
    TypeText(window.get(), "Q");
    EXPECT_EQ(view->text().size(), before.size() + 1) << "the typed key reaches the view";
    EXPECT_TRUE(window->Menus.SearchMenu->isEnabled());
    EXPECT_EQ(window->EditCmds().ActiveMemo(), view);
  }
}

// The line prefix is taken from the first block that has a single-line delimiter, here "//" from
// lineOnly, ahead of "--" in twoPairs. The block pair is taken from a block with at least two
// multi-line entries, and its first entry is used, here "{" and "}". onePair gives no pair.
TEST(CommentDelimitersTest, FirstLinePrefixAndFirstBlockPair) {
  TSyntaxScheme scheme;
  TSyntaxBlock plain;
  TSyntaxBlock lineOnly;
  lineOnly.SingleLineCommentDelimiters = {{"//", ""}};
  TSyntaxBlock onePair;  // a single multi-line entry gives no pair
  onePair.MultiLineCommentDelimiters = {{"/*", "*/"}};
  TSyntaxBlock twoPairs;
  twoPairs.SingleLineCommentDelimiters = {{"--", ""}};
  twoPairs.MultiLineCommentDelimiters = {{"{", "}"}, {"(*", "*)"}};
  scheme.SyntaxBlocks = {plain, lineOnly, onePair, twoPairs};
  const TCommentDelimiters d = FindCommentDelimiters(&scheme);
  EXPECT_EQ(d.linePrefix, "//");
  EXPECT_EQ(d.blockOpen, "{");
  EXPECT_EQ(d.blockClose, "}");
  EXPECT_TRUE(d.CanComment());

  // With only plain and onePair there is neither a line prefix nor a pair, so commenting is
  // impossible; a null scheme gives the same.
  scheme.SyntaxBlocks = {plain, onePair};
  EXPECT_FALSE(FindCommentDelimiters(&scheme).CanComment());
  EXPECT_FALSE(FindCommentDelimiters(nullptr).CanComment());
}

}  // namespace
}  // namespace vorlan::testing

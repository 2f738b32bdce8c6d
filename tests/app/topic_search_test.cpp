// Find, Find Next and Find All on the real main window, through the real Find Topics dialog,
// and the filter field above the tree.

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>

#include "app/topic_search_dialog.h"
#include "app_test_support.h"
#include "platform/tree/tree_order.h"

namespace vorlan::testing {
namespace {

// Fixture on a new notebook "search.vnb" holding Vorlan { Code { Parser notes, Zeta }, Apple };
// each AddFolder leaves the new folder selected, so the next AddTopic lands inside it, and the
// second SelectAndLoad(Root()) puts Apple back at the top level. The ShowDialog hook stands in for
// the modal run: it counts each dialog, records its caption, shows it, lets fillDialog type the
// answer and presses OK or Cancel according to `accept`.
class TopicSearchTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    OpenNew("search.vnb");
    SelectAndLoad(Root());
    code = AddFolder("Code");
    parser = AddTopic("Parser notes", "first line\nsecond LINE here");
    zeta = AddTopic("Zeta", "nothing");
    SelectAndLoad(Root());
    apple = AddTopic("Apple", "apple pie");
    // Returning the dialog's own result means a Cancel click, or an OK click ignored because the
    // button is disabled, reports the dialog as not accepted, the same way the real modal run
    // does.
    window->SearchCmds().ShowDialog = [this](TdlgTopicSrch& dialog) {
      ++dialogs;
      captions << dialog.windowTitle();
      dialog.show();
      if (fillDialog) fillDialog(dialog);
      QTest::mouseClick(accept ? dialog.OKButton : dialog.CancelButton, Qt::LeftButton);
      return dialog.result() == QDialog::Accepted;
    };
  }

  /// The next dialog gets `text` typed into its edit (after the edit was emptied) and `more`.
  void Answer(const QString& text, std::function<void(TdlgTopicSrch&)> more = {}) {
    // The lambda stays in fillDialog until it is replaced, so every later dialog, including those
    // of Find All, gets the same text and extra clicks.
    fillDialog = [text, more](TdlgTopicSrch& dialog) {
      QLineEdit* edit = dialog.TextToFindCBox->lineEdit();
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Delete);
      // An emptied edit must disable OK and typed text must enable it again, so each answered
      // dialog also checks that rule.
      EXPECT_FALSE(dialog.OKButton->isEnabled());
      QTest::keyClicks(edit, text);
      EXPECT_TRUE(dialog.OKButton->isEnabled());
      if (more) more(dialog);
    };
  }

  // Joins the caption and text of the newest prompter message as "caption: text", so one
  // comparison checks both; with no message it returns an empty string.
  QString LastMessage() const {
    return prompter.messages.empty()
               ? QString()
               : prompter.messages.back().caption + ": " + prompter.messages.back().text;
  }

  // Filled in by SetUp; tests compare them with the tree's selection.
  TreeNode *code = nullptr, *parser = nullptr, *zeta = nullptr, *apple = nullptr;
  std::function<void(TdlgTopicSrch&)> fillDialog;
  // Read by the ShowDialog hook when it picks OK or Cancel; tests set it to false to cancel one
  // dialog and back to true afterwards.
  bool accept = true;
  int dialogs = 0;
  QStringList captions;
};

// With the tree focused, Ctrl+Shift+F opens the "Find Topics" dialog; "NOTES" still matches
// "Parser notes" because the initial options do not match case, and only the matching part of the
// name is selected.
TEST_F(TopicSearchTest, CtrlShiftFFindsATitleAndSelectsItInTheName) {
  ShowActive();
  SelectAndLoad(Root());
  window->DCTree->setFocus();
  Answer("NOTES");
  PressKey(window.get(), Qt::CTRL | Qt::SHIFT | Qt::Key_F);
  EXPECT_EQ(captions, QStringList{"Find Topics"});
  EXPECT_EQ(window->DCTree->Selected(), parser);
  EXPECT_EQ(window->TopicSheet->TopicE->text(), QStringLiteral("Parser notes"));
  EXPECT_EQ(window->TopicSheet->TopicE->selectedText(), QStringLiteral("notes"));
  EXPECT_EQ(window->SearchCmds().LastMatch.kind, TopicMatchKind::kTitle);
}

// With Content ticked, "SECOND" hits the memo's second line (line index 1); the selection runs
// from column 0 to column 6, the length of "second", in the memo's original case.
TEST_F(TopicSearchTest, ContentHitIsSelectedInTheTextFromTheStartOfItsLine) {
  SelectAndLoad(Root());
  Answer("SECOND", [](TdlgTopicSrch& d) { QTest::mouseClick(d.Content, Qt::LeftButton); });
  window->SearchCmds().FindTopic1Click();
  ASSERT_EQ(window->DCTree->Selected(), parser);
  int lineFrom, indexFrom, lineTo, indexTo;
  window->TopicSheet->TopicMemo->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  EXPECT_EQ(lineFrom, 1);
  EXPECT_EQ(indexFrom, 0);
  EXPECT_EQ(lineTo, 1);
  EXPECT_EQ(indexTo, 6);
  EXPECT_EQ(window->TopicSheet->TopicMemo->selectedText(), QStringLiteral("second"));
}

// Titles and keywords are searched by default, and "e" is in all three titles, so the hits go
// Parser notes, Zeta, Apple in tree order; F4 and FindNextTopic1Click reuse the stored text
// without a dialog, so `dialogs` stays at 1.
TEST_F(TopicSearchTest, FindNextContinuesFromTheHitAndEndsWithNotFound) {
  ShowActive();
  SelectAndLoad(Root());
  Answer("e");
  window->SearchCmds().FindTopic1Click();
  EXPECT_EQ(window->DCTree->Selected(), parser);
  PressKey(window.get(), Qt::Key_F4);
  EXPECT_EQ(window->DCTree->Selected(), zeta);
  window->SearchCmds().FindNextTopic1Click();
  EXPECT_EQ(window->DCTree->Selected(), apple);
  prompter.messages.clear();
  window->SearchCmds().FindNextTopic1Click();  // no wrap-around: Apple is the last topic
  EXPECT_EQ(LastMessage(), QStringLiteral("Find Topics: 'e' not found."));
  EXPECT_EQ(window->DCTree->Selected(), apple);
  EXPECT_EQ(dialogs, 1);
}

// Before any text was entered, Find Next opens no dialog, shows no message and leaves the
// selection alone.
TEST_F(TopicSearchTest, FindNextWithoutATextDoesNothing) {
  SelectAndLoad(Root());
  window->SearchCmds().FindNextTopic1Click();
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(window->DCTree->Selected(), Root());
  EXPECT_EQ(dialogs, 0);
}

// Starting at "Parser notes" and going backward passes only the nodes above it, so Apple, which
// lies below, is never reached; the direction is stored in Options.forward.
TEST_F(TopicSearchTest, BackwardFromTheFirstTopicDoesNotWrap) {
  SelectAndLoad(parser);
  Answer("Apple", [](TdlgTopicSrch& d) { QTest::mouseClick(d.dirBackward, Qt::LeftButton); });
  window->SearchCmds().FindTopic1Click();
  EXPECT_EQ(LastMessage(), QStringLiteral("Find Topics: 'Apple' not found."));
  EXPECT_EQ(window->DCTree->Selected(), parser);
  EXPECT_FALSE(window->SearchCmds().Options.forward);
}

// The options picked in one dialog are stored, so the second dialog keeps Whole Word ticked and
// only adds the folder scope; a failed search leaves the selection on the folder.
TEST_F(TopicSearchTest, WholeWordsAndTheSelectedFolder) {
  SelectAndLoad(code);
  // "Parser notes" holds "pars" inside a word; "Apple" lies outside the folder.
  Answer("pars", [](TdlgTopicSrch& d) { QTest::mouseClick(d.WholeWord, Qt::LeftButton); });
  // Whole Word rejects "pars" because it is only the start of the word "Parser".
  window->SearchCmds().FindTopic1Click();
  EXPECT_EQ(LastMessage(), QStringLiteral("Find Topics: 'pars' not found."));
  SelectAndLoad(code);
  Answer("apple", [](TdlgTopicSrch& d) { QTest::mouseClick(d.ScopeSelected, Qt::LeftButton); });
  window->SearchCmds().FindTopic1Click();
  EXPECT_EQ(LastMessage(), QStringLiteral("Find Topics: 'apple' not found."));
  EXPECT_EQ(window->DCTree->Selected(), code);
}

// Ctrl+F4 runs Find All under its own caption; with Content ticked, "e" is found in all three
// topics, all three are selected and the first hit becomes the current node.
TEST_F(TopicSearchTest, FindAllSelectsEveryHitAndCountsThem) {
  ShowActive();
  SelectAndLoad(Root());
  Answer("e", [](TdlgTopicSrch& d) { QTest::mouseClick(d.Content, Qt::LeftButton); });
  PressKey(window.get(), QKeyCombination(Qt::CTRL, Qt::Key_F4));
  EXPECT_EQ(captions, QStringList{"Find All Topics"});
  EXPECT_EQ(LastMessage(), QStringLiteral("Find All Topics: 3 topic(s) selected."));
  EXPECT_EQ(window->DCTree->SelectedNodes(), (std::vector<TreeNode*>{parser, zeta, apple}));
  EXPECT_EQ(window->DCTree->Selected(), parser);
  // A Find All with no hit reports under the "Find Topics" caption, the same message as a failed
  // single search.
  Answer("nowhere at all");
  window->SearchCmds().FindAllTopics1Click();
  EXPECT_EQ(LastMessage(), QStringLiteral("Find Topics: 'nowhere at all' not found."));
}

// Checks the initial dialog options, that Cancel stores nothing, the 15-entry cap on the history
// list, the replacement of an entry that differs only in case, and the copy kept in the settings.
TEST_F(TopicSearchTest, DialogHistoryReplacesCaseVariantsAndIsKeptInTheSettings) {
  // A first dialog shows the initial options.
  fillDialog = [](TdlgTopicSrch& d) {
    EXPECT_TRUE(d.TopicTitles->isChecked());
    EXPECT_TRUE(d.Keywords->isChecked());
    EXPECT_FALSE(d.Content->isChecked());
    EXPECT_TRUE(d.ScopeGlobal->isChecked());
    EXPECT_TRUE(d.dirForward->isChecked());
    EXPECT_FALSE(d.OKButton->isEnabled());
  };
  accept = false;
  window->SearchCmds().FindTopic1Click();
  EXPECT_TRUE(window->SearchCmds().History.isEmpty());  // Cancel stores nothing
  accept = true;
  // Twenty searches "word 0" to "word 19" overflow the history, so only the 15 newest remain,
  // newest first.
  for (int i = 0; i < 20; ++i) {
    Answer(QStringLiteral("word %1").arg(i));
    window->SearchCmds().FindTopic1Click();
  }
  Answer("WORD 19", [](TdlgTopicSrch& d) {
    EXPECT_EQ(d.TextToFindCBox->count(), 15);
    EXPECT_EQ(d.TextToFindCBox->itemText(0), QStringLiteral("word 19"));
    QTest::mouseClick(d.CaseSens, Qt::LeftButton);
  });
  // Accepting "WORD 19" removes the older "word 19" instead of keeping both, and the size stays
  // 15.
  window->SearchCmds().FindTopic1Click();
  const QStringList history = window->SearchCmds().History;
  EXPECT_EQ(history.size(), 15);
  EXPECT_EQ(history.front(), QStringLiteral("WORD 19"));
  EXPECT_EQ(history.count(QStringLiteral("word 19")), 0);
  // The next dialog shows the stored options, not the initial ones.
  fillDialog = [](TdlgTopicSrch& d) {
    EXPECT_TRUE(d.CaseSens->isChecked());
    EXPECT_EQ(d.TextToFindCBox->currentText(), QStringLiteral("WORD 19"));
  };
  accept = false;
  // A cancelled dialog that opens with the stored options; the window is then destroyed so it
  // writes its history to the settings.
  window->SearchCmds().FindTopic1Click();
  window.reset();
  const QStringList stored = ReadTopicSearchHistory();
  // The settings hold 14 entries, one fewer than the live list checked above, with the newest
  // still first.
  EXPECT_EQ(stored.size(), 14);
  EXPECT_EQ(stored.front(), QStringLiteral("WORD 19"));
}

// The toolbar's Find button, triggered while the tree has the focus, opens the same "Find Topics"
// dialog as the shortcut.
TEST_F(TopicSearchTest, ToolbarFindButtonFindsTopicsFromTheTree) {
  ShowActive();
  SelectAndLoad(Root());
  window->DCTree->setFocus();
  ASSERT_TRUE(window->Menus.FindBtn->isEnabled());
  Answer("zeta");
  window->Menus.FindBtn->trigger();
  EXPECT_EQ(captions, QStringList{"Find Topics"});
  EXPECT_EQ(window->DCTree->Selected(), zeta);
}

// --- the filter above the tree ---

/// Whether `node`'s row is hidden in the tree control.
bool Hidden(TDCTreeView& view, TreeNode* node) {
  // A row's hidden flag is set per parent in a tree view, so the node's model index supplies both
  // its row and its parent index.
  const QModelIndex index = view.ItemModel()->IndexOf(node);
  return view.isRowHidden(index.row(), index.parent());
}

// Reads the whole file; when it cannot be opened the marker bytes "<unreadable>" are returned in
// place of the contents.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Filtering only hides rows: the tree file's bytes and modification time are recorded first and
// compared at the end, after typing, Escape, an accented word and a focus change.
TEST_F(TopicSearchTest, FilterNarrowsTheTreeAndEscapeRestoresIt) {
  ShowActive();
  TDCTreeView& view = *window->DCTree;
  SelectAndLoad(apple);
  // Code starts collapsed so the test can see the filter expand it for a match and Escape collapse
  // it again.
  view.SetExpanded(code, false);
  const QString treeFile = window->Db().Members().tree();
  const QByteArray treeBefore = FileBytes(treeFile);
  const QDateTime stampBefore = QFileInfo(treeFile).lastModified();

  QLineEdit* filter = window->TreeFilterE;
  filter->setFocus();
  // "LINE" comes from the text of "Parser notes" and "par" from its name, so only that topic and
  // the folders above it stay visible.
  QTest::keyClicks(filter, "LINE par");  // words in any order, from the name and the text
  EXPECT_FALSE(Hidden(view, Root()));
  EXPECT_FALSE(Hidden(view, code));
  EXPECT_TRUE(view.IsExpanded(code));
  EXPECT_FALSE(Hidden(view, parser));
  EXPECT_TRUE(Hidden(view, zeta));
  EXPECT_TRUE(Hidden(view, apple));
  EXPECT_EQ(view.Selected(), apple);  // the selection is kept while filtering

  QTest::keyClick(filter, Qt::Key_Escape);
  EXPECT_TRUE(filter->text().isEmpty());
  // Escape empties the field, shows every row again and restores Code's collapsed state, while
  // Apple stays selected.
  for (TreeNode* node : {Root(), code, parser, zeta, apple}) EXPECT_FALSE(Hidden(view, node));
  EXPECT_FALSE(view.IsExpanded(code));
  EXPECT_EQ(view.Selected(), apple);
  ExpectPicturesFollowExpansion(view);

  // Accents and case are ignored; a folder without a match goes with its topics.
  QTest::keyClicks(filter, "PÎE");
  // "PÎE" matches "apple pie" once accents and case are ignored; Code holds no match, so it is
  // hidden along with its topics.
  EXPECT_TRUE(Hidden(view, code));
  EXPECT_FALSE(Hidden(view, apple));
  filter->clear();  // an empty field restores as well
  EXPECT_FALSE(Hidden(view, code));

  // Filtering must not mark the tree as modified, or the focus change below would make it save.
  EXPECT_FALSE(window->Db().KnowledgeTree().TreeModified);
  view.setFocus();
  filter->setFocus();  // the tree lost the focus: nothing to save
  EXPECT_EQ(FileBytes(treeFile), treeBefore);
  EXPECT_EQ(QFileInfo(treeFile).lastModified(), stampBefore);
}

// A topic saved while "banana" is in the field stays hidden until the filter runs again; the next
// key makes it look again over the whole tree.
TEST_F(TopicSearchTest, FilterSeesTopicsSavedWhileItRuns) {
  ShowActive();  // the field takes keys while the tree panel is open
  QLineEdit* filter = window->TreeFilterE;
  QTest::keyClicks(filter, "banana");
  SelectAndLoad(code);
  TreeNode* banana = AddTopic("Banana bread", "flour");
  QTest::keyClick(filter, Qt::Key_Space);  // the next key looks again, the new topic included
  QCoreApplication::processEvents();       // a new shape of the tree gets the filter back queued
  // Zeta still fails "banana ", so the new filter run hides it while the new topic stays visible.
  EXPECT_FALSE(Hidden(*window->DCTree, banana));
  EXPECT_TRUE(Hidden(*window->DCTree, zeta));
}

}  // namespace
}  // namespace vorlan::testing

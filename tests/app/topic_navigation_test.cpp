// History, bookmarks, links and backlinks on the real main window, each checked against the
// ".hst" and ".bmk" members of the combined file, read back through the storage core.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app/silent_abort.h"
#include "app/tree_select_dialog.h"
#include "app_test_support.h"
#include "kb/topic_links.h"
#include "platform/tree/tree_order.h"

namespace vorlan::testing {
namespace {

/// What the history and bookmark members of a combined file hold.
struct TStoredNavigation {
  QStringList history;    // captions, most recent first
  QStringList bookmarks;  // entries, with topic names for keys
};

// Fixture for the navigation tests: each test builds its own database file, opens it in the window
// that MainWindowTest provides and drives the controls. Most tests then close the window and read
// the stored members back through a second Database, so the checks see what reached the file and
// not only what the window holds.
class TopicNavigationTest : public MainWindowTest {
 protected:
  /// A database with topics "T0".."T<count-1>" under the root, made through the storage core;
  /// topic i holds `text(i)`.
  QString MakeDatabase(int count, const std::function<QStringList(int)>& text) {
    // The "make" folder gives this builder Database its own working directory. The file is closed
    // before the path is returned, so the window's OpenDatabaseFile reads the finished members.
    const QString path = NewDatabase("nav.vnb");
    QDir(dir.path()).mkpath("make");
    Database db(dir.filePath("make") + "/");
    EXPECT_TRUE(db.OpenDatabase(path).ok());
    Tree& tree = db.KnowledgeTree();
    for (int i = 0; i < count; ++i) {
      const int id = db.Topics().NewTopicId();
      // Captions are zero-padded to two digits, so i = 5 gives "T05". Sorting by caption at the
      // end then keeps T00..T79 in numeric order. Each topic's name equals its caption, which is
      // what Load, Find and Shown rely on. The ids come from NewTopicId in creation order, which
      // the link tests count on (T00, T01, T02 get 5, 6, 7).
      EXPECT_TRUE(db.Topics().WriteTopic(-1, id, QStringLiteral("T%1").arg(i, 2, 10, QChar('0')),
                                         QString(), QString(), text(i)));
      tree.AddNode(tree.FirstNode(), QStringLiteral("T%1").arg(i, 2, 10, QChar('0')), id,
                   kTopicImage);
    }
    tree.SortChildren(tree.FirstNode());
    EXPECT_TRUE(db.CloseDatabase());
    return path;
  }

  // Default body for MakeDatabase: every topic holds the single line "text".
  static QStringList Plain(int) { return {QStringLiteral("text")}; }

  /// Closes the window as the user does, then reads the database back.
  TStoredNavigation CloseAndRead(const QString& path) {
    // Closing first lets the window store its history and bookmarks. Reading before the close
    // would compare against what MakeDatabase wrote instead.
    window->close();
    TStoredNavigation stored;
    // A separate "check" folder keeps this reading Database apart from the window's and the
    // builder's working directories.
    Database db(dir.filePath("check") + "/");
    OpenOptions reading;
    reading.forWriting = false;
    // If the file cannot be opened, an empty result is returned, so the caller's expectations on
    // sizes and contents fail instead of the helper crashing.
    if (!db.OpenDatabase(path, reading).ok()) return stored;
    for (const TreeNode* node : db.History().Entries()) stored.history << node->caption;
    // Stored bookmark entries are keyed by topic id, as "id=rest". The id is swapped for the
    // topic's name so the expectations read by name: "5=3|..." becomes "T00=3|..." when topic 5 is
    // named T00. If the topic cannot be read, the numeric key stays.
    for (QString entry : db.Bookmarks().Entries()) {
      const int id = entry.section('=', 0, 0).toInt();
      TopicContent topic;
      if (db.Topics().ReadTopic(id, topic)) entry = topic.name + '=' + entry.section('=', 1);
      stored.bookmarks << entry;
    }
    db.DiscardDatabase();
    return stored;
  }

  void Load(const QString& caption) {
    // Selecting through SelectAndLoad loads the topic the way the tree does, and each such load is
    // one visit in the history. The ASSERT leaves only this helper, so a missing caption also
    // shows up in the caller's later checks.
    TreeNode* node = Find(caption);
    ASSERT_NE(node, nullptr) << caption.toStdString();
    SelectAndLoad(node);
  }

  // The shown topic is read from the topic-name field. That field equals the tree caption for
  // every topic made by MakeDatabase.
  QString Shown() const { return window->TopicSheet->TopicE->text(); }

  /// Follows the first link in the main topic view as a click on it does.
  void ClickLink(const QString& address) {
    TDCMemo* view = window->TopicSheet->TopicMemo;
    // The offset is the first occurrence of the address in the source's UTF-8 bytes. In these
    // ASCII texts, bytes and characters coincide.
    const int at = window->TopicSheet->TopicMemoSource->Utf8Text().indexOf(address.toUtf8());
    ASSERT_GE(at, 0);
    view->setFocus();
    // Focus alone is not relied on to pick the view; SetActiveMemo points the edit commands at it
    // explicitly.
    window->EditCmds().SetActiveMemo(view);
    // Two bytes past the start lies inside the address. Asserting that LinkAt resolves there to
    // the same address proves the click position is on the link before FollowLinkAt acts on it.
    ASSERT_EQ(view->LinkAt(at + 2), address);
    view->FollowLinkAt(at + 2);
  }

  static QString Address(int id) {
    return QStringLiteral("vnk://%1")
        .arg(QStringLiteral("%1").arg(id, 4, 16, QChar('0')).toUpper());
  }
};

// The history keeps 75 entries, and a revisit moves the topic to the front instead of adding it
// twice. After T00..T79 and then T10, the front is T10, followed by T79 down to T05 with T10
// skipped: 1 + 74 = 75 entries. T00..T04 fall off the end.
TEST_F(TopicNavigationTest, EightyVisitsKeepTheSeventyFiveMostRecentOnDisk) {
  const QString path = MakeDatabase(80, Plain);
  window->OpenDatabaseFile(path);
  ASSERT_TRUE(window->Db().IsOpen());
  for (int i = 0; i < 80; ++i) Load(QStringLiteral("T%1").arg(i, 2, 10, QChar('0')));
  Load("T10");  // an older one again: to the front, not twice
  // After a fresh visit there is an older entry to go back to and nothing ahead, hence Back on and
  // Forward off.
  EXPECT_TRUE(window->Menus.BackBtn->isEnabled());
  EXPECT_FALSE(window->Menus.FwdBtn->isEnabled());

  const TStoredNavigation stored = CloseAndRead(path);
  ASSERT_EQ(stored.history.size(), 75);
  EXPECT_EQ(stored.history.front(), "T10");
  EXPECT_EQ(stored.history[1], "T79");
  EXPECT_EQ(stored.history.back(), "T05");
  EXPECT_EQ(stored.history.count("T10"), 1);
}

// Back and Forward walk the list without reordering it, and Forward also selects the node in the
// tree. Loading T03 after stepping back leaves nothing ahead. The stored list still keeps T02; the
// new visit only goes to the front.
TEST_F(TopicNavigationTest, BackBackForwardAndANewVisitEndsForward) {
  const QString path = MakeDatabase(4, Plain);
  window->OpenDatabaseFile(path);
  for (const char* caption : {"T00", "T01", "T02"}) Load(caption);
  window->Menus.BackBtn->trigger();
  EXPECT_EQ(Shown(), "T01");
  window->Menus.BackBtn->trigger();
  EXPECT_EQ(Shown(), "T00");
  EXPECT_FALSE(window->Menus.BackBtn->isEnabled());
  window->Menus.FwdBtn->trigger();
  EXPECT_EQ(Shown(), "T01");
  EXPECT_EQ(window->DCTree->Selected(), Find("T01"));
  EXPECT_TRUE(window->Menus.FwdBtn->isEnabled());
  Load("T03");
  EXPECT_FALSE(window->Menus.FwdBtn->isEnabled());

  EXPECT_EQ(CloseAndRead(path).history, (QStringList{"T03", "T02", "T01", "T00"}));
}

/// Alt+Left and Alt+Right typed into each control of the window.
class HistoryKeysTest : public TopicNavigationTest,
                        public ::testing::WithParamInterface<const char*> {
 protected:
  // Maps the test parameter to a widget. Any name other than the three checked, including
  // "TopicView", gives the topic memo.
  QWidget* Control(const std::string& name) {
    TTopicPage& page = *window->TopicSheet;
    if (name == "Tree") return window->DCTree;
    if (name == "TopicName") return page.TopicE;
    if (name == "Keywords") return page.KeyWordsCBox;
    return page.TopicMemo;
  }

  // Reads the live history of the open database without closing the window, so order can be
  // checked between key presses.
  QStringList History() {
    QStringList captions;
    for (const TreeNode* node : window->Db().History().Entries()) captions << node->caption;
    return captions;
  }
};

// The keys move through the history exactly as the toolbar buttons do: the history keeps its
// order, Forward comes back, and the key's release in the tree is no new visit.
TEST_P(HistoryKeysTest, MoveThroughTheHistoryLikeTheButtons) {
  const QString path = MakeDatabase(3, Plain);
  window->OpenDatabaseFile(path);
  // The window must be active for setFocus to take effect, which the focus wait below depends on.
  ShowActive();
  for (const char* caption : {"T00", "T01", "T02"}) Load(caption);
  const QStringList visited{"T02", "T01", "T00"};
  ASSERT_EQ(History(), visited);
  // Focus can arrive after setFocus returns, hence the wait. The Alt+arrow combination is then
  // sent through the window while the chosen control holds focus.
  const auto press = [&](Qt::Key key) {
    QWidget* control = Control(GetParam());
    control->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->hasFocus(); }));
    PressKey(window.get(), QKeyCombination(Qt::AltModifier, key));
  };

  press(Qt::Key_Left);
  EXPECT_EQ(Shown(), "T01");
  // Moving back changes only the position in the history, not its order.
  EXPECT_EQ(History(), visited);
  EXPECT_TRUE(window->Menus.BackBtn->isEnabled());
  EXPECT_TRUE(window->Menus.FwdBtn->isEnabled());
  press(Qt::Key_Left);
  EXPECT_EQ(Shown(), "T00");
  EXPECT_FALSE(window->Menus.BackBtn->isEnabled());
  press(Qt::Key_Left);  // nothing older: nothing happens, as with the disabled button
  EXPECT_EQ(Shown(), "T00");
  EXPECT_EQ(window->DCTree->Selected(), Find("T00"));
  press(Qt::Key_Right);
  EXPECT_EQ(Shown(), "T01");
  press(Qt::Key_Right);
  EXPECT_EQ(Shown(), "T02");
  EXPECT_FALSE(window->Menus.FwdBtn->isEnabled());
  EXPECT_EQ(History(), visited);
  // The stored order equals the order of the visits, so neither the key presses nor the key
  // releases recorded a visit.
  EXPECT_EQ(CloseAndRead(path).history, visited);
}

// The generator names each instance after its control, for example
// "Controls/HistoryKeysTest.MoveThroughTheHistoryLikeTheButtons/Keywords".
INSTANTIATE_TEST_SUITE_P(Controls, HistoryKeysTest,
                         ::testing::Values("Tree", "TopicName", "Keywords", "TopicView"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(TopicNavigationTest, TheHistoryListGoesToTheChosenEntry) {
  const QString path = MakeDatabase(3, Plain);
  window->OpenDatabaseFile(path);
  ShowActive();
  for (const char* caption : {"T00", "T01", "T02"}) Load(caption);
  window->Menus.TopicHistoryBtn->trigger();
  // The list shows the history most recent first, so after T00, T01, T02 the third row is T00.
  THistoryList* list = window->Navigation().HistoryLB;
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(2)->text(), "T00");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(2)).center());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Shown(), "T00");
  // The chosen entry counts as a revisit: T00 moves to the front and the others keep their order.
  EXPECT_EQ(CloseAndRead(path).history, (QStringList{"T00", "T02", "T01"}));
}

// Clearing the history empties it at once and writes a zero-length history member. The Back and
// History buttons go off, and a reopened file reports no entries.
TEST_F(TopicNavigationTest, ClearHistoryWritesAnEmptyHistoryFile) {
  const QString path = MakeDatabase(2, Plain);
  window->OpenDatabaseFile(path);
  Load("T00");
  Load("T01");
  window->Menus.ClearHistory1->trigger();
  EXPECT_FALSE(window->Menus.TopicHistoryBtn->isEnabled());
  EXPECT_FALSE(window->Menus.BackBtn->isEnabled());
  // Members().history() is treated here as the path of the history member file, whose size is
  // checked directly on disk.
  const QFileInfo written(window->Db().Members().history());
  EXPECT_TRUE(written.exists());
  EXPECT_EQ(written.size(), 0);
  window->close();
  Database db(dir.filePath("check") + "/");
  OpenOptions reading;
  reading.forWriting = false;
  ASSERT_TRUE(db.OpenDatabase(path, reading).ok());
  EXPECT_EQ(db.History().Count(), 0);
  db.DiscardDatabase();
}

TEST_F(TopicNavigationTest, ABookmarkPastTheEndOfAShortenedTopicIsNotRestored) {
  const QString path = MakeDatabase(2, [](int) {
    QStringList lines;
    for (int i = 0; i < 50; ++i) lines << QStringLiteral("line %1").arg(i);
    return lines;
  });
  window->OpenDatabaseFile(path);
  ShowActive();
  Load("T00");
  TDCMemo* view = window->TopicSheet->TopicMemo;
  TMemoSource* source = window->TopicSheet->TopicMemoSource;
  // Bookmark 1 through the bookmark list: caret on line 3, a click on the first number square.
  view->setFocus();
  window->EditCmds().SetActiveMemo(view);
  view->setCursorPosition(3, 0);
  window->Menus.Bookmark1->trigger();
  TBookmarkList* list = window->Navigation().BMrkListBox;
  ASSERT_TRUE(list->isVisible());
  const QRect row = list->visualItemRect(list->item(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 3, row.center().y()));
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(source->BookmarkLine(1), 3);
  source->SetBookmark(2, 40);
  Load("T01");
  Load("T00");
  EXPECT_EQ(source->BookmarkLine(1), 3);
  EXPECT_EQ(source->BookmarkLine(2), 40);

  // The topic is cut to 30 lines while its entry is filed (as an import replacing it does).
  Load("T01");
  QStringList lines;
  for (int i = 0; i < 30; ++i) lines << QStringLiteral("line %1").arg(i);
  TopicTable& topics = window->Db().Topics();
  // Topic 5 is T00 (the first id MakeDatabase gets). The topic is rewritten in place in its own
  // record with 30 lines.
  ASSERT_TRUE(topics.WriteTopic(topics.FindTopicRecord(5), 5, "T00", "", "", lines));
  Load("T00");
  EXPECT_EQ(source->BookmarkLine(1), 3);
  EXPECT_EQ(source->BookmarkLine(2), -1) << "line 40 is past the end of 30 lines";
  // Dropping the stale bookmark does not count as an edit of the topic text.
  EXPECT_FALSE(source->Modified());
  const TStoredNavigation stored = CloseAndRead(path);
  // The entry holds ten bookmark slots, bookmark 1 first: 3 and nine -1. The trailing 30 equals
  // the shortened topic's line count.
  EXPECT_EQ(stored.bookmarks, QStringList{"T00=3|-1|-1|-1|-1|-1|-1|-1|-1|-1|30|"});
}

// A followed link is a visit: it loads T02, selects it in the tree and goes to the front of the
// history. Back to T00 then changes only the position, so the stored order is T02, T00, T01.
TEST_F(TopicNavigationTest, AClickOnALinkLoadsItsTopicAndBackReturns) {
  const QString path = MakeDatabase(3, [](int i) {
    // topic ids are 5, 6, 7: T00 links to T02
    return i == 0 ? QStringList{"see vnk://0007 - 'T02' here"} : QStringList{"plain"};
  });
  window->OpenDatabaseFile(path);
  ShowActive();
  Load("T01");
  Load("T00");
  ClickLink(Address(7));
  EXPECT_EQ(Shown(), "T02");
  EXPECT_EQ(window->DCTree->Selected(), Find("T02"));
  window->Menus.BackBtn->trigger();
  EXPECT_EQ(Shown(), "T00");
  EXPECT_EQ(CloseAndRead(path).history, (QStringList{"T02", "T00", "T01"}));
}

// No topic has id 0xFFF. Following the link shows exactly one message and leaves the shown topic,
// the tree selection and the history as they were.
TEST_F(TopicNavigationTest, ADeadLinkSaysSoAndChangesNothing) {
  const QString path = MakeDatabase(2, [](int i) {
    return i == 0 ? QStringList{"gone: vnk://0FFF - 'Old'"} : QStringList{"plain"};
  });
  window->OpenDatabaseFile(path);
  ShowActive();
  Load("T01");
  Load("T00");
  // Messages from opening and loading are cleared, so the size check counts only the link's
  // message.
  prompter.messages.clear();
  ClickLink(Address(0xFFF));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "Link: 'vnk://0FFF' not found.");
  EXPECT_EQ(Shown(), "T00");
  EXPECT_EQ(window->DCTree->Selected(), Find("T00"));
  EXPECT_EQ(CloseAndRead(path).history, (QStringList{"T00", "T01"}));
}

// With the text marked modified, following a link is refused with a message and the topic stays
// loaded.
TEST_F(TopicNavigationTest, ALinkIsRefusedWhileTheTopicTextIsModified) {
  const QString path = MakeDatabase(
      2, [](int i) { return i == 0 ? QStringList{"vnk://0006 - 'T01'"} : QStringList{"plain"}; });
  window->OpenDatabaseFile(path);
  ShowActive();
  Load("T00");
  window->TopicSheet->TopicMemoSource->SetModified(true);
  prompter.messages.clear();
  ClickLink(Address(6));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "Cannot perform operation while editing.");
  EXPECT_EQ(Shown(), "T00");
}

// The LinkedFromL label lists the topics whose text links to the loaded one. It is hidden when
// none do, as for T01.
TEST_F(TopicNavigationTest, BacklinksAreShownAndNamedWhenDeleting) {
  const QString path = MakeDatabase(
      3, [](int i) { return i == 0 ? QStringList{"vnk://0007 - 'T02'"} : QStringList{"plain"}; });
  window->OpenDatabaseFile(path);
  QLabel* linked = window->Navigation().LinkedFromL;
  Load("T02");
  EXPECT_FALSE(linked->isHidden());
  EXPECT_TRUE(linked->text().contains("T00")) << linked->text().toStdString();
  Load("T01");
  EXPECT_TRUE(linked->isHidden());

  // A save that adds a link shows up at once.
  Load("T01");
  window->TopicSheet->TopicMemoSource->SetText("now vnk://0007 too");
  window->TopicSheet->TopicMemoSource->SetModified(true);
  // Saving a link into T01 updates the backlinks at once: T02 now names both linking topics
  // without the file being reopened.
  ASSERT_TRUE(window->Topic().SaveTopic1Click());
  Load("T02");
  EXPECT_TRUE(linked->text().contains("T01"));

  // The queued kNo answers the delete prompt, so T02 stays. The prompt's text ends with the
  // backlink names in the order shown.
  prompter.deletes.push_back(TDeleteAnswer::kNo);
  window->Menus.DeleteBtn->trigger();
  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_TRUE(prompter.messages.back().text.endsWith("\n\nLinked from: 'T00', 'T01'"))
      << prompter.messages.back().text.toStdString();
}

// Both commands write at the caret of the active view and mark the topic dirty. The selection
// panel is bypassed here by replacing ChooseNodes.
TEST_F(TopicNavigationTest, InsertLinksAndPasteTopicsWriteIntoTheActiveView) {
  const QString path =
      MakeDatabase(2, [](int i) { return QStringList{QStringLiteral("body %1").arg(i)}; });
  window->OpenDatabaseFile(path);
  ShowActive();
  Load("T01");
  TDCMemo* view = window->TopicSheet->TopicMemo;
  view->setFocus();
  window->EditCmds().SetActiveMemo(view);
  view->setCursorPosition(0, 0);
  // The replacement returns a fixed selection of the root and T00. The `paste` flag the command
  // passes is forwarded to CollectSelection, so each command gets the selection form it asks for.
  window->Navigation().ChooseNodes = [this](const QString&, bool paste) {
    return CollectSelection(window->Db().KnowledgeTree(), {Root(), Find("T00")}, paste);
  };
  window->Menus.InsertLinks1->trigger();
  // Only T00 becomes a link; the root adds no line. Either line ending is accepted.
  EXPECT_TRUE(window->TopicSheet->TopicMemoSource->Text().startsWith("vnk://0005 - 'T00'\n") ||
              window->TopicSheet->TopicMemoSource->Text().startsWith("vnk://0005 - 'T00'\r\n"));
  EXPECT_TRUE(window->Topic().TopicDirty);

  window->TopicSheet->TopicMemoSource->SetText(QString());
  view->setCursorPosition(0, 0);
  window->Menus.PasteTopics1->trigger();
  // The separator is a dash line as wide as the view's edge column, or 80 when no edge column is
  // set.
  const QString separator(view->edgeColumn() > 0 ? view->edgeColumn() : 80, '-');
  const QStringList lines =
      window->TopicSheet->TopicMemoSource->Text().replace("\r\n", "\n").split('\n');
  ASSERT_GE(lines.size(), 9);
  EXPECT_EQ(lines[1], separator);
  EXPECT_EQ(lines[2], "Folder:    Vorlan\\");
  EXPECT_EQ(lines[3], "Topic:     T00");
  EXPECT_EQ(lines[6], "body 0");
  EXPECT_EQ(lines[7], separator);
  // A single Undo takes out the whole pasted block, leaving only the one line break that was
  // there.
  window->TopicSheet->TopicMemoSource->Undo();
  EXPECT_EQ(window->TopicSheet->TopicMemoSource->Text().replace("\r\n", "\n"), "\n")
      << "one undo removes the blocks";
}

/// The node of the tree-selection panel's copy with `caption`.
TreeNode* PanelNode(Th_dlgs& panel, const QString& caption) {
  // The panel works on its own copy of the tree, so nodes are looked up in panel.Copy by caption
  // rather than taken from the window's tree. The first pre-order match wins; nullptr means no
  // such caption.
  for (TreeNode* node : PreOrderNodes(panel.Copy)) {
    if (node->caption == caption) return node;
  }
  return nullptr;
}

/// Clicks the row of `caption` in the panel's tree, with `modifiers`.
void ClickPanelRow(Th_dlgs& panel, const QString& caption, Qt::KeyboardModifiers modifiers = {}) {
  TreeNode* node = PanelNode(panel, caption);
  ASSERT_NE(node, nullptr) << caption.toStdString();
  TDCTreeView* tree = panel.DCTreeView1;
  const QRect row = tree->visualRect(tree->ItemModel()->IndexOf(node));
  // An invalid rectangle means the row is not laid out, for example under a collapsed parent, and
  // a click there would miss it.
  ASSERT_TRUE(row.isValid()) << caption.toStdString();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, row.center());
}

/// Runs `act` on the tree-selection panel once it runs modally (the command that shows it is
/// started by the caller right after this).
void WhenPanelShows(std::function<void(Th_dlgs&)> act) {
  // The command runs the panel modally, so the caller is blocked until it closes. The action is
  // therefore queued ahead on the event loop and runs inside the modal loop. The shared pointer
  // lets the function reschedule itself.
  auto attempt = std::make_shared<std::function<void(int)>>();
  *attempt = [act, attempt](int left) {
    auto* panel = qobject_cast<Th_dlgs*>(QApplication::activeModalWidget());
    if (panel == nullptr || !panel->isVisible()) {
      // Retries every 10 ms, at most 500 times (about five seconds). If the panel never shows,
      // nothing runs, and the caller's later checks fail.
      if (left > 0) QTimer::singleShot(10, [attempt, left] { (*attempt)(left - 1); });
      return;
    }
    act(*panel);
    // Whatever `act` did, the panel ends here, so that a failed step fails only this test.
    if (panel->isVisible()) panel->reject();
  };
  // A zero-delay timer fires only once events are processed, which happens after the trigger has
  // opened the modal panel.
  QTimer::singleShot(0, [attempt] { (*attempt)(500); });
}

// The real tree-selection panel chooses the nodes. The final check reads T02 back from the saved
// file.
TEST_F(TopicNavigationTest, TheRealPanelInsertsLinksAndPastesTopicsThatAreSavedToDisk) {
  const QString path =
      MakeDatabase(3, [](int i) { return QStringList{QStringLiteral("body %1").arg(i)}; });
  window->OpenDatabaseFile(path);
  ShowActive();
  Load("T02");
  TDCMemo* view = window->TopicSheet->TopicMemo;
  TMemoSource* source = window->TopicSheet->TopicMemoSource;
  source->SetText(QString());
  view->setFocus();
  window->EditCmds().SetActiveMemo(view);
  view->setCursorPosition(0, 0);

  // Insert Links: the root and two topics, chosen with a click, Ctrl+click and Shift+Down.
  QString caption;
  WhenPanelShows([&](Th_dlgs& panel) {
    caption = panel.windowTitle();
    ClickPanelRow(panel, "Vorlan");
    ClickPanelRow(panel, "T00", Qt::ControlModifier);
    EXPECT_EQ(panel.SelCountL->text(), " 2 selected");
    EXPECT_TRUE(panel.Button3->isEnabled());
    // Shift+Down extends the selection from T00 to the next row, T01, giving three nodes. The root
    // among them adds no link, so the text gets two lines.
    QTest::keyClick(panel.DCTreeView1, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(panel.SelCountL->text(), " 3 selected");
    QTest::mouseClick(panel.Button3, Qt::LeftButton);
  });
  window->Menus.InsertLinks1->trigger();
  EXPECT_EQ(caption, "Select Links...");
  EXPECT_EQ(source->Text().replace("\r\n", "\n"), "vnk://0005 - 'T00'\nvnk://0006 - 'T01'\n")
      << "the root contributes nothing";

  // Paste Topics below the links: the topic T01, chosen by a click on its row.
  view->setCursorPosition(2, 0);
  WhenPanelShows([&](Th_dlgs& panel) {
    caption = panel.windowTitle();
    ClickPanelRow(panel, "T01");
    EXPECT_EQ(panel.SelCountL->text(), " 1 selected");
    QTest::mouseClick(panel.Button3, Qt::LeftButton);
  });
  window->Menus.PasteTopics1->trigger();
  EXPECT_EQ(caption, "Select topics to paste...");
  EXPECT_TRUE(window->Topic().TopicDirty);

  // Cancel inserts nothing.
  const QString before = source->Text();
  // Button4 closes the panel without inserting, even with T00 clicked.
  WhenPanelShows([](Th_dlgs& panel) {
    ClickPanelRow(panel, "T00");
    QTest::mouseClick(panel.Button4, Qt::LeftButton);
  });
  window->Menus.InsertLinks1->trigger();
  EXPECT_EQ(source->Text(), before);

  ASSERT_TRUE(window->Topic().SaveTopic1Click());
  const QString separator(view->edgeColumn() > 0 ? view->edgeColumn() : 80, '-');
  const QStringList expected{"vnk://0005 - 'T00'",
                             "vnk://0006 - 'T01'",
                             "",
                             separator,
                             "Folder:    Vorlan\\",
                             "Topic:     T01",
                             "Keywords:  ",
                             "Syntax:    ",
                             "body 1",
                             separator,
                             ""};  // the empty line after the block; the text's lines end there
  const TStoredDatabase stored = ReadBack(path);
  ASSERT_EQ(stored.topics.count("T02"), 1u);
  EXPECT_EQ(stored.topics.at("T02").toStdString(), expected.join('\n').toStdString());
}

/// The pop-ups and the occasions that close them.
enum class TPopup { kHistory, kBookmarks };
// Each occasion is one way the open list should be closed.
enum class TOccasion { kEscape, kHotSpot, kClickElsewhere, kResize, kMove, kMessage };

// Every pop-up is combined with every occasion, giving 2 × 6 = 12 instances.
class PopupRuleTest : public TopicNavigationTest,
                      public ::testing::WithParamInterface<std::tuple<TPopup, TOccasion>> {
 protected:
  /// Opens the pop-up as the user does; returns it.
  QWidget* Open(TPopup which) {
    if (which == TPopup::kHistory) {
      window->Menus.TopicHistoryBtn->trigger();
      return window->Navigation().HistoryLB;
    }
    // The bookmark list works on the active memo, so the topic view is focused and made active
    // before the command, as the bookmark test does.
    TDCMemo* view = window->TopicSheet->TopicMemo;
    view->setFocus();
    window->EditCmds().SetActiveMemo(view);
    window->Menus.Bookmark1->trigger();
    return window->Navigation().BMrkListBox;
  }
};

TEST_P(PopupRuleTest, ThePopupCloses) {
  const auto [which, occasion] = GetParam();
  const QString path = MakeDatabase(3, Plain);
  window->OpenDatabaseFile(path);
  ShowActive();
  Load("T00");
  Load("T01");
  QWidget* popup = Open(which);
  ASSERT_TRUE(popup->isVisible());
  THotSpot* hotSpot = window->Navigation().PopupHotSpot;
  ASSERT_TRUE(hotSpot->isVisible());
  // Starts true so the message case fails if the message callback never runs.
  bool openAtMessage = true;
  switch (occasion) {
    case TOccasion::kEscape:
      PressKey(window.get(), Qt::Key_Escape);
      break;
    case TOccasion::kHotSpot:
      QTest::mouseClick(hotSpot, Qt::LeftButton, {}, hotSpot->rect().center());
      break;
    case TOccasion::kClickElsewhere: {
      // The free end of the toolbar takes no focus: only the click itself can close the list.
      QToolBar* bar = window->Menus.ToolBar1;
      QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
      break;
    }
    case TOccasion::kResize:
      window->resize(window->width() + 40, window->height() + 20);
      break;
    case TOccasion::kMove:
      window->move(window->pos() + QPoint(25, 15));
      // A move may reach the window only after events are processed, so the check is retried until
      // the list is hidden.
      QTRY_VERIFY(!popup->isVisible());
      break;
    case TOccasion::kMessage:
      // Find Next with a text no topic holds: "not found." is shown with the list closed.
      window->SearchCmds().Options.text = QStringLiteral("absent");
      // The callback records whether the list is still visible at the moment the message is shown,
      // not only afterward.
      prompter.onMessage = [&] { openAtMessage = popup->isVisible(); };
      PressKey(window.get(), Qt::Key_F4);
      ASSERT_EQ(prompter.messages.size(), 1u);
      EXPECT_EQ(prompter.messages[0].text, "'absent' not found.");
      EXPECT_FALSE(openAtMessage);
      break;
  }
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(hotSpot->isVisible());
  // Every occasion only closes the list; T01, the last loaded topic, stays shown.
  EXPECT_EQ(Shown(), "T01") << "closing loads nothing";
}

// The arrays are indexed by the enum values, so their order must match the enum declarations. For
// example, (kBookmarks, kMove) gives "BookmarksMove".
std::string PopupRuleName(const ::testing::TestParamInfo<PopupRuleTest::ParamType>& info) {
  static const char* const popups[] = {"History", "Bookmarks"};
  static const char* const occasions[] = {"Escape", "HotSpot", "ClickElsewhere",
                                          "Resize", "Move",    "Message"};
  return std::string(popups[static_cast<int>(std::get<0>(info.param))]) +
         occasions[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Occasions, PopupRuleTest,
    ::testing::Combine(::testing::Values(TPopup::kHistory, TPopup::kBookmarks),
                       ::testing::Values(TOccasion::kEscape, TOccasion::kHotSpot,
                                         TOccasion::kClickElsewhere, TOccasion::kResize,
                                         TOccasion::kMove, TOccasion::kMessage)),
    PopupRuleName);

// The tree-selection panel closes on Escape, on a main-window resize and on a message, and inserts
// nothing in each case. One panel is opened per occasion.
TEST_F(TopicNavigationTest, TheTreeSelectionPanelClosesLikeThePopupLists) {
  const QString path = MakeDatabase(2, Plain);
  window->OpenDatabaseFile(path);
  ShowActive();
  Load("T00");
  TDCMemo* view = window->TopicSheet->TopicMemo;
  view->setFocus();
  window->EditCmds().SetActiveMemo(view);
  const QString before = window->TopicSheet->TopicMemoSource->Text();
  const std::pair<const char*, std::function<void(Th_dlgs&)>> occasions[] = {
      {"Escape", [](Th_dlgs& panel) { QTest::keyClick(panel.DCTreeView1, Qt::Key_Escape); }},
      {"main window resized",
       [this](Th_dlgs&) { window->resize(window->width() - 30, window->height()); }},
      {"a message",
       [this](Th_dlgs&) {
         window->SearchCmds().Options.text = QStringLiteral("absent");
         window->SearchCmds().FindNextTopic1Click();
       }},
  };
  for (const auto& [name, occasion] : occasions) {
    SCOPED_TRACE(name);
    bool closed = false;
    // The init-capture gives the queued function its own copy of the occasion. `closed` is
    // captured by reference and read after the modal run ends.
    WhenPanelShows([&, occasion = occasion](Th_dlgs& panel) {
      ClickPanelRow(panel, "T01");
      occasion(panel);
      closed = !panel.isVisible();
    });
    window->Menus.InsertLinks1->trigger();
    EXPECT_TRUE(closed);
    EXPECT_EQ(window->TopicSheet->TopicMemoSource->Text(), before) << "nothing inserted";
  }
}

}  // namespace
}  // namespace vorlan::testing

// What the windows show: titles, rows, columns and boxes that fit, access letters that lead
// somewhere, and words spelled right. Each window is shown offscreen at its real size and
// measured against the metrics of its own font.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "app/editor_options_dialog.h"
#include "app/maintenance_dialogs.h"
#include "app/navigation_lists.h"
#include "app/qt_prompter.h"
#include "app/text_command_dialogs.h"
#include "app/topic_navigation.h"
#include "app/topic_page.h"
#include "app/topic_search_dialog.h"
#include "app_test_support.h"
#include "components/cap_btn_panel.h"
#include "components/dlg_encrypt.h"
#include "editor/dialog_ask.h"
#include "editor/syntax_ed_form.h"
#include "kb/topic_table.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_dialogs.h"
#include "platform/memo/memo_source.h"

namespace vorlan::testing {
namespace {

// Each test gets a fresh main window from MainWindowTest; the helpers below build dialogs over it
// and gather the texts a user would read on them.
class DialogTexts : public MainWindowTest {
 protected:
  /// A dialog made over the window, named for the failure messages.
  struct Made {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
  };

  // Builds the list afresh on each call; the lambdas capture raw pointers into the window, so each
  // make must run while the window lives. Every call to make returns a new dialog owned only by
  // the returned unique_ptr.
  std::vector<Made> Dialogs() {
    TMemoSource* source = window->TopicSheet->TopicMemoSource;
    TDCMemo* memo = window->TopicSheet->TopicMemo;
    QWidget* owner = window.get();
    return {
        {"GotoLine", [owner] { return std::make_unique<TdlgGotoLine>(owner); }},
        {"Pack", [owner] { return std::make_unique<TPackDialog>(owner); }},
        {"FindText", [=] { return std::make_unique<TMemoFindDialog>(source, memo, false, owner); }},
        {"ReplaceText",
         [=] { return std::make_unique<TMemoFindDialog>(source, memo, true, owner); }},
        {"FindTopics",
         [owner] { return std::make_unique<TdlgTopicSrch>("Find All Topics", owner); }},
        {"Password", [owner] { return std::make_unique<Tdlg_Encrypt>(owner); }},
        {"SchemeEditor",
         [owner] { return std::make_unique<TSyntaxEdForm>(TAsk::Real(owner), owner); }},
        {"EditorOptions",
         [this, memo, owner]() -> std::unique_ptr<QDialog> {
           // The options dialog needs a Host holding the fixture's prompter and the window's
           // config names.
           auto dialog = std::make_unique<TEditor_Options>(
               memo, true, TEditor_Options::Host{&prompter, &window->EditorConfigNames, {}}, owner);
           // Cleared so that closing the dialog never deletes an object the unique_ptr still owns,
           // which would free it twice.
           dialog->setAttribute(Qt::WA_DeleteOnClose, false);
           return dialog;
         }},
    };
  }

  // The ASSERT inside this void helper ends only the helper, not the calling test. Processing
  // events after exposure lets layouts settle, so widths read afterwards are the real ones.
  static void Show(QWidget& widget) {
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
  }

  /// Every text a user reads on `widget`: its title, labels, buttons, group titles, page tabs
  /// and list items.
  static QStringList ShownTexts(QWidget& widget) {
    // findChildren searches recursively, so controls nested in group boxes and tab pages are
    // included, hidden ones too; label and button texts keep their "&" markers.
    QStringList texts{widget.windowTitle()};
    for (auto* label : widget.findChildren<QLabel*>()) texts << label->text();
    for (auto* button : widget.findChildren<QAbstractButton*>()) texts << button->text();
    for (auto* group : widget.findChildren<QGroupBox*>()) texts << group->title();
    for (auto* tabs : widget.findChildren<QTabWidget*>()) {
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    }
    for (auto* box : widget.findChildren<QComboBox*>()) {
      for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    }
    return texts;
  }
};

// TitleBarWidth comes from the test support and gives the width the title needs in the dialog's
// own font.
TEST_F(DialogTexts, TitlesShowWhole) {
  for (const Made& made : Dialogs()) {
    std::unique_ptr<QDialog> dialog = made.make();
    Show(*dialog);
    EXPECT_GE(dialog->width(), TitleBarWidth(dialog->windowTitle(), dialog->font()))
        << made.name << ": " << dialog->windowTitle().toStdString();
    // Hidden before the unique_ptr destroys it at the end of the loop body.
    dialog->hide();
  }
}

// The message of Find All (and every other message box) is as wide as its title.
TEST_F(DialogTexts, AMessageBoxShowsItsWholeTitle) {
  // A real TQtPrompter, not the fixture's fake, so a real QMessageBox appears. WhenModal is
  // registered before Message, because Message blocks until the box is closed.
  TQtPrompter real(window.get());
  int width = 0;
  int needed = 0;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    width = box->width();
    needed = TitleBarWidth(box->windowTitle(), box->font());
    box->accept();
  });
  real.Message("Find All Topics", "1 topic(s) selected.", QMessageBox::Information,
               QMessageBox::Ok);
  // Guards against a zero measure that would let the width check pass trivially.
  EXPECT_GT(needed, 0);
  EXPECT_GE(width, needed);
}

// A label's access letter leads to a control; without one the "&" would show as it is.
TEST_F(DialogTexts, AccessLettersOfLabelsLeadToTheirControls) {
  // The dialogs are not shown here; findChildren and buddy work on unshown widgets.
  for (const Made& made : Dialogs()) {
    std::unique_ptr<QDialog> dialog = made.make();
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      QString text = label->text();
      // "&&" displays as a literal ampersand, so "Save && Exit" has no access letter while "Find
      // &what" still does and must have a buddy.
      text.remove(QStringLiteral("&&"));
      // Rich text is skipped because there "&" starts an HTML entity, not an access letter.
      if (label->textFormat() != Qt::RichText && text.contains(u'&')) {
        EXPECT_NE(label->buddy(), nullptr) << made.name << ": " << label->text().toStdString();
      }
    }
  }
}

TEST_F(DialogTexts, WordsAreSpelledRight) {
  QStringList shown;
  for (const Made& made : Dialogs()) {
    std::unique_ptr<QDialog> dialog = made.make();
    // The password dialog's texts are gathered once for each panel shown with ShowPanel, then once
    // more below as it was left.
    if (auto* password = qobject_cast<Tdlg_Encrypt*>(dialog.get())) {
      for (auto panel : {Tdlg_Encrypt::TPanel::ChangePassword, Tdlg_Encrypt::TPanel::DecryptFile,
                         Tdlg_Encrypt::TPanel::EncryptFile}) {
        password->ShowPanel(panel);
        shown << ShownTexts(*password);
      }
    }
    shown << ShownTexts(*dialog);
  }
  // Matched as case-insensitive substrings, so "Topiics" inside a longer title also fails.
  for (const char* wrong : {"topiics", "Minimium", "Persistant", "seperator", "differant"}) {
    for (const QString& text : shown) {
      EXPECT_FALSE(text.contains(QLatin1String(wrong), Qt::CaseInsensitive)) << text.toStdString();
    }
  }
  // The texts that held them are among those read.
  for (const char* right :
       {"Remove deleted topics older than", "Enter Password  ( Minimum 5 chars. )",
        "&Persistent blocks", "Draw &line separator", "&Wrapped line separator"}) {
    // QStringList::contains matches whole entries, so each corrected text must appear exactly,
    // proving the spelling check above really read it.
    EXPECT_TRUE(shown.contains(QLatin1String(right))) << right;
  }
}

// A topic is marked deleted in the table and removed from the tree, so the undelete dialog lists
// exactly that one topic.
TEST_F(DialogTexts, TheUndeleteDialogOpensWithoutAHorizontalScrollBar) {
  OpenNew("Upkeep.vnb");
  SelectAndLoad(Root());
  TreeNode* topic = AddTopic("A topic with a rather long name", "text");
  Database& db = window->Db();
  ASSERT_TRUE(db.Topics().SetTopicDeleted(db.Topics().FindTopicRecord(topic->data), true));
  db.KnowledgeTree().RemoveNode(topic);
  // Refreshes the tree view from the model after the node is removed.
  window->DCTree->RefreshFromModel(Root());
  TRecover_Topics dialog(db, window.get());
  Show(dialog);
  ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 1);
  // The long name must fit the list's width without a scroll bar.
  EXPECT_FALSE(dialog.ListView1->horizontalScrollBar()->isVisible());
}

// The history list shows whole letters ("Keyboard", not "Kevboard"); the bookmark list shows
// its tenth row and the "10" in its square.
TEST_F(DialogTexts, PopUpListRowsHoldTheirLetters) {
  OpenNew("Lists.vnb");
  SelectAndLoad(Root());
  // These names have tall and descending letters, so clipped rows would show.
  AddTopic("Keyboard", "k");
  AddTopic("Gypsy quays", "g");
  ShowActive();
  SelectAndLoad(Find("Keyboard"));
  // Loading both topics puts entries into the history.
  SelectAndLoad(Find("Gypsy quays"));

  // Triggering the history button pops up the list.
  window->Menus.TopicHistoryBtn->trigger();
  THistoryList* history = window->Navigation().HistoryLB;
  ASSERT_TRUE(history->isVisible());
  // Bold metrics are used, presumably the widest and tallest the rows draw.
  QFont bold = history->font();
  bold.setBold(true);
  const QFontMetrics letters(bold);
  ASSERT_GE(history->count(), 2);
  for (int row = 0; row < history->count(); ++row) {
    const QRect rect = history->visualItemRect(history->item(row));
    // Drawn 2 pixels below the row's top.
    EXPECT_GE(rect.height(), letters.height() + 2) << row;
    // Each row lies wholly inside the visible viewport.
    EXPECT_TRUE(history->viewport()->rect().contains(rect)) << row;
  }
  QTest::keyClick(history, Qt::Key_Escape);
  EXPECT_FALSE(history->isVisible());

  TDCMemo* view = window->TopicSheet->TopicMemo;
  view->setFocus();
  // Makes the topic view the active memo so the bookmark command acts on it.
  window->EditCmds().SetActiveMemo(view);
  window->Menus.Bookmark1->trigger();
  TBookmarkList* bookmarks = window->Navigation().BMrkListBox;
  ASSERT_TRUE(bookmarks->isVisible());
  // The bookmark list always has ten rows; the tenth, at index 9, is the lowest.
  ASSERT_EQ(bookmarks->count(), 10);
  const QRect tenth = bookmarks->visualItemRect(bookmarks->item(9));
  EXPECT_TRUE(bookmarks->viewport()->rect().contains(tenth));
  EXPECT_GE(tenth.height(), letters.height());
  // The number square must be wide enough for "10", the only two-digit label.
  EXPECT_GE(bookmarks->SquareWidth(), letters.horizontalAdvance("10"));
  QTest::keyClick(bookmarks, Qt::Key_Escape);
}

// In a narrow window the keywords box gives way: the syntax box keeps its width inside the
// panel.
TEST_F(DialogTexts, TheSyntaxBoxStaysWholeInANarrowWindow) {
  OpenNew("Narrow.vnb");
  ShowActive();
  TTopicPage& page = *window->TopicSheet;
  // Shrinking widths, each followed by processed events so the layout reacts before it is
  // measured.
  for (int width : {1000, 700, 560, 480}) {
    window->resize(width, 640);
    QCoreApplication::processEvents();
    const QRect panel = page.TopicInfoPnl->contentsRect();
    const QRect syntax = page.SyntaxCBox->geometry();
    // The syntax box stays inside the panel, keeps its minimum width, and the keywords box ends at
    // or before its left edge.
    EXPECT_LE(syntax.right(), panel.right()) << "window width " << width;
    EXPECT_GE(syntax.width(), page.SyntaxCBox->minimumWidth()) << "window width " << width;
    EXPECT_LE(page.KeyWordsCBox->geometry().right(), syntax.left()) << "window width " << width;
  }
}

}  // namespace
}  // namespace vorlan::testing

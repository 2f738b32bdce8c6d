#pragma once

// Moving between topics: the history with Back, Forward and its drop-down list, the bookmark
// list of the editor views and the topic bookmarks, links copied from the tree, inserted through
// the tree-selection panel and followed by a click, topics pasted as text blocks, and the
// "Linked from" line of the topic page. The data and the rules are kb's (TopicHistory,
// TopicBookmarks, LinkIndex); this class connects them to the window.

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/edit_commands.h"
#include "app/main_menus.h"
#include "app/navigation_lists.h"
#include "app/popup_manager.h"
#include "app/prompter.h"
#include "app/topic_page.h"
#include "app/topic_workflow.h"
#include "components/hot_spot.h"
#include "kb/database.h"
#include "kb/topic_links.h"
#include "platform/treeview/dc_tree_view.h"

namespace vorlan {

class Th_dlgs;

/// What TTopicNavigation works with; every reference must outlive it.
struct TNavigationParts {
  QWidget* window;  // the main window: parent of the pop-up lists
  Database& db;
  TDCTreeView& tree;
  TTopicPage& page;
  QTabWidget& pages;  // PageControl1: its tab strip holds the hot spot
  TTopicWorkflow& workflow;
  TPrompter& prompter;
  TMainMenus& menus;
  TEditCommands& edit;
  TPopupManager& popups;  // closes the lists and the tree-selection panel
};

class TTopicNavigation : public QObject {
  Q_OBJECT

 public:
  explicit TTopicNavigation(const TNavigationParts& parts);
  ~TTopicNavigation() override;

  THistoryList* HistoryLB = nullptr;
  TBookmarkList* BMrkListBox = nullptr;
  /// Over the tab strip while a pop-up list is shown; a click on it closes the list.
  THotSpot* PopupHotSpot = nullptr;
  /// "Linked from: ..." below the topic views: one link per topic that links to the one shown.
  QLabel* LinkedFromL = nullptr;
  /// The tree-selection panel: `caption`, link or paste mode; the collected entries, or nothing
  /// when cancelled. Shows Th_dlgs by default; tests put their choice here.
  std::function<std::optional<std::vector<SelectionEntry>>(const QString& caption, bool paste)>
      ChooseNodes;

  // History
  /// `AddToHistory`, then the buttons.
  void AddToHistory(TreeNode* node);
  /// Topic History enabled with a database open and entries, Back and Forward by the position.
  void UpdateHistoryButtons();
  void BackBtnClick();
  void FwdBtnClick();
  /// `GoHistory`: goes to the history list's selected entry.
  void GoHistory();
  void TopicHistoryBtnClick();
  void ClearHistory1Click();
  /// `CloseThePopupWindow`: closes whichever pop-up is open (through the pop-up manager) and
  /// hides the hot spot.
  void CloseThePopupWindow();

  // Bookmarks
  void CaptureTopicBookmarks();
  void RestoreTopicBookmarks();
  /// Search "&Bookmark...": the bookmark list of the active view.
  void Bookmark1Click();
  /// A choice in the bookmark list: row `row` (bookmark row + 1), on its number square or not.
  void BookmarkChosen(int row, bool onSquare);

  // Links
  void CopyAsLink1Click();
  /// `DCMemo1JumpToUrl` for a click in `view` (null: the "Linked from" line). True when the
  /// word was a topic link (handled here).
  bool JumpToUrl(const QString& word, const TDCMemo* view);
  void InsertLinks2Click();
  void PasteTopics1Click();
  /// Insert Links and Paste Topics are offered while the tree has more than one node and, for
  /// the Edit menu, a view is active.
  void UpdateLinkMenus();

  // Backlinks
  /// The topics linking to the one shown, as the "Linked from" line.
  void ShowLinkedFrom();
  /// The delete question's note for `node`: the topics outside it that link into it.
  QString DeleteNote(const TreeNode* node);
  void TopicWritten(int id, const QStringList& lines);
  void TopicDeleted(int id);
  /// Another database, or records changed behind the index (pack, undelete, import).
  void ForgetLinks();

 private:
  void GoTo(TreeNode* node, TLoadSender sender);
  void ShowPopup(TPopupList* list, const QRect& geometry);
  /// Builds the index on first need.
  LinkIndex& Links();
  QString TopicCaption(int id) const;
  /// Inserts `text` at the caret of the active view as one undo step; marks the topic dirty.
  void InsertIntoActiveView(const QString& text, bool leadingLineBreakOutsideUndo);
  std::optional<std::vector<SelectionEntry>> ShowTreeSelection(const QString& caption, bool paste);

  TNavigationParts p_;
  LinkIndex links_;
  std::unique_ptr<Th_dlgs> selectDialog_;
};

}  // namespace vorlan

// The main window's history, bookmark and link commands: TTopicNavigation wired to the menus,
// the toolbar, the topic workflow, the tree commands and the editor views.

#include <QMenuBar>

#include "app/startup_trace.h"
#include "app/vorlan_editor.h"
#include "kb/topic_links.h"

namespace vorlan {

void TVorlan_Editor::WireNavigation() {
  navigation_ = std::make_unique<TTopicNavigation>(
      TNavigationParts{this, *db_, *DCTree, *TopicSheet, *PageControl1, *workflow_, *prompter_,
                       Menus, editCommands_, *popups_});
  TTopicNavigation& n = *navigation_;
  TMainMenus& m = Menus;
  const std::pair<QAction*, std::function<void()>> commands[] = {
      {m.BackBtn, [&n] { n.BackBtnClick(); }},
      {m.FwdBtn, [&n] { n.FwdBtnClick(); }},
      {m.TopicHistoryBtn, [&n] { n.TopicHistoryBtnClick(); }},
      {m.ClearHistory1, [&n] { n.ClearHistory1Click(); }},
      {m.CopyAsLink1, [&n] { n.CopyAsLink1Click(); }},
      {m.InsertLinks1, [&n] { n.InsertLinks2Click(); }},
      {m.InsertLinks2, [&n] { n.InsertLinks2Click(); }},
      {m.PasteTopics1, [&n] { n.PasteTopics1Click(); }},
      {m.PasteTopics2, [&n] { n.PasteTopics1Click(); }},
      {m.Bookmark1, [&n] { n.Bookmark1Click(); }},
      {m.Bookmark2, [&n] { n.Bookmark1Click(); }},
  };
  for (const auto& [action, command] : commands) {
    connect(action, &QAction::triggered, this, [this, command] { Run(command); });
  }

  workflow_->NodeLoaded = [&n](TreeNode* node) { n.AddToHistory(node); };
  workflow_->LeavingTopic = [&n] { n.CaptureTopicBookmarks(); };
  workflow_->TopicShown = [this, &n] {
    n.RestoreTopicBookmarks();
    n.ShowLinkedFrom();
    TraceTopicShown(TopicSheet->TopicE->text());
  };
  workflow_->TopicWritten = [&n](int id, const QStringList& lines) { n.TopicWritten(id, lines); };
  treeCommands_->DeleteNote = [&n](const TreeNode* node) { return n.DeleteNote(node); };
  const std::function<void(int)> topicDeleted = treeCommands_->TopicDeleted;
  treeCommands_->TopicDeleted = [&n, topicDeleted](int id) {
    n.TopicDeleted(id);
    if (topicDeleted) topicDeleted(id);
  };

  // Links: words beginning with "vnk://" in any view; a click follows them.
  TDCMemo::SetLinkTest([](const QString& word) { return IsTopicLinkWord(word); });
  for (TDCMemo* view : {TopicSheet->TopicMemo, TopicSheet->DCMemo1}) {
    view->OnJumpToUrl = [&n, view](const QString& word) { return n.JumpToUrl(word, view); };
  }

  // A menu that opens closes the pop-up lists; the link and bookmark items follow the focus.
  for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
    connect(menu, &QMenu::aboutToShow, &n, &TTopicNavigation::CloseThePopupWindow);
  }
  for (QMenu* menu : {m.PopupMenu1, m.PopupMenu2}) {
    connect(menu, &QMenu::aboutToShow, &n, &TTopicNavigation::CloseThePopupWindow);
  }
  for (QMenu* menu : {m.EditMenu, m.SearchMenu, m.PopupMenu2}) {
    connect(menu, &QMenu::aboutToShow, &n, &TTopicNavigation::UpdateLinkMenus);
  }
  // Resizing the tree panel or the pages closes the pop-ups as resizing the window does.
  connect(TreePanelCtl, &TTreePanelController::ClosePopupLists, popups_.get(),
          &TPopupManager::CloseAll);
  popups_->Watch(PageControl1);
  n.UpdateHistoryButtons();
}

void TVorlan_Editor::BeforeHistorySave() {
  if (navigation_) navigation_->CaptureTopicBookmarks();
}

}  // namespace vorlan

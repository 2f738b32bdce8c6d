// The main window's topic search: Find, Find Next and Find All of the Topic menu, with the
// search history kept in the settings, and the filter field above the tree.

#include "app/vorlan_editor.h"
#include "settings/breggy.h"

namespace vorlan {

void TVorlan_Editor::WireTopicSearch() {
  TTopicSearchCommands& search = *searchCommands_;
  Run([&search] { search.History = ReadTopicSearchHistory(); });
  search.AskSaveTopic = [this] {
    if (workflow_->AskSaveTopic() == QMessageBox::Yes) workflow_->SaveTopic1Click();
    return workflow_->Pending();
  };
  search.LoadSelected = [this](bool discard) {
    workflow_->HETreeClick(discard ? TLoadSender::kCancelBtn : TLoadSender::kTree);
  };
  const std::pair<QAction*, void (TTopicSearchCommands::*)()> commands[] = {
      {Menus.FindTopic1, &TTopicSearchCommands::FindTopic1Click},
      {Menus.FindNextTopic1, &TTopicSearchCommands::FindNextTopic1Click},
      {Menus.FindAllTopics1, &TTopicSearchCommands::FindAllTopics1Click},
  };
  for (const auto& [action, command] : commands) {
    action->setEnabled(true);
    connect(action, &QAction::triggered, this,
            [this, command] { Run([this, command] { (searchCommands_.get()->*command)(); }); });
  }
  TreeFilter = new TTreeFilter(*db_, *DCTree, *TreeFilterE, this);
}

}  // namespace vorlan

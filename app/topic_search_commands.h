#pragma once

// Find, Find Next and Find All of the Topic menu: the Find Topics dialog, then SearchTopics
// (kb/topic_search.h) from the selected node, and the hit shown: selected in the tree, loaded
// into the topic editor and marked in the name, the keywords or the text. The options and the
// search history live as long as the main window.

#include <QStringList>
#include <functional>

#include "app/prompter.h"
#include "app/topic_page.h"
#include "kb/database.h"
#include "kb/topic_search.h"
#include "platform/treeview/dc_tree_view.h"

namespace vorlan {

class TdlgTopicSrch;

class TTopicSearchCommands {
 public:
  /// Every argument must outlive this object.
  TTopicSearchCommands(Database& db, TDCTreeView& tree, TTopicPage& page, TPrompter& prompter);

  /// The options of the last search accepted with OK (Find Next uses them).
  TopicSearchOptions Options;
  /// The search history, most recent first (read and written by the owner).
  QStringList History;
  /// What the last search found (kind kNothing when nothing).
  TopicMatch LastMatch;

  /// The save question of the topic editor: throws EAbort when cancelled; true when the topic
  /// still holds changes the user chose not to save (they are dropped when a hit is loaded).
  std::function<bool()> AskSaveTopic;
  /// Loads the tree's selected node into the topic editor; `discard` drops pending changes
  /// without asking.
  std::function<void(bool discard)> LoadSelected;
  /// Shows the dialog modally; true when it was closed with OK. Tests drive the dialog here.
  std::function<bool(TdlgTopicSrch&)> ShowDialog;

  /// `FindTopic1Click`: asks for a search in the Find Topics dialog and goes to the first hit.
  void FindTopic1Click();
  /// `FindNextTopic1Click`: repeats the last search from the selected node, in its direction.
  void FindNextTopic1Click();
  /// `FindAllTopics1Click`: selects every topic that matches the last search.
  void FindAllTopics1Click();

 private:
  bool RunDialog(const QString& caption);
  void Search(bool selectAll, bool discard);
  void ShowHit(const TopicHit& hit, bool discard);

  Database& db_;
  TDCTreeView& tree_;
  TTopicPage& page_;
  TPrompter& prompter_;
};

}  // namespace vorlan

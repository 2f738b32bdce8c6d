/*
 * Runs the Find Topics, Find Next and Find All commands over the open database. Each command first
 * lets AskSaveTopic decide about the unsaved topic; Search then runs SearchTopics with the stored
 * Options, remembers LastMatch, and either moves to one hit through ShowHit or selects every hit
 * in the tree. RunDialog copies History and Options into the dialog and back only when it is
 * accepted, so Find Next repeats the last accepted search.
 */
#include "app/topic_search_commands.h"

#include <QLineEdit>

#include "app/busy_cursor.h"
#include "app/topic_search_dialog.h"
#include "platform/tree/tree_order.h"

namespace vorlan {

TTopicSearchCommands::TTopicSearchCommands(Database& db, TDCTreeView& tree, TTopicPage& page,
                                           TPrompter& prompter)
    : db_(db), tree_(tree), page_(page), prompter_(prompter) {}

bool TTopicSearchCommands::RunDialog(const QString& caption) {
  TdlgTopicSrch dialog(caption, tree_.window());
  dialog.Load(History, Options);
  // ShowDialog replaces the modal run when set; a cancelled dialog leaves History and Options as
  // they were.
  const bool accepted = ShowDialog ? ShowDialog(dialog) : dialog.exec() == QDialog::Accepted;
  if (!accepted) return false;
  dialog.Store(History, Options);
  return true;
}

void TTopicSearchCommands::FindTopic1Click() {
  if (!db_.IsOpen()) return;
  // The save question comes before the dialog, so it is asked even when the dialog is then
  // cancelled; its answer reaches LoadSelected as `discard`.
  const bool discard = AskSaveTopic && AskSaveTopic();
  if (!RunDialog(QStringLiteral("Find Topics"))) return;
  Search(false, discard);
}

void TTopicSearchCommands::FindNextTopic1Click() {
  if (!db_.IsOpen()) return;
  const bool discard = AskSaveTopic && AskSaveTopic();
  // Empty search text means there is no search to repeat.
  if (Options.text.isEmpty()) return;
  Search(false, discard);
}

void TTopicSearchCommands::FindAllTopics1Click() {
  if (!db_.IsOpen()) return;
  const bool discard = AskSaveTopic && AskSaveTopic();
  if (!RunDialog(QStringLiteral("Find All Topics"))) return;
  Search(true, discard);
}

void TTopicSearchCommands::Search(bool selectAll, bool discard) {
  TopicSearchResult result;
  {
    // The busy cursor covers only the search and is gone before any message box appears.
    TBusyCursor busy;
    TreeNode* start = tree_.Selected();
    // A global search passes an empty scope; otherwise the selected node's folder path bounds it.
    const QString scope = Options.global ? QString() : FolderPathOf(start);
    result = SearchTopics(db_.KnowledgeTree(), db_.Topics(), Options, scope, start, selectAll);
  }
  // LastMatch is updated even when nothing was found.
  LastMatch = result.first.match;
  if (!result.Found()) {
    prompter_.Message(QStringLiteral("Find Topics"),
                      QStringLiteral("'") + Options.text + QStringLiteral("' not found."),
                      QMessageBox::Information, QMessageBox::Ok);
    return;
  }
  if (!selectAll) {
    ShowHit(result.first, discard);
    return;
  }
  // The first hit is selected through Select and the others are added row by row; the first is
  // made visible last so the view ends on it.
  tree_.Select(result.first.node);
  TreeItemModel* model = tree_.ItemModel();
  for (size_t i = 1; i < result.hits.size(); ++i) {
    tree_.selectionModel()->select(model->IndexOf(result.hits[i].node),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree_.MakeVisible(result.hits[i].node);
  }
  tree_.MakeVisible(result.first.node);
  if (LoadSelected) LoadSelected(discard);
  prompter_.Message(QStringLiteral("Find All Topics"),
                    QString::number(result.hits.size()) + QStringLiteral(" topic(s) selected."),
                    QMessageBox::Information, QMessageBox::Ok);
}

void TTopicSearchCommands::ShowHit(const TopicHit& hit, bool discard) {
  tree_.Select(hit.node);
  tree_.MakeVisible(hit.node);
  // The topic is loaded before the match is selected, so the selection lands on the newly loaded
  // text.
  if (LoadSelected) LoadSelected(discard);
  const TopicMatch& m = hit.match;
  switch (m.kind) {
    case TopicMatchKind::kTitle:
      page_.TopicE->setFocus();
      // For name and keyword matches, position and length index into that field's text.
      page_.TopicE->setSelection(m.position, m.length);
      break;
    case TopicMatchKind::kKeywords:
      page_.KeyWordsCBox->setFocus();
      if (QLineEdit* edit = page_.KeyWordsCBox->lineEdit())
        edit->setSelection(m.position, m.length);
      break;
    case TopicMatchKind::kContent:
      page_.TopicMemo->setFocus();
      // A content match carries a line as well, and the selection stays within that line.
      page_.TopicMemo->setCursorPosition(m.line, m.position);
      page_.TopicMemo->setSelection(m.line, m.position, m.line, m.position + m.length);
      page_.TopicMemo->ensureCursorVisible();
      break;
    case TopicMatchKind::kNothing:
      break;
  }
}

}  // namespace vorlan

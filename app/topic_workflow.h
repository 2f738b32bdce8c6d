#pragma once

// The topic editing workflow: loading the selected node into the Topic page, the save
// question, New, Save, Save & New, Save As, Cancel, and change tracking. A plain class over the
// database, the tree control, the page widgets and the prompter; the main window wires it to
// its commands and applies ControlState() to its buttons and menus.

#include <QString>
#include <functional>

#include "app/prompter.h"
#include "app/topic_page.h"
#include "kb/database.h"
#include "platform/treeview/dc_tree_view.h"

namespace vorlan {

/// Who asked for a load: the Cancel button skips the save question, Back and Forward skip the
/// history entry.
enum class TLoadSender { kTree, kCancelBtn, kBackBtn, kFwdBtn };

/// The enabled states computed by UpdateTopicControls.
struct TTopicControlState {
  bool save = false;      // Save Topic button, Topic menu Save and Save & New, Save & New button
  bool cancel = false;    // Cancel
  bool free = false;      // New Folder and Delete
  bool saveAs = false;    // Save As
  bool open = false;      // New Topic, the Topic menu
  bool modified = false;  // status panel 2
};

class TTopicWorkflow {
 public:
  /// Every reference must outlive the workflow.
  TTopicWorkflow(Database& db, TDCTreeView& tree, TTopicPage& page, TPrompter& prompter);

  // Hooks of the main window.
  std::function<void()> ControlsChanged;                    // run UpdateTopicControls
  std::function<void(const QString&)> SheetCaptionChanged;  // the Topic page's caption
  std::function<void()> SyntaxChanged;                      // ApplyTopicSyntax
  std::function<void(TreeNode*)> NodeLoaded;                // history entry of a topic
  std::function<void()> LeavingTopic;  // before a load or New: file the topic's bookmarks
  std::function<void()> TopicShown;    // after a load: restore its bookmarks, its backlinks
  std::function<void(int id, const QStringList& lines)> TopicWritten;  // a record was saved

  bool DatabaseOpen() const { return db_.IsOpen(); }
  /// Text modified or TopicDirty, with a database open.
  bool Pending() const;
  TTopicControlState ControlState() const;

  /// `HETreeClick`. Throws EAbort when the save question is cancelled.
  void HETreeClick(TLoadSender sender = TLoadSender::kTree);
  /// `AskSaveTopic`: Yes or No; throws EAbort on Cancel.
  QMessageBox::StandardButton AskSaveTopic();
  /// `NewTopicBtnClick`. Throws EAbort when the save question is cancelled.
  void NewTopicBtnClick();
  /// `SaveTopic1Click`: true when the topic was saved. With `thenNew`, New follows a save.
  bool SaveTopic1Click(bool thenNew = false);
  /// `SaveTopicAs1Click`: asks for a new name and saves the shown topic under it as a new topic.
  void SaveTopicAs1Click();
  /// `CancelBtnClick`: reloads the selected node without the question.
  void CancelBtnClick();
  /// The change handler of the name, keywords and syntax fields.
  void FieldChanged();
  /// Clears the topic fields and flags (ClearTreeAndTopic's topic half).
  void ClearTopic();
  /// Stores the loaded values (OrigTopicName, OrigKeywords, OrigSyntaxIndex).
  void StoreLoadedValues();
  /// The topic whose text is in the editor (0 when none).
  int TopicKey() const;
  /// Selects `syntax` in the syntax box (first case-insensitive match, else entry 0); true
  /// when the selection changed.
  bool SelectSyntax(const QString& syntax);

  bool TopicDirty = false;
  bool NewTopicMode = false;
  bool LoadingTopic = false;
  QString OrigTopicName;
  QString OrigKeywords;
  int OrigSyntaxIndex = -1;
  QString NewTopicSyntax;

 private:
  void Changed();
  void LoadNode(TreeNode* node);
  void ShowError(const QString& text);
  TreeNode* AddTopicNode(TreeNode* near, const QString& name, int id);
  bool SaveNewTopic(const QString& name);
  bool SaveExistingTopic(TreeNode* node, const QString& name);
  bool WriteRecord(int recNo, int id, const QString& name);

  Database& db_;
  TDCTreeView& tree_;
  TTopicPage& page_;
  TPrompter& prompter_;
};

}  // namespace vorlan

/*
 * Drives the Topic page editor over the open database. HETreeClick and CancelBtnClick load the
 * tree's selected node into the page fields. FieldChanged compares those fields with the values
 * stored at load time to keep TopicDirty up to date. SaveTopic1Click writes either a new record
 * and tree node or the selected node's record. Paths that may drop edits ask AskSaveTopic first,
 * which throws EAbort on Cancel before anything is cleared; the main window follows each change
 * through the std::function hooks and ControlState().
 */
#include "app/topic_workflow.h"

#include <QSignalBlocker>

#include "app/silent_abort.h"
#include "app/topic_texts.h"
#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

// New topic ids outside 5 to 45000 count as a failure to get an identifier.
constexpr int kLowestTopicId = 5;
constexpr int kHighestTopicId = 45000;

}  // namespace

TTopicWorkflow::TTopicWorkflow(Database& db, TDCTreeView& tree, TTopicPage& page,
                               TPrompter& prompter)
    : db_(db), tree_(tree), page_(page), prompter_(prompter) {}

bool TTopicWorkflow::Pending() const {
  // Without an open database nothing counts as pending, even if the editor still holds modified
  // text.
  return DatabaseOpen() && (page_.TopicMemoSource->Modified() || TopicDirty);
}

TTopicControlState TTopicWorkflow::ControlState() const {
  TTopicControlState s;
  s.open = DatabaseOpen();
  s.save = Pending();
  // Example: in New mode with nothing typed, save is false but cancel is true, while free and
  // saveAs are both false.
  s.cancel = s.save || NewTopicMode;
  s.free = s.open && !s.save && !NewTopicMode;
  s.saveAs = s.free && IsTopicNode(tree_.Selected());
  // Unlike save, this flag ignores whether a database is open.
  s.modified = page_.TopicMemoSource->Modified() || TopicDirty;
  return s;
}

void TTopicWorkflow::Changed() {
  if (ControlsChanged) ControlsChanged();
}

void TTopicWorkflow::ShowError(const QString& text) {
  prompter_.Message(QStringLiteral("Error"), text, QMessageBox::Critical, QMessageBox::Ok);
}

int TTopicWorkflow::TopicKey() const {
  bool ok = false;
  // The memo's file name holds the topic id as decimal text, set by LoadNode; an empty or
  // non-numeric name makes toInt fail, which yields 0.
  const int id = page_.TopicMemoSource->FileName().toInt(&ok);
  return ok ? id : 0;
}

void TTopicWorkflow::FieldChanged() {
  // Recomputed from scratch each time, so editing a field back to its loaded value clears the
  // flag, unless the text itself is modified.
  TopicDirty = page_.TopicMemoSource->Modified() || page_.TopicE->text() != OrigTopicName ||
               page_.KeyWordsCBox->currentText() != OrigKeywords ||
               page_.SyntaxCBox->currentIndex() != OrigSyntaxIndex;
  Changed();
}

void TTopicWorkflow::StoreLoadedValues() {
  OrigTopicName = page_.TopicE->text();
  OrigKeywords = page_.KeyWordsCBox->currentText();
  OrigSyntaxIndex = page_.SyntaxCBox->currentIndex();
}

bool TTopicWorkflow::SelectSyntax(const QString& syntax) {
  int index = page_.SyntaxCBox->findText(syntax, Qt::MatchFixedString);
  // An unknown syntax falls back to entry 0.
  if (index < 0) index = 0;
  if (index == page_.SyntaxCBox->currentIndex()) return false;
  {
    // Blocking stops the box's own change signal from firing; the SyntaxChanged hook below runs
    // instead, exactly once.
    const QSignalBlocker block(page_.SyntaxCBox);
    page_.SyntaxCBox->setCurrentIndex(index);
  }
  if (SyntaxChanged) SyntaxChanged();
  return true;
}

QMessageBox::StandardButton TTopicWorkflow::AskSaveTopic() {
  // With nothing pending the answer is No and no question is shown, so callers go on without
  // saving.
  if (!Pending()) return QMessageBox::No;
  const QMessageBox::StandardButton answer = prompter_.Message(
      QStringLiteral("Confirm"), SaveTopicQuestion(page_.TopicE->text()), QMessageBox::Question,
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) return QMessageBox::Yes;
  if (answer == QMessageBox::No) return QMessageBox::No;
  // Any answer other than Yes or No unwinds the caller as EAbort.
  throw EAbort();
}

void TTopicWorkflow::ClearTopic() {
  // The name and keyword signals are blocked so that clearing them emits no change signals.
  const QSignalBlocker b1(page_.TopicE);
  const QSignalBlocker b2(page_.KeyWordsCBox);
  page_.TopicE->clear();
  page_.KeyWordsCBox->setCurrentIndex(-1);
  page_.KeyWordsCBox->setEditText(QString());
  page_.TopicMemoSource->SetFileName(QString());
  page_.TopicMemoSource->SetText(QString());
  page_.TopicMemoSource->SetModified(false);
  TopicDirty = false;
  NewTopicMode = false;
  Changed();
}

void TTopicWorkflow::LoadNode(TreeNode* node) {
  const QSignalBlocker b1(page_.TopicE);
  const QSignalBlocker b2(page_.KeyWordsCBox);
  TopicContent topic;
  QStringList lines;
  // Folders, and nodes whose record can't be read, fall to the else branch, which empties the
  // fields.
  const bool found = IsTopicNode(node) && db_.Topics().ReadTopic(node->data, topic, &lines);
  if (found) {
    if (topic.deleted) {
      // Reading a topic that is marked deleted clears that mark in its record.
      db_.Topics().SetTopicDeleted(db_.Topics().FindTopicRecord(node->data), false);
    }
    page_.TopicE->setText(topic.name);
    const int keywordIndex =
        page_.KeyWordsCBox->findText(topic.keywords, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    page_.KeyWordsCBox->setCurrentIndex(keywordIndex);
    if (keywordIndex < 0) page_.KeyWordsCBox->setEditText(topic.keywords);
    SelectSyntax(topic.syntax);
    page_.SetTextLines(lines);
    // TopicKey reads this file name back.
    page_.TopicMemoSource->SetFileName(QString::number(node->data));
    page_.TopicMemo->setCursorPosition(0, 0);
  } else {
    page_.TopicE->clear();
    page_.KeyWordsCBox->setCurrentIndex(-1);
    page_.KeyWordsCBox->setEditText(QString());
    page_.SetTextLines({});
    page_.TopicMemoSource->SetFileName(QString());
  }
}

void TTopicWorkflow::HETreeClick(TLoadSender sender) {
  if (!DatabaseOpen()) return;
  struct Lowering {
    bool& flag;
    ~Lowering() { flag = false; }
  } lower{LoadingTopic};
  LoadingTopic = true;
  // The Cancel button reloads without asking, which drops the edits. Any other sender may save
  // first, and a failed save keeps the current topic shown.
  if (sender != TLoadSender::kCancelBtn && AskSaveTopic() == QMessageBox::Yes) {
    if (!SaveTopic1Click()) return;
  }
  if (LeavingTopic) LeavingTopic();
  // LeavingTopic runs before the bookmarks are cleared, so the old topic's bookmarks are still
  // there to file.
  page_.TopicMemoSource->ClearAllBookmarks();
  TreeNode* node = tree_.Selected();
  LoadNode(node);
  // Must follow LoadNode so that FieldChanged compares against the newly loaded topic.
  StoreLoadedValues();
  TopicDirty = false;
  NewTopicMode = false;
  if (TopicShown) TopicShown();
  // Modified is cleared after TopicShown, so anything that hook does to the text does not count as
  // an edit.
  page_.TopicMemoSource->SetModified(false);
  Changed();
  if (IsTopicNode(node)) {
    // Loads from Back and Forward add no history entry of their own.
    if (sender != TLoadSender::kBackBtn && sender != TLoadSender::kFwdBtn && NodeLoaded) {
      NodeLoaded(node);
    }
    if (SheetCaptionChanged) SheetCaptionChanged(TopicSheetCaption(node->caption));
  } else if (SheetCaptionChanged) {
    SheetCaptionChanged(TopicSheetCaption(QString()));
  }
}

void TTopicWorkflow::NewTopicBtnClick() {
  if (!DatabaseOpen()) return;
  // A failed save stops here; an EAbort from the question passes on to the caller.
  if (AskSaveTopic() == QMessageBox::Yes && !SaveTopic1Click()) return;
  if (LeavingTopic) LeavingTopic();
  page_.TopicMemoSource->ClearAllBookmarks();
  {
    const QSignalBlocker b1(page_.TopicE);
    page_.TopicE->clear();
    page_.TopicMemoSource->SetFileName(QString());
    page_.SetTextLines({});
  }
  // Leaves the syntax as it is when it already matches NewTopicSyntax, ignoring case.
  if (page_.SyntaxCBox->currentText().compare(NewTopicSyntax, Qt::CaseInsensitive) != 0) {
    SelectSyntax(NewTopicSyntax);
  }
  {
    const QSignalBlocker b2(page_.KeyWordsCBox);
    page_.KeyWordsCBox->setCurrentIndex(-1);
    page_.KeyWordsCBox->setEditText(QString());
  }
  StoreLoadedValues();
  page_.TopicMemoSource->SetModified(false);
  TopicDirty = false;
  if (page_.TopicMemo->isEnabled()) page_.TopicMemo->setFocus();
  // Set last. While it is true, Save creates a new topic even when a topic node is selected.
  NewTopicMode = true;
  Changed();
}

bool TTopicWorkflow::WriteRecord(int recNo, int id, const QString& name) {
  bool written = false;
  try {
    written = db_.Topics().WriteTopic(recNo, id, name, page_.KeyWordsCBox->currentText(),
                                      page_.SyntaxCBox->currentText(), page_.TextLines());
  } catch (const std::exception& e) {
    // An exception from the write becomes an error box built from the working files' description,
    // and the save reports failure.
    ShowError(db_.DescribeWorkingFiles(QString::fromUtf8(e.what())));
    return false;
  }
  if (!written) ShowError(QStringLiteral("Unable to save record to database."));
  // TopicWritten hears only about successful writes.
  if (written && TopicWritten) TopicWritten(id, page_.TextLines());
  return written;
}

TreeNode* TTopicWorkflow::AddTopicNode(TreeNode* near, const QString& name, int id) {
  Tree& tree = db_.KnowledgeTree();
  // A new topic becomes a sibling of a selected topic, or a child of a selected folder.
  TreeNode* parent = IsTopicNode(near) ? near->Parent() : near;
  TreeNode* node = tree.AddNode(parent, name, id, kTopicImage);
  PlaceNode(tree, node);
  return node;
}

bool TTopicWorkflow::SaveNewTopic(const QString& name) {
  // A name that is too long fails without a message.
  if (name.size() > kMaxNameLength) return false;
  const int id = db_.Topics().NewTopicId();
  if (id < kLowestTopicId || id > kHighestTopicId) {
    ShowError(QStringLiteral("Unable to get new topic identifier."));
    return false;
  }
  if (!WriteRecord(-1, id, name)) return false;
  TreeNode* node = AddTopicNode(tree_.Selected(), name, id);
  page_.KeyWordsCBox->AddKeyword(page_.KeyWordsCBox->currentText());
  db_.SaveTree();
  db_.SaveDatabaseInBackground();
  // The tree has just been saved, so its modified flag is cleared.
  db_.KnowledgeTree().TreeModified = false;
  NewTopicMode = false;
  TopicDirty = false;
  page_.TopicMemoSource->SetModified(false);
  tree_.RefreshFromModel(node);
  tree_.MakeVisible(node);
  // The flags are already cleared, so reloading through the Cancel path asks nothing.
  HETreeClick(TLoadSender::kCancelBtn);
  return true;
}

bool TTopicWorkflow::SaveExistingTopic(TreeNode* node, const QString& name) {
  if (name.size() > kMaxNameLength) return false;
  const int recNo = db_.Topics().FindTopicRecord(node->data);
  if (!WriteRecord(recNo, node->data, name)) return false;
  node->caption = name;
  PlaceNode(db_.KnowledgeTree(), node);
  tree_.RefreshFromModel(node);
  db_.SaveTree();
  db_.SaveDatabaseInBackground();
  db_.KnowledgeTree().TreeModified = false;
  if (SheetCaptionChanged) SheetCaptionChanged(TopicSheetCaption(name));
  page_.KeyWordsCBox->AddKeyword(page_.KeyWordsCBox->currentText());
  NewTopicMode = false;
  TopicDirty = false;
  page_.TopicMemoSource->SetModified(false);
  // The saved values become the new baseline for FieldChanged.
  StoreLoadedValues();
  Changed();
  return true;
}

bool TTopicWorkflow::SaveTopic1Click(bool thenNew) {
  if (!DatabaseOpen()) return false;
  const QString name = page_.TopicE->text();
  if (name.isEmpty()) {
    ShowError(QStringLiteral("Topic name required."));
    page_.TopicE->setFocus();
    // The throw stops callers too; HETreeClick, for one, then loads nothing.
    throw EAbort();
  }
  TreeNode* selected = tree_.Selected();
  // New mode, or a folder selection, creates a new topic; otherwise the selected topic's record is
  // rewritten.
  const bool saved = (NewTopicMode || !IsTopicNode(selected)) ? SaveNewTopic(name)
                                                              : SaveExistingTopic(selected, name);
  if (saved && thenNew) NewTopicBtnClick();
  return saved;
}

void TTopicWorkflow::SaveTopicAs1Click() {
  TreeNode* selected = tree_.Selected();
  if (!DatabaseOpen() || !IsTopicNode(selected)) return;
  const std::optional<QString> answer =
      prompter_.InputText(QStringLiteral("Save Topic As"),
                          QStringLiteral("Enter a new topic name."), selected->caption);
  if (!answer) return;
  const QString name = RemoveControlChars(*answer);
  // Saves nothing when the name is empty after tabs and line breaks are removed, or equal to the
  // current caption ignoring case.
  if (name.isEmpty() || name.compare(selected->caption, Qt::CaseInsensitive) == 0) return;
  if (name.size() > kMaxNameLength) return;
  const int id = db_.Topics().NewTopicId();
  if (id < kLowestTopicId || id > kHighestTopicId) {
    ShowError(QStringLiteral("Unable to get new topic identifier."));
    return;
  }
  if (!WriteRecord(-1, id, name)) return;
  Tree& tree = db_.KnowledgeTree();
  TreeNode* node = tree.AddNode(selected->Parent(), name, id, kTopicImage);
  PlaceNode(tree, node);
  page_.KeyWordsCBox->AddKeyword(page_.KeyWordsCBox->currentText());
  // The new topic reaches the combined file at once, as a Save's does.
  db_.SaveTree();
  db_.SaveDatabaseInBackground();
  tree_.RefreshFromModel(node);
  tree_.MakeVisible(node);
  HETreeClick(TLoadSender::kTree);
}

void TTopicWorkflow::CancelBtnClick() {
  // With nothing to cancel, the editor is left alone.
  if (!Pending() && !NewTopicMode) return;
  HETreeClick(TLoadSender::kCancelBtn);
}

}  // namespace vorlan

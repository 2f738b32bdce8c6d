/*
 * Builds the main window. It creates the menus and layout, then the command objects that share one
 * Database, tree view and prompter, and connects menu actions, tree signals and topic-page fields
 * to those objects. Every command goes through Run, which drops a user cancel and shows any other
 * std::exception as an error box, so a failing command never leaves the event loop. The commands
 * reach the main window only through the callbacks set in the Wire methods. On destruction the
 * open database is closed and settings are written.
 */
#include "app/vorlan_editor.h"

#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/help_contexts.h"
#include "app/memo_dialog_hook.h"
#include "app/qt_prompter.h"
#include "app/silent_abort.h"
#include "components/vorlan_about.h"
#include "editor/code_template_editor.h"
#include "editor/editor_config.h"
#include "editor/file_assoc_dialogs.h"
#include "editor/syntax_ed_form.h"
#include "platform/tree/tree_order.h"
#include "settings/breggy.h"
#include "settings/settings_keys.h"

namespace vorlan {

void TVorlan_Editor::Run(const std::function<void()>& command) {
  try {
    // Only EAbort and std::exception are caught here. The database, when present, adds its working
    // files to the error text.
    command();
  } catch (const EAbort&) {
    // cancelled by the user: nothing more to do
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    ShowError(QStringLiteral("Error"), db_ ? db_->DescribeWorkingFiles(text) : text);
  }
}

TVorlan_Editor::TVorlan_Editor(const QString& workingFolder, TPrompter* prompter,
                               const QString& recentKey, QWidget* parent, FileOps& fileOps)
    : QMainWindow(parent),
      FormPoser1(this, settingskeys::kWin),
      ownedPrompter_(prompter == nullptr ? std::make_unique<TQtPrompter>(this) : nullptr),
      popups_(std::make_unique<TPopupManager>(this)),
      closingPrompter_(std::make_unique<TPopupClosingPrompter>(
          prompter == nullptr ? *ownedPrompter_ : *prompter, *popups_)),
      prompter_(closingPrompter_.get()),
      db_(std::make_unique<Database>(workingFolder, this, fileOps)),
      model_(std::make_unique<TreeItemModel>(db_->KnowledgeTree())),
      catalogue_([] { return ReadSchemesPath(); }) {
  setWindowTitle(QStringLiteral("Vorlan"));
  Menus = BuildMainMenus(this);
  BuildLayout();
  // When the window position is saved, the tree panel's width is written with it.
  FormPoser1.SetOnSavePosition([this] { WriteTreeWidth(TreePanel->width()); });
  // Restoring the position runs inside Run, so a settings failure is shown as an error box and
  // construction continues.
  Run([this] { FormPoser1.Restore(); });
  // The command objects are made after BuildLayout because they take DCTree and TopicSheet by
  // reference.
  workflow_ = std::make_unique<TTopicWorkflow>(*db_, *DCTree, *TopicSheet, *prompter_);
  treeCommands_ = std::make_unique<TTreeCommands>(*db_, *DCTree, *prompter_);
  dbCommands_ = std::make_unique<TDatabaseCommands>(*db_, *prompter_, recent_);
  dbCommands_->ProgramFolder = QCoreApplication::applicationDirPath();
  exchangeCommands_ = std::make_unique<TExchangeCommands>(*db_, *DCTree, *prompter_);
  searchCommands_ = std::make_unique<TTopicSearchCommands>(*db_, *DCTree, *TopicSheet, *prompter_);
  SetUpRecentDatabases(recentKey);
  WireCommands();
  WireTree();
  WireTopicPage();
  WireTopicSearch();
  WireNavigation();

  Run([this] { OpenDialog1.Filter = PrepareFileDialogFilter(); });
  Run([] { PurgeFileBookmarks(); });
  WireFilePages();
  catalogue_.SetHost(this);
  Run([this] { catalogue_.RescanSchemes(); });
  Run([this] { workflow_->NewTopicSyntax = ReadNewTopicSyntax(); });
  // Checks the first menu entry whose text matches the stored syntax, ignoring case.
  for (QAction* a : Menus.NewTopicSyntaxGroup->actions()) {
    if (a->text().compare(workflow_->NewTopicSyntax, Qt::CaseInsensitive) == 0) {
      a->setChecked(true);
      break;
    }
  }
  bool tips = true;
  Run([&tips] { tips = ReadUseToolTips(); });
  Menus.TreeToolTips1->setChecked(tips);
  model_->SetToolTips(tips);
  // Entry 3 is selected when the box holds more than three entries, entry 0 otherwise.
  TopicSheet->SyntaxCBox->setCurrentIndex(TopicSheet->SyntaxCBox->count() > 3 ? 3 : 0);
  ApplyTopicEditorConfig();
  InstallMemoDialogHistory();
  InstallHelp(this, Menus);
  TopicSheet->TopicMemoSource->OnCreateDialog = [](QDialog* dialog) {
    TopicMemoSourceCreateDialog(dialog, true);
  };
}

void TVorlan_Editor::ApplyTopicEditorConfig() {
  EditorConfigRecord record = DefaultTopicEditorConfig();
  // The defaults stay when no stored configuration is read or Run catches an exception. The name
  // is assigned even when the read fails.
  Run([this, &record] {
    QString name;
    EditorConfigRecord stored;
    if (ReadCurrentEditorConfig(true, name, stored)) record = stored;
    EditorConfigNames.Topic = name;
  });
  for (TDCMemo* view : {TopicSheet->TopicMemo, TopicSheet->DCMemo1})
    ApplyEditorConfig(record, *view);
}

TVorlan_Editor::~TVorlan_Editor() {
  popups_->Forget();
  // The child widgets (the pages among them) go after this window's parts: their focus and page
  // changes must no longer reach it.
  disconnect(PageControl1, nullptr, this, nullptr);
  disconnect(qApp, nullptr, this, nullptr);
  // Whatever the close left unsaved is saved now (nothing is written twice); the node selected
  // in a database that no close has put away is remembered as a close would.
  const QString name = db_->CurrentDatabaseName();
  // The position is taken before CloseDatabase, so it refers to the tree as it was shown. It is -1
  // without a database or without a selected node, and then nothing is written.
  const int lastNode =
      name.isEmpty() ? -1 : AbsoluteIndex(db_->KnowledgeTree(), DCTree->Selected());
  if (!name.isEmpty()) db_->CloseDatabase();
  Run([this] { WriteUseToolTips(Menus.TreeToolTips1->isChecked()); });
  Run([this] { WriteTopicSearchHistory(searchCommands_->History); });
  if (lastNode >= 0) Run([&] { WriteLastNode(name, lastNode); });
}

void TVorlan_Editor::WireCommands() {
  TMainMenus& m = Menus;
  dbCommands_->SavePendingTopic = [this] {
    // Saves only when the user answers Yes; other answers leave the topic unsaved.
    if (workflow_->AskSaveTopic() == QMessageBox::Yes) workflow_->SaveTopic1Click();
  };
  dbCommands_->OpenAttempted = [this] { DatabaseOpenAttempted(); };
  exchangeCommands_->SavePendingTopic = [this] {
    if (workflow_->Pending() && workflow_->AskSaveTopic() == QMessageBox::Yes) {
      workflow_->SaveTopic1Click();
    }
    // True when no unsaved changes remain, either because none existed or because they were just
    // saved.
    return !workflow_->Pending();
  };
  exchangeCommands_->LoadSelected = [this] { workflow_->HETreeClick(); };
  exchangeCommands_->DatabaseReopened = [this] { DatabaseOpenAttempted(); };
  m.ExportTopics1->setEnabled(true);
  m.ImportTopics1->setEnabled(true);
  connect(m.ExportTopics1, &QAction::triggered, this,
          [this] { Run([this] { exchangeCommands_->ExportTopics1Click(); }); });
  connect(m.ImportTopics1, &QAction::triggered, this,
          [this] { Run([this] { exchangeCommands_->ImportTopics1Click(); }); });
  connect(m.ExportMarkdown1, &QAction::triggered, this, [this] {
    Run([this] { exchangeCommands_->PublishTopics1Click(PublishFormat::kMarkdown); });
  });
  connect(m.ExportHtml1, &QAction::triggered, this, [this] {
    Run([this] { exchangeCommands_->PublishTopics1Click(PublishFormat::kHtml); });
  });
  connect(m.NewVorlan1, &QAction::triggered, this,
          [this] { Run([this] { dbCommands_->NewVorlan1Click(); }); });
  for (QAction* a : {m.OpenVorlan1, m.OpenVorlanBtn}) {
    connect(a, &QAction::triggered, this,
            [this] { Run([this] { dbCommands_->OpenVorlan1Click(); }); });
  }
  connect(m.SaveVorlanAs1, &QAction::triggered, this,
          [this] { Run([this] { dbCommands_->SaveVorlanAs1Click(); }); });
  connect(m.Encryption1, &QAction::triggered, this,
          [this] { Run([this] { dbCommands_->Encryption1Click(); }); });
  connect(m.BackupVorlan1, &QAction::triggered, this,
          [this] { Run([this] { dbCommands_->BackupVorlan1Click(); }); });
  connect(m.PackDatabase1, &QAction::triggered, this, [this] {
    Run([this] {
      dbCommands_->PackDatabase1Click();
      DatabaseOpenAttempted();  // record numbers changed: load the selected topic again
    });
  });
  connect(m.UndeleteTopics1, &QAction::triggered, this,
          [this] { Run([this] { UndeleteTopics1Click(); }); });
  connect(m.BackupPrompt1, &QAction::triggered, this,
          [this] { Run([this] { dbCommands_->BackupPrompt1Click(); }); });
  Run([this] {
    const BackupOptions stored = ReadBackupOptions();
    // The fields map by position in both directions: stored.days fills the third field of
    // BackupRules, and rules.olderThan is written back into the third field of BackupOptions.
    dbCommands_->Backup =
        BackupRules{stored.prompt, stored.notBackedUp, stored.days, stored.dayCount};
  });
  dbCommands_->WriteBackupRules = [](const BackupRules& rules) {
    WriteBackupOptions(BackupOptions{rules.prompt, rules.notBackedUp, rules.olderThan, rules.days});
  };
  connect(m.Exit1, &QAction::triggered, this, &QWidget::close);
  connect(m.Font1, &QAction::triggered, this, &TVorlan_Editor::Font1Click);
  connect(m.About1, &QAction::triggered, this, [this] {
    auto* about = new TVorlan_About(this);  // deletes itself when closed
    about->exec();
  });

  for (QAction* a : {m.NewTopic2, m.NewTopicBtn, m.NewTopic1}) {
    connect(a, &QAction::triggered, this,
            [this] { Run([this] { workflow_->NewTopicBtnClick(); }); });
  }
  for (QAction* a : {m.SaveTopic1, m.SaveTopicBtn}) {
    connect(a, &QAction::triggered, this,
            [this] { Run([this] { workflow_->SaveTopic1Click(); }); });
  }
  // Save & New acts on the topic from the toolbar and the Topic menu wherever the focus is.
  for (QAction* a : {m.SaveNew2, m.SaveAndNewTopicBtn, m.SaveNew1}) {
    connect(a, &QAction::triggered, this,
            [this] { Run([this] { workflow_->SaveTopic1Click(true); }); });
  }
  connect(m.Save1, &QAction::triggered, this, [this] {
    Run([this] {
      // Save goes to the file page when the active memo is a file view, and to the topic
      // otherwise.
      if (IsFileView(editCommands_.ActiveMemo())) {
        filePages_->SaveFile1Click();
      } else {
        workflow_->SaveTopic1Click();
      }
    });
  });
  connect(m.SaveTopicAs1, &QAction::triggered, this,
          [this] { Run([this] { workflow_->SaveTopicAs1Click(); }); });
  connect(m.CancelBtn, &QAction::triggered, this,
          [this] { Run([this] { workflow_->CancelBtnClick(); }); });
  for (QAction* a : {m.NewFolderBtn, m.NewFolder1}) {
    connect(a, &QAction::triggered, this,
            [this] { Run([this] { treeCommands_->NewFolderBtnClick(); }); });
  }
  for (QAction* a : {m.DeleteBtn, m.Delete1, m.Delete2}) {
    connect(a, &QAction::triggered, this,
            [this] { Run([this] { treeCommands_->DeleteBtnClick(); }); });
  }
  connect(m.ExpandBranch1, &QAction::triggered, this,
          [this] { Run([this] { treeCommands_->ExpandAllBtnClick(); }); });
  connect(m.CollapseBranch1, &QAction::triggered, this,
          [this] { Run([this] { treeCommands_->CollapseAllBtnClick(); }); });
  connect(m.TreeToolTips1, &QAction::triggered, this, [this](bool on) {
    // The tooltip setting takes effect at once and is written at once, not only when the window
    // closes.
    model_->SetToolTips(on);
    Run([on] { WriteUseToolTips(on); });
  });
  connect(m.NewTopicSyntaxGroup, &QActionGroup::triggered, this, [this](QAction* a) {
    workflow_->NewTopicSyntax = a->text();
    Run([a] { WriteNewTopicSyntax(a->text()); });
  });
  WireEditCommands();
  WireOptionCommands();
  WireTextCommands();
}

void TVorlan_Editor::WireTree() {
  // The selection cannot move while the topic has unsaved changes or a new topic is being made.
  DCTree->CanChangeSelection = [this] { return !workflow_->Pending() && !workflow_->NewTopicMode; };
  connect(DCTree, &TDCTreeView::NodeClicked, this,
          [this](TreeNode*) { Run([this] { workflow_->HETreeClick(); }); });
  connect(DCTree, &TDCTreeView::KeyReleased, this, &TVorlan_Editor::HETreeKeyUp);
  connect(
      model_.get(), &TreeItemModel::CaptionEdited, this,
      [this](TreeNode* node, const QString& text) {
        Run([&] { treeCommands_->HETreeEdited(node, text); });
      },
      Qt::QueuedConnection);
  connect(DCTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PopupMenu1Popup();
    Menus.PopupMenu1->popup(DCTree->viewport()->mapToGlobal(at));
  });
  connect(DCTree, &TDCTreeView::FocusLeft, this,
          [this] { Run([this] { treeCommands_->SaveTreeIfModified(); }); });
  connect(DCTree, &TDCTreeView::SelectionUpdated, this, &TVorlan_Editor::UpdateTopicControls);
  TTreeDragHooks dragHooks;
  // The drag hooks reuse the same load, status and pending checks that the rest of the window
  // uses.
  dragHooks.loadSelected = [this] { Run([this] { workflow_->HETreeClick(); }); };
  dragHooks.setStatusText = [this](const QString& text) { StatusPanels[0]->setText(text); };
  dragHooks.topicPending = [this] { return workflow_->Pending(); };
  dragHooks.loadingTopic = [this] { return workflow_->LoadingTopic; };
  dragHooks.hideNextSelected = [this] { NextSelectedBtn->hide(); };
  treeDrag_ = std::make_unique<TTreeDrag>(*db_, *DCTree, *prompter_, std::move(dragHooks));
  connect(NextSelectedBtn, &QToolButton::clicked, this,
          [this] { Run([this] { treeDrag_->NextSelectedBtnClick(); }); });
  connect(DCTree, &TDCTreeView::MouseReleased, this, [this] { AppOnHint(); });
  connect(DCTree, &TDCTreeView::SelectionUpdated, TreePanelCtl,
          &TTreePanelController::TreeSelectionChanged);
  treeCommands_->LoadSelected = [this] { workflow_->HETreeClick(); };
  treeCommands_->TopicDeleted = [this](int id) {
    // The editor's file name is cleared only when the deleted topic is the one currently loaded.
    if (workflow_->TopicKey() == id) TopicSheet->TopicMemoSource->SetFileName(QString());
  };
}

void TVorlan_Editor::WireTopicPage() {
  TTopicPage* page = TopicSheet;
  workflow_->ControlsChanged = [this] { UpdateTopicControls(); };
  workflow_->SheetCaptionChanged = [this](const QString& caption) {
    PageControl1->setTabText(0, caption);
  };
  workflow_->SyntaxChanged = [this] { ApplyTopicSyntax(); };
  connect(page->TopicE, &QLineEdit::textChanged, this, [this] { workflow_->FieldChanged(); });
  connect(page->KeyWordsCBox, &QComboBox::editTextChanged, this,
          [this] { workflow_->FieldChanged(); });
  connect(page->SyntaxCBox, &QComboBox::currentIndexChanged, this, [this] {
    workflow_->FieldChanged();
    ApplyTopicSyntax();
  });
  connect(page->TopicMemoSource, &TMemoSource::ModifiedChanged, this,
          [this] { workflow_->FieldChanged(); });
  connect(page, &TTopicPage::EscapePressed, this,
          [this] { Run([this] { workflow_->CancelBtnClick(); }); });
  connect(qApp, &QApplication::focusChanged, this, &TVorlan_Editor::FocusChanged);
  for (TDCMemo* memo : {page->TopicMemo, page->DCMemo1}) {
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo, &QWidget::customContextMenuRequested, this, [this, memo](const QPoint& at) {
      PopupMenu2Popup();
      Menus.PopupMenu2->popup(memo->mapToGlobal(at));
    });
    connect(memo, &QsciScintilla::cursorPositionChanged, this, [this] { UpdateStatusPanels(); });
  }
}

void TVorlan_Editor::SetUpRecentDatabases(const QString& registryKey) {
  // The maximum first: with no key yet, changing it cannot overwrite the stored list.
  recent_.SetMaximum(5);
  recent_.SetRegistryKey(registryKey);
  recent_.SetFileMenu(Menus.VorlanMenu, Menus.ReopenPlace);
  // Tree files (".vnk") are no databases: "&Remove Obsolete" drops them.
  recent_.SetOnRemoveObsolete([](const QString& fileName) {
    return fileName.endsWith(QStringLiteral(".vnk"), Qt::CaseInsensitive);
  });
  // The list has already dropped the clicked entry; a successful open adds it again.
  connect(&recent_, &TMRUFileList::MRUItemClick, this, [this](const QString& fileName) {
    Run([this, fileName] { dbCommands_->ReopenClick(fileName); });
  });
  Run([this] { recent_.Load(); });
}

void TVorlan_Editor::PopupMenu1Popup() {
  TreeNode* node = DCTree->Selected();
  // Expand is offered only for a collapsed node that has children, and Collapse only for an
  // expanded one. Copy as Link needs an open database and a node other than the root.
  const bool children = node != nullptr && node->ChildCount() > 0;
  const bool expanded = children && DCTree->IsExpanded(node);
  Menus.CollapseBranch1->setEnabled(children && expanded);
  Menus.ExpandBranch1->setEnabled(children && !expanded);
  Menus.CopyAsLink1->setEnabled(db_->IsOpen() && node != nullptr && !IsRootNode(node));
}

void TVorlan_Editor::HETreeKeyUp(int key) {
  // Keys are ignored while a caption is being edited in place. Arrows, paging keys, digits and
  // letters reload the selected node; Delete runs the delete command.
  if (DCTree->IsEditing()) return;
  const bool navigation = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End ||
                          key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Right ||
                          key == Qt::Key_Up || key == Qt::Key_Down ||
                          (key >= Qt::Key_0 && key <= Qt::Key_9) ||
                          (key >= Qt::Key_A && key <= Qt::Key_Z);
  if (navigation) {
    Run([this] { workflow_->HETreeClick(); });
  } else if (key == Qt::Key_Delete) {
    Run([this] { treeCommands_->DeleteBtnClick(); });
  }
}

void TVorlan_Editor::ApplyTopicSyntax() {
  // Nothing is applied before the form has been shown.
  if (!formShown_) return;
  Run([this] {
    catalogue_.ApplyScheme(*TopicSheet->TopicMemoSource, TopicSheet->SyntaxCBox->currentText());
    LoadTopicCodeTemplates();
  });
}

void TVorlan_Editor::ClearSyntaxLists() {
  // Blocking signals keeps the clear from firing currentIndexChanged, which would call
  // FieldChanged and ApplyTopicSyntax.
  const QSignalBlocker block(TopicSheet->SyntaxCBox);
  TopicSheet->SyntaxCBox->clear();
  // Deleting an action also removes it from its menu and its action group.
  for (QAction* a : Menus.NewTopicSyntaxGroup->actions()) delete a;
}

void TVorlan_Editor::AddSyntaxEntry(int index, const QString& name) {
  const QSignalBlocker block(TopicSheet->SyntaxCBox);
  TopicSheet->SyntaxCBox->addItem(name);
  QAction* a = Menus.NewTopicSyntaxMenu->addAction(name);
  a->setCheckable(true);
  // The action's data holds the entry's index in the syntax list.
  a->setData(index);
  Menus.NewTopicSyntaxGroup->addAction(a);
}

void TVorlan_Editor::BreakNewTopicSyntaxMenu(int) {}

void TVorlan_Editor::UndeleteTopics1Click() {
  if (!db_->IsOpen()) return;
  TreeNode* folder = prompter_->UndeleteTopics(*db_);
  // Null means nothing was undeleted; otherwise the returned folder is refreshed, shown and
  // selected.
  if (folder != nullptr) {
    DCTree->RefreshFromModel(folder);
    DCTree->MakeVisible(folder);
    DCTree->Select(folder);
  }
  navigation_->ForgetLinks();  // undeleted topics link again
  // The selected node is loaded again, with kCancelBtn as the sender.
  workflow_->HETreeClick(TLoadSender::kCancelBtn);
  // The database is saved only after the tree has been saved successfully; whichever save fails,
  // LastError is shown.
  if (!db_->SaveTree() || !db_->SaveDatabase())
    ShowError(QStringLiteral("Error"), db_->LastError());
}

}  // namespace vorlan

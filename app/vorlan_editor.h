#pragma once

// The main window: a hub that owns the database, the tree control, the Topic page, the menus
// and the command classes, and wires them together. Each area's logic lives in its own class
// (TTreeCommands, TTopicWorkflow, TDatabaseCommands); this class routes events and applies the
// enabling rules.

#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSplitter>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>

#include "app/database_commands.h"
#include "app/edit_commands.h"
#include "app/editor_options_dialog.h"
#include "app/exchange_commands.h"
#include "app/file_pages.h"
#include "app/main_menus.h"
#include "app/popup_manager.h"
#include "app/prompter.h"
#include "app/text_commands.h"
#include "app/topic_navigation.h"
#include "app/topic_page.h"
#include "app/topic_search_commands.h"
#include "app/topic_workflow.h"
#include "app/tree_commands.h"
#include "app/tree_drag.h"
#include "app/tree_filter.h"
#include "components/cap_btn_panel.h"
#include "components/hot_spot.h"
#include "components/tree_panel_controller.h"
#include "editor/dialog_ask.h"
#include "editor/scheme_catalogue.h"
#include "kb/database.h"
#include "platform/formposer/form_poser.h"
#include "platform/mru/mru_file_list.h"
#include "platform/treeview/dc_tree_view.h"

namespace vorlan {

class TVorlan_Splash;
class TzvDropFile;
class TCode_Template_Editor;
class TEdit_FileAssoc;
class TSyntaxEdForm;
class TUserToolsMenu;

class TVorlan_Editor : public QMainWindow, public DatabaseHost, public ISyntaxListsHost {
  Q_OBJECT

 public:
  /// `workingFolder` ends with "/" (GetWorkingFolder). With a null `prompter` the window asks
  /// through real dialogs; otherwise `prompter` must outlive the window. `recentKey` is the
  /// registry key of the recent databases (empty: memory only). Combined files are written
  /// through `fileOps`, which must outlive the window.
  TVorlan_Editor(const QString& workingFolder, TPrompter* prompter = nullptr,
                 const QString& recentKey = QString(), QWidget* parent = nullptr,
                 FileOps& fileOps = PosixFileOps());
  ~TVorlan_Editor() override;

  /// The first database (run after the first showing): the first argument when it names an
  /// existing ".vnb" file, else the newest recent database when it exists, else none.
  void OpenFirstDatabase(const QStringList& arguments);
  /// The same, run when the window is shown for the first time.
  void OpenFirstDatabaseWhenShown(const QStringList& arguments);
  /// What the first paint does; runs once (also called by the first paint event).
  void FirstPaint();
  /// Ends the way a close does, without asking (a signal, the end of the desktop session):
  /// the text of file pages with unsaved changes is kept in recovery files (their files are not
  /// written); topic text not saved yet is kept too, then saved when it can be, and the
  /// database is saved. Topic text of an encrypted database is never kept in plain: it is
  /// saved into the database, as a topic of its own ("Recovered <date> <time>") when it has no
  /// name. The caller then quits; the destructor closes the database.
  void EndWithoutAsking();
  /// Tells the user about text kept by an earlier EndWithoutAsking (once per file).
  void AnnounceKeptTexts();
  bool FormShown() const { return formShown_; }
  /// The splash shown while this window was built: the first paint gives back its wait cursor
  /// and lets it close 750 ms later.
  void SetSplash(TVorlan_Splash* splash);

  /// `SetEditingEnabled`: enables or disables the tree panel and the topic page (with no database
  /// open).
  void SetEditingEnabled(bool enabled);
  /// `UpdateTopicControls`: enables the topic commands and buttons as the workflow state allows.
  void UpdateTopicControls();
  /// `SetDatabaseCaption`: shows the database name, shortened, in the window caption.
  void SetDatabaseCaption(const QString& fileName);

  // Components, named as on the form.
  Database& Db() { return *db_; }
  TDCTreeView* DCTree = nullptr;
  TTopicPage* TopicSheet = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QLabel* StatusPanels[4] = {};
  TCapBtnPanel* TreePanel = nullptr;
  QSplitter* DCSplitter2 = nullptr;
  THotSpot* RestoreTreeHSpot = nullptr;
  /// Minimise, restore and width of the tree panel.
  TTreePanelController* TreePanelCtl = nullptr;
  /// The filter field above the tree, and what it does to the tree.
  QLineEdit* TreeFilterE = nullptr;
  TTreeFilter* TreeFilter = nullptr;
  /// "Next Selected" in the tree panel's caption area.
  QToolButton* NextSelectedBtn = nullptr;
  /// Over status panel 3 while it shows a folder path: the folder picture and the path.
  QWidget* FolderHintPnl = nullptr;
  QLabel* FolderHintPB = nullptr;
  QLabel* FolderHintText = nullptr;
  /// Window position, key "Win" value "Pos"; saving it also stores the tree panel's width.
  TFormPoser FormPoser1;
  /// `OpenDialog1`, the source file open dialog: its filter is built at creation from the file
  /// types (written with their defaults on the first run); the entry it starts on follows the
  /// focused page (OpenFilterIndexFor).
  struct TOpenDialogSetup {
    QString Filter;
  } OpenDialog1;
  TMainMenus Menus;
  /// `MRUFileList2`: the recent databases ("Reopen" of the Vorlan menu).
  TMRUFileList& RecentDatabases() { return recent_; }
  TTopicWorkflow& Topic() { return *workflow_; }
  TTreeCommands& TreeCmds() { return *treeCommands_; }
  /// Drag and drop in the tree and the "Next Selected" button.
  TTreeDrag& TreeDrag() { return *treeDrag_; }
  TDatabaseCommands& DatabaseCmds() { return *dbCommands_; }
  /// Export Topics and Import Topics.
  TExchangeCommands& ExchangeCmds() { return *exchangeCommands_; }
  /// The file pages beside the Topic page (File menu, file buttons, recent files).
  TFilePages& FilePages() { return *filePages_; }
  /// `zvDropFile1`: files dropped on the window open in a file page (from the first paint on).
  TzvDropFile* zvDropFile1 = nullptr;
  /// `UpdateFileMenu`: enables the file commands as the active page allows.
  void UpdateFileMenu();
  /// History, bookmarks, links and backlinks.
  TTopicNavigation& Navigation() { return *navigation_; }
  /// The pop-ups over the window and the occasions that close them.
  TPopupManager& Popups() { return *popups_; }
  /// The Edit and Search commands with `ActiveMemo`.
  TEditCommands& EditCmds() { return editCommands_; }
  /// Find, Find Next and Find All of the Topic menu.
  TTopicSearchCommands& SearchCmds() { return *searchCommands_; }
  /// Line breaks, go to line and printing on the focused view.
  TTextCommands& TextCmds() { return *textCommands_; }
  /// `TopicEditorConfigName` and `FileEditorConfigName`.
  TEditorConfigNames EditorConfigNames;
  /// `EditorOptions1Click`: the Editor Options dialog for the focused editor.
  void EditorOptions1Click();
  /// The views of the file pages: every editor view on a page other than the Topic page.
  std::vector<TDCMemo*> FilePageViews() const;

  // DatabaseHost
  void ShowError(const QString& caption, const QString& text) override;
  void DatabaseForgotten() override;
  void BeforeHistorySave() override;
  void DatabaseOpened(const QString& combinedFile) override;
  void AddRecentDatabase(const QString& combinedFile) override;
  bool FirstPaintDone() const override { return formShown_; }
  std::optional<QString> AskPassword(const QString& combinedFile) override;
  void SetBusy(bool busy) override;
  /// A write of the combined file in the background: the status bar says so when it lasts
  /// longer than a glance (kSaveShownAfterMs), so that short ones do not flicker.
  void SaveRunning(bool running) override;
  static constexpr int kSaveShownAfterMs = 150;
  /// "Saving..." at the right of the status bar while a long background save runs.
  QLabel* SavingPnl = nullptr;
  /// The encoding and line break of the focused file view's text (EncodingText); hidden while
  /// no file view has the focus.
  QLabel* EncodingPnl = nullptr;

  // ISyntaxListsHost
  void ClearSyntaxLists() override;
  void AddSyntaxEntry(int index, const QString& name) override;
  void BreakNewTopicSyntaxMenu(int position) override;
  void RefillFilePages() override;
  QFontMetrics InterfaceFontMetrics() const override { return fontMetrics(); }

  /// Opens `fileName` as the database after saving and closing the current one; a postponed
  /// (encrypted, before the first paint) open is kept and run at the first paint.
  void OpenDatabaseFile(const QString& fileName);
  /// After every open attempt, from the start or a menu: the editing areas are enabled exactly
  /// when a database is open (the tree panel restored, or minimised after a failure), and the
  /// selected node is loaded.
  void DatabaseOpenAttempted();
  /// `ApplyTopicSyntax`: applies the scheme chosen in the syntax box, and its templates, to the
  /// topic views.
  void ApplyTopicSyntax();
  /// `ReapplyFileSyntax`: every file page chooses its scheme by its file's extension again.
  void ReapplyFileSyntax();
  /// Options > "&Code Templates...", "&Syntax...", "Synta&x Folder...", "File &Associations...".
  void CodeTemplate1Click();
  void Syntax1Click();
  void SyntaxSchemes1Click();
  void FileAssociations1Click();
  /// `LoadCodeTemplates`: the topic views get the templates of their scheme.
  void LoadTopicCodeTemplates();
  /// The scheme catalogue (`SchemeList`).
  TSchemeCatalogue& Catalogue() { return catalogue_; }
  /// The "&User Tools" menu.
  TUserToolsMenu& UserTools() { return *userTools_; }
  /// How the option dialogs ask (messages through the prompter, real file dialogs); tests
  /// replace it before the first use of a dialog.
  TAsk OptionsAsk;
  /// Shows an option dialog modally (tests drive the dialog here instead).
  std::function<int(QDialog& dialog)> ExecDialog;
  /// `ApplyMainFont`: the window's font and the sizes that follow it (the stored font when
  /// `font` is empty).
  void ApplyMainFont(const std::optional<QFont>& font = std::nullopt);
  int StatusBarHeight() const;
  /// `AppOnHint`: status panel 3 shows the long part of `hint` (after "|"), or, when that is
  /// empty and a database is open, the selected node's folder path with the folder picture;
  /// with no database open, kNoDatabaseHint.
  void AppOnHint(const QString& hint = QString());

 protected:
  void closeEvent(QCloseEvent* event) override;
  /// "&Undelete Topics...": the dialog, then the tree shows the undelete folder selected, the
  /// selected node is loaded and the database saved.
  void UndeleteTopics1Click();
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  /// Sees the tree's keys before the tree: navigation keys are swallowed while a topic loads.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  /// Both topic views get the stored topic editor configuration, or the built-in one.
  void ApplyTopicEditorConfig();
  void BuildStatusBar();
  /// The folder hint over status panel 3, inset by 3 pixels.
  void PlaceFolderHint();
  void Font1Click();
  void WireCommands();
  void WireTree();
  void WireTopicPage();
  void WireFilePages();
  /// EndWithoutAsking for an encrypted database: the pending topic is saved into it, under its
  /// name, else as a new topic "Recovered <date> <time>".
  void SaveTopicInsideTheDatabase();
  /// A view of a file page.
  bool IsFileView(const QWidget* widget) const;
  /// Deactivation marks the window; the next activation checks the active file page for
  /// changes made by other programs.
  void WindowActivationChanged(bool active);
  void WireNavigation();
  void SetUpRecentDatabases(const QString& registryKey);
  void PopupMenu1Popup();
  void WireEditCommands();
  /// The topic search commands and the tree filter.
  void WireTopicSearch();
  /// Line breaks, go to line, printing and editor options (vorlan_editor_text.cpp).
  void WireTextCommands();
  /// `Configure1Click`: opening the Options menu.
  void Configure1Click();
  void PrintTopic1Click();
  void PrintFile1Click();
  /// Repeat Last is enabled exactly when a line-break command ran.
  void UpdateRepeatLast();
  /// Focus moves: `ActiveMemo`, the Search menu and the Find button follow the focused control.
  void FocusChanged(QWidget* old, QWidget* now);
  void Edit1Click();
  void Search1Click();
  void ApplySearchMenuState(const TEditMenuState& state);
  void PopupMenu2Popup();
  /// Menu loop ended: the editing commands are enabled again so their keys always reach the
  /// focused control.
  void MenuLoopEnded();
  /// The Search menu closed (or the focus moved): Find, Find Next, Replace and Goto Line are
  /// enabled while a view has the focus, so that their keys always reach it.
  void SearchMenuLoopEnded();
  void FindBtnClick();
  /// The second topic view counts as collapsed while it is at most 3 pixels high.
  bool SecondViewCollapsed() const;
  void HETreeKeyUp(int key);
  void UpdateStatusPanels();
  /// Runs a command; a silent abort ends it quietly, other errors are shown.
  void Run(const std::function<void()>& command);

  std::unique_ptr<TPrompter> ownedPrompter_;
  /// The history and bookmark lists and the tree-selection panel: every question closes them.
  std::unique_ptr<TPopupManager> popups_;
  std::unique_ptr<TPopupClosingPrompter> closingPrompter_;
  TPrompter* prompter_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<TreeItemModel> model_;
  TMRUFileList recent_;
  TSchemeCatalogue catalogue_;
  std::unique_ptr<TTopicWorkflow> workflow_;
  std::unique_ptr<TTreeCommands> treeCommands_;
  /// A member, not a child object: it must go before the tree does.
  std::unique_ptr<TTreeDrag> treeDrag_;
  std::unique_ptr<TDatabaseCommands> dbCommands_;
  std::unique_ptr<TExchangeCommands> exchangeCommands_;
  std::unique_ptr<TTopicSearchCommands> searchCommands_;
  TEditCommands editCommands_;
  std::unique_ptr<TFilePages> filePages_;
  bool appReactivated_ = false;  // `AppReactivated`
  void WireOptionCommands();
  std::unique_ptr<TSyntaxEdForm> syntaxEdForm_;
  std::unique_ptr<TCode_Template_Editor> templateEditor_;
  std::unique_ptr<TEdit_FileAssoc> fileAssoc_;
  TUserToolsMenu* userTools_ = nullptr;
  std::unique_ptr<TTopicNavigation> navigation_;
  std::unique_ptr<TTextCommands> textCommands_;
  QPointer<TVorlan_Splash> splash_;
  QString deferredOpen_;
  std::optional<QStringList> firstDatabaseArguments_;
  bool endingWithoutAsking_ = false;  // EndWithoutAsking ran: a close asks nothing
  bool formShown_ = false;
  QTimer savingShown_;  // shows SavingPnl when a background save lasts
  bool firstPaintQueued_ = false;
  bool frameKeptOnScreen_ = false;  // the frame was fitted to the screen at the first activation
};

}  // namespace vorlan

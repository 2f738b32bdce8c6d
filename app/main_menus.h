#pragma once

// The main window's commands: menu bar, toolbar, the tree's pop-up menu and the editor's
// context menu, with their captions, hints and shortcuts. Commands of features that are not
// built yet exist here disabled, so the window is complete to the eye.

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

class QMainWindow;

namespace vorlan {

struct TMainMenus {
  // "&Vorlan"
  QMenu* VorlanMenu = nullptr;
  QAction* NewVorlan1 = nullptr;
  QAction* OpenVorlan1 = nullptr;
  QAction* SaveVorlan1 = nullptr;  // exists, never shown
  QAction* SaveVorlanAs1 = nullptr;
  QAction* BackupVorlan1 = nullptr;
  QAction* UndeleteTopics1 = nullptr;
  QAction* PackDatabase1 = nullptr;
  QAction* Encryption1 = nullptr;
  QAction* ReopenPlace = nullptr;  // the recent databases' "Reopen" goes before this
  QAction* Exit1 = nullptr;
  // "&Topic"
  QMenu* TopicMenu = nullptr;
  QAction* NewTopic2 = nullptr;
  QAction* SaveTopic1 = nullptr;
  QAction* SaveNew2 = nullptr;
  QAction* SaveTopicAs1 = nullptr;
  QAction* Delete2 = nullptr;
  QAction* FindTopic1 = nullptr;
  QAction* FindNextTopic1 = nullptr;
  QAction* FindAllTopics1 = nullptr;
  QAction* PrintTopic1 = nullptr;
  QAction* ExportTopics1 = nullptr;
  QAction* ImportTopics1 = nullptr;
  QAction* ExportMarkdown1 = nullptr;
  QAction* ExportHtml1 = nullptr;
  // "&Edit", "&Search", "&File", "&User Tools", "&Options", "&Help"
  QMenu* EditMenu = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QAction* Cut1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Paste1 = nullptr;
  QAction* SelectAll1 = nullptr;
  QAction* Lowercase1 = nullptr;
  QAction* Uppercase1 = nullptr;
  QAction* CommentBlock1 = nullptr;
  QAction* InsertLinks1 = nullptr;
  QMenu* LineBreaks1 = nullptr;
  QAction* RepeatLast1 = nullptr;  // enabled once a line-break command ran
  QAction* Insert1 = nullptr;
  QAction* Remove1 = nullptr;
  QAction* PasteTopics1 = nullptr;
  QAction* WordWrap1 = nullptr;
  QAction* EditMemoSeparator = nullptr;  // above Comment Block, shown with the memo items
  QMenu* SearchMenu = nullptr;
  QAction* Find1 = nullptr;
  QAction* FindNext1 = nullptr;
  QAction* Replace1 = nullptr;
  QAction* Bookmark1 = nullptr;
  QMenu* ClearBookmarks1 = nullptr;
  QAction* ClearAllBookmarks1 = nullptr;
  QAction* CurrentLine1 = nullptr;
  QAction* GotoLine1 = nullptr;
  QMenu* FileMenu = nullptr;
  QAction* NewFile1 = nullptr;
  QAction* OpenFile1 = nullptr;
  QAction* SaveFile1 = nullptr;
  QAction* SaveFileAs1 = nullptr;
  QAction* CloseFile1 = nullptr;
  QAction* PrintFile1 = nullptr;
  QAction* FileReopenPlace = nullptr;  // the recent files' "Reopen" goes before this
  QMenu* UserToolsMenu = nullptr;
  QAction* Configure1 = nullptr;  // then a separator, then the tools
  QMenu* OptionsMenu = nullptr;
  QAction* CodeTemplate1 = nullptr;
  QAction* EditorOptions1 = nullptr;
  QAction* FileAssociations1 = nullptr;
  QAction* Syntax1 = nullptr;
  QAction* SyntaxSchemes1 = nullptr;
  QAction* BackupPrompt1 = nullptr;
  QMenu* NewTopicSyntaxMenu = nullptr;
  QActionGroup* NewTopicSyntaxGroup = nullptr;
  QAction* Font1 = nullptr;
  QAction* TreeToolTips1 = nullptr;
  QMenu* HelpMenu = nullptr;
  QAction* About1 = nullptr;
  QAction* Help1 = nullptr;

  // Toolbar
  QToolBar* ToolBar1 = nullptr;
  QAction* SaveVorlanBtn = nullptr;
  QAction* OpenVorlanBtn = nullptr;
  QAction* NewFolderBtn = nullptr;
  QAction* NewTopicBtn = nullptr;
  QAction* SaveTopicBtn = nullptr;
  QAction* SaveAndNewTopicBtn = nullptr;
  QAction* CancelBtn = nullptr;
  QAction* DeleteBtn = nullptr;
  QAction* FindBtn = nullptr;
  QAction* BackBtn = nullptr;
  QAction* TopicHistoryBtn = nullptr;
  QAction* FwdBtn = nullptr;
  /// The drop-down menu of the Topic History button.
  QMenu* HistoryMenu = nullptr;
  QAction* ClearHistory1 = nullptr;
  QAction* FileNewBtn = nullptr;
  QAction* FileOpenBtn = nullptr;
  QAction* FileSaveBtn = nullptr;
  /// The Open File button's drop-down: the recent files.
  QMenu* PopupMenu3 = nullptr;

  // Tree pop-up (`PopupMenu1`)
  QMenu* PopupMenu1 = nullptr;
  QAction* NewFolder1 = nullptr;
  QAction* NewTopic1 = nullptr;
  QAction* CopyAsLink1 = nullptr;
  QAction* Delete1 = nullptr;
  QAction* ExpandBranch1 = nullptr;
  QAction* CollapseBranch1 = nullptr;

  // Editor context menu (`PopupMenu2`)
  QMenu* PopupMenu2 = nullptr;
  QAction* ClosePage1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* SaveNew1 = nullptr;
  QAction* SaveSeparator = nullptr;  // below Save and Save && New
  QAction* Cut2 = nullptr;
  QAction* Copy2 = nullptr;
  QAction* Paste2 = nullptr;
  QAction* SelectAll2 = nullptr;
  QAction* CommentBlock2 = nullptr;
  QAction* LineBreaks2 = nullptr;
  QAction* InsertLinks2 = nullptr;
  QAction* PasteTopics2 = nullptr;
  QAction* Bookmark2 = nullptr;
  QAction* RepeatLast2 = nullptr;
  QAction* Insert2 = nullptr;
  QAction* Remove2 = nullptr;
  QAction* GotoLine2 = nullptr;
};

/// Builds every menu, the toolbar and the two pop-up menus of `window`.
TMainMenus BuildMainMenus(QMainWindow* window);

}  // namespace vorlan

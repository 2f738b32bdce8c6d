/*
 * Builds the main window's menu bar, tool bar, history menu and the pop-up menus into one
 * TMainMenus whose fields name every action and menu, so that the window can connect and enable
 * them afterwards. BuildMainMenus calls the builders in a fixed order, and the order of addMenu
 * calls is the order of the menus on the bar, left to right. Items made with Later start out
 * disabled, and a few others are hidden or disabled here until the window's own rules change them.
 * The captions also decide help: MenuPathOf builds help contexts from them, so renaming an item or
 * menu changes the path that the help table must contain.
 */
#include "app/main_menus.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>

#include "platform/treeview/node_images.h"

namespace vorlan {
namespace {

/// A menu item that is shown but does nothing yet.
QAction* Later(QMenu* menu, const QString& caption, const QKeySequence& key = {}) {
  // A disabled item shows its caption and shortcut in the menu but cannot be triggered. Help1 is
  // made this way and enabled later by InstallHelp.
  QAction* action = menu->addAction(caption);
  if (!key.isEmpty()) action->setShortcut(key);
  action->setEnabled(false);
  return action;
}

// An empty key sequence leaves the action with no shortcut at all.
QAction* Item(QMenu* menu, const QString& caption, const QKeySequence& key = {}) {
  QAction* action = menu->addAction(caption);
  if (!key.isEmpty()) action->setShortcut(key);
  return action;
}

// addAction(icon, hint) also makes the hint the action's text. The tooltip repeats it and the
// status tip stays empty, so hovering a button shows a tooltip but writes nothing to the status
// bar.
QAction* Button(QToolBar* bar, const QString& hint, const QIcon& icon) {
  QAction* action = bar->addAction(icon, hint);
  action->setToolTip(hint);
  action->setStatusTip(QString());
  return action;
}

void BuildVorlanMenu(QMenuBar* bar, TMainMenus& m) {
  m.VorlanMenu = bar->addMenu(QStringLiteral("&Vorlan"));
  m.NewVorlan1 = Item(m.VorlanMenu, QStringLiteral("&New Vorlan"));
  m.OpenVorlan1 = Item(m.VorlanMenu, QStringLiteral("&Open Vorlan"));
  m.SaveVorlan1 = Item(m.VorlanMenu, QStringLiteral("&Save Vorlan"));
  // The item is kept but hidden, so SaveVorlan1 is never null for code that connects it.
  m.SaveVorlan1->setVisible(false);
  m.SaveVorlanAs1 = Item(m.VorlanMenu, QStringLiteral("Save Vorlan &As"));
  m.BackupVorlan1 = Item(m.VorlanMenu, QStringLiteral("&Backup Vorlan"));
  m.VorlanMenu->addSeparator();
  m.UndeleteTopics1 = Item(m.VorlanMenu, QStringLiteral("&Undelete Topics..."));
  m.PackDatabase1 = Item(m.VorlanMenu, QStringLiteral("&Pack Database..."));
  m.VorlanMenu->addSeparator();
  m.Encryption1 = Item(m.VorlanMenu, QStringLiteral("&Encryption..."));
  m.VorlanMenu->addSeparator();
  // Two separators in a row; the second is kept as ReopenPlace, a fixed spot just above Exit.
  m.ReopenPlace = m.VorlanMenu->addSeparator();
  m.Exit1 = Item(m.VorlanMenu, QStringLiteral("E&xit"));
}

void BuildTopicMenu(QMenuBar* bar, TMainMenus& m) {
  m.TopicMenu = bar->addMenu(QStringLiteral("&Topic"));
  m.NewTopic2 = Item(m.TopicMenu, QStringLiteral("&New"), Qt::Key_F5);
  m.SaveTopic1 = Item(m.TopicMenu, QStringLiteral("&Save"), Qt::Key_F6);
  // "&&" shows one literal '&' in the caption; help's Caption reads this item as "Save & New".
  m.SaveNew2 = Item(m.TopicMenu, QStringLiteral("Save && Ne&w"), Qt::Key_F7);
  m.SaveTopicAs1 = Item(m.TopicMenu, QStringLiteral("Save &As"), Qt::Key_F8);
  m.Delete2 = Item(m.TopicMenu, QStringLiteral("&Delete"));
  m.TopicMenu->addSeparator();
  // These Topic search items are disabled by Later and use Ctrl+Shift+F and Ctrl+F4, so they do
  // not collide with the Search menu's Ctrl+F and F3.
  m.FindTopic1 =
      Later(m.TopicMenu, QStringLiteral("&Find"), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
  m.FindNextTopic1 = Later(m.TopicMenu, QStringLiteral("Find Ne&xt"), Qt::Key_F4);
  m.FindAllTopics1 =
      Later(m.TopicMenu, QStringLiteral("F&ind All"), QKeySequence(QStringLiteral("Ctrl+F4")));
  m.TopicMenu->addSeparator();
  m.PrintTopic1 = Later(m.TopicMenu, QStringLiteral("&Print..."));
  m.TopicMenu->addSeparator();
  m.ExportTopics1 = Later(m.TopicMenu, QStringLiteral("&Export Topics..."));
  m.ImportTopics1 = Later(m.TopicMenu, QStringLiteral("I&mport Topics..."));
  m.ExportMarkdown1 = Item(m.TopicMenu, QStringLiteral("Export as Mar&kdown..."));
  m.ExportHtml1 = Item(m.TopicMenu, QStringLiteral("Export as &HTML..."));
}

void BuildEditMenu(QMenuBar* bar, TMainMenus& m) {
  m.EditMenu = bar->addMenu(QStringLiteral("&Edit"));
  QMenu* e = m.EditMenu;
  m.Undo1 = Item(e, QStringLiteral("&Undo"), QKeySequence(QStringLiteral("Ctrl+Z")));
  m.Redo1 = Item(e, QStringLiteral("&Redo"), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
  e->addSeparator();
  m.Cut1 = Item(e, QStringLiteral("C&ut"), QKeySequence(QStringLiteral("Ctrl+X")));
  m.Copy1 = Item(e, QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C")));
  m.Paste1 = Item(e, QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V")));
  m.SelectAll1 = Item(e, QStringLiteral("&Select All"), QKeySequence(QStringLiteral("Ctrl+A")));
  e->addSeparator();
  m.Lowercase1 = Item(e, QStringLiteral("&Lowercase"), QKeySequence(QStringLiteral("Ctrl+L")));
  m.Uppercase1 = Item(e, QStringLiteral("Upperc&ase"), QKeySequence(QStringLiteral("Ctrl+U")));
  // Unlike the other separators, this one is kept in a field.
  m.EditMemoSeparator = e->addSeparator();
  m.CommentBlock1 =
      Item(e, QStringLiteral("Comment &Block"), QKeySequence(QStringLiteral("Ctrl+Shift+[")));
  m.InsertLinks1 = Item(e, QStringLiteral("Insert Lin&ks..."));
  // A submenu, so its items get help paths such as "Edit/Line Breaks/Insert..."; an item that has
  // no row of its own falls back to "Edit/Line Breaks".
  m.LineBreaks1 = e->addMenu(QStringLiteral("Li&ne Breaks"));
  m.RepeatLast1 =
      Later(m.LineBreaks1, QStringLiteral("Repeat &Last"), QKeySequence(QStringLiteral("Ctrl+F9")));
  m.Insert1 = Item(m.LineBreaks1, QStringLiteral("&Insert..."));
  m.Remove1 = Item(m.LineBreaks1, QStringLiteral("&Remove"));
  m.PasteTopics1 = Item(e, QStringLiteral("Paste &Topics..."));
  m.WordWrap1 = Item(e, QStringLiteral("&Word Wrap"));
  m.WordWrap1->setCheckable(true);
  // Shortcuts of the text views themselves serve these while the views have the focus.
  for (QAction* a :
       {m.Undo1, m.Redo1, m.Cut1, m.Copy1, m.Paste1, m.SelectAll1, m.Lowercase1, m.Uppercase1}) {
    // In widget context a menu action's shortcut only fires while the menu itself has the focus.
    // The keys are still shown in the menu, but everywhere else they reach the focused view
    // instead of these actions.
    a->setShortcutContext(Qt::WidgetShortcut);
  }
}

void BuildOtherMenus(QMenuBar* bar, TMainMenus& m) {
  m.SearchMenu = bar->addMenu(QStringLiteral("&Search"));
  m.Find1 = Item(m.SearchMenu, QStringLiteral("&Find"), QKeySequence(QStringLiteral("Ctrl+F")));
  m.FindNext1 = Item(m.SearchMenu, QStringLiteral("Find &Next"), Qt::Key_F3);
  m.Replace1 =
      Item(m.SearchMenu, QStringLiteral("&Replace"), QKeySequence(QStringLiteral("Ctrl+R")));
  m.SearchMenu->addSeparator();
  m.Bookmark1 = Item(m.SearchMenu, QStringLiteral("&Bookmark..."));
  m.ClearBookmarks1 = m.SearchMenu->addMenu(QStringLiteral("&Clear Bookmarks"));
  m.ClearAllBookmarks1 = Item(m.ClearBookmarks1, QStringLiteral("&All Bookmarks"));
  m.CurrentLine1 = Item(m.ClearBookmarks1, QStringLiteral("Current &Line"));
  m.GotoLine1 = Later(m.SearchMenu, QStringLiteral("Goto &Line..."));
  // Find and Replace act on the focused view only: without one they are disabled.
  for (QAction* a : {m.Find1, m.FindNext1, m.Replace1}) a->setEnabled(false);
  // ClearBookmarks1 is a submenu; disabling it greys out its entry, so both of its items are out
  // of reach.
  m.ClearBookmarks1->setEnabled(false);

  m.FileMenu = bar->addMenu(QStringLiteral("&File"));
  m.NewFile1 = Item(m.FileMenu, QStringLiteral("&New File"));
  m.OpenFile1 = Item(m.FileMenu, QStringLiteral("&Open File"));
  m.SaveFile1 =
      Item(m.FileMenu, QStringLiteral("&Save File"), QKeySequence(QStringLiteral("Ctrl+S")));
  m.SaveFileAs1 = Item(m.FileMenu, QStringLiteral("Save File &As"));
  m.CloseFile1 = Item(m.FileMenu, QStringLiteral("&Close File"));
  m.PrintFile1 = Later(m.FileMenu, QStringLiteral("&Print..."));
  // A trailing separator after Print, kept as FileReopenPlace.
  m.FileReopenPlace = m.FileMenu->addSeparator();

  m.UserToolsMenu = bar->addMenu(QStringLiteral("&User Tools"));
  m.Configure1 = Item(m.UserToolsMenu, QStringLiteral("&Configure"));
  m.UserToolsMenu->addSeparator();

  m.OptionsMenu = bar->addMenu(QStringLiteral("&Options"));
  m.CodeTemplate1 = Item(m.OptionsMenu, QStringLiteral("&Code Templates..."));
  m.EditorOptions1 = Later(m.OptionsMenu, QStringLiteral("&Editor Options..."));
  m.FileAssociations1 = Item(m.OptionsMenu, QStringLiteral("File &Associations..."));
  m.Syntax1 = Item(m.OptionsMenu, QStringLiteral("&Syntax..."));
  m.SyntaxSchemes1 = Item(m.OptionsMenu, QStringLiteral("Synta&x Folder..."));
  m.BackupPrompt1 = Item(m.OptionsMenu, QStringLiteral("&Backup Prompt..."));
  m.Font1 = Item(m.OptionsMenu, QStringLiteral("&Font..."));
  m.NewTopicSyntaxMenu = m.OptionsMenu->addMenu(QStringLiteral("&New Topic Syntax"));
  // The group is parented to the submenu, so it is deleted with it. It is exclusive by default,
  // which keeps at most one of its items checked; it starts empty here.
  m.NewTopicSyntaxGroup = new QActionGroup(m.NewTopicSyntaxMenu);
  m.TreeToolTips1 = Item(m.OptionsMenu, QStringLiteral("&Tree ToolTips"));
  m.TreeToolTips1->setCheckable(true);

  m.HelpMenu = bar->addMenu(QStringLiteral("&Help"));
  m.About1 = Item(m.HelpMenu, QStringLiteral("&About"));
  // F1 is listed as Help1's shortcut, but the application-wide filter in help_contexts takes bare
  // F1 first, so clicking this item is what triggers Help1.
  m.Help1 = Later(m.HelpMenu, QStringLiteral("&Help"), Qt::Key_F1);
}

void BuildToolBar(QMainWindow* window, TMainMenus& m) {
  m.ToolBar1 = window->addToolBar(QStringLiteral("ToolBar1"));
  // The object name identifies the tool bar to QMainWindow's saveState and restoreState; a fixed
  // bar keeps the buttons where the window expects them.
  m.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  m.ToolBar1->setMovable(false);
  m.ToolBar1->setIconSize(QSize(24, 24));
  QStyle* s = window->style();
  m.SaveVorlanBtn = Button(m.ToolBar1, QStringLiteral("Save Vorlan"),
                           s->standardIcon(QStyle::SP_DialogSaveButton));
  // Hidden, like the Save Vorlan menu item, yet still created, so the field is valid.
  m.SaveVorlanBtn->setVisible(false);
  m.OpenVorlanBtn = Button(m.ToolBar1, QStringLiteral("Open Vorlan"),
                           s->standardIcon(QStyle::SP_DialogOpenButton));
  m.ToolBar1->addSeparator();
  m.NewFolderBtn = Button(m.ToolBar1, QStringLiteral("New Folder"), QIcon(NodePixmap(1)));
  m.NewTopicBtn = Button(m.ToolBar1, QStringLiteral("New Topic"), QIcon(NodePixmap(2)));
  m.SaveTopicBtn = Button(m.ToolBar1, QStringLiteral("Save Topic"),
                          s->standardIcon(QStyle::SP_DialogSaveButton));
  m.SaveAndNewTopicBtn = Button(m.ToolBar1, QStringLiteral("Save & New Topic"),
                                s->standardIcon(QStyle::SP_FileDialogNewFolder));
  m.CancelBtn =
      Button(m.ToolBar1, QStringLiteral("Cancel"), s->standardIcon(QStyle::SP_DialogCancelButton));
  m.DeleteBtn = Button(m.ToolBar1, QStringLiteral("Delete"), s->standardIcon(QStyle::SP_TrashIcon));
  m.ToolBar1->addSeparator();
  m.FindBtn = Button(m.ToolBar1, QStringLiteral("Find"),
                     s->standardIcon(QStyle::SP_FileDialogContentsView));
  m.FindBtn->setEnabled(false);
  m.ToolBar1->addSeparator();
  m.BackBtn = Button(m.ToolBar1, QStringLiteral("Back"), s->standardIcon(QStyle::SP_ArrowBack));
  m.TopicHistoryBtn = Button(m.ToolBar1, QStringLiteral("Topic History"),
                             s->standardIcon(QStyle::SP_FileDialogDetailedView));
  m.FwdBtn =
      Button(m.ToolBar1, QStringLiteral("Forward"), s->standardIcon(QStyle::SP_ArrowForward));
  // The usual keys for going back and forward.
  m.BackBtn->setShortcut(QKeySequence::Back);
  m.FwdBtn->setShortcut(QKeySequence::Forward);
  // A free-standing menu parented to the window. It is not attached to a button here, and Clear
  // History is its only item.
  m.HistoryMenu = new QMenu(window);
  m.ClearHistory1 = m.HistoryMenu->addAction(QStringLiteral("Clear History"));
  m.ToolBar1->addSeparator();
  m.FileNewBtn =
      Button(m.ToolBar1, QStringLiteral("New File"), s->standardIcon(QStyle::SP_FileIcon));
  m.FileOpenBtn =
      Button(m.ToolBar1, QStringLiteral("Open File"), s->standardIcon(QStyle::SP_DirOpenIcon));
  m.FileSaveBtn =
      Button(m.ToolBar1, QStringLiteral("Save File"), s->standardIcon(QStyle::SP_DriveFDIcon));
  // Disabled at start; nothing in this file enables them again.
  for (QAction* a : {m.BackBtn, m.TopicHistoryBtn, m.FwdBtn, m.FileSaveBtn}) a->setEnabled(false);
  m.PopupMenu3 = new QMenu(window);
  // widgetForAction gives the tool button that the bar made for the action; the cast guards
  // against null. In MenuButtonPopup mode a click triggers Open File, while the arrow opens
  // PopupMenu3, which TFilePages::FillRecentMenu fills with recent files.
  if (auto* open = qobject_cast<QToolButton*>(m.ToolBar1->widgetForAction(m.FileOpenBtn))) {
    open->setMenu(m.PopupMenu3);
    open->setPopupMode(QToolButton::MenuButtonPopup);
  }
}

void BuildPopups(QMainWindow* window, TMainMenus& m) {
  // Untitled pop-ups give empty menu paths, so their help comes only from the helpContext property
  // that InstallHelp sets.
  m.PopupMenu1 = new QMenu(window);
  m.NewFolder1 = m.PopupMenu1->addAction(QStringLiteral("New Folder"));
  m.NewTopic1 = m.PopupMenu1->addAction(QStringLiteral("New Topic"));
  m.PopupMenu1->addSeparator();
  m.CopyAsLink1 = m.PopupMenu1->addAction(QStringLiteral("Copy As Link"));
  m.CopyAsLink1->setEnabled(false);
  m.Delete1 = m.PopupMenu1->addAction(QStringLiteral("Delete"));
  m.PopupMenu1->addSeparator();
  m.ExpandBranch1 = m.PopupMenu1->addAction(QStringLiteral("Expand Branch"));
  m.CollapseBranch1 = m.PopupMenu1->addAction(QStringLiteral("Collapse Branch"));

  m.PopupMenu2 = new QMenu(window);
  QMenu* p = m.PopupMenu2;
  // Close Page and the separator after it both start hidden, so the menu does not open with a
  // stray separator on top.
  m.ClosePage1 = p->addAction(QStringLiteral("Close Page"));
  m.ClosePage1->setVisible(false);
  p->addSeparator()->setVisible(false);
  m.Save1 = p->addAction(QStringLiteral("Save"));
  m.SaveNew1 = p->addAction(QStringLiteral("Save && New"));
  // Kept in a field, unlike the neighbouring separators.
  m.SaveSeparator = p->addSeparator();
  m.Cut2 = p->addAction(QStringLiteral("Cut"));
  m.Copy2 = p->addAction(QStringLiteral("Copy"));
  m.Paste2 = p->addAction(QStringLiteral("Paste"));
  m.SelectAll2 = p->addAction(QStringLiteral("Select All"));
  p->addSeparator();
  m.CommentBlock2 = p->addAction(QStringLiteral("Comment Block"));
  m.InsertLinks2 = p->addAction(QStringLiteral("Insert Links..."));
  QMenu* breaks = p->addMenu(QStringLiteral("Line Breaks"));
  m.RepeatLast2 = Later(breaks, QStringLiteral("Repeat Last"));
  m.Insert2 = breaks->addAction(QStringLiteral("Insert..."));
  m.Remove2 = breaks->addAction(QStringLiteral("Remove"));
  // The submenu's own action is stored; hiding or disabling that action acts on the whole Line
  // Breaks entry.
  m.LineBreaks2 = breaks->menuAction();
  m.PasteTopics2 = p->addAction(QStringLiteral("Paste Topics..."));
  m.PopupMenu2->addSeparator();
  m.Bookmark2 = m.PopupMenu2->addAction(QStringLiteral("Bookmark..."));
  m.GotoLine2 = m.PopupMenu2->addAction(QStringLiteral("Goto Line..."));
}

}  // namespace

// Returns the struct of pointers by value. The menus and actions themselves are owned through
// their Qt parents: the menu bar, the tool bar or the window.
TMainMenus BuildMainMenus(QMainWindow* window) {
  TMainMenus m;
  BuildVorlanMenu(window->menuBar(), m);
  BuildTopicMenu(window->menuBar(), m);
  BuildEditMenu(window->menuBar(), m);
  BuildOtherMenus(window->menuBar(), m);
  BuildToolBar(window, m);
  BuildPopups(window, m);
  return m;
}

}  // namespace vorlan

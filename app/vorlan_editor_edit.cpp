// The main window's Edit and Search commands: `ActiveMemo` follows the focus, the menus are
// enabled for the focused control while they are open, and the Find button serves the tree or
// the focused view.

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "app/vorlan_editor.h"

namespace vorlan {

// Each action is routed through Run, so a silent abort ends quietly and other errors are shown.
// The main-menu and pop-up copies (Cut1 and Cut2, Copy1 and Copy2, and so on) call the same
// handler.
void TVorlan_Editor::WireEditCommands() {
  TMainMenus& m = Menus;
  TEditCommands& e = editCommands_;
  // The predicate is true only for the Topic page's syntax box. TEditCommands gets it as its test
  // for controls kept out of the Edit menu.
  e.ExcludedFromEditMenu = [this](QWidget* w) { return w == TopicSheet->SyntaxCBox; };
  // The handlers capture the member editCommands_ by reference, so they stay valid as long as the
  // window does. The array itself is local, so each connection below copies its std::function.
  const std::pair<QAction*, std::function<void()>> commands[] = {
      {m.Undo1, [&e] { e.Undo1Click(); }},
      {m.Redo1, [&e] { e.Redo1Click(); }},
      {m.Cut1, [&e] { e.Cut1Click(); }},
      {m.Cut2, [&e] { e.Cut1Click(); }},
      {m.Copy1, [&e] { e.Copy1Click(); }},
      {m.Copy2, [&e] { e.Copy1Click(); }},
      {m.Paste1, [&e] { e.Paste1Click(); }},
      {m.Paste2, [&e] { e.Paste1Click(); }},
      {m.SelectAll1, [&e] { e.SelectAll1Click(); }},
      {m.SelectAll2, [&e] { e.SelectAll1Click(); }},
      {m.Lowercase1, [&e] { e.Uppercase1Click(false); }},
      {m.Uppercase1, [&e] { e.Uppercase1Click(true); }},
      {m.CommentBlock1, [&e] { e.CommentBlock1Click(); }},
      {m.CommentBlock2, [&e] { e.CommentBlock1Click(); }},
      {m.Find1, [&e] { e.Find1Click(); }},
      {m.FindNext1, [&e] { e.FindNext1Click(); }},
      {m.Replace1, [&e] { e.Replace1Click(); }},
      {m.ClearAllBookmarks1, [&e] { e.ClearAllBookmarks1Click(); }},
      {m.CurrentLine1, [&e] { e.CurrentLine1Click(); }},
  };
  for (const auto& [action, command] : commands) {
    connect(action, &QAction::triggered, this, [this, command] { Run(command); });
  }
  // WordWrap1 is wired on its own because its triggered signal carries the checked state, which is
  // passed on as `on`.
  connect(m.WordWrap1, &QAction::triggered, this,
          [this](bool on) { Run([this, on] { editCommands_.WordWrap1Click(on); }); });
  // It stays disabled until FocusChanged sees a view take the focus.
  m.SearchMenu->setEnabled(false);
  connect(m.FindBtn, &QAction::triggered, this, &TVorlan_Editor::FindBtnClick);
  connect(m.EditMenu, &QMenu::aboutToShow, this, &TVorlan_Editor::Edit1Click);
  connect(m.SearchMenu, &QMenu::aboutToShow, this, &TVorlan_Editor::Search1Click);
  connect(m.EditMenu, &QMenu::aboutToHide, this, &TVorlan_Editor::MenuLoopEnded);
  connect(m.PopupMenu2, &QMenu::aboutToHide, this, &TVorlan_Editor::MenuLoopEnded);
  connect(m.SearchMenu, &QMenu::aboutToHide, this, &TVorlan_Editor::SearchMenuLoopEnded);
}

bool TVorlan_Editor::eventFilter(QObject* watched, QEvent* event) {
  // It returns false so that status panel 3 still handles its own resize after the folder hint is
  // placed again.
  if (watched == StatusPanels[3] && event->type() == QEvent::Resize) {
    PlaceFolderHint();
    return false;
  }
  // While a topic loads, both the press and the release of a navigation key are swallowed, so the
  // tree's selection cannot move in the middle of the load. Other keys reach the tree. The null
  // check covers events that arrive before the workflow exists.
  if (watched == DCTree && workflow_ != nullptr && workflow_->LoadingTopic &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_End:
      case Qt::Key_Home:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
        return true;
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TVorlan_Editor::SecondViewCollapsed() const { return TopicSheet->SecondViewCollapsed(); }

void TVorlan_Editor::FocusChanged(QWidget* /*old*/, QWidget* now) {
  TTopicPage* page = TopicSheet;
  // Moving the focus to the main view sends FocusChanged again, and that call does the rest of the
  // work.
  if (now == page->DCMemo1 && SecondViewCollapsed()) {
    // a collapsed second view hands the focus to the main view
    page->TopicMemo->setFocus();
    return;
  }
  // This is the same hand-over for a file page whose second view is collapsed.
  if (TFile_Editor* filePage = filePages_ ? filePages_->PageOf(now) : nullptr;
      filePage != nullptr && now == filePage->DCMemo2 && filePage->SecondViewCollapsed()) {
    filePage->FileMemo->setFocus();
    return;
  }
  // The menu bar holds the keyboard only while a menu is worked from the keyboard (Alt+S) and
  // gives it back afterwards: opening a menu is no leaving of the focused control.
  if (qobject_cast<QMenuBar*>(now) != nullptr || qobject_cast<QMenu*>(now) != nullptr) return;
  auto* memo = qobject_cast<TDCMemo*>(now);
  const bool fileView = IsFileView(memo);
  // It is also true for file views, so here it means any editor view of this window.
  const bool topicView = memo == page->TopicMemo || memo == page->DCMemo1 || fileView;
  // Focus that leaves for another window (a dialog) keeps the state as it was.
  const bool inWindow = now != nullptr && isAncestorOf(now);
  // ActiveMemo is cleared only when the focus goes to another control of this window. If the focus
  // goes to null or to another window, ActiveMemo is kept.
  if (fileView) {
    editCommands_.SetActiveMemo(memo);
    filePages_->SetActiveFileMemo(memo);
  } else if (topicView) {
    editCommands_.SetActiveMemo(memo);
  } else if (inWindow) {
    editCommands_.SetActiveMemo(nullptr);
  }
  // For example, a file view gets the focus: memoFocused is true, the Search menu is enabled, and
  // SearchMenuLoopEnded enables Find, Find Next, Replace and Goto Line.
  const bool memoFocused = editCommands_.ActiveMemo() != nullptr && topicView;
  Menus.SearchMenu->setEnabled(memoFocused);
  SearchMenuLoopEnded();
  // If the focus left the window, the button keeps its previous state and tooltip.
  if (memoFocused) {
    Menus.FindBtn->setEnabled(true);
    Menus.FindBtn->setToolTip(QStringLiteral("Find Text"));
  } else if (now == DCTree) {
    Menus.FindBtn->setEnabled(true);
    Menus.FindBtn->setToolTip(QStringLiteral("Find Topic"));
  } else if (inWindow) {
    Menus.FindBtn->setEnabled(false);
    Menus.FindBtn->setToolTip(QStringLiteral("Find"));
  }
  UpdateTopicControls();
}

// It checks the widget that has the focus now, not the button's tooltip.
void TVorlan_Editor::FindBtnClick() {
  // The tree's button finds topics; with a view focused the button opens its find dialog.
  if (QApplication::focusWidget() == DCTree) {
    Run([this] { searchCommands_->FindTopic1Click(); });
    return;
  }
  Run([this] { editCommands_.Find1Click(); });
}

void TVorlan_Editor::Edit1Click() {
  // Before the first paint, the menu items keep whatever state they have.
  if (!formShown_) return;
  const TEditMenuState s = editCommands_.MenuState();
  TMainMenus& m = Menus;
  m.Undo1->setEnabled(s.undo);
  m.Redo1->setEnabled(s.redo);
  m.Redo1->setVisible(s.memoItems);
  m.Cut1->setEnabled(s.cut);
  // Copy follows the cut state, so both need a selection in the same way.
  m.Copy1->setEnabled(s.cut);
  m.Paste1->setEnabled(s.paste);
  m.SelectAll1->setEnabled(s.selectAll);
  m.Lowercase1->setEnabled(s.changeCase);
  m.Uppercase1->setEnabled(s.changeCase);
  for (QAction* a : {m.EditMemoSeparator, m.CommentBlock1, m.InsertLinks1,
                     m.LineBreaks1->menuAction(), m.WordWrap1}) {
    a->setVisible(s.memoItems);
  }
  m.CommentBlock1->setEnabled(s.commentBlock);
  m.LineBreaks1->setEnabled(s.lineBreaks);
  m.WordWrap1->setChecked(s.wordWrap);
}

void TVorlan_Editor::Search1Click() {
  if (formShown_) ApplySearchMenuState(editCommands_.MenuState());
}

void TVorlan_Editor::ApplySearchMenuState(const TEditMenuState& s) {
  // Find, Find Next and Replace share one flag. Goto Line is set in both of its menus.
  for (QAction* a : {Menus.Find1, Menus.FindNext1, Menus.Replace1}) a->setEnabled(s.find);
  Menus.ClearBookmarks1->setEnabled(s.clearBookmarks);
  Menus.GotoLine1->setEnabled(s.gotoLine);
  Menus.GotoLine2->setEnabled(s.gotoLine);
}

void TVorlan_Editor::SearchMenuLoopEnded() {
  // Their keys reach the focused view whatever the text; the commands check it themselves.
  const bool memo = editCommands_.ActiveMemo() != nullptr;
  // The commands are enabled only by whether a view is active, so their shortcuts keep working
  // outside the menu.
  for (QAction* a : {Menus.Find1, Menus.FindNext1, Menus.Replace1, Menus.GotoLine1}) {
    a->setEnabled(memo);
  }
}

void TVorlan_Editor::PopupMenu2Popup() {
  const TEditMenuState s = editCommands_.MenuState();
  ApplySearchMenuState(s);
  TMainMenus& m = Menus;
  TDCMemo* memo = editCommands_.ActiveMemo();
  // Save appears only when the active view's source is modified. Save New appears only for the
  // main topic view while the workflow has a pending topic. The separator is shown when either one
  // is.
  const bool modified = memo != nullptr && memo->MemoSource()->Modified();
  const bool pending = memo == TopicSheet->TopicMemo && workflow_->Pending();
  m.Save1->setVisible(modified);
  m.SaveNew1->setVisible(pending);
  m.SaveSeparator->setVisible(modified || pending);
  m.Cut2->setEnabled(s.cut);
  m.Copy2->setEnabled(s.cut);
  m.Paste2->setEnabled(s.paste);
  m.SelectAll2->setEnabled(s.find);
  m.CommentBlock2->setEnabled(s.commentBlock);
  m.LineBreaks2->setEnabled(s.lineBreaks);
  // Close Page is hidden while the first tab is the current page.
  m.ClosePage1->setVisible(PageControl1->currentIndex() != 0);
}

// This runs when the Edit menu or PopupMenu2 hides. It shows and enables the items that Edit1Click
// may have hidden or disabled, so their keys reach the focused control again.
void TVorlan_Editor::MenuLoopEnded() {
  TMainMenus& m = Menus;
  for (QAction* a : {m.Undo1, m.Redo1}) {
    a->setVisible(true);
    a->setEnabled(true);
  }
  for (QAction* a : {m.Cut1, m.Copy1, m.Paste1, m.SelectAll1, m.Uppercase1, m.Lowercase1}) {
    a->setEnabled(true);
  }
}

}  // namespace vorlan

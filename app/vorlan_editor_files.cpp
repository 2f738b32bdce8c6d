// The main window's file pages: the File menu, the file buttons, the recent files, dropped
// files, the focus and status of the file views, and the check for outside changes when the
// window comes back to the front.

#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <vector>

#include "app/file_pages.h"
#include "app/memo_dialog_hook.h"
#include "app/vorlan_editor.h"
#include "components/zv_drop_file.h"

namespace vorlan {

// Creates the TFilePages over the page control and hooks its callbacks. RefillFilePages,
// UpdateFileMenu and IsFileView do nothing until filePages_ exists, so this must run before they
// can have any effect.
void TVorlan_Editor::WireFilePages() {
  filePages_ = std::make_unique<TFilePages>(*PageControl1, *prompter_, catalogue_);
  TFilePages& f = *filePages_;
  TMainMenus& m = Menus;
  f.OpenFilter = OpenDialog1.Filter;
  // SyntaxItems is a callback, so a page reads the topic syntax box's names as they are when it
  // asks, not as they were at wiring time.
  f.SyntaxItems = [this] {
    QStringList items;
    for (int i = 0; i < TopicSheet->SyntaxCBox->count(); ++i)
      items << TopicSheet->SyntaxCBox->itemText(i);
    return items;
  };
  f.FileMenuChanged = [this] { UpdateFileMenu(); };
  f.ConfigNames = &EditorConfigNames;
  f.PageCreated = [this](TFile_Editor* page) {
    // Both views of a file page share one pop-up menu and both refresh the status panels as their
    // cursor moves. PopupMenu2Popup prepares the menu before it opens at the click point, mapped
    // to screen coordinates.
    for (TDCMemo* memo : {page->FileMemo, page->DCMemo2}) {
      memo->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(memo, &QWidget::customContextMenuRequested, this, [this, memo](const QPoint& at) {
        PopupMenu2Popup();
        Menus.PopupMenu2->popup(memo->mapToGlobal(at));
      });
      connect(memo, &QsciScintilla::cursorPositionChanged, this, [this] { UpdateStatusPanels(); });
    }
    page->FileMemoSource->OnCreateDialog = [](QDialog* dialog) {
      TopicMemoSourceCreateDialog(dialog, false);
    };
    connect(page->FileMemoSource, &TMemoSource::ModifiedChanged, this,
            [this] { UpdateStatusPanels(); });
    connect(page->FileMemoSource, &TMemoSource::EncodingChanged, this,
            [this] { UpdateStatusPanels(); });
  };
  // The active memo is cleared first so that the edit commands no longer point at the closed
  // page's view. Focus then goes to the topic memo (only if it is enabled) or to the file memo of
  // the page that is now current.
  f.PageClosed = [this] {
    editCommands_.SetActiveMemo(nullptr);
    QWidget* now = PageControl1->currentWidget();
    if (now == TopicSheet) {
      if (TopicSheet->TopicMemo->isEnabled()) TopicSheet->TopicMemo->setFocus();
    } else if (TFile_Editor* page = filePages_->PageOf(now)) {
      page->FileMemo->setFocus();
    }
  };
  f.RecentFiles().SetFileMenu(m.FileMenu);

  // Each command lists every action that triggers it. New, Open and Save have both a menu item and
  // a toolbar button; Save As and Close have only a menu item.
  const std::pair<std::vector<QAction*>, void (TFilePages::*)()> commands[] = {
      {{m.NewFile1, m.FileNewBtn}, &TFilePages::NewFile1Click},
      {{m.OpenFile1, m.FileOpenBtn}, &TFilePages::OpenFile1Click},
      {{m.SaveFile1, m.FileSaveBtn}, &TFilePages::SaveFile1Click},
      {{m.SaveFileAs1}, &TFilePages::SaveFileAs1Click},
      {{m.CloseFile1}, &TFilePages::CloseFile1Click},
  };
  // Each action gets its own connection that calls the member-function pointer on filePages_
  // inside Run, like the window's other commands.
  for (const auto& [actions, command] : commands) {
    for (QAction* a : actions) {
      connect(a, &QAction::triggered, this,
              [this, command] { Run([this, command] { (filePages_.get()->*command)(); }); });
    }
  }
  connect(m.ClosePage1, &QAction::triggered, this, [this] {
    Run([this] {
      // Closes the page that owns the active memo. If the active memo is a topic view or no memo
      // is active, PageOf finds no page and nothing happens.
      if (TFile_Editor* page = filePages_->PageOf(editCommands_.ActiveMemo()))
        filePages_->ClosePage(page);
    });
  });
  // The File menu's items are refreshed each time it opens, as well as through the FileMenuChanged
  // callback.
  connect(m.FileMenu, &QMenu::aboutToShow, this, &TVorlan_Editor::UpdateFileMenu);
  connect(m.PopupMenu3, &QMenu::aboutToShow, this,
          [this] { filePages_->FillRecentMenu(Menus.PopupMenu3); });
  connect(PageControl1, &QTabWidget::currentChanged, this,
          [this] { Run([this] { filePages_->PageControl1Change(); }); });

  // Dropped files go to DropFiles. FirstPaint turns on accepting files, so drops before the first
  // paint are not taken.
  zvDropFile1 = new TzvDropFile(this);
  connect(zvDropFile1, &TzvDropFile::OnDrop, this, [this](QObject*, const QStringList& files) {
    Run([this, files] { filePages_->DropFiles(files); });
  });
  UpdateFileMenu();
}

void TVorlan_Editor::RefillFilePages() {
  if (filePages_) Run([this] { filePages_->RefillSyntaxBoxes(); });
}

void TVorlan_Editor::UpdateFileMenu() {
  if (!filePages_) return;
  // s.save enables both SaveFile1 and FileSaveBtn, so the menu item and the button always agree.
  const TFileMenuState s = filePages_->MenuState();
  Menus.CloseFile1->setEnabled(s.close);
  Menus.PrintFile1->setEnabled(s.print);
  Menus.SaveFileAs1->setEnabled(s.saveAs);
  Menus.SaveFile1->setEnabled(s.save);
  Menus.FileSaveBtn->setEnabled(s.save);
}

bool TVorlan_Editor::IsFileView(const QWidget* widget) const {
  auto* memo = qobject_cast<const TDCMemo*>(widget);
  // True only for a TDCMemo owned by a file page. Topic views, other widgets, null, and any widget
  // before filePages_ exists all give false.
  return memo != nullptr && filePages_ && filePages_->PageOf(memo) != nullptr;
}

void TVorlan_Editor::WindowActivationChanged(bool active) {
  // Losing activation sets the flag. The next activation clears it and runs PageControl1Change
  // once, so a first activation that had no earlier loss does nothing.
  if (!active) {
    appReactivated_ = true;
  } else if (appReactivated_) {
    appReactivated_ = false;
    Run([this] { filePages_->PageControl1Change(); });
  }
}

}  // namespace vorlan

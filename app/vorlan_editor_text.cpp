// The main window's text commands beyond plain editing: line breaks and Repeat Last, go to line,
// printing of the topic and of the file page, and the Editor Options dialog.

#include <QApplication>

#include "app/vorlan_editor.h"

namespace vorlan {

// textCommands_ is built over editCommands_ here, so this must run before UpdateRepeatLast or any
// handler that dereferences textCommands_. Each numbered pair of actions (1 and 2) triggers the
// same TTextCommands method.
void TVorlan_Editor::WireTextCommands() {
  textCommands_ = std::make_unique<TTextCommands>(editCommands_, this);
  TMainMenus& m = Menus;
  TTextCommands& t = *textCommands_;
  const std::pair<QAction*, std::function<void()>> commands[] = {
      {m.Insert1, [&t] { t.Insert1Click(); }},
      {m.Insert2, [&t] { t.Insert1Click(); }},
      {m.Remove1, [&t] { t.Remove1Click(); }},
      {m.Remove2, [&t] { t.Remove1Click(); }},
      {m.RepeatLast1, [&t] { t.RepeatLast1Click(); }},
      {m.RepeatLast2, [&t] { t.RepeatLast1Click(); }},
      {m.GotoLine1, [&t] { t.GotoLine1Click(); }},
      {m.GotoLine2, [&t] { t.GotoLine1Click(); }},
  };
  for (const auto& [action, command] : commands) {
    // command is captured by copy because the commands array is local and is gone when this
    // function returns. After every line-break command, UpdateRepeatLast runs because the command
    // may change LineBreakOp.
    connect(action, &QAction::triggered, this, [this, command] {
      Run(command);
      UpdateRepeatLast();
    });
  }
  // Starts enabled; each time the Topic menu opens, it is set again from db_->IsOpen().
  m.PrintTopic1->setEnabled(true);
  connect(m.PrintTopic1, &QAction::triggered, this,
          [this] { Run([this] { PrintTopic1Click(); }); });
  connect(m.TopicMenu, &QMenu::aboutToShow, this,
          [this] { Menus.PrintTopic1->setEnabled(db_->IsOpen()); });
  // File > "&Print...": enabled by UpdateFileMenu while the file view has text.
  connect(m.PrintFile1, &QAction::triggered, this, [this] { Run([this] { PrintFile1Click(); }); });
  connect(m.EditorOptions1, &QAction::triggered, this,
          [this] { Run([this] { EditorOptions1Click(); }); });
  // Each opening of the Options menu enables Editor Options only while editCommands_ has an active
  // memo.
  connect(m.OptionsMenu, &QMenu::aboutToShow, this, &TVorlan_Editor::Configure1Click);
  UpdateRepeatLast();
}

void TVorlan_Editor::UpdateRepeatLast() {
  const bool any = textCommands_->LineBreakOp() != TLineBreakOp::None;
  Menus.RepeatLast1->setEnabled(any);
  Menus.RepeatLast2->setEnabled(any);
}

void TVorlan_Editor::Configure1Click() {
  Menus.EditorOptions1->setEnabled(editCommands_.ActiveMemo() != nullptr);
}

// The action's enabled state is refreshed only when the Topic menu opens, so it can be stale; this
// check keeps printing from running without an open database.
void TVorlan_Editor::PrintTopic1Click() {
  if (!db_->IsOpen()) return;
  textCommands_->PrintMemo(TopicSheet->TopicMemo, TopicSheet->TopicE->text());
}

void TVorlan_Editor::PrintFile1Click() {
  if (TDCMemo* memo = filePages_->ActiveFileMemo()) textCommands_->PrintMemo(memo);
}

// Gives two views per page, FileMemo then DCMemo2, in page order, so three pages yield six
// pointers.
std::vector<TDCMemo*> TVorlan_Editor::FilePageViews() const {
  std::vector<TDCMemo*> views;
  for (TFile_Editor* page : filePages_->Pages()) {
    views.push_back(page->FileMemo);
    views.push_back(page->DCMemo2);
  }
  return views;
}

void TVorlan_Editor::EditorOptions1Click() {
  TDCMemo* focused = editCommands_.ActiveMemo();
  const bool topicFocused =
      focused != nullptr && focused->MemoSource() == TopicSheet->TopicMemoSource;
  TDCMemo* fileMemo = filePages_->ActiveFileMemo();
  // The topic memo is chosen when it has focus or when no file page is active. Focus in a file
  // view with an active file memo chooses that file memo instead.
  const bool topicTarget = topicFocused || fileMemo == nullptr;
  TDCMemo* target = topicTarget ? TopicSheet->TopicMemo : fileMemo;
  editCommands_.SetActiveMemo(target);
  TEditor_Options::Host host;
  host.prompter = prompter_;
  host.names = &EditorConfigNames;
  // The lambda builds the list when the dialog calls it, so it reflects the pages open at that
  // moment.
  host.filePageViews = [this] { return FilePageViews(); };
  auto* dialog = new TEditor_Options(target, topicTarget, std::move(host), this);
  dialog->exec();
  // After the modal dialog closes, the active memo follows the focused TDCMemo. If focus is on
  // another widget, target stays active.
  if (auto* memo = qobject_cast<TDCMemo*>(QApplication::focusWidget())) {
    editCommands_.SetActiveMemo(memo);
  }
}

}  // namespace vorlan

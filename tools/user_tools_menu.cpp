/*
 * Keeps the User Tools menu in step with the stored list. RebuildToolsMenu reloads list_ and adds
 * one action per line that calls RunTool with that index, and Configure1Click rebuilds after an
 * accepted dialog.
 */
#include "tools/user_tools_menu.h"

#include <QAction>
#include <QMenu>

#include "settings/breggy.h"
#include "tools/tools_dialogs.h"

namespace vorlan {

TUserToolsMenu::TUserToolsMenu(QMenu* menu, QAction* configure, const TAsk& ask, QWidget* owner)
    : QObject(menu), menu_(menu), configure_(configure), ask_(ask), owner_(owner) {
  RunConfig = [](TTools_Config& dialog) { return dialog.exec() == QDialog::Accepted; };
  connect(configure_, &QAction::triggered, this, &TUserToolsMenu::Configure1Click);
}

void TUserToolsMenu::RebuildToolsMenu() {
  list_ = LoadToolList();
  const QList<QAction*> actions = menu_->actions();
  // Removes actions found in a copy of the list, keeping the first two, Configure and its
  // separator.
  for (qsizetype i = 2; i < actions.size(); ++i) {
    menu_->removeAction(actions[i]);
    delete actions[i];
  }
  for (int i = 0; i < static_cast<int>(list_.size()); ++i) {
    ToolRecord tool;
    ParseToolLine(list_, i, tool);
    QAction* a = menu_->addAction(tool.name);
    a->setData(i);
    connect(a, &QAction::triggered, this, [this, i] { RunTool(i); });
  }
}

void TUserToolsMenu::RunTool(int index) {
  ToolRecord tool;
  if (!ParseToolLine(list_, index, tool)) return;
  // Context is called only when set and the tool opted in; an opted-in tool without a Context gets
  // empty values.
  const TToolContext context = Context && tool.placeholders ? Context() : TToolContext{};
  const QString error = StartToolLaunch(PrepareToolLaunch(tool, context), Starter);
  if (!error.isEmpty()) ask_.Error(error);
}

void TUserToolsMenu::Configure1Click() {
  TTools_Config dialog(ask_, owner_);
  if (RunConfig(dialog)) RebuildToolsMenu();
}

}  // namespace vorlan

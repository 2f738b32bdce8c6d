// The "&User Tools" menu: "&Configure", a separator, then one entry per stored tool.
#pragma once

#include <QObject>
#include <functional>

#include "editor/dialog_ask.h"
#include "settings/tool_list.h"
#include "tools/tool_runner.h"

class QAction;
class QMenu;
class QWidget;

namespace vorlan {

class TTools_Config;

class TUserToolsMenu : public QObject {
  Q_OBJECT

 public:
  /// `menu` holds `configure` and a separator after it; the tool entries follow them.
  TUserToolsMenu(QMenu* menu, QAction* configure, const TAsk& ask, QWidget* owner);

  /// Reloads the stored list and rebuilds the tool entries.
  void RebuildToolsMenu();
  /// Runs the tool of line `index`; a line that does not parse does nothing, a tool that cannot
  /// start is reported with its path.
  void RunTool(int index);
  /// "&Configure": the tool list dialog; after "&Okay" the menu is rebuilt.
  void Configure1Click();

  const ToolList& List() const { return list_; }
  /// The active editor's file, selection and line, for tools that use placeholders.
  std::function<TToolContext()> Context;
  TToolStarter Starter = DesktopToolStarter();
  /// Shows the tool list dialog; the default runs it modally. Tests drive it here.
  std::function<bool(TTools_Config& dialog)> RunConfig;

 private:
  QMenu* menu_;
  QAction* configure_;
  TAsk ask_;
  QWidget* owner_;
  ToolList list_;
};

}  // namespace vorlan

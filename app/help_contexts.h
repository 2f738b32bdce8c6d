#pragma once

// Help behind F1 and Help > Help: the user guide's pages in help/ beside the program, opened in
// the desktop's browser at the place that speaks of what is in use. Every dialog, area of the
// main window, main menu item and pop-up menu has a help context; the table in
// help_contexts.cpp leads each context to a page and an anchor of the guide.
//
// A context is named by a class ("vorlan::TdlgTopicSrch", for a dialog or a control and
// everything inside it), by a menu path ("Options/Syntax...", the captions without their
// accelerator marks; a submenu's items fall back to the submenu, then to the menu), or by the
// "helpContext" property of a widget (the pop-up menus, which have no caption).

#include <QString>
#include <QUrl>
#include <vector>

class QAction;
class QMainWindow;
class QWidget;

namespace vorlan {

struct TMainMenus;

/// A place in the guide: a page of help/ and an anchor in it.
struct THelpTopic {
  QString page;
  QString anchor;
};

/// One row of the table: a help context and the place of the guide that explains it.
struct THelpContext {
  QString context;
  THelpTopic topic;
};

/// The whole table, for the check that every place exists.
const std::vector<THelpContext>& HelpContexts();

/// The context a menu item has: its menu path, e.g. "Edit/Line Breaks/Insert..."; empty for
/// the items of a pop-up menu, whose context is the menu's.
QString MenuPathOf(const QAction* item);

/// The place of the guide for `widget`: the first of it and its parents (across windows, so a
/// message over a dialog gets the dialog's) that has a context; else the guide's start.
THelpTopic HelpTopicOfWidget(const QWidget* widget);

/// The place of the guide for a menu item: its path, shortened from the end until the table
/// knows it; else that of the menu it sits in.
THelpTopic HelpTopicOfAction(const QAction* item);

/// The file:// address of `topic` in the guide below `helpFolder`.
QUrl HelpUrl(const QString& helpFolder, const THelpTopic& topic);

/// Opens the guide in the desktop's browser at `topic` (help/ beside the executable).
void OpenHelp(const THelpTopic& topic);

/// Makes F1 open the guide at the context of what has the keyboard (an open menu's highlighted
/// item, else the focused control of the active dialog or window), and Help > Help at its own.
void InstallHelp(QMainWindow* window, const TMainMenus& menus);

}  // namespace vorlan

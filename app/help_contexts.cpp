/*
 * Finds the place in the user guide (help/ beside the executable) that fits what has the keyboard,
 * and opens it in the desktop's browser. A widget is looked up by walking up through it and its
 * parents, trying first the "helpContext" property and then the demangled class name against the
 * table. A menu item is looked up by its menu path, which is shortened from the end until the
 * table knows it; failing that, the menu's own widget lookup is used. When nothing matches, the
 * guide's start page is used. InstallHelp tags the four pop-up menus, connects Help > Help, and
 * installs an application-wide filter that turns a bare F1 into these lookups.
 */
#include "app/help_contexts.h"

#include <cxxabi.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "app/main_menus.h"

namespace vorlan {

namespace {

// The property that InstallHelp sets on the pop-up menus and that HelpTopicOfWidget reads. Its
// values ("TreePopup" and so on) must match rows of the table word for word.
const char kContextProperty[] = "helpContext";

// Latin-1 is enough because every page and anchor passed in is a plain ASCII literal.
THelpTopic Topic(const char* page, const char* anchor) {
  return {QString::fromLatin1(page), QString::fromLatin1(anchor)};
}

/// The guide's start page, where a context without a place of its own leads.
THelpTopic StartTopic() { return Topic("index.html", "contents"); }

/// The name of the most derived class of `object`, with its namespace ("vorlan::TPackDialog"),
/// also for classes the meta-object system does not know.
QString ClassNameOf(const QObject& object) {
  // typeid on a QObject reference gives the dynamic type, since QObject is polymorphic, so a
  // dialog subclass yields its own name. __cxa_demangle allocates with malloc, hence the std::free
  // deleter. On failure (status not 0, null result) the mangled name is kept; no table row holds a
  // mangled name, so the widget lookup simply goes on to the parent.
  const char* mangled = typeid(object).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}

// Linear scan in which the first matching row wins. The pointer refers into the function-local
// static table, so it stays valid for the rest of the program; null means no row.
const THelpTopic* Find(const QString& context) {
  for (const THelpContext& row : HelpContexts()) {
    if (row.context == context) return &row.topic;
  }
  return nullptr;
}

/// A caption as it reads: without accelerator marks ("Save && Ne&w" reads "Save & New").
QString Caption(QString text) {
  // The escaped "&&" is parked as \x01 so that removing the single accelerator marks cannot eat
  // it. For example, "Save && Ne&w" becomes "Save \x01 Ne&w", then "Save \x01 New", then "Save &
  // New".
  text.replace(QLatin1String("&&"), QLatin1String("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

/// The menu `item` sits in: the first menu among the widgets that show it; none for a menu of
/// the menu bar (whose overflow menu may show it as well).
QMenu* MenuOf(const QAction* item) {
  // A QMenuBar among the associated widgets returns null at once, even if a QMenu came earlier.
  // That is what stops MenuPathOf's walk at a top menu.
  QMenu* found = nullptr;
  for (QObject* object : item->associatedObjects()) {
    if (qobject_cast<QMenuBar*>(object) != nullptr) return nullptr;
    if (found == nullptr) found = qobject_cast<QMenu*>(object);
  }
  return found;
}

/// F1 wherever the keyboard is, in every window of the program.
class THelpKey : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sees every event of every object in the program, so everything except these two
    // key events passes through untouched.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
      return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only a bare F1 counts; Shift+F1, Ctrl+F1 and the like reach their widgets as usual.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    if (event->type() == QEvent::ShortcutOverride) {
      // F1 is ours before any shortcut's, so that it also works in dialogs and open menus;
      // the key press that follows opens the guide.
      event->accept();
      return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;  // the window's share of the key; its widget follows
    // Three cases. A highlighted item gives its own menu path. A titled menu with nothing
    // highlighted gives the path of the action that opens it, e.g. "Edit". An untitled pop-up has
    // no path, so it falls back to its widget lookup, which reads the helpContext property.
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
      // The highlighted item's place; with none, the menu's own (a pop-up menu's is its
      // property's).
      if (menu->activeAction() != nullptr) {
        OpenHelp(HelpTopicOfAction(menu->activeAction()));
      } else if (!menu->title().isEmpty()) {
        OpenHelp(HelpTopicOfAction(menu->menuAction()));
      } else {
        OpenHelp(HelpTopicOfWidget(menu));
      }
    } else {
      OpenHelp(HelpTopicOfWidget(widget));
    }
    // Consuming the key press means the widget never sees this F1, so the guide opens once per
    // press.
    return true;
  }
};

}  // namespace

// Built once on first call as a function-local static and returned by reference. Class rows must
// read as ClassNameOf produces them (with the namespace), pop-up rows as InstallHelp tags them,
// and menu rows as MenuPathOf builds them (captions without '&', "..." kept). For a duplicate
// context only the first row is ever found.
const std::vector<THelpContext>& HelpContexts() {
  static const std::vector<THelpContext> table = {
      // The main window and its areas.
      {QStringLiteral("vorlan::TVorlan_Editor"), Topic("index.html", "main-window")},
      {QStringLiteral("vorlan::TDCTreeView"), Topic("tree.html", "tree")},
      {QStringLiteral("vorlan::TTopicPage"), Topic("tree.html", "topics")},
      {QStringLiteral("vorlan::TFile_Editor"), Topic("editor.html", "file-pages")},
      {QStringLiteral("vorlan::THistoryList"), Topic("search.html", "history")},
      {QStringLiteral("vorlan::TBookmarkList"), Topic("search.html", "bookmarks")},
      // Pop-up menus.
      {QStringLiteral("TreePopup"), Topic("tree.html", "tree")},
      {QStringLiteral("EditorPopup"), Topic("editor.html", "editing")},
      {QStringLiteral("HistoryPopup"), Topic("search.html", "history")},
      {QStringLiteral("RecentFilesPopup"), Topic("editor.html", "file-pages")},
      // Dialogs.
      {QStringLiteral("vorlan::TdlgTopicSrch"), Topic("search.html", "find-topics")},
      {QStringLiteral("vorlan::Th_dlgs"), Topic("search.html", "links")},
      {QStringLiteral("vorlan::TdlgConfirmDel"), Topic("tree.html", "delete")},
      {QStringLiteral("vorlan::TRecover_Topics"), Topic("backup.html", "undelete")},
      {QStringLiteral("vorlan::TPackDialog"), Topic("backup.html", "pack")},
      {QStringLiteral("vorlan::TdlgBackup"), Topic("backup.html", "backup-prompt")},
      {QStringLiteral("vorlan::Tdlg_Encrypt"), Topic("backup.html", "encryption")},
      {QStringLiteral("vorlan::TExpImp_Topic"), Topic("exchange.html", "import")},
      {QStringLiteral("vorlan::TInsertCRLFPnl"), Topic("editor.html", "line-breaks")},
      {QStringLiteral("vorlan::TdlgGotoLine"), Topic("editor.html", "goto-line")},
      {QStringLiteral("vorlan::TMemoFindDialog"), Topic("editor.html", "find-replace")},
      {QStringLiteral("vorlan::TMemoPrintDialog"), Topic("editor.html", "print")},
      {QStringLiteral("vorlan::TEditor_Options"), Topic("editor.html", "editor-options")},
      {QStringLiteral("vorlan::TMainFontDialog"), Topic("editor.html", "font")},
      {QStringLiteral("vorlan::TOvrWrtDlg"), Topic("editor.html", "saving-files")},
      {QStringLiteral("vorlan::TDef_F_Exts"), Topic("schemes.html", "file-associations")},
      {QStringLiteral("vorlan::TFileAssoc_Editor"), Topic("schemes.html", "file-associations")},
      {QStringLiteral("vorlan::TEdit_FileAssoc"), Topic("schemes.html", "file-associations")},
      {QStringLiteral("vorlan::TCode_Template_Editor"), Topic("schemes.html", "code-templates")},
      {QStringLiteral("vorlan::TTemplateEditPanel"), Topic("schemes.html", "code-templates")},
      {QStringLiteral("vorlan::TSyntaxEdForm"), Topic("schemes.html", "syntax-editor")},
      {QStringLiteral("vorlan::TTools_Config"), Topic("tools.html", "configure")},
      {QStringLiteral("vorlan::TTools_Editor"), Topic("tools.html", "tool")},
      {QStringLiteral("vorlan::TVorlan_About"), Topic("index.html", "about")},
      // The main menu.
      {QStringLiteral("Vorlan"), Topic("tree.html", "databases")},
      {QStringLiteral("Vorlan/Backup Vorlan"), Topic("backup.html", "backup")},
      {QStringLiteral("Vorlan/Undelete Topics..."), Topic("backup.html", "undelete")},
      {QStringLiteral("Vorlan/Pack Database..."), Topic("backup.html", "pack")},
      {QStringLiteral("Vorlan/Encryption..."), Topic("backup.html", "encryption")},
      {QStringLiteral("Topic"), Topic("tree.html", "topics")},
      {QStringLiteral("Topic/Find"), Topic("search.html", "find-topics")},
      {QStringLiteral("Topic/Find Next"), Topic("search.html", "find-topics")},
      {QStringLiteral("Topic/Find All"), Topic("search.html", "find-topics")},
      {QStringLiteral("Topic/Print..."), Topic("editor.html", "print")},
      {QStringLiteral("Topic/Export Topics..."), Topic("exchange.html", "export")},
      {QStringLiteral("Topic/Import Topics..."), Topic("exchange.html", "import")},
      {QStringLiteral("Topic/Export as Markdown..."), Topic("exchange.html", "markdown-html")},
      {QStringLiteral("Topic/Export as HTML..."), Topic("exchange.html", "markdown-html")},
      {QStringLiteral("Edit"), Topic("editor.html", "editing")},
      {QStringLiteral("Edit/Insert Links..."), Topic("search.html", "links")},
      {QStringLiteral("Edit/Paste Topics..."), Topic("search.html", "links")},
      {QStringLiteral("Edit/Line Breaks"), Topic("editor.html", "line-breaks")},
      {QStringLiteral("Search"), Topic("editor.html", "find-replace")},
      {QStringLiteral("Search/Bookmark..."), Topic("search.html", "bookmarks")},
      {QStringLiteral("Search/Clear Bookmarks"), Topic("search.html", "bookmarks")},
      {QStringLiteral("Search/Goto Line..."), Topic("editor.html", "goto-line")},
      {QStringLiteral("File"), Topic("editor.html", "file-pages")},
      {QStringLiteral("File/Save File"), Topic("editor.html", "saving-files")},
      {QStringLiteral("File/Save File As"), Topic("editor.html", "saving-files")},
      {QStringLiteral("File/Print..."), Topic("editor.html", "print")},
      {QStringLiteral("User Tools"), Topic("tools.html", "tools")},
      {QStringLiteral("User Tools/Configure"), Topic("tools.html", "configure")},
      {QStringLiteral("Options"), Topic("index.html", "options")},
      {QStringLiteral("Options/Code Templates..."), Topic("schemes.html", "code-templates")},
      {QStringLiteral("Options/Editor Options..."), Topic("editor.html", "editor-options")},
      {QStringLiteral("Options/File Associations..."), Topic("schemes.html", "file-associations")},
      {QStringLiteral("Options/Syntax..."), Topic("schemes.html", "syntax-editor")},
      {QStringLiteral("Options/Syntax Folder..."), Topic("schemes.html", "syntax-folder")},
      {QStringLiteral("Options/Backup Prompt..."), Topic("backup.html", "backup-prompt")},
      {QStringLiteral("Options/Font..."), Topic("editor.html", "font")},
      {QStringLiteral("Options/New Topic Syntax"), Topic("schemes.html", "new-topic-syntax")},
      {QStringLiteral("Options/Tree ToolTips"), Topic("tree.html", "tree")},
      {QStringLiteral("Help"), StartTopic()},
      {QStringLiteral("Help/About"), Topic("index.html", "about")},
      {QStringLiteral("Help/Help"), StartTopic()},
  };
  return table;
}

// The path is built from the item outwards. For example, "&Insert..." sits in "Li&ne Breaks",
// which sits in "&Edit"; the Edit menu's own action lives in the menu bar, so MenuOf returns null
// there and the result is "Edit/Line Breaks/Insert...".
QString MenuPathOf(const QAction* item) {
  QStringList path{Caption(item->text())};
  // Up through the menus that show the item; a top menu's own item sits in the menu bar.
  for (QMenu* menu = MenuOf(item); menu != nullptr; menu = MenuOf(menu->menuAction())) {
    // An untitled menu anywhere in the chain makes the whole path empty, not just the rest of it.
    if (menu->title().isEmpty()) return QString();  // a pop-up menu's items have no path
    path.prepend(Caption(menu->title()));
  }
  return path.join(QLatin1Char('/'));
}

THelpTopic HelpTopicOfWidget(const QWidget* widget) {
  // parentWidget crosses into owning windows, so a dialog parented to the main window ends at the
  // main window's row. A property that the table does not know still falls through to the same
  // widget's class name before moving up. For example, PopupMenu2's "EditorPopup" leads to
  // editor.html#editing.
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QString named = w->property(kContextProperty).toString();
    if (!named.isEmpty()) {
      if (const THelpTopic* topic = Find(named)) return *topic;
    }
    if (const THelpTopic* topic = Find(ClassNameOf(*w))) return *topic;
  }
  return StartTopic();
}

THelpTopic HelpTopicOfAction(const QAction* item) {
  QString path = MenuPathOf(item);
  // Example: "Search/Clear Bookmarks/Current Line" has no row, so it is cut at its last '/' to
  // "Search/Clear Bookmarks", which does have one. A path with no '/' becomes empty and ends the
  // loop.
  while (!path.isEmpty()) {
    if (const THelpTopic* topic = Find(path)) return *topic;
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    path = cut < 0 ? QString() : path.left(cut);
  }
  // An empty path (an item of a pop-up) ends up here; the pop-up's widget lookup then finds its
  // helpContext property.
  const QMenu* menu = MenuOf(item);
  return menu != nullptr ? HelpTopicOfWidget(menu) : StartTopic();
}

QUrl HelpUrl(const QString& helpFolder, const THelpTopic& topic) {
  QUrl url = QUrl::fromLocalFile(QDir(helpFolder).absoluteFilePath(topic.page));
  url.setFragment(topic.anchor);
  return url;
}

void OpenHelp(const THelpTopic& topic) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
  QDesktopServices::openUrl(HelpUrl(folder, topic));
}

void InstallHelp(QMainWindow* window, const TMainMenus& menus) {
  // These four values are the pop-up rows of the table; untitled menus give no menu path, so this
  // property is their only context.
  menus.PopupMenu1->setProperty(kContextProperty, QStringLiteral("TreePopup"));
  menus.PopupMenu2->setProperty(kContextProperty, QStringLiteral("EditorPopup"));
  menus.HistoryMenu->setProperty(kContextProperty, QStringLiteral("HistoryPopup"));
  menus.PopupMenu3->setProperty(kContextProperty, QStringLiteral("RecentFilesPopup"));
  // Help1 was built disabled, as a "Later" item; it is enabled and connected here. Its lambda
  // resolves "Help/Help", which leads to the start page.
  menus.Help1->setEnabled(true);
  QObject::connect(menus.Help1, &QAction::triggered, window,
                   [item = menus.Help1] { OpenHelp(HelpTopicOfAction(item)); });
  // Parenting the filter to the window deletes it along with the window. Installing it on qApp
  // lets it see keys in dialogs and open menus as well as in the main window.
  qApp->installEventFilter(new THelpKey(window));
}

}  // namespace vorlan

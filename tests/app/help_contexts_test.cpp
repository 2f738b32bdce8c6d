// The user guide behind F1: every help context leads to a place that exists in the guide's
// pages, every dialog and main menu item has one, the pages fetch nothing, and F1 in a real
// window, dialog or open menu asks the desktop to open the right place.

#include "app/help_contexts.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDirIterator>
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <set>

#include "app/main_menus.h"
#include "app/text_command_dialogs.h"
#include "app_test_support.h"
#include "url_catcher.h"

namespace vorlan {
namespace {

const QString kGuide = QStringLiteral(VORLAN_SOURCE_DIR "/data/help");

QString ReadPage(const QString& page) {
  QFile file(kGuide + QLatin1Char('/') + page);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList GuidePages() {
  return QDir(kGuide).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

TEST(HelpContextsTest, EveryContextLeadsToAnAnchorOfTheGuide) {
  ASSERT_FALSE(HelpContexts().empty());
  for (const THelpContext& row : HelpContexts()) {
    const QString page = ReadPage(row.topic.page);
    ASSERT_FALSE(page.isEmpty()) << row.context.toStdString() << ": no page "
                                 << row.topic.page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"%1\"").arg(row.topic.anchor)))
        << row.context.toStdString() << ": " << row.topic.page.toStdString() << " has no #"
        << row.topic.anchor.toStdString();
  }
}

// The guide's own links lead to pages and anchors that exist, and nothing is fetched from
// elsewhere: the guide works without a network and tells no one it was opened.
TEST(HelpContextsTest, PagesLinkOnlyToThemselves) {
  const QRegularExpression reference(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"]*)")re"));
  const QRegularExpression outside(QStringLiteral(R"re(url\(|@import|//)re"));
  ASSERT_GE(GuidePages().size(), 10);
  for (const QString& name : GuidePages()) {
    const QString page = ReadPage(name);
    EXPECT_TRUE(page.contains(QStringLiteral("<title>"))) << name.toStdString();
    for (const QRegularExpressionMatch& match : reference.globalMatch(page)) {
      const QString target = match.captured(1);
      EXPECT_FALSE(target.contains(QLatin1Char(':')) || target.startsWith(QLatin1String("//")))
          << name.toStdString() << " leads out of the guide: " << target.toStdString();
      const QString file = target.section(QLatin1Char('#'), 0, 0);
      const QString anchor = target.section(QLatin1Char('#'), 1);
      const QString linked = file.isEmpty() ? page : ReadPage(file);
      EXPECT_FALSE(linked.isEmpty()) << name.toStdString() << ": no " << file.toStdString();
      if (!anchor.isEmpty()) {
        EXPECT_TRUE(linked.contains(QStringLiteral("id=\"%1\"").arg(anchor)))
            << name.toStdString() << ": no anchor " << target.toStdString();
      }
    }
  }
  QFile style(kGuide + QStringLiteral("/guide.css"));
  ASSERT_TRUE(style.open(QIODevice::ReadOnly));
  EXPECT_FALSE(QString::fromUtf8(style.readAll()).contains(outside)) << "the style fetches";
}

// A dialog added without a help context fails here: every QDialog class of the program's
// folders is in the table.
TEST(HelpContextsTest, EveryDialogHasAContext) {
  const QRegularExpression dialog(QStringLiteral(R"re(class\s+(\w+)\s*:\s*public\s+QDialog\b)re"));
  std::set<QString> known;
  for (const THelpContext& row : HelpContexts()) known.insert(row.context);
  int dialogs = 0;
  for (const char* folder : {"app", "components", "editor", "tools", "platform"}) {
    QDirIterator it(QStringLiteral(VORLAN_SOURCE_DIR "/") + QLatin1String(folder),
                    {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile header(it.next());
      ASSERT_TRUE(header.open(QIODevice::ReadOnly));
      for (const QRegularExpressionMatch& match :
           dialog.globalMatch(QString::fromUtf8(header.readAll()))) {
        ++dialogs;
        EXPECT_TRUE(known.count(QStringLiteral("vorlan::") + match.captured(1)))
            << match.captured(1).toStdString() << " (" << it.filePath().toStdString()
            << ") has no help context";
      }
    }
  }
  EXPECT_GE(dialogs, 20);
}

/// Every item of `menu` and its submenus.
void CollectItems(QMenu* menu, std::vector<QAction*>& items) {
  for (QAction* item : menu->actions()) {
    if (item->isSeparator()) continue;
    items.push_back(item);
    if (item->menu() != nullptr) CollectItems(item->menu(), items);
  }
}

// Every main menu item finds its place through its own path or its menu's, and every menu path
// in the table names an item that exists (a renamed caption would leave its help behind).
TEST(HelpContextsTest, EveryMainMenuItemHasAPlace) {
  QMainWindow window;
  const TMainMenus menus = BuildMainMenus(&window);
  std::vector<QAction*> items;
  std::set<QString> paths;
  for (QAction* top : window.menuBar()->actions()) {
    ASSERT_NE(top->menu(), nullptr);
    paths.insert(MenuPathOf(top));
    CollectItems(top->menu(), items);
  }
  ASSERT_GE(items.size(), 60u);
  std::set<QString> contexts;
  for (const THelpContext& row : HelpContexts()) contexts.insert(row.context);
  for (QAction* item : items) {
    const QString path = MenuPathOf(item);
    paths.insert(path);
    ASSERT_FALSE(path.isEmpty()) << item->text().toStdString();
    EXPECT_TRUE(contexts.count(path.section(QLatin1Char('/'), 0, 0)))
        << path.toStdString() << ": its menu has no help context";
  }
  EXPECT_EQ(MenuPathOf(menus.Insert1), QStringLiteral("Edit/Line Breaks/Insert..."));
  EXPECT_EQ(MenuPathOf(menus.SaveNew2), QStringLiteral("Topic/Save & New"));
  EXPECT_EQ(MenuPathOf(menus.NewFolder1), QString()) << "a pop-up menu's item has no path";
  for (const THelpContext& row : HelpContexts()) {
    const bool menuPath = !row.context.startsWith(QLatin1String("vorlan::")) &&
                          !row.context.endsWith(QLatin1String("Popup"));
    if (menuPath) {
      EXPECT_TRUE(paths.count(row.context)) << row.context.toStdString() << " is no menu item";
    }
  }
}

/// A main window whose requests to open a file:// address are caught instead of going to the
/// desktop's browser.
class HelpKeyTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser_, "Open");
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    MainWindowTest::TearDown();
  }

  /// The place of the guide opened since the last call, as "page#anchor"; empty when nothing
  /// was opened, and "twice" when more than one was.
  QString Opened() {
    const std::vector<QUrl> urls = std::exchange(browser_.urls, {});
    if (urls.empty()) return QString();
    if (urls.size() > 1) return QStringLiteral("twice");
    const QUrl& url = urls.front();
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(QFileInfo(url.toLocalFile()).dir().dirName(), QStringLiteral("help"));
    return url.fileName() + QLatin1Char('#') + url.fragment();
  }

  testing::TUrlCatcher browser_;
};

TEST_F(HelpKeyTest, F1OpensThePlaceOfWhatHasTheFocus) {
  ShowActive();
  OpenNew(QStringLiteral("kb.vnb"));
  // The tree.
  window->DCTree->setFocus();
  testing::PressKey(window.get(), Qt::Key_F1);
  EXPECT_EQ(Opened(), QStringLiteral("tree.html#tree"));
  // The topic's text.
  window->TopicSheet->TopicMemo->setFocus();
  testing::PressKey(window.get(), Qt::Key_F1);
  EXPECT_EQ(Opened(), QStringLiteral("tree.html#topics"));
  // A dialog over the window: its own place, not the window's.
  TdlgGotoLine dialog(window.get());
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  testing::PressKey(&dialog, Qt::Key_F1);
  EXPECT_EQ(Opened(), QStringLiteral("editor.html#goto-line"));
  dialog.close();
}

TEST_F(HelpKeyTest, F1InAnOpenMenuOpensThePlaceOfTheHighlightedItem) {
  ShowActive();
  QMenu* options = window->Menus.OptionsMenu;
  options->popup(window->mapToGlobal(QPoint(40, 40)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
  options->setActiveAction(window->Menus.Syntax1);
  QTest::keyClick(options, Qt::Key_F1);
  EXPECT_EQ(Opened(), QStringLiteral("schemes.html#syntax-editor"));
  // An item of a submenu without a place of its own: the submenu's.
  options->setActiveAction(window->Menus.NewTopicSyntaxMenu->menuAction());
  QTest::keyClick(options, Qt::Key_F1);
  EXPECT_EQ(Opened(), QStringLiteral("schemes.html#new-topic-syntax"));
  options->close();
  // The tree's pop-up menu, whose items have no captions above them.
  QMenu* popup = window->Menus.PopupMenu1;
  popup->popup(window->mapToGlobal(QPoint(40, 40)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
  popup->setActiveAction(window->Menus.NewFolder1);
  QTest::keyClick(popup, Qt::Key_F1);
  EXPECT_EQ(Opened(), QStringLiteral("tree.html#tree"));
  popup->close();
}

TEST_F(HelpKeyTest, HelpItemOpensTheStartOfTheGuide) {
  ASSERT_TRUE(window->Menus.Help1->isEnabled());
  EXPECT_EQ(window->Menus.Help1->shortcut(), QKeySequence(Qt::Key_F1));
  window->Menus.Help1->trigger();
  EXPECT_EQ(Opened(), QStringLiteral("index.html#contents"));
}

}  // namespace
}  // namespace vorlan

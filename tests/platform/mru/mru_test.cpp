/*
 * Tests the most-recently-used list in two layers. TMruEntries is the in-memory ordered list,
 * checked through a table of Add sequences and through Assign, SetMaximum and Remove. TMRUFileList
 * is the component that saves its entries as values F0, F1, ... under one registry key and reads
 * them back when constructed. Its tests also cover MRUItemClick, RemoveObsolete, the "Reopen"
 * submenu and caption shortening. Each registry test points VORLAN_REGISTRY_FILE at a file in a
 * fresh temporary directory for the fixture's lifetime, so the user hive it touches is a throwaway
 * file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/mru/mru_file_list.h"
#include "platform/mru/mru_list.h"
#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"

namespace vorlan {
namespace {

// --- The list itself --------------------------------------------------------------------------

struct AddCase {
  // Case label, printed by PrintTo and used as the generated test name.
  const char* name;
  // Limit passed to the TMruEntries constructor.
  int maximum;
  QStringList adds;
  // Passed to every Add; the false case shows that a repeated name keeps its place and that new
  // names are appended.
  bool addToTop;
  QStringList expected;
};

// Lets gtest print a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class MruEntriesTest : public ::testing::TestWithParam<AddCase> {};

// Feeds the adds one by one to a fresh list and compares only the final Items.
TEST_P(MruEntriesTest, AddsInOrder) {
  const AddCase& c = GetParam();
  TMruEntries entries(c.maximum);
  for (const QString& name : c.adds) entries.Add(name, c.addToTop);
  EXPECT_EQ(entries.Items(), c.expected);
}

// OldestDropsAtLimit: with limit 3, adding /1../4 at the top gives /4,/3,/2 and /1 falls off.
// AppendWithoutAddToTop: the second /1 stays where it is, and /4 is lost because the list is
// already full, giving /1,/2,/3.
INSTANTIATE_TEST_SUITE_P(
    Table, MruEntriesTest,
    ::testing::Values(
        AddCase{"NewestOnTop", 5, {"/a", "/b", "/c"}, true, {"/c", "/b", "/a"}},
        AddCase{"AgainMovesToTop", 5, {"/a", "/b", "/a"}, true, {"/a", "/b"}},
        AddCase{"DuplicateIgnoringCaseTakesNewSpelling",
                5,
                {"/db/A.vnb", "/x", "/db/a.VNB"},
                true,
                {"/db/a.VNB", "/x"}},
        AddCase{"OldestDropsAtLimit", 3, {"/1", "/2", "/3", "/4"}, true, {"/4", "/3", "/2"}},
        AddCase{"EmptyIgnored", 3, {"", "/1", ""}, true, {"/1"}},
        AddCase{
            "AppendWithoutAddToTop", 3, {"/1", "/2", "/1", "/3", "/4"}, false, {"/1", "/2", "/3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Assign keeps the first copy of a repeated name and cuts to the limit: seven names with one
// repeat give six distinct names, and only the first five are kept. SetMaximum(2) keeps the first
// two. Remove reports whether anything was removed.
TEST(MruEntries, SmallerMaximumCutsOldestAndAssignDropsDuplicates) {
  TMruEntries entries(5);
  entries.Assign({"/1", "/2", "/1", "/3", "/4", "/5", "/6"});
  EXPECT_EQ(entries.Items(), (QStringList{"/1", "/2", "/3", "/4", "/5"}));
  entries.SetMaximum(2);
  EXPECT_EQ(entries.Items(), (QStringList{"/1", "/2"}));
  EXPECT_TRUE(entries.Remove("/2"));
  EXPECT_FALSE(entries.Remove("/2"));
}

// --- The component over the registry ----------------------------------------------------------

const QString kKey = QStringLiteral("Software\\Greyhollow\\Vorlan\\MRU\\Vorlan Files");

class MruFileListTest : public ::testing::Test {
 protected:
  // saved_ records the previous value, with a null array meaning it was unset; dir_ is declared
  // first, so it already exists when the constructor body builds the path.
  MruFileListTest() : saved_(qgetenv("VORLAN_REGISTRY_FILE")) {
    qputenv("VORLAN_REGISTRY_FILE", dir_.filePath("user.reg").toLocal8Bit());
  }
  // Restores the environment exactly, unsetting the variable if it was unset before, so later
  // tests see the original state.
  ~MruFileListTest() override {
    if (saved_.isNull()) {
      qunsetenv("VORLAN_REGISTRY_FILE");
    } else {
      qputenv("VORLAN_REGISTRY_FILE", saved_);
    }
  }

  // The stored values "F0", "F1", ... in order, and whether any other value exists.
  static QStringList Stored(bool* othersFound = nullptr) {
    // Opens a new Registry each call, so it reports what was saved, not the list's in-memory
    // state.
    Registry reg(OpenUserHive());
    QStringList items;
    if (!reg.OpenKey(kKey, false)) return items;
    // Reads F0, F1, ... until the first missing index.
    for (int i = 0; reg.ValueExists(QStringLiteral("F%1").arg(i)); ++i) {
      items.append(reg.ReadString(QStringLiteral("F%1").arg(i)));
    }
    // Any value name beyond the consecutive F values counts as other, for example a leftover F2
    // after the list shrank.
    if (othersFound) *othersFound = reg.GetValueNames().size() != items.size();
    return items;
  }

  // Creates an empty file in the temporary directory and returns its full path, for cases that
  // need a file that really exists.
  QString MakeFile(const QString& name) {
    QFile f(dir_.filePath(name));
    f.open(QIODevice::WriteOnly);
    return f.fileName();
  }

  QTemporaryDir dir_;
  QByteArray saved_;
};

// The inner scope destroys the first list before a second one reads the key. With limit 5 and
// seven adds, /k/1.vnb drops out, and /k/3.VNB matches /k/3.vnb ignoring case, so it moves to the
// top with the new spelling.
TEST_F(MruFileListTest, EveryChangeIsStoredNewestFirstAndReadBack) {
  {
    TMRUFileList list(kKey, 5);
    for (const char* name :
         {"/k/1.vnb", "/k/2.vnb", "/k/3.vnb", "/k/4.vnb", "/k/5.vnb", "/k/6.vnb", "/k/3.VNB"}) {
      list.AddItem(name);
    }
    EXPECT_EQ(Stored(), (QStringList{"/k/3.VNB", "/k/6.vnb", "/k/5.vnb", "/k/4.vnb", "/k/2.vnb"}));
  }
  TMRUFileList again(kKey, 5);
  EXPECT_EQ(again.Items(),
            (QStringList{"/k/3.VNB", "/k/6.vnb", "/k/5.vnb", "/k/4.vnb", "/k/2.vnb"}));
}

// After the remove only two values may remain, which shows each save replaces the key's values
// rather than overwriting them in place.
TEST_F(MruFileListTest, SavingRewritesTheKeyWhole) {
  TMRUFileList list(kKey, 5);
  list.AddItem("/a");
  list.AddItem("/b");
  list.AddItem("/c");
  list.RemoveItem("/b");
  bool others = true;
  EXPECT_EQ(Stored(&others), (QStringList{"/c", "/a"}));
  EXPECT_FALSE(others);  // no "F2" left over
  list.Clear();
  EXPECT_TRUE(Stored().isEmpty());
}

// ClickItem takes an index into Items, which is newest first: index 1 is /a. The handler already
// sees the list without /a, and the saved values agree.
TEST_F(MruFileListTest, ClickedEntryIsDroppedBeforeTheCommandRuns) {
  TMRUFileList list(kKey, 5);
  list.AddItem("/a");
  list.AddItem("/b");
  QStringList seenItems;
  QString clicked;
  QObject::connect(&list, &TMRUFileList::MRUItemClick, [&](const QString& name) {
    clicked = name;
    seenItems = list.Items();
  });
  list.ClickItem(1);
  EXPECT_EQ(clicked, QStringLiteral("/a"));
  EXPECT_EQ(seenItems, QStringList{"/b"});
  EXPECT_EQ(Stored(), QStringList{"/b"});
}

TEST_F(MruFileListTest, RemoveObsoleteUsesItsTest) {
  const QString existing = MakeFile("here.vnb");
  TMRUFileList list(kKey, 5);
  // This path lies in the temporary directory but is never created, so the default check treats it
  // as gone, like /old/Legacy.VNK.
  list.AddItem(dir_.filePath("gone.vnb"));
  list.AddItem(existing);
  list.AddItem("/old/Legacy.VNK");
  list.RemoveObsolete();  // default: files that no longer exist
  EXPECT_EQ(list.Items(), QStringList{existing});

  list.AddItem("/old/Legacy.VNK");
  // Once set, the predicate decides: a true result removes the entry. Here only the .vnk name
  // matches, in any case, and the existing file stays.
  list.SetOnRemoveObsolete(
      [](const QString& name) { return name.endsWith(".vnk", Qt::CaseInsensitive); });
  list.RemoveObsolete();
  EXPECT_EQ(list.Items(), QStringList{existing});
}

// The Reopen submenu goes in ahead of the Exit action, which is the menu's only action, and is
// disabled while the list is empty.
TEST_F(MruFileListTest, ReopenMenuHoldsEntriesAndCommands) {
  QMenu fileMenu;
  QAction* exitAction = fileMenu.addAction("E&xit");
  TMRUFileList list(kKey, 5);
  list.SetFileMenu(&fileMenu, exitAction);
  ASSERT_NE(list.Submenu(), nullptr);
  EXPECT_EQ(fileMenu.actions().first(), list.Submenu()->menuAction());
  EXPECT_EQ(list.Submenu()->title(), QStringLiteral("Reopen"));
  EXPECT_FALSE(list.Submenu()->menuAction()->isEnabled());

  list.AddItem("/k/a&b.vnb");
  list.AddItem("/k/c.vnb");
  EXPECT_TRUE(list.Submenu()->menuAction()->isEnabled());
  // The entries are built when the submenu is about to show. Captions are numbered newest first,
  // and the & in a path is doubled so it shows literally; a separator and two commands follow.
  emit list.Submenu()->aboutToShow();
  QStringList captions;
  for (QAction* a : list.Submenu()->actions()) captions.append(a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(captions, (QStringList{"&1 /k/c.vnb", "&2 /k/a&&b.vnb", "-", "&Clear MRU List",
                                   "&Remove Obsolete"}));

  QSignalSpy clicks(&list, &TMRUFileList::MRUItemClick);
  // Action 1 is the second entry, and the signal carries the path with its single &.
  list.Submenu()->actions()[1]->trigger();
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks[0][0].toString(), QStringLiteral("/k/a&b.vnb"));
  list.Submenu()->actions()[3]->trigger();  // "&Clear MRU List" (items not rebuilt yet)
  EXPECT_EQ(list.Count(), 0);
}

// Index 0 gets the "&1 " prefix, and the rest is shortened to at most 200 pixels in the given
// metrics; mid(3) strips that prefix. Index 9 gets "10 " without an &, and a short path is left
// whole.
TEST(MruCaption, LongPathsAreCutToTheWidth) {
  const QFont font;
  const QFontMetrics metrics(font);
  const QString path = "/very/long/folder/name/that/goes/on/and/on/and/on/database.vnb";
  const QString caption = TMRUFileList::ItemCaption(0, path, metrics, 200);
  EXPECT_TRUE(caption.startsWith("&1 "));
  EXPECT_LE(metrics.horizontalAdvance(caption.mid(3)), 200);
  EXPECT_EQ(TMRUFileList::ItemCaption(9, "/x", metrics, 200), QStringLiteral("10 /x"));
}

}  // namespace
}  // namespace vorlan

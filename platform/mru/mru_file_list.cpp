/*
 * Keeps a recent-file list in a TMruEntries, mirrors it into registry values through Registry and
 * shows it as a sub-menu of a given menu. Every change to the list goes through Changed, which
 * enables or disables the sub-menu and, with AutoSave, rewrites the registry key at once. The
 * sub-menu's items are built only in FillSubmenu when it opens, so picking an item never deletes
 * the action being triggered, even when ClickItem changes the list. The sub-menu is a child of the
 * file menu and is watched through QPointer members, so either side may be destroyed first.
 */
#include "platform/mru/mru_file_list.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>

#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"

namespace vorlan {

namespace {

const QString kClearCaption = QStringLiteral("&Clear MRU List");
const QString kRemoveObsoleteCaption = QStringLiteral("&Remove Obsolete");

QString ValueName(int index) { return QStringLiteral("F%1").arg(index); }

bool FileIsMissing(const QString& fileName) { return !QFileInfo::exists(fileName); }

}  // namespace

// Both constructors end up here, so RemoveObsolete always starts with the file-exists test.
TMRUFileList::TMRUFileList(QObject* parent) : QObject(parent), obsolete_(FileIsMissing) {}

TMRUFileList::TMRUFileList(const QString& registryKey, int maximum, QObject* parent)
    : TMRUFileList(parent) {
  registryKey_ = registryKey;
  entries_.SetMaximum(maximum);
  Load();
}

TMRUFileList::~TMRUFileList() {
  // The QPointers read null once the file menu or the sub-menu is gone, so nothing is removed or
  // deleted twice.
  if (submenuAction_ && fileMenu_) fileMenu_->removeAction(submenuAction_);
  delete submenu_;
}

void TMRUFileList::SetMaximum(int maximum) {
  entries_.SetMaximum(maximum);
  Changed();
}

void TMRUFileList::SetInsertSeparator(bool on) {
  insertSeparator_ = on;
  RebuildMenu();
}

void TMRUFileList::SetSubmenuName(const QString& name) {
  submenuName_ = name;
  if (submenu_) submenu_->setTitle(name);
}

void TMRUFileList::SetMaxCaptionWidth(int pixels) {
  maxCaptionWidth_ = pixels;
  RebuildMenu();
}

void TMRUFileList::SetFileMenu(QMenu* menu, QAction* before) {
  // Moving to another menu first takes the old sub-menu out of its menu and deletes it; a null
  // menu then leaves the list with no sub-menu at all.
  if (submenuAction_ && fileMenu_) fileMenu_->removeAction(submenuAction_);
  delete submenu_;
  fileMenu_ = menu;
  if (!menu) return;
  submenu_ = new QMenu(submenuName_, menu);
  submenuAction_ = submenu_->menuAction();
  menu->insertAction(before, submenuAction_);
  // Filled when it opens: never delete the items while one of them is being triggered.
  connect(submenu_, &QMenu::aboutToShow, this, &TMRUFileList::FillSubmenu);
  RebuildMenu();
}

QMenu* TMRUFileList::FileMenu() const { return fileMenu_; }

QMenu* TMRUFileList::Submenu() const { return submenu_; }

void TMRUFileList::SetOnRemoveObsolete(ObsoleteTest test) {
  // A null test restores the file-exists check rather than leaving RemoveObsolete with nothing to
  // call.
  obsolete_ = test ? std::move(test) : ObsoleteTest(FileIsMissing);
}

void TMRUFileList::AddItem(const QString& fileName) {
  entries_.Add(fileName, addToTop_);
  Changed();
}

bool TMRUFileList::RemoveItem(const QString& fileName) {
  const bool removed = entries_.Remove(fileName);
  if (removed) Changed();
  return removed;
}

void TMRUFileList::Clear() {
  entries_.Clear();
  Changed();
}

void TMRUFileList::RemoveObsolete() {
  if (entries_.RemoveIf(obsolete_) > 0) Changed();
}

void TMRUFileList::ClickItem(int index) {
  if (index < 0 || index >= entries_.Count()) return;
  // The name is copied before Remove changes the list the index points into, so the signal still
  // gets it after it is gone.
  const QString fileName = entries_.Items()[index];
  if (removeOnClick_) {
    entries_.Remove(fileName);
    Changed();
  }
  emit MRUItemClick(fileName);
}

void TMRUFileList::Load() {
  if (!useRegistry_ || registryKey_.isEmpty()) return;
  Registry reg(OpenUserHive());
  QStringList names;
  if (reg.OpenKey(registryKey_, false)) {
    // Values are read from F0 upward until the first missing one, so a gap ends the list; Assign
    // then drops empty names, duplicates and entries past the maximum. A key that cannot be opened
    // leaves the list empty.
    for (int i = 0; reg.ValueExists(ValueName(i)); ++i) names.append(reg.ReadString(ValueName(i)));
  }
  entries_.Assign(names);
  RebuildMenu();
}

void TMRUFileList::Save() {
  if (!useRegistry_ || registryKey_.isEmpty()) return;
  Registry reg(OpenUserHive());
  // The key is deleted before writing, so values past the new count (e.g. F7 when only five
  // entries remain) do not survive.
  reg.DeleteKey(registryKey_);
  reg.OpenKey(registryKey_, true);
  const QStringList& items = entries_.Items();
  for (int i = 0; i < items.size(); ++i) reg.WriteString(ValueName(i), items[i]);
  reg.Close();
}

QString TMRUFileList::ItemCaption(int index, const QString& fileName, const QFontMetrics& metrics,
                                  int maxWidth) {
  // Paths that fit are shown whole; longer ones keep their start and end with an ellipsis in the
  // middle.
  QString shown = metrics.horizontalAdvance(fileName) <= maxWidth
                      ? fileName
                      : metrics.elidedText(fileName, Qt::ElideMiddle, maxWidth);
  // Doubling keeps a "&" in a path from being taken as a menu accelerator, so "A&B.txt" shows as
  // written instead of underlining B.
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  // Only indexes 0 to 8 get the accelerators &1 to &9; index 9 becomes "10 <path>" with none.
  if (index < 9) return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
  return QStringLiteral("%1 %2").arg(index + 1).arg(shown);
}

void TMRUFileList::Changed() {
  RebuildMenu();
  if (autoSave_) Save();
}

void TMRUFileList::RebuildMenu() {
  // Only the enabled state is kept up to date here; the items themselves come from FillSubmenu at
  // the next opening.
  if (submenuAction_) submenuAction_->setEnabled(entries_.Count() > 0);
}

void TMRUFileList::FillSubmenu() {
  if (!submenu_) return;
  submenu_->clear();
  const QFontMetrics metrics(submenu_->font());
  const QStringList& items = entries_.Items();
  for (int i = 0; i < items.size(); ++i) {
    QAction* action = submenu_->addAction(ItemCaption(i, items[i], metrics, maxCaptionWidth_));
    action->setToolTip(items[i]);
    // Each item calls ClickItem with its position at the time the sub-menu was filled.
    connect(action, &QAction::triggered, this, [this, i] { ClickItem(i); });
  }
  if (insertSeparator_) submenu_->addSeparator();
  connect(submenu_->addAction(kClearCaption), &QAction::triggered, this, &TMRUFileList::Clear);
  connect(submenu_->addAction(kRemoveObsoleteCaption), &QAction::triggered, this,
          &TMRUFileList::RemoveObsolete);
}

}  // namespace vorlan

#pragma once

// The recent-file list of a menu ("Reopen"), kept in the registry.
//
// Storage: the key given to SetRegistryKey holds string values "F0", "F1", ... with full paths,
// "F0" the newest. Saving deletes the key and writes it whole. With AutoSave every change is
// saved at once (nothing is written on destruction, so a list never loaded cannot wipe the key).
//
// Menu: with a FileMenu set, the list adds a sub-menu SubmenuName ("Reopen") to it holding one
// item per entry ("&1 <path>", paths cut to MaxCaptionWidth pixels), then (with InsertSeparator)
// a separator, "&Clear MRU List" and "&Remove Obsolete"; the items are made when the sub-menu
// opens (FillSubmenu). The sub-menu is disabled while the list is empty. Picking an entry drops it
// from the list first (RemoveOnClick) and then raises MRUItemClick with its name; the command
// normally adds it again on success.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/mru/mru_list.h"

class QAction;
class QFontMetrics;
class QMenu;

namespace vorlan {

class TMRUFileList : public QObject {
  Q_OBJECT

 public:
  /// Decides which entries "&Remove Obsolete" removes.
  using ObsoleteTest = std::function<bool(const QString& fileName)>;

  explicit TMRUFileList(QObject* parent = nullptr);
  /// Ready to use: registry key set, maximum set, entries loaded from the registry.
  TMRUFileList(const QString& registryKey, int maximum, QObject* parent = nullptr);
  ~TMRUFileList() override;

  // Settings (defaults: Maximum 10, AddToTop, RemoveOnClick, InsertSeparator, UseRegistry and
  // AutoSave on, SubmenuName "Reopen", MaxCaptionWidth 200).
  int Maximum() const { return entries_.Maximum(); }
  void SetMaximum(int maximum);
  bool AddToTop() const { return addToTop_; }
  void SetAddToTop(bool on) { addToTop_ = on; }
  bool RemoveOnClick() const { return removeOnClick_; }
  void SetRemoveOnClick(bool on) { removeOnClick_ = on; }
  bool InsertSeparator() const { return insertSeparator_; }
  void SetInsertSeparator(bool on);
  bool UseRegistry() const { return useRegistry_; }
  void SetUseRegistry(bool on) { useRegistry_ = on; }
  bool AutoSave() const { return autoSave_; }
  void SetAutoSave(bool on) { autoSave_ = on; }
  /// Full key path below HKEY_CURRENT_USER, e.g. "Software\Greyhollow\Vorlan\MRU\Vorlan Files".
  QString RegistryKey() const { return registryKey_; }
  void SetRegistryKey(const QString& key) { registryKey_ = key; }
  QString SubmenuName() const { return submenuName_; }
  void SetSubmenuName(const QString& name);
  int MaxCaptionWidth() const { return maxCaptionWidth_; }
  void SetMaxCaptionWidth(int pixels);

  /// Places the sub-menu in menu, before `before` (at the end when null). The menu is not owned.
  void SetFileMenu(QMenu* menu, QAction* before = nullptr);
  QMenu* FileMenu() const;
  /// The "Reopen" sub-menu (null until SetFileMenu).
  QMenu* Submenu() const;

  /// What "&Remove Obsolete" removes; by default the entries whose file no longer exists.
  void SetOnRemoveObsolete(ObsoleteTest test);

  // The list.
  void AddItem(const QString& fileName);
  bool RemoveItem(const QString& fileName);
  /// "&Clear MRU List".
  void Clear();
  /// "&Remove Obsolete".
  void RemoveObsolete();
  QStringList Items() const { return entries_.Items(); }
  int Count() const { return entries_.Count(); }
  /// Runs what picking entry `index` of the sub-menu runs.
  void ClickItem(int index);
  /// Makes the sub-menu's items from the list (runs when the sub-menu is about to open).
  void FillSubmenu();

  /// Reads the entries from the registry key (nothing when UseRegistry is off or no key is set).
  /// Registry failures throw ERegistryException.
  void Load();
  /// Writes the entries to the registry key (nothing when UseRegistry is off or no key is set).
  void Save();

  /// The menu caption of entry `index`: "&<n> " + the path shortened to maxWidth pixels of
  /// `metrics`, with "&" doubled. Entries past the ninth get no accelerator digit.
  static QString ItemCaption(int index, const QString& fileName, const QFontMetrics& metrics,
                             int maxWidth);

 signals:
  /// An entry was picked; with RemoveOnClick it is no longer in the list.
  void MRUItemClick(const QString& fileName);

 private:
  void Changed();
  void RebuildMenu();

  TMruEntries entries_;
  bool addToTop_ = true;
  bool removeOnClick_ = true;
  bool insertSeparator_ = true;
  bool useRegistry_ = true;
  bool autoSave_ = true;
  QString registryKey_;
  QString submenuName_ = QStringLiteral("Reopen");
  int maxCaptionWidth_ = 200;
  QPointer<QMenu> fileMenu_;
  QPointer<QMenu> submenu_;
  QPointer<QAction> submenuAction_;
  ObsoleteTest obsolete_;
};

}  // namespace vorlan

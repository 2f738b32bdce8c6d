#pragma once

// The pop-ups over the main window: the history drop-down, the bookmark list and the
// tree-selection panel. They all close the same way, through one TPopupManager: before any
// question or message box is shown (TPopupClosingPrompter), when the main window or one of the
// areas it watches is resized or moved, when a menu pops up, on a mouse press outside the open
// pop-up (the tab-strip hot spot included), and on Escape (each pop-up's own key handling).

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/prompter.h"

namespace vorlan {

class TPopupManager : public QObject {
  Q_OBJECT

 public:
  /// Watches `window` (the main window) for resizes and moves; watches presses everywhere.
  explicit TPopupManager(QWidget* window);
  ~TPopupManager() override;

  /// Adds `popup`: it counts as open while it is visible, and `close` closes it.
  void Add(QWidget* popup, std::function<void()> close);
  /// Resizes and moves of `area` close the open pop-up too.
  void Watch(QWidget* area);
  /// Closes the open pop-ups; raises Closed when one was open.
  void CloseAll();
  bool AnyOpen() const;
  /// Lets every pop-up go and watches nothing more (the window is going away).
  void Forget();

 signals:
  /// After CloseAll closed at least one pop-up.
  void Closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QPointer<QWidget> popup;
    std::function<void()> close;
  };
  /// Whether `widget` is an open pop-up or lies inside one.
  bool InsideOpenPopup(const QWidget* widget) const;

  std::vector<Entry> popups_;
  std::vector<QPointer<QWidget>> watched_;
};

/// A prompter that closes the pop-ups before it hands each question to `inner`.
class TPopupClosingPrompter : public TPrompter {
 public:
  /// `inner` and `popups` must outlive the prompter.
  TPopupClosingPrompter(TPrompter& inner, TPopupManager& popups) : inner_(inner), popups_(popups) {}

  QMessageBox::StandardButton Message(const QString& caption, const QString& text,
                                      QMessageBox::Icon icon,
                                      QMessageBox::StandardButtons buttons) override;
  int Choose(const QString& caption, const QString& text, QMessageBox::Icon icon,
             const QStringList& buttons) override;
  std::optional<QString> InputText(const QString& caption, const QString& prompt,
                                   const QString& defaultText) override;
  TDeleteAnswer ConfirmDelete(const QString& text) override;
  std::optional<QString> AskPassword(const QString& combinedFile) override;
  std::optional<DatabaseKey> AskNewPasswordKey(const QString& combinedFile) override;
  bool ProveRemovePassword(const QString& combinedFile, const DatabaseKey& key) override;
  std::optional<QString> OpenFileName(const QString& caption) override;
  std::optional<QString> SaveFileName(const QString& caption, const QString& suggested) override;
  std::optional<QString> ExportFileName() override;
  std::optional<QString> OpenSourceFileName(const QString& filter, int filterIndex) override;
  std::optional<QString> SaveSourceFileName(const QString& current) override;
  std::optional<QString> FolderName(const QString& caption) override;
  std::optional<TImportChoice> AskImportTopics() override;
  QMessageBox::StandardButton ConfirmOverwrite(const QString& target) override;
  std::optional<int> AskPackDays() override;
  TreeNode* UndeleteTopics(Database& db) override;
  std::optional<BackupRules> EditBackupRules(const BackupRules& rules) override;

 private:
  /// Closes the pop-ups, then returns `inner_`.
  TPrompter& Inner() {
    popups_.CloseAll();
    return inner_;
  }

  TPrompter& inner_;
  TPopupManager& popups_;
};

}  // namespace vorlan

/*
 * Closes the registered pop-ups through two kinds of event filter: one on the whole application,
 * which sees every mouse press, and one on each watched area, whose resizes and moves close them.
 * Add records a pop-up with the callback that hides it, held by a QPointer so a destroyed pop-up
 * reads as null and is skipped. CloseAll runs the callback of each visible pop-up and raises
 * Closed once. Forget, also run by the destructor, removes every filter and drops all entries,
 * after which AnyOpen and CloseAll find nothing. TPopupClosingPrompter routes each question
 * through Inner, so the pop-ups close before the wrapped prompter shows anything.
 */
#include "app/popup_manager.h"

#include <QApplication>
#include <QEvent>

namespace vorlan {

TPopupManager::TPopupManager(QWidget* window) {
  Watch(window);
  // The application-wide filter sees the events of every object, so presses on any widget reach
  // eventFilter, not only presses on the window.
  qApp->installEventFilter(this);
}

TPopupManager::~TPopupManager() { Forget(); }

void TPopupManager::Forget() {
  qApp->removeEventFilter(this);
  // Areas already destroyed are null through their QPointer and are skipped.
  for (const QPointer<QWidget>& area : watched_) {
    if (area) area->removeEventFilter(this);
  }
  watched_.clear();
  popups_.clear();
}

void TPopupManager::Add(QWidget* popup, std::function<void()> close) {
  popups_.push_back({popup, std::move(close)});
}

void TPopupManager::Watch(QWidget* area) {
  area->installEventFilter(this);
  watched_.emplace_back(area);
}

bool TPopupManager::AnyOpen() const {
  for (const Entry& entry : popups_) {
    if (entry.popup && entry.popup->isVisible()) return true;
  }
  return false;
}

void TPopupManager::CloseAll() {
  bool closed = false;
  for (const Entry& entry : popups_) {
    if (entry.popup && entry.popup->isVisible()) {
      // Visibility is checked before each call, so a pop-up that is already hidden is not closed
      // again and does not count toward raising Closed.
      entry.close();
      closed = true;
    }
  }
  if (closed) emit Closed();
}

bool TPopupManager::InsideOpenPopup(const QWidget* widget) const {
  for (const Entry& entry : popups_) {
    if (entry.popup && entry.popup->isVisible() &&
        (entry.popup == widget || entry.popup->isAncestorOf(widget))) {
      return true;
    }
  }
  return false;
}

bool TPopupManager::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
      // Through the application-wide install, resizes and moves of every object pass here, so only
      // those aimed at a watched area close the pop-ups; moving a pop-up that is not watched
      // closes nothing.
      for (const QPointer<QWidget>& area : watched_) {
        if (area == watched) {
          CloseAll();
          break;
        }
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // Widgets only: the press reaches the window first, then the widget under the mouse.
      if (watched->isWidgetType() && AnyOpen() &&
          !InsideOpenPopup(static_cast<QWidget*>(watched))) {
        // Example: with the history list open, a press on the editor closes it, while a press on
        // one of its rows does not.
        CloseAll();
      }
      break;
    default:
      break;
  }
  // The base filter lets every event through, so the press that closes a pop-up still reaches the
  // widget it was aimed at.
  return QObject::eventFilter(watched, event);
}

// --- TPopupClosingPrompter ---

QMessageBox::StandardButton TPopupClosingPrompter::Message(const QString& caption,
                                                           const QString& text,
                                                           QMessageBox::Icon icon,
                                                           QMessageBox::StandardButtons buttons) {
  // Each forwarder below goes through Inner, which runs CloseAll first, and returns the inner
  // prompter's answer unchanged.
  return Inner().Message(caption, text, icon, buttons);
}

int TPopupClosingPrompter::Choose(const QString& caption, const QString& text,
                                  QMessageBox::Icon icon, const QStringList& buttons) {
  return Inner().Choose(caption, text, icon, buttons);
}

std::optional<QString> TPopupClosingPrompter::InputText(const QString& caption,
                                                        const QString& prompt,
                                                        const QString& defaultText) {
  return Inner().InputText(caption, prompt, defaultText);
}

TDeleteAnswer TPopupClosingPrompter::ConfirmDelete(const QString& text) {
  return Inner().ConfirmDelete(text);
}

std::optional<QString> TPopupClosingPrompter::AskPassword(const QString& combinedFile) {
  return Inner().AskPassword(combinedFile);
}

std::optional<DatabaseKey> TPopupClosingPrompter::AskNewPasswordKey(const QString& combinedFile) {
  return Inner().AskNewPasswordKey(combinedFile);
}

bool TPopupClosingPrompter::ProveRemovePassword(const QString& combinedFile,
                                                const DatabaseKey& key) {
  return Inner().ProveRemovePassword(combinedFile, key);
}

std::optional<QString> TPopupClosingPrompter::OpenFileName(const QString& caption) {
  return Inner().OpenFileName(caption);
}

std::optional<QString> TPopupClosingPrompter::SaveFileName(const QString& caption,
                                                           const QString& suggested) {
  return Inner().SaveFileName(caption, suggested);
}

std::optional<QString> TPopupClosingPrompter::ExportFileName() { return Inner().ExportFileName(); }

std::optional<QString> TPopupClosingPrompter::OpenSourceFileName(const QString& filter,
                                                                 int filterIndex) {
  return Inner().OpenSourceFileName(filter, filterIndex);
}

std::optional<QString> TPopupClosingPrompter::SaveSourceFileName(const QString& current) {
  return Inner().SaveSourceFileName(current);
}

std::optional<QString> TPopupClosingPrompter::FolderName(const QString& caption) {
  return Inner().FolderName(caption);
}

std::optional<TImportChoice> TPopupClosingPrompter::AskImportTopics() {
  return Inner().AskImportTopics();
}

QMessageBox::StandardButton TPopupClosingPrompter::ConfirmOverwrite(const QString& target) {
  return Inner().ConfirmOverwrite(target);
}

std::optional<int> TPopupClosingPrompter::AskPackDays() { return Inner().AskPackDays(); }

TreeNode* TPopupClosingPrompter::UndeleteTopics(Database& db) { return Inner().UndeleteTopics(db); }

std::optional<BackupRules> TPopupClosingPrompter::EditBackupRules(const BackupRules& rules) {
  return Inner().EditBackupRules(rules);
}

}  // namespace vorlan

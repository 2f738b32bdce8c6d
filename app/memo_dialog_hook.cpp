/*
 * Adjusts the editor component's dialogs as they are created and connects their history boxes to
 * the settings store. TopicMemoSourceCreateDialog retitles a topic view's print destination and
 * hides the Help button. InstallMemoDialogHistory gives TMemoHistory load and save functions that
 * go through the settings list helpers, capped at kMaxEntries.
 */
#include "app/memo_dialog_hook.h"

#include <QDialog>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "platform/memo/memo_dialogs.h"
#include "settings/breggy.h"
#include "settings/settings_keys.h"

namespace vorlan {

namespace {

// Finds the Help button by its caption; a dialog without one is left unchanged.
void HideHelpButton(QDialog* dialog) {
  QPushButton* help = nullptr;
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == QLatin1String("&Help")) {
      help = button;
      break;
    }
  }
  if (help == nullptr) return;
  help->hide();
  QWidget* parent = help->parentWidget();
  // A parent with a layout closes the gap itself.
  if (parent == nullptr || parent->layout() != nullptr) return;
  std::vector<QPushButton*> others;
  for (QPushButton* button : parent->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    if (button != help) others.push_back(button);
  }
  if (others.empty()) return;
  // Sorting by x keeps the remaining buttons in their left-to-right order.
  std::stable_sort(others.begin(), others.end(),
                   [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
  const int width = others.front()->width();
  const int count = static_cast<int>(others.size());
  // Every button gets the first button's width plus an 8-pixel gap, and the row is centred. In a
  // 300-wide area, two 75-wide buttons start at (300 - 166) / 2 = 67, and the second at 150.
  int x = (parent->contentsRect().width() - count * (width + 8)) / 2;
  for (QPushButton* button : others) {
    button->setGeometry(x, button->y(), width, button->height());
    x += width + 8;
  }
}

}  // namespace

void TopicMemoSourceCreateDialog(QDialog* dialog, bool topicView) {
  if (dialog == nullptr) return;
  if (dialog->objectName() == QLatin1String("MemoPrintForm") && topicView) {
    if (auto* destination = dialog->findChild<QGroupBox*>(QStringLiteral("gbxPrintDestination"))) {
      destination->setTitle(QStringLiteral("Topic To Print:"));
    }
  }
  HideHelpButton(dialog);
}

void InstallMemoDialogHistory() {
  TMemoHistory::SetBaseKey(settingskeys::kEditorHistory);
  TMemoHistory::Store store;
  // Both functions catch errors, so a bad settings file cannot stop a dialog from being built.
  store.load = [](const QString& key) {
    try {
      return ReadHistoryList(key, TMemoHistory::kMaxEntries);
    } catch (const std::exception&) {
      return QStringList();  // an unreadable history starts empty
    }
  };
  store.save = [](const QString& key, const QStringList& entries) {
    try {
      WriteHistoryList(key, entries, TMemoHistory::kMaxEntries);
    } catch (const std::exception&) {
      // the history is a convenience: a settings file that cannot be written loses only it
    }
  };
  TMemoHistory::SetStore(std::move(store));
}

}  // namespace vorlan

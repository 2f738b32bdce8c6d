#pragma once

// Scripted answers for the dialogs that ask through a TAsk: every message is recorded, questions
// take the next queued answer (Cancel when none), file dialogs the next queued name.

#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "editor/dialog_ask.h"

namespace vorlan::testing {

struct TFakeAsk {
  struct Shown {
    QString caption;
    QString text;
  };
  std::vector<Shown> messages;
  std::deque<QMessageBox::StandardButton> answers;
  std::deque<std::optional<QString>> files;
  std::vector<TFileChoice> fileChoices;

  TAsk Make() {
    TAsk ask;
    ask.Message = [this](const QString& caption, const QString& text, QMessageBox::Icon,
                         QMessageBox::StandardButtons buttons) {
      messages.push_back({caption, text});
      if (buttons == QMessageBox::Ok) return QMessageBox::Ok;
      if (answers.empty()) return QMessageBox::Cancel;
      const QMessageBox::StandardButton b = answers.front();
      answers.pop_front();
      return b;
    };
    ask.FileName = [this](const TFileChoice& choice) -> std::optional<QString> {
      fileChoices.push_back(choice);
      if (files.empty()) return std::nullopt;
      std::optional<QString> f;
      std::swap(f, files.front());  // (a copy trips a false "maybe uninitialized" in GCC 12)
      files.pop_front();
      return f;
    };
    return ask;
  }
  QString LastText() const { return messages.empty() ? QString() : messages.back().text; }
};

}  // namespace vorlan::testing

// The questions, messages and file choices of the editor's and the tools' dialogs, as functions
// the caller may replace: the main window routes messages through its prompter, tests answer
// them directly. The defaults show real dialogs over the given window.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>

class QFont;
class QToolButton;
class QWidget;

namespace vorlan {

struct TFileChoice {
  QString caption;
  QString filter;     // "Text (*.txt)|*.txt|All files (*.*)|*.*" as the dialogs name them
  QString start;      // folder or file the dialog starts at
  QString extension;  // added to a chosen name without one (save only)
  bool save = false;
  bool confirmOverwrite = true;  // a save dialog asks before overwriting an existing file
  bool folder = false;           // a folder is chosen (starting in `start`), not a file
  /// The first filter entry lists only the files the user may run (no name pattern tells a
  /// program here); the other entries list what their patterns take.
  bool executables = false;
};

struct TAsk {
  std::function<QMessageBox::StandardButton(const QString& caption, const QString& text,
                                            QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons)>
      Message;
  /// The chosen file, nothing when cancelled.
  std::function<std::optional<QString>(const TFileChoice& choice)> FileName;

  /// Real message boxes and file dialogs owned by `parent` (which must outlive the calls).
  static TAsk Real(QWidget* parent);

  void Error(const QString& text) const {
    Message(QStringLiteral("Error"), text, QMessageBox::Critical, QMessageBox::Ok);
  }
  QMessageBox::StandardButton Confirm(const QString& text, QMessageBox::StandardButtons buttons =
                                                               QMessageBox::Yes | QMessageBox::No |
                                                               QMessageBox::Cancel) const {
    return Message(QStringLiteral("Confirm"), text, QMessageBox::Question, buttons);
  }
};

/// The up and down arrows that move a list's selected row. Held down, an arrow repeats its move:
/// first after 250 ms, then every `repeatMs` milliseconds.
struct TMoveArrows {
  QToolButton* up;
  QToolButton* down;
};
TMoveArrows MakeMoveArrows(QWidget* parent, int repeatMs);

/// The width a window needs for its title bar to show `title` whole: the title in the bold
/// form of `font`, and room for the window's icon and its three title buttons.
int TitleBarWidth(const QString& title, const QFont& font);
/// Widens `window` so that its title shows whole (a message box through its layout, which it
/// sizes itself); the width never shrinks.
void FitTitle(QWidget& window);

/// "Name (*.x)|*.x|Other (*.*)|*.*" → the Qt filter list "Name (*.x);;Other (*.*)".
QString QtFileFilter(const QString& filter);

}  // namespace vorlan

#pragma once

// The main window's font dialog and the "&Font..." command built on it.
//
// TMainFontDialog offers a family, a size from 8 to 16 points, bold and italic, and shows a
// sample. Its "&Apply" button raises Apply with the chosen font without closing the dialog.
//
// ExecMainFontCommand runs the command with callbacks instead of the main window:
//   TMainFontDialog dialog(this);
//   ExecMainFontCommand(dialog, {.currentFont = [this] { return font(); },
//                                .apply = [this](const QFont& f) { ApplyMainFont(f); },
//                                .store = [](const QFont& f) { WriteMainFont(f); }});

#include <QDialog>
#include <QFont>
#include <functional>
#include <vector>

class QCheckBox;
class QFontComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vorlan {

inline constexpr int kMainFontMinSize = 8;
inline constexpr int kMainFontMaxSize = 16;

/// The point sizes the dialog offers, smallest first.
std::vector<int> MainFontSizes();
/// `font` with its size in whole points within the offered range (a pixel-sized font is
/// measured in points first).
QFont ClampMainFontSize(const QFont& font);

class TMainFontDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TMainFontDialog(QWidget* parent = nullptr);

  /// The font shown; a size outside 8..16 is clamped into the range. Attributes the dialog does
  /// not edit (underline, strike-out, ...) are kept in SelectedFont.
  void SetSelectedFont(const QFont& font);
  QFont SelectedFont() const { return font_; }

  QFontComboBox* FamilyBox = nullptr;
  QListWidget* SizeList = nullptr;
  QCheckBox* BoldBox = nullptr;
  QCheckBox* ItalicBox = nullptr;
  QLabel* Sample = nullptr;
  QPushButton* OkBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* ApplyBtn = nullptr;

 signals:
  /// The "&Apply" button was clicked; `font` is the dialog's font.
  void Apply(const QFont& font);
  /// Raised each time the dialog is about to be shown, before it appears.
  void AboutToShow();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowFont();
  void FamilyChosen(const QFont& family);
  void SizeChosen();
  void StyleChosen();

  QFont font_;
};

struct TMainFontHooks {
  /// The window's font now.
  std::function<QFont()> currentFont;
  /// Applies a font to the window at once.
  std::function<void(const QFont&)> apply;
  /// Stores the font as the main font.
  std::function<void(const QFont&)> store;
};

/// Runs the font command on `dialog` (modal): keeps a copy of the window's font; the dialog
/// starts with the window's font each time it is shown; Apply applies the dialog's font at once;
/// OK applies it and stores it; Cancel applies the kept copy again. Returns true after OK.
/// All three hooks must be set.
bool ExecMainFontCommand(TMainFontDialog& dialog, const TMainFontHooks& hooks);

}  // namespace vorlan

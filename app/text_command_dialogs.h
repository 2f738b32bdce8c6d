#pragma once

// The small dialogs of the text commands: the line-break panel ("Line Breaks") and the
// go-to-line dialog ("Goto Line Number"). Both are thin: they show values and hand back what
// was entered; the commands (text_commands.h) do the work.

#include <QDialog>
#include <QStringList>

#include "settings/breggy.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace vorlan {

/// The line-break panel `InsertCRLFPnl` (a dialog of its own beside the tree-selection panel
/// `Th_dlgs`): insert line breaks at the window edge or at a
/// character count. The two check boxes act as a pair.
class TInsertCRLFPnl : public QDialog {
  Q_OBJECT

 public:
  explicit TInsertCRLFPnl(QWidget* parent = nullptr);

  /// Shows `options` (at edge: `WinEdge` checked, `AtChar` the opposite; the count).
  void SetLineBreakOptions(const LineBreakOptions& options);
  LineBreakOptions GetLineBreakOptions() const;

  QCheckBox* WinEdge = nullptr;
  QCheckBox* AtChar = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QPushButton* OkayBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  /// A click on one box gives the other the opposite state.
  void PairClicked(QCheckBox* clicked, QCheckBox* other);
};

/// `TdlgGotoLine`: a combo box with free text and the history of the numbers gone to. Made
/// once and kept, so its history lasts while the program runs.
class TdlgGotoLine : public QDialog {
  Q_OBJECT

 public:
  explicit TdlgGotoLine(QWidget* parent = nullptr);

  /// Selects the first history entry (none when empty), focuses the box with its text
  /// selected.
  void PrepareShow();
  QStringList History() const;
  void SetHistory(const QStringList& history);

  QComboBox* ComboBox1 = nullptr;
  QPushButton* OkayBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
};

}  // namespace vorlan

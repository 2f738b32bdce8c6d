/*
 * Builds the default dialogs behind TAsk, along with the helpers they share. Message boxes are
 * widened by FitTitle so their title shows whole. Filters written as "caption|pattern" pairs
 * become Qt's ";;" list through QtFileFilter. FileName picks a dialog from the TFileChoice flags:
 * a folder dialog, the program chooser (an open dialog whose first filter entry lists only
 * runnable files), a save dialog, or an open dialog.
 */
#include "editor/dialog_ask.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QToolButton>
#include <algorithm>

namespace vorlan {

TMoveArrows MakeMoveArrows(QWidget* parent, int repeatMs) {
  TMoveArrows arrows{new QToolButton(parent), new QToolButton(parent)};
  arrows.up->setArrowType(Qt::UpArrow);
  arrows.down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {arrows.up, arrows.down}) {
    b->setAutoRepeat(true);
    b->setAutoRepeatDelay(250);
    b->setAutoRepeatInterval(repeatMs);
  }
  return arrows;
}

int TitleBarWidth(const QString& title, const QFont& font) {
  QFont bold = font;
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  // Each title button is taken as the bold line height plus 10. For a title 200 px wide in a 16 px
  // font: 200 + 4 × 26 + 16 = 320.
  const int button = metrics.height() + 10;
  return metrics.horizontalAdvance(title) + 4 * button + 16;
}

void FitTitle(QWidget& window) {
  const int width = TitleBarWidth(window.windowTitle(), window.font());
  if (auto* box = qobject_cast<QMessageBox*>(&window)) {
    // The box sets its own fixed size from its layout: a spacer across it sets the width.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
      // The spacer sits in a new bottom row spanning every column; it has no height and fixes only
      // the minimum width.
      grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                    grid->rowCount(), 0, 1, grid->columnCount());
    }
    return;
  }
  // The larger of the current minimum and the title width is kept, so the window never shrinks.
  window.setMinimumWidth(std::max(window.minimumWidth(), width));
}

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  // Entries are read in caption and pattern pairs, and a trailing caption without a pattern is
  // dropped. ";" between patterns becomes a space: "Src|*.c;*.h" gives "Src (*.c *.h)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
  }
  // The captions already name their patterns: keep them as they stand.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // Pair i is entry i / 2. "Text (*.txt)|*.txt" first becomes "Text (*.txt) (*.txt)", and this
    // step restores "Text (*.txt)".
    if (parts[i].contains(u'(')) out[i / 2] = parts[i];
  }
  return out.join(QStringLiteral(";;"));
}

namespace {

// Hides the files the user may not run while `programsOnly` is set.
class TProgramsFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetProgramsOnly(bool on) {
    programsOnly_ = on;
    // invalidateFilter re-runs filterAcceptsRow over the rows, so the list follows the new setting
    // at once.
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (!programsOnly_) return true;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr) return true;
    const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    // Folders stay listed so the user can still navigate into them.
    return info.isDir() || info.isExecutable();
  }

 private:
  bool programsOnly_ = false;
};

// An open dialog whose first entry shows only the files the user may run. The toolkit's own
// dialog is used: the desktop's dialogs take no such filter.
std::optional<QString> ChooseProgram(QWidget* parent, const TFileChoice& c) {
  QFileDialog dialog(parent, c.caption, c.start);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  auto* programs = new TProgramsFilter(&dialog);
  dialog.setProxyModel(programs);
  const QStringList entries = QtFileFilter(c.filter).split(QStringLiteral(";;"));
  dialog.setNameFilters(entries);
  // Programs-only is on exactly when the chosen entry is the first one.
  const auto follow = [programs, &entries](const QString& entry) {
    programs->SetProgramsOnly(!entries.isEmpty() && entry == entries.front());
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
  // Sets the starting state for the first entry, which the dialog shows when it opens.
  follow(entries.value(0));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace

TAsk TAsk::Real(QWidget* parent) {
  TAsk ask;
  ask.Message = [parent](const QString& caption, const QString& text, QMessageBox::Icon icon,
                         QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, caption, text, buttons, parent);
    FitTitle(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
  };
  ask.FileName = [parent](const TFileChoice& c) -> std::optional<QString> {
    if (c.folder) {
      const QString folder = QFileDialog::getExistingDirectory(parent, c.caption, c.start);
      if (folder.isEmpty()) return std::nullopt;
      return folder;
    }
    // The program chooser serves only open dialogs; a save dialog with executables set uses the
    // plain save dialog.
    if (c.executables && !c.save) return ChooseProgram(parent, c);
    const QFileDialog::Options options =
        c.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    QString name =
        c.save ? QFileDialog::getSaveFileName(parent, c.caption, c.start, QtFileFilter(c.filter),
                                              nullptr, options)
               : QFileDialog::getOpenFileName(parent, c.caption, c.start, QtFileFilter(c.filter));
    if (name.isEmpty()) return std::nullopt;
    // A suffix is added only to a name without one: "notes" becomes "notes.ctp", while "notes.txt"
    // stays as it is.
    if (c.save && !c.extension.isEmpty() && QFileInfo(name).suffix().isEmpty()) {
      name += u'.' + c.extension;
    }
    return name;
  };
  return ask;
}

}  // namespace vorlan

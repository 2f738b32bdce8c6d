#include "editor/dialog_ask.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QToolButton>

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

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
  }
  // The captions already name their patterns: keep them as they stand.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].contains(u'(')) out[i / 2] = parts[i];
  }
  return out.join(QStringLiteral(";;"));
}

TAsk TAsk::Real(QWidget* parent) {
  TAsk ask;
  ask.Message = [parent](const QString& caption, const QString& text, QMessageBox::Icon icon,
                         QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, caption, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
  };
  ask.FileName = [parent](const TFileChoice& c) -> std::optional<QString> {
    if (c.folder) {
      const QString folder = QFileDialog::getExistingDirectory(parent, c.caption, c.start);
      if (folder.isEmpty()) return std::nullopt;
      return folder;
    }
    const QFileDialog::Options options =
        c.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    QString name =
        c.save ? QFileDialog::getSaveFileName(parent, c.caption, c.start, QtFileFilter(c.filter),
                                              nullptr, options)
               : QFileDialog::getOpenFileName(parent, c.caption, c.start, QtFileFilter(c.filter));
    if (name.isEmpty()) return std::nullopt;
    if (c.save && !c.extension.isEmpty() && QFileInfo(name).suffix().isEmpty()) {
      name += u'.' + c.extension;
    }
    return name;
  };
  return ask;
}

}  // namespace vorlan

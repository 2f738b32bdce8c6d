/*
 * Turns drag-and-drop onto one widget into a list of local file paths. The constructor hooks an
 * event filter on the owner. AcceptFiles switches both the owner's drop acceptance and a
 * file-scope flag, and eventFilter checks that flag before it handles DragEnter, DragMove and
 * Drop. Every case goes through DroppedFiles, so a drag is accepted exactly when a drop would pass
 * at least one path to OnDrop.
 */
#include "components/zv_drop_file.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace vorlan {

namespace {

// One flag for the whole program, as the shell's registration is per process.
bool gAccepting = false;

}  // namespace

TzvDropFile::TzvDropFile(QWidget* owner) : QObject(owner), owner_(owner) {
  // Installing the filter routes the owner's drag events through eventFilter before the widget's
  // own handlers see them.
  owner_->installEventFilter(this);
}

TzvDropFile::~TzvDropFile() = default;

void TzvDropFile::AcceptFiles(bool accept) {
  owner_->setAcceptDrops(accept);
  // The flag is process-wide, so this also turns eventFilter on or off for every other instance.
  gAccepting = accept;
}

bool TzvDropFile::Accepting() { return gAccepting; }

QStringList TzvDropFile::DroppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    // Non-local URLs such as web links are skipped, so a drag that carries only remote URLs yields
    // an empty list and is refused.
    if (url.isLocalFile()) files.append(url.toLocalFile());
  }
  return files;
}

bool TzvDropFile::eventFilter(QObject* watched, QEvent* event) {
  // Events of other objects, and every event while not accepting, pass on unchanged.
  if (watched != owner_ || !gAccepting) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedFiles(drag->mimeData()).isEmpty()) {
        drag->ignore();
      } else {
        drag->acceptProposedAction();
      }
      // Returning true keeps the widget's own drag handlers out, whether the drag was accepted or
      // ignored.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList files = DroppedFiles(drop->mimeData());
      if (files.isEmpty()) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      emit OnDrop(this, files);
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vorlan

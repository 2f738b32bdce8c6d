#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

namespace vorlan {

/// Receives files dropped onto its owner widget. After AcceptFiles(true) the owner accepts drags
/// that carry local files, and each drop raises OnDrop once with all the dropped full path names
/// (in the order given). Drops of anything else are refused. The process-wide accepting flag is
/// shared by all instances.
class TzvDropFile : public QObject {
  Q_OBJECT

 public:
  /// owner: the widget that receives drops (also the QObject parent).
  explicit TzvDropFile(QWidget* owner);
  ~TzvDropFile() override;

  void AcceptFiles(bool accept);
  static bool Accepting();

  /// The local file names carried by drag data (what a drop would pass to OnDrop).
  static QStringList DroppedFiles(const QMimeData* data);

 signals:
  void OnDrop(QObject* sender, const QStringList& Files);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* owner_;
};

}  // namespace vorlan

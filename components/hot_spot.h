#pragma once

#include <QWidget>

namespace vorlan {

/// An invisible clickable rectangle (30 x 30 when created). It paints nothing; a disabled hot
/// spot ignores the mouse. OnClick fires when the left button is released inside after being
/// pressed inside; OnMouseEnter and OnMouseLeave fire after the widget's own handling.
class THotSpot : public QWidget {
  Q_OBJECT

 public:
  explicit THotSpot(QWidget* parent = nullptr);

 signals:
  void OnClick(vorlan::THotSpot* sender);
  void OnDblClick(vorlan::THotSpot* sender);
  void OnMouseDown(vorlan::THotSpot* sender, Qt::MouseButton button, QPoint pos);
  void OnMouseUp(vorlan::THotSpot* sender, Qt::MouseButton button, QPoint pos);
  void OnMouseMove(vorlan::THotSpot* sender, QPoint pos);
  void OnMouseEnter(vorlan::THotSpot* sender);
  void OnMouseLeave(vorlan::THotSpot* sender);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace vorlan

#pragma once

// The delete confirmation: caption "Confirm", the message with a folder icon (when the text
// contains "folder") or a topic icon, and the buttons "&Yes" 6 (focused), "Yes to &All" 10,
// "&No" 7, "&Cancel" 3 (Abort). Closing the window gives 2 (Cancel). The window grows when shown
// so that the whole message is visible.
//
//   TdlgConfirmDel dlg(this);
//   dlg.SetMessageText(text);
//   switch (dlg.exec()) { ... }

#include <QDialog>
#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QString>

class QPushButton;
class QWidget;

namespace vorlan {

enum class TConfirmDelIcon { None, Folder, Topic };
/// No icon without text; the folder icon when the text contains "folder"; else the topic icon.
TConfirmDelIcon ConfirmDelIconFor(const QString& text);

inline constexpr QSize kConfirmDelClient{357, 121};
inline constexpr int kConfirmDelButtonPanel = 35;
/// Where the message is drawn inside a paint area of that size (right of the icon).
QRect ConfirmDelTextRect(QSize paintArea);
/// The client size that shows the whole text (never smaller than `client`).
QSize ConfirmDelClientSize(const QFontMetrics& metrics, const QString& text,
                           QSize client = kConfirmDelClient);

class TdlgConfirmDel : public QDialog {
  Q_OBJECT

 public:
  explicit TdlgConfirmDel(QWidget* parent = nullptr);

  void SetMessageText(const QString& text);
  QString MessageText() const { return text_; }
  TConfirmDelIcon Icon() const { return ConfirmDelIconFor(text_); }

  QWidget* PaintArea = nullptr;
  QWidget* ButtonPanel = nullptr;
  QPushButton* YesBtn = nullptr;
  QPushButton* YesToAllBtn = nullptr;
  QPushButton* NoBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  class Area;
  void FitToText();
  QString text_;
};

}  // namespace vorlan

#pragma once

// The about box: borderless, centred, caption "About". A black panel with the logo, "Version "
// line, comment and legal notice, the buttons "Okay" and ">>" (details: file name, version, size,
// date, "Website" and "Contact" links). ">>" grows the client height from 186 to 349 ("<<" back),
// keeping the box vertically centred. "Okay" or releasing Esc closes it; it deletes itself when
// closed, so the About command makes a new one each time:
//
//   auto* about = new TVorlan_About(this);  // or keep a QPointer so that at most one exists
//   about->exec();

#include <QDialog>

class QLabel;
class QPushButton;
class QFrame;

namespace vorlan {

class TzvFileVersion;

class TVorlan_About : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kShortHeight = 186;
  static constexpr int kTallHeight = 349;

  explicit TVorlan_About(QWidget* parent = nullptr);

  /// ">>" / "<<": shows or hides the details.
  void DetailsSBtnClick();

  QFrame* Panel1 = nullptr;
  QLabel* VersionL = nullptr;
  QLabel* CommentLabel = nullptr;
  QLabel* LegalL = nullptr;
  QPushButton* SpeedButton1 = nullptr;  // "Okay"
  QPushButton* DetailsSBtn = nullptr;   // ">>"
  QLabel* FNameL = nullptr;
  QLabel* VerL = nullptr;
  QLabel* SizeL = nullptr;
  QLabel* DateL = nullptr;
  QLabel* WebsiteUrl = nullptr;
  QLabel* ContactUrl = nullptr;
  TzvFileVersion* zvFileVersion1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void FormShow();
  void SetClientHeight(int height);
};

}  // namespace vorlan

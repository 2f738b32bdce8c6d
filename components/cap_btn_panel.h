#pragma once

// A panel with window-style caption buttons (minimise, restore, maximise, close) in its top
// right corner. The buttons are painted on a strip child and clicked through three THotSpot
// children; a click raises the event of the slot's role. The panel never changes its own
// DisplayState or size: the owner's handlers do.
//
// Slots by DisplayState: dsMinimized -> restore, maximise, close; dsNormal -> minimise,
// maximise, close; dsMaximized -> minimise, restore, close. Slot 0 is shown with boMinimizeBtn,
// slot 1 with boMaximizeBtn, slot 2 with boCloseBtn (none while ButtonsVisible is false); a
// role is enabled by boCanMinimize / boCanRestore / boCanMaximize / boCanClose.
//
// The panel is a QFrame (raised panel, width 1 by default); its frame width is the inset of the
// buttons. Its caption is drawn like a panel's caption (centred unless SetAlignment says other).

#include <QFrame>
#include <QString>
#include <array>

#include "components/cap_btn_layout.h"
#include "components/hot_spot.h"

namespace vorlan {

class TCapBtnPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TCapBtnPanel(QWidget* parent = nullptr);
  ~TCapBtnPanel() override;

  TDisplayState DisplayState() const { return displayState_; }
  void SetDisplayState(TDisplayState state);
  TButtonOptions ButtonOptions() const { return options_; }
  void SetButtonOptions(TButtonOptions options);
  bool ButtonsVisible() const { return buttonsVisible_; }
  void SetButtonsVisible(bool visible);
  TButtonImage ImageMinimize() const { return images_.minimize; }
  void SetImageMinimize(TButtonImage image);
  TButtonImage ImageRestore() const { return images_.restore; }
  void SetImageRestore(TButtonImage image);
  TButtonImage ImageMaximize() const { return images_.maximize; }
  void SetImageMaximize(TButtonImage image);

  /// The button strip in client coordinates (empty while the buttons are hidden); its bottom is
  /// the caption height the owners use.
  QRect ButtonsRect() const { return layout_.buttonsRect; }
  int ButtonsWidth() const { return layout_.buttonsRect.width(); }
  int ButtonsHeight() const { return layout_.buttonsRect.height(); }

  /// Plain storage for the owner: the size to go back to after minimising.
  int RestoreWidth() const { return restoreWidth_; }
  void SetRestoreWidth(int width) { restoreWidth_ = width; }
  int RestoreHeight() const { return restoreHeight_; }
  void SetRestoreHeight(int height) { restoreHeight_ = height; }

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  Qt::Alignment Alignment() const { return alignment_; }
  void SetAlignment(Qt::Alignment alignment);

  /// The current buttons (roles, pictures, shown, enabled, rectangles) and the press marks.
  const TCapLayout& Layout() const { return layout_; }
  bool SlotPressed(int slot) const { return pressed_[slot]; }
  /// The clickable area of a slot (0..2).
  THotSpot* SlotArea(int slot) const { return areas_[slot]; }
  /// The size of one caption button.
  static QSize ButtonSize();

 signals:
  void OnClickMinimize(vorlan::THotSpot* sender);
  void OnClickRestore(vorlan::THotSpot* sender);
  void OnClickMaximize(vorlan::THotSpot* sender);
  void OnClickClose(vorlan::THotSpot* sender);
  /// The panel's size changed (after the strip was laid out again).
  void OnResize();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class Strip;
  void Relayout();
  void PaintStrip(QWidget* strip);
  void AreaPressed(int slot, bool pressed);
  void AreaClicked(int slot);

  TDisplayState displayState_ = dsNormal;
  TButtonOptions options_ = kAllButtonOptions;
  bool buttonsVisible_ = true;
  TCapImages images_;
  int restoreWidth_ = 0;
  int restoreHeight_ = 0;
  QString caption_;
  Qt::Alignment alignment_ = Qt::AlignCenter;
  TCapLayout layout_;
  std::array<bool, 3> pressed_{};
  QWidget* strip_ = nullptr;
  std::array<THotSpot*, 3> areas_{};
};

}  // namespace vorlan

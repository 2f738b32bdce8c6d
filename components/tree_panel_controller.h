#pragma once

// Minimise, restore and resizing of the tree panel on the left of the main window.
//
// The panel (a TCapBtnPanel) is one widget of a horizontal QSplitter, with the widget that fills
// the rest right of it. The tree and the restore hot spot are children of the panel (the
// constructor makes them so); the panel has no layout of its own: the controller places the tree
// below the caption and the hot spot over the tree's right edge. "Minimum" is the splitter's
// minimum size for the panel (the panel's caption-buttons width from RestorePanelWidth on); a
// panel at or below it counts as minimised. The client width is the main window's (by default
// the splitter's width).
//
// The constructor connects the panel's minimise and restore buttons, its resize, the splitter's
// moves and the hot spot's click to the handlers below. Every handler that sets the panel's
// display state raises StateChanged with it (also when it did not change), so that the owner can
// put the topic information panel into InfoPanelStateFor(state).
//
// The widgets must outlive the controller (give it one of them, or the window, as parent).

#include <QObject>
#include <QPointer>
#include <functional>

#include "components/cap_btn_layout.h"

class QSplitter;
class QWidget;

namespace vorlan {

class TCapBtnPanel;
class THotSpot;

class TTreePanelController : public QObject {
  Q_OBJECT

 public:
  TTreePanelController(TCapBtnPanel* panel, QSplitter* splitter, THotSpot* hotSpot, QWidget* tree,
                       QObject* parent = nullptr);

  /// Where the main window's client width comes from (default: the splitter's width).
  void SetClientWidthSource(std::function<int()> clientWidth);
  /// The "Next Selected" button in the panel's caption area and the number of selected nodes;
  /// EnableTree and TreeSelectionChanged size and show it. Optional.
  void SetNextSelectedButton(QWidget* button, std::function<int()> selectedCount);

  int Minimum() const { return minimum_; }
  /// Sets the splitter's minimum size for the panel (the panel cannot be dragged narrower).
  void SetMinimum(int minimum);
  int ClientWidth() const;
  /// The panel's width now.
  int PanelWidth() const;
  /// Gives the panel `width` through the splitter; the widget right of it takes the rest.
  void SetPanelWidth(int width);

  /// Remembers the width as the restore width, goes down to the minimum, state minimised.
  void TreePanelClickMinimize();
  /// Goes back to the restore width (a twenty-fifth of the client width when that is not
  /// usable), state normal.
  void TreePanelClickRestore();
  /// Restores the panel when it is at or below the minimum.
  void RestoreTreeHSpotClick();
  /// The state from the width after the user moved the splitter.
  void DCSplitter2Moved();
  /// Places the tree and the hot spot; enables the tree while the panel is wider than the
  /// minimum and the hot spot while it is not. Raises ClosePopupLists first.
  void TreePanelResize();
  /// At the first paint: the minimum becomes the caption-buttons width; `storedWidth`, called
  /// with a quarter of the client width as the least width, gives the width and the restore
  /// width; a panel left minimised is restored at once, so it ends in the normal state.
  void RestorePanelWidth(const std::function<int(int leastWidth)>& storedWidth);
  /// Call on every resize of the main window: when it is not minimised, the panel is narrowed
  /// so that the minimum is left beside it.
  void MainWindowResized(bool windowMinimized);
  /// Enables or disables the tree and sizes and shows the "Next Selected" button.
  void EnableTree(bool enabled);
  /// After a change of the multi-selection: the "Next Selected" button is shown exactly when it
  /// is at least 25 pixels wide and more than one node is selected.
  void TreeSelectionChanged();

 signals:
  /// The panel's display state was set (the owner sets the topic information panel).
  void StateChanged(vorlan::TDisplayState state);
  /// The panel is being resized: the pop-up lists should close.
  void ClosePopupLists();

 private:
  void SetState(TDisplayState state);

  QPointer<TCapBtnPanel> panel_;
  QPointer<QSplitter> splitter_;
  QPointer<THotSpot> hotSpot_;
  QPointer<QWidget> tree_;
  QPointer<QWidget> nextSelectedBtn_;
  std::function<int()> clientWidth_;
  std::function<int()> selectedCount_;
  int minimum_ = 0;
};

}  // namespace vorlan

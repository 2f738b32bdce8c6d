/*
 * Connects the tree panel's minimise and restore buttons, its resize, the splitter's moves and the
 * hot spot's click to handlers that change the panel's width through the splitter and then report
 * a display state. The widths and rectangles come from the widget-free functions of
 * tree_panel_rules, so the code here only reads widget sizes in and applies the results. Every
 * width change goes through SetPanelWidth, which moves only the boundary between the panel and its
 * right-hand neighbour. Every state change goes through SetState, which updates the panel before
 * emitting StateChanged. Widgets are held in QPointer, so the handlers check the ones they need
 * first.
 */
#include "components/tree_panel_controller.h"

#include <QList>
#include <QSplitter>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "components/cap_btn_panel.h"
#include "components/hot_spot.h"
#include "components/tree_panel_rules.h"

namespace vorlan {

TTreePanelController::TTreePanelController(TCapBtnPanel* panel, QSplitter* splitter,
                                           THotSpot* hotSpot, QWidget* tree, QObject* parent)
    : QObject(parent), panel_(panel), splitter_(splitter), hotSpot_(hotSpot), tree_(tree) {
  // The tree and hot spot must be children of the panel because TreePanelResize places them in
  // panel coordinates; show() is needed because a widget reparented with setParent becomes hidden.
  if (hotSpot_->parentWidget() != panel_) {
    hotSpot_->setParent(panel_);
    hotSpot_->show();
  }
  if (tree_->parentWidget() != panel_) {
    tree_->setParent(panel_);
    tree_->show();
  }
  const int index = splitter_->indexOf(panel_);
  // A panel outside the splitter (index -1) is left alone; otherwise it cannot be collapsed, so
  // dragging stops at the minimum width set next.
  if (index >= 0) splitter_->setCollapsible(index, false);
  // Until RestorePanelWidth runs, the minimum is the caption-buttons width at construction time.
  SetMinimum(panel_->ButtonsWidth());

  connect(panel_, &TCapBtnPanel::OnClickMinimize, this, [this] { TreePanelClickMinimize(); });
  connect(panel_, &TCapBtnPanel::OnClickRestore, this, [this] { TreePanelClickRestore(); });
  connect(panel_, &TCapBtnPanel::OnResize, this, &TTreePanelController::TreePanelResize);
  // splitterMoved carries a position and index; the lambda drops them because DCSplitter2Moved
  // reads the panel width directly.
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { DCSplitter2Moved(); });
  connect(hotSpot_, &THotSpot::OnClick, this, [this] { RestoreTreeHSpotClick(); });
}

void TTreePanelController::SetClientWidthSource(std::function<int()> clientWidth) {
  clientWidth_ = std::move(clientWidth);
}

void TTreePanelController::SetNextSelectedButton(QWidget* button,
                                                 std::function<int()> selectedCount) {
  nextSelectedBtn_ = button;
  selectedCount_ = std::move(selectedCount);
}

void TTreePanelController::SetMinimum(int minimum) {
  // Negative values become 0; the panel's minimumWidth is what keeps the splitter from dragging it
  // narrower.
  minimum_ = std::max(minimum, 0);
  if (panel_) panel_->setMinimumWidth(minimum_);
}

int TTreePanelController::ClientWidth() const {
  // A source set by SetClientWidthSource wins; without one the splitter's width is used, and with
  // neither the result is 0.
  if (clientWidth_) return clientWidth_();
  return splitter_ ? splitter_->width() : 0;
}

int TTreePanelController::PanelWidth() const { return panel_ ? panel_->width() : 0; }

void TTreePanelController::SetPanelWidth(int width) {
  if (!panel_ || !splitter_) return;
  const int index = splitter_->indexOf(panel_);
  QList<int> sizes = splitter_->sizes();
  // When the panel is not in the splitter, or is its last widget, there is no neighbour to trade
  // with, so the panel is resized directly.
  if (index < 0 || index + 1 >= sizes.size()) {
    panel_->resize(width, panel_->height());
    return;
  }
  // The splitter scales sizes that do not add up to its space, so the neighbour takes exactly
  // what the panel gives up or gains.
  const int pair = sizes[index] + sizes[index + 1];
  // Example: sizes {200, 600} and width 50 give pair 800, so the panel gets 50 and the neighbour
  // 750; width 900 is clamped to 800 and the neighbour gets 0.
  sizes[index] = std::clamp(width, 0, std::max(pair, 0));
  sizes[index + 1] = pair - sizes[index];
  splitter_->setSizes(sizes);
}

void TTreePanelController::SetState(TDisplayState state) {
  if (panel_) panel_->SetDisplayState(state);
  emit StateChanged(state);
}

void TTreePanelController::TreePanelClickMinimize() {
  if (!panel_) return;
  // A panel minimised already keeps the width it had before.
  if (panel_->width() > minimum_) panel_->SetRestoreWidth(panel_->width());
  SetPanelWidth(minimum_);
  // The state is set even when the width did not change, so StateChanged fires on every click.
  SetState(dsMinimized);
}

void TTreePanelController::TreePanelClickRestore() {
  if (!panel_ || !splitter_) return;
  // With client 2000, minimum 40 and handle 5, a restore width of 1980 is not below 1955, so the
  // panel gets 2000 / 25 = 80 instead.
  const int width =
      RestoredTreeWidth(panel_->RestoreWidth(), minimum_, ClientWidth(), splitter_->handleWidth());
  SetPanelWidth(width);
  SetState(dsNormal);
}

void TTreePanelController::RestoreTreeHSpotClick() {
  // A wider panel ignores the click, in line with the hot spot being disabled at that width.
  if (PanelWidth() <= minimum_) TreePanelClickRestore();
}

void TTreePanelController::DCSplitter2Moved() {
  if (!splitter_) return;
  // With minimum 40, client 1000 and handle 5, width 40 gives minimised, 955 or more gives
  // maximised, and anything in between gives normal.
  SetState(StateForWidth(PanelWidth(), minimum_, ClientWidth(), splitter_->handleWidth()));
}

void TTreePanelController::TreePanelResize() {
  // The signal goes out before the null checks, so pop-up lists close even when a widget is gone.
  emit ClosePopupLists();
  if (!panel_ || !tree_ || !hotSpot_) return;
  const QRect buttons = panel_->ButtonsRect();
  // The caption ends at the bottom of the caption buttons; an empty buttons rectangle means a
  // caption height of 0.
  const int captionHeight = buttons.isEmpty() ? 0 : buttons.y() + buttons.height();
  tree_->setGeometry(TreeRectInPanel(panel_->size(), panel_->frameWidth(), captionHeight));
  // While the panel or tree is hidden, EnableTree is skipped, so the tree and the Next Selected
  // button keep their last state.
  if (!panel_->isHidden() && !tree_->isHidden()) EnableTree(panel_->width() > minimum_);
  hotSpot_->setGeometry(RestoreHotSpotRect(tree_->geometry(), minimum_));
  const bool restoring = RestoreHotSpotEnabled(panel_->width(), minimum_);
  hotSpot_->setEnabled(restoring);
  // A disabled hot spot lets the mouse through to the tree below it.
  hotSpot_->setAttribute(Qt::WA_TransparentForMouseEvents, !restoring);
  // The hot spot shares the tree's parent; raising it keeps it above the tree so that it gets the
  // clicks while enabled.
  hotSpot_->raise();
}

void TTreePanelController::RestorePanelWidth(
    const std::function<int(int leastWidth)>& storedWidth) {
  if (!panel_) return;
  SetMinimum(panel_->ButtonsWidth());
  // The callback gets a quarter of the client width as its least width, for example 250 for a
  // 1000-pixel client.
  const int width = storedWidth(ClientWidth() / 4);
  panel_->SetRestoreWidth(width);
  SetPanelWidth(width);
  if (width <= minimum_) panel_->SetDisplayState(dsMinimized);
  // A minimised panel, whether marked just now or before, is restored at once through
  // TreePanelClickRestore; any other state is reported as it stands.
  if (panel_->DisplayState() == dsMinimized) {
    TreePanelClickRestore();
  } else {
    SetState(panel_->DisplayState());
  }
}

void TTreePanelController::MainWindowResized(bool windowMinimized) {
  if (windowMinimized || !panel_) return;
  const int width = panel_->width();
  // Example: client 800, minimum 40 and panel 780 give 760; a 500-pixel panel stays as it is and
  // the splitter is not touched.
  const int narrowed = NarrowedTreeWidth(width, minimum_, ClientWidth());
  if (narrowed != width) SetPanelWidth(narrowed);
}

void TTreePanelController::EnableTree(bool enabled) {
  if (tree_) tree_->setEnabled(enabled);
  // The button is placed and shown only if one was given through SetNextSelectedButton.
  if (!nextSelectedBtn_ || !panel_) return;
  const QRect rect =
      NextSelectedButtonRect(panel_->width(), panel_->ButtonsWidth(), panel_->ButtonsHeight());
  nextSelectedBtn_->setGeometry(rect);
  // Without a count function the count is 0, which keeps the button hidden.
  const int selected = selectedCount_ ? selectedCount_() : 0;
  nextSelectedBtn_->setVisible(NextSelectedButtonVisible(enabled, rect.width(), selected));
}

void TTreePanelController::TreeSelectionChanged() {
  if (!nextSelectedBtn_) return;
  const int selected = selectedCount_ ? selectedCount_() : 0;
  // The tree counts as enabled here, so only the button's current width and the selection count
  // decide.
  nextSelectedBtn_->setVisible(
      NextSelectedButtonVisible(true, nextSelectedBtn_->width(), selected));
}

}  // namespace vorlan

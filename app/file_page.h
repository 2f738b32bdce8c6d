#pragma once

// `TFile_Editor`: the widgets of one file page, shown as a tab beside the Topic page. A caption
// bar (`FileInfoPnl`: the file's name, the syntax box and a close button) heads a split view of
// one text: `DCMemo2` above, collapsed at first, and `FileMemo` below. The commands that open,
// save and close pages live in TFilePages.

#include <QComboBox>
#include <QSplitter>
#include <QWidget>

#include "app/file_page_rules.h"
#include "components/cap_btn_panel.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"

namespace vorlan {

class TFile_Editor : public QWidget {
  Q_OBJECT

 public:
  explicit TFile_Editor(QWidget* parent = nullptr);

  TCapBtnPanel* FileInfoPnl;
  QComboBox* SyntaxCBox;
  QSplitter* FileSplitter;
  /// `SplitterPnl2`: the caption bar with the second view below it.
  QWidget* SplitterPnl2;
  TMemoSource* FileMemoSource;
  TDCMemo* DCMemo2;
  TDCMemo* FileMemo;

  /// "  " + the page's name; shown while the source has no file name.
  QString InfoCaption;
  /// What the outside-change check compares with (StoreFileStamp).
  TFileStamp Stamp;

  /// `UpdateCaptionBar`: the file name (or InfoCaption), shortened in the middle to fit the
  /// bar left of the syntax box.
  void UpdateCaptionBar();
  /// The caption bar's text unshortened, as the save question quotes it.
  QString CaptionText() const;
  /// The second view's area is collapsed while it is at most 3 pixels taller than the bar.
  bool SecondViewCollapsed() const;

 signals:
  /// The caption bar's close button (`FileInfoPnlClickClose`).
  void CloseClicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  /// `FileInfoPnlResize`: the syntax box takes a quarter of the bar, left of the buttons.
  void PlaceSyntaxBox();
};

}  // namespace vorlan

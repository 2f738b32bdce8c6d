#pragma once

// The widgets of the Topic page: the information panel (name, keywords, syntax) above two
// views of one topic text. Only layout and key handling live here; the workflow that loads
// and saves topics is TTopicWorkflow.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QWidget>

#include "components/cap_btn_panel.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"

namespace vorlan {

/// The keywords box: an editable, sorted list that completes typed text from its items. Keys
/// arrive at the box itself (its line edit hands the focus to the box), so the completion
/// handles them there before the box passes them on to the line edit.
class TKeywordsBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TKeywordsBox(QWidget* parent = nullptr);
  QStringList Items() const;
  /// Adds `text` as an item (sorted) unless it is empty or already one.
  void AddKeyword(const QString& text);
  void SetKeywords(const QStringList& items);

 signals:
  void EscapePressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
};

class TTopicPage : public QWidget {
  Q_OBJECT

 public:
  explicit TTopicPage(QWidget* parent = nullptr);

  /// Caption buttons hidden; its display state follows the tree panel's.
  TCapBtnPanel* TopicInfoPnl;
  QLabel* TopicNameL;
  QLabel* KeywordsL;
  QLineEdit* TopicE;
  TKeywordsBox* KeyWordsCBox;
  QComboBox* SyntaxCBox;
  QSplitter* TopicSplitter;
  /// `SplitterPnl1`: the information panel with the second view below it, above the splitter.
  QWidget* SplitterPnl1;
  TMemoSource* TopicMemoSource;
  TDCMemo* DCMemo1;
  TDCMemo* TopicMemo;

  /// The topic's text as lines, and setting it (not modified afterwards).
  QStringList TextLines() const;
  void SetTextLines(const QStringList& lines);
  /// Enables or disables the views and the information fields with their labels.
  void SetEditingEnabled(bool enabled);
  /// The second view's area is collapsed while its panel is at most 3 pixels taller than the
  /// information panel; the view is enabled only while it is more than 1 pixel high.
  bool SecondViewCollapsed() const;
  /// The page cannot show one text line below the information panel.
  bool TooSmallForText() const;
  /// Shows the second view `height` pixels high (0 collapses it).
  void SetSecondViewHeight(int height);
  /// Sizes the information panel for the current font: its client height is twice the name
  /// field's; the labels split the rest in three equal gaps; the fields start 6 pixels right of
  /// the name label. The second-view panel and the splitter never go lower than the panel.
  void LayoutInfoPanel();
  /// Places the fields in the panel's width: the name field across (leaving the caption
  /// buttons), the keywords box three quarters of the rest, the syntax box the remainder.
  void PlaceInfoFields();

 signals:
  /// Escape in the name field, the keywords box or the main topic view.
  void EscapePressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateSecondView();
  void UpdateEnabled();
  /// The information panel and a second view `secondViewHeight` high above the splitter.
  void SizeTopicSplitter(int secondViewHeight);
  bool editingEnabled_ = true;
  bool secondViewOpen_ = false;  // kept collapsed through resizes until it is opened
};

}  // namespace vorlan

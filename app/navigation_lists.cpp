/*
 * Provides pop-up lists for topic history and bookmarks, each drawn by a private delegate that
 * reads row height, current position and square width from its list. TPopupList holds the shared
 * behaviour: hovering moves the current row, Enter or a left click emits RowChosen, and Escape or
 * losing focus while visible emits Closed. THistoryList adds auto-scrolling while the mouse rests
 * near its top or bottom edge. TBookmarkList numbers each row in a green square and shows a hand
 * cursor only over a bookmarked row's text.
 */
#include "app/navigation_lists.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace vorlan {
namespace {

class THistoryDelegate : public QStyledItemDelegate {
 public:
  explicit THistoryDelegate(THistoryList* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    // The row at Pos is drawn red; every other row is drawn green.
    painter->setPen(index.row() == list_->Pos ? Qt::red : QColor(0, 128, 0));
    painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data().toString());
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // Only the height matters, so every row gets the list's RowHeight.
    return {0, list_->RowHeight()};
  }

 private:
  THistoryList* list_;
};

class TBookmarkDelegate : public QStyledItemDelegate {
 public:
  explicit TBookmarkDelegate(TBookmarkList* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    const QRect square(option.rect.topLeft(), QSize(list_->SquareWidth(), option.rect.height()));
    painter->fillRect(square, QColor(0, 255, 0));
    painter->setPen(Qt::black);
    painter->drawRect(square.adjusted(0, 0, -1, -1));
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    // Numbers start at 1, so row 0 shows 1.
    painter->drawText(square, Qt::AlignCenter, QString::number(index.row() + 1));
    painter->setPen(selected ? option.palette.highlightedText().color() : QColor(0, 128, 0));
    painter->drawText(option.rect.adjusted(square.width() + 5, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, list_->RowHeight()};
  }

 private:
  TBookmarkList* list_;
};

}  // namespace

TPopupList::TPopupList(QWidget* parent) : QListWidget(parent) {
  setMouseTracking(true);
  setUniformItemSizes(true);
  setCursor(Qt::PointingHandCursor);
  setFrameShape(QFrame::Box);
  hide();
}

QFont TPopupList::RowFont() const {
  QFont bold = font();
  bold.setBold(true);
  return bold;
}

int TPopupList::RowHeight() const {
  // The result is kRowHeight, or the bold font's height plus 3 when that is taller.
  return std::max(static_cast<int>(kRowHeight), QFontMetrics(RowFont()).height() + 3);
}

void TPopupList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      emit Closed();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter with no current row does nothing. A keyboard choice always reports false for the
      // square.
      if (currentRow() >= 0) emit RowChosen(currentRow(), false);
      return;
    default:
      // KeyFlag stays set from a key press until the next key release.
      KeyFlag = true;
      QListWidget::keyPressEvent(event);
  }
}

void TPopupList::keyReleaseEvent(QKeyEvent* event) {
  KeyFlag = false;
  QListWidget::keyReleaseEvent(event);
}

void TPopupList::mouseMoveEvent(QMouseEvent* event) {
  const int row = indexAt(event->position().toPoint()).row();
  if (row >= 0 && row != currentRow()) setCurrentRow(row);
  QListWidget::mouseMoveEvent(event);
}

void TPopupList::mouseReleaseEvent(QMouseEvent* event) {
  const int row = indexAt(event->position().toPoint()).row();
  if (event->button() == Qt::LeftButton && row >= 0) {
    // A left click on a row is consumed here and reports whether its x is on the square. Other
    // buttons, and clicks below the last row, go to the default handling.
    emit RowChosen(row, OnSquare(event->position().toPoint().x()));
    return;
  }
  QListWidget::mouseReleaseEvent(event);
}

void TPopupList::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  // Losing focus emits Closed only while the list is still visible.
  if (isVisible()) emit Closed();
}

THistoryList::THistoryList(QWidget* parent) : TPopupList(parent) {
  setObjectName(QStringLiteral("HistoryLB"));
  setItemDelegate(new THistoryDelegate(this));
  connect(&Timer2, &QTimer::timeout, this, &THistoryList::Timer2Timer);
}

void THistoryList::mouseMoveEvent(QMouseEvent* event) {
  TPopupList::mouseMoveEvent(event);
  // Auto-scrolling needs more than one row, and its first step waits 500 ms.
  if (count() > 1 && !Timer2.isActive()) {
    Timer2.setInterval(500);
    Timer2.start();
  }
}

void THistoryList::Timer2Timer() {
  if (!isVisible()) {
    Timer2.stop();
    return;
  }
  const QPoint at = mapFromGlobal(QCursor::pos());
  const int scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const QRect bounds = rect().adjusted(0, 0, -scrollWidth, 0);
  // The scroll zones are RowHeight - 3 pixels tall, at the top and bottom of the area left of the
  // scroll bar. With a row height of 18, the top 15 pixels step up one row per tick.
  const int zone = RowHeight() - 3;
  const bool inside = at.x() >= bounds.left() && at.x() <= bounds.right();
  if (inside && at.y() >= bounds.top() && at.y() < bounds.top() + zone) {
    setCurrentRow(std::max(0, currentRow() - 1));
  } else if (inside && at.y() > bounds.bottom() - zone && at.y() <= bounds.bottom()) {
    setCurrentRow(std::min(count() - 1, currentRow() + 1));
  } else {
    Timer2.stop();
    return;
  }
  // While the cursor stays in a zone, steps repeat every 100 ms. Leaving the zones, or the list
  // being hidden, stops the timer.
  Timer2.setInterval(100);
}

TBookmarkList::TBookmarkList(QWidget* parent) : TPopupList(parent) {
  setObjectName(QStringLiteral("BMrkListBox"));
  setItemDelegate(new TBookmarkDelegate(this));
}

int TBookmarkList::SquareWidth() const {
  return std::max(RowHeight(), QFontMetrics(RowFont()).horizontalAdvance(QStringLiteral("10")) + 4);
}

bool TBookmarkList::RowHasBookmark(int row) const {
  const QListWidgetItem* it = item(row);
  // A row whose text is a single space is an empty bookmark slot.
  return it != nullptr && it->text() != QStringLiteral(" ");
}

void TBookmarkList::mouseMoveEvent(QMouseEvent* event) {
  TPopupList::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  const int row = indexAt(at).row();
  // The hand cursor shows only over the text of a bookmarked row. Empty space, the number square
  // and empty slots get the arrow.
  setCursor(row < 0 || OnSquare(at.x()) || !RowHasBookmark(row) ? Qt::ArrowCursor
                                                                : Qt::PointingHandCursor);
}

}  // namespace vorlan

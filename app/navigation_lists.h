#pragma once

// The two pop-up lists that drop down over the main window: the topic history (`HistoryLB`)
// and the bookmark list of the active editor view (`BMrkListBox`). Only drawing, hot tracking,
// keys and clicks live here; what a choice does is TTopicNavigation's.

#include <QListWidget>
#include <QTimer>

namespace vorlan {

/// Owner-drawn rows in bold, at least 13 pixels high, the row under the mouse selected.
class TPopupList : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 13;
  explicit TPopupList(QWidget* parent);
  /// The bold font the rows are drawn in.
  QFont RowFont() const;
  /// The height of a row: kRowHeight, or more when the row font needs it (with 2 pixels above
  /// and 1 below the letters).
  int RowHeight() const;

 signals:
  /// Enter, or a click on a row (`onSquare`: the click was on the number square).
  void RowChosen(int row, bool onSquare);
  /// Escape, or the focus went elsewhere.
  void Closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  /// Whether `x` lies on a row's number square (only the bookmark list has one).
  virtual bool OnSquare(int /*x*/) const { return false; }

 public:
  /// Raised while a key other than Enter and Escape is down: the selection change it causes
  /// loads nothing.
  bool KeyFlag = false;
};

/// `HistoryLB`: the entry at `Pos` in red, the others in green, bold. Holding the mouse near
/// its top or bottom edge scrolls the selection (`Timer2`: 500 ms, then every 100 ms).
class THistoryList : public TPopupList {
  Q_OBJECT

 public:
  explicit THistoryList(QWidget* parent);
  int Pos = 0;
  QTimer Timer2;
  /// One tick of Timer2.
  void Timer2Timer();

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

/// `BMrkListBox`: ten rows, a lime-green number square on the left of each.
class TBookmarkList : public TPopupList {
  Q_OBJECT

 public:
  explicit TBookmarkList(QWidget* parent);
  /// Row i shows bookmark i + 1: the trimmed text of its line ("..." when empty), or one space
  /// when it is not set.
  bool RowHasBookmark(int row) const;
  /// The width of the number square on the left of each row: a row high, or wider when "10"
  /// needs it.
  int SquareWidth() const;

 protected:
  bool OnSquare(int x) const override { return x < SquareWidth(); }
  void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace vorlan

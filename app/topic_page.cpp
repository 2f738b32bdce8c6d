/*
 * Builds the Topic page's widgets, keeps their layout and enabled state in step with size changes,
 * and adds typing completion to the keywords box. The constructor puts the information panel and
 * the second view DCMemo1 in the splitter's upper pane and TopicMemo in the lower one; both views
 * share TopicMemoSource, so they show one text. Event filters on the panel, the splitter and its
 * panes re-place the fields and re-judge the second view on each resize, and turn Escape into
 * EscapePressed. LayoutInfoPanel fixes the panel height and label positions that PlaceInfoFields
 * and SizeTopicSplitter then read, so it runs first.
 */
#include "app/topic_page.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/keyword_completion.h"
#include "app/topic_texts.h"

namespace vorlan {

TKeywordsBox::TKeywordsBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // NoInsert keeps Enter from adding the typed text as an item; items come only through AddKeyword
  // and SetKeywords.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);  // the box completes by its own rule
  lineEdit()->setMaxLength(254);
}

QStringList TKeywordsBox::Items() const {
  QStringList items;
  for (int i = 0; i < count(); ++i) items << itemText(i);
  return items;
}

void TKeywordsBox::AddKeyword(const QString& text) {
  // Empty text or an exact, case-sensitive duplicate changes nothing; "Foo" is still added when
  // only "foo" is an item.
  if (text.isEmpty() || findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0) return;
  // The whole list is rebuilt to keep the items in case-insensitive order; the text being edited
  // is saved first and put back, since rebuilding replaces it.
  const QString edit = currentText();
  QStringList items = Items();
  items << text;
  items.sort(Qt::CaseInsensitive);
  SetKeywords(items);
  setEditText(edit);
}

void TKeywordsBox::SetKeywords(const QStringList& items) {
  // Signals are blocked so that clearing and refilling report no index changes; clear() also
  // empties the edit text, so the saved text is written back with no item left current.
  const QSignalBlocker block(this);
  const QString edit = currentText();
  clear();
  addItems(items);
  setCurrentIndex(-1);
  setEditText(edit);
}

void TKeywordsBox::keyPressEvent(QKeyEvent* event) {
  QLineEdit* edit = lineEdit();
  // Enter while a completed tail is selected accepts the completion: the caret goes to the end and
  // the key goes no further.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      edit->hasSelectedText()) {
    edit->deselect();
    edit->end(false);
    event->accept();  // consumed
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    emit EscapePressed();
    return;
  }
  const QString typed = event->text();
  // For a printable character (code 32 or above) typed into non-empty text, the part before any
  // selection, which is what the user typed, is looked up among the items.
  if (!typed.isEmpty() && typed.at(0).unicode() >= 32 && !edit->text().isEmpty() && count() > 0) {
    const int typedLength = edit->hasSelectedText() ? edit->selectionStart() : edit->text().size();
    const int found = FindKeywordWithSpace(edit->text().left(typedLength), Items());
    // On a match the item becomes current and its text after the typed part is selected, so the
    // key passed on below replaces that selected tail.
    if (found >= 0) {
      setCurrentIndex(found);
      edit->setSelection(typedLength, edit->text().size() - typedLength);
    }
  }
  QComboBox::keyPressEvent(event);
}

void TKeywordsBox::keyReleaseEvent(QKeyEvent* event) {
  QComboBox::keyReleaseEvent(event);
  // Keys that delete, move the caret or produce no character skip completion; otherwise Backspace,
  // after removing a selected tail, could have it restored at once.
  static const int kNoCompletion[] = {Qt::Key_Backspace, Qt::Key_Shift,  Qt::Key_End,
                                      Qt::Key_Home,      Qt::Key_Left,   Qt::Key_Up,
                                      Qt::Key_Insert,    Qt::Key_Escape, Qt::Key_Delete};
  for (int k : kNoCompletion) {
    if (event->key() == k) return;
  }
  if (event->text().isEmpty()) return;
  QLineEdit* edit = lineEdit();
  // The text before a selection is the typed part; CompleteKeyword returns the full text and, in
  // selectFrom, where the added part starts, which is left selected so further typing overwrites
  // it.
  const QString text =
      edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text();
  int selectFrom = 0;
  const QString completed = CompleteKeyword(text, Items(), &selectFrom);
  // Nothing is written when there is no completion or it equals the text already shown, so the
  // caret and selection stay as they are.
  if (!completed.isEmpty() && completed != edit->text()) {
    edit->setText(completed);
    edit->setSelection(selectFrom, completed.size() - selectFrom);
  }
}

TTopicPage::TTopicPage(QWidget* parent) : QWidget(parent) {
  TopicInfoPnl = new TCapBtnPanel(this);
  TopicInfoPnl->setObjectName(QStringLiteral("TopicInfoPnl"));
  TopicInfoPnl->SetButtonsVisible(false);
  TopicInfoPnl->setFrameShape(QFrame::NoFrame);
  TopicNameL = new QLabel(QStringLiteral("Topic Name"), TopicInfoPnl);
  KeywordsL = new QLabel(QStringLiteral("Keywords"), TopicInfoPnl);
  TopicE = new QLineEdit(TopicInfoPnl);
  TopicE->setObjectName(QStringLiteral("TopicE"));
  TopicE->setMaxLength(kMaxNameLength);
  KeyWordsCBox = new TKeywordsBox(TopicInfoPnl);
  KeyWordsCBox->setObjectName(QStringLiteral("KeyWordsCBox"));
  SyntaxCBox = new QComboBox(TopicInfoPnl);
  SyntaxCBox->setObjectName(QStringLiteral("SyntaxCBox"));
  SyntaxCBox->setMaxVisibleItems(10);
  SyntaxCBox->setStatusTip(QStringLiteral("Select syntax for topic editor"));
  TopicInfoPnl->installEventFilter(this);

  // One memo source behind both views, so an edit in either shows in the other and TextLines reads
  // the text of both.
  TopicMemoSource = new TMemoSource(this);
  DCMemo1 = new TDCMemo(this);
  DCMemo1->setObjectName(QStringLiteral("DCMemo1"));
  TopicMemo = new TDCMemo(this);
  TopicMemo->setObjectName(QStringLiteral("TopicMemo"));
  DCMemo1->SetMemoSource(TopicMemoSource);
  TopicMemo->SetMemoSource(TopicMemoSource);

  TopicSplitter = new QSplitter(Qt::Vertical, this);
  TopicSplitter->setObjectName(QStringLiteral("TopicSplitter"));
  SplitterPnl1 = new QWidget(TopicSplitter);
  SplitterPnl1->setObjectName(QStringLiteral("SplitterPnl1"));
  auto* upperLayout = new QVBoxLayout(SplitterPnl1);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  upperLayout->setSpacing(0);
  upperLayout->addWidget(TopicInfoPnl);
  upperLayout->addWidget(DCMemo1, 1);
  DCMemo1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);  // may shrink to nothing
  TopicSplitter->addWidget(SplitterPnl1);
  TopicSplitter->addWidget(TopicMemo);
  // Neither pane may collapse; the upper pane's minimum height, set in LayoutInfoPanel to the
  // panel's height, keeps the information panel visible while the second view shrinks to nothing.
  TopicSplitter->setCollapsible(0, false);
  TopicSplitter->setCollapsible(1, false);
  // Extra height goes to the lower pane, the main view.
  TopicSplitter->setStretchFactor(1, 1);
  LayoutInfoPanel();
  // The upper pane starts only as high as the information panel, so the second view begins
  // collapsed, matching secondViewOpen_ being false.
  TopicSplitter->setSizes({TopicInfoPnl->height(), 400});
  // Dragging the handle decides whether the second view counts as open, which the splitter's
  // resize filter then keeps.
  connect(TopicSplitter, &QSplitter::splitterMoved, this, [this] {
    secondViewOpen_ = !SecondViewCollapsed();
    UpdateSecondView();
  });
  TopicSplitter->installEventFilter(this);
  SplitterPnl1->installEventFilter(this);
  DCMemo1->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TopicSplitter);

  TopicE->installEventFilter(this);
  TopicMemo->installEventFilter(this);
  connect(KeyWordsCBox, &TKeywordsBox::EscapePressed, this, &TTopicPage::EscapePressed);
  // The name is tidied when editing ends and written back only when tidying changed it.
  connect(TopicE, &QLineEdit::editingFinished, this, [this] {
    const QString tidy = TidyNameField(TopicE->text());
    if (tidy != TopicE->text()) TopicE->setText(tidy);
  });
}

QStringList TTopicPage::TextLines() const {
  QString text = TopicMemoSource->Text();
  // Line ends are unified first; an empty text gives no lines rather than one empty line, while
  // "a\n" gives "a" and an empty last line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.isEmpty()) return {};
  return text.split(QLatin1Char('\n'));
}

void TTopicPage::SetTextLines(const QStringList& lines) {
  TopicMemoSource->SetText(lines.join(QLatin1Char('\n')));
  // Setting the text is a load, not an edit, so the source is marked unmodified.
  TopicMemoSource->SetModified(false);
}

void TTopicPage::SetEditingEnabled(bool enabled) {
  editingEnabled_ = enabled;
  for (QLabel* label : {TopicNameL, KeywordsL}) label->setEnabled(enabled);
  UpdateEnabled();
}

// Example: a font 16 high and a panel 50 high need 66 pixels, so a visible page 60 high is too
// small.
bool TTopicPage::TooSmallForText() const {
  // A page never laid out yet has no height to judge.
  return isVisible() && fontMetrics().height() + TopicInfoPnl->height() > height();
}

void TTopicPage::UpdateEnabled() {
  // A page too low to show one text line below the information panel takes no input.
  const bool on = editingEnabled_ && !TooSmallForText();
  // Only the main view and the fields; DCMemo1 is judged by UpdateSecondView, which adds its own
  // height rule.
  for (QWidget* w : std::initializer_list<QWidget*>{TopicMemo, TopicE, KeyWordsCBox, SyntaxCBox}) {
    w->setEnabled(on);
  }
  UpdateSecondView();
}

void TTopicPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateEnabled();
}

bool TTopicPage::SecondViewCollapsed() const {
  // With a panel 50 high, an upper pane of 53 still counts as collapsed and one of 54 as open.
  return SplitterPnl1->height() <= TopicInfoPnl->height() + 3;
}

void TTopicPage::SetSecondViewHeight(int height) {
  secondViewOpen_ = height > 0;
  SizeTopicSplitter(height);
  UpdateSecondView();
}

void TTopicPage::SizeTopicSplitter(int secondViewHeight) {
  // The upper pane is the pane's minimum (the panel's height) plus the second view; the lower pane
  // gets the rest less the handle, at least 1. Example: splitter 500, panel 50, height 100, handle
  // 5 give 150 and 345; a negative height counts as 0.
  const int upper = SplitterPnl1->minimumHeight() + std::max(secondViewHeight, 0);
  const int lower = TopicSplitter->height() - upper - TopicSplitter->handleWidth();
  TopicSplitter->setSizes({upper, std::max(lower, 1)});
}

void TTopicPage::LayoutInfoPanel() {
  const int nameHeight = TopicE->sizeHint().height();
  const int boxHeight = KeyWordsCBox->sizeHint().height();
  // Twice the name field, or more when the boxes are taller than the field.
  const int client = nameHeight + std::max(nameHeight, boxHeight);
  const int frame = TopicInfoPnl->frameWidth();
  TopicInfoPnl->setFixedHeight(client + 2 * frame);
  const int labelHeight = TopicNameL->sizeHint().height();
  // Example: a name field 22 high and boxes 26 high give a client height of 48; labels 16 high
  // leave (48 - 32) / 3 = 5 pixels above and between them, the remainder below.
  const int gap = (client - 2 * labelHeight) / 3;
  TopicNameL->setGeometry(8 + frame, gap + frame, TopicNameL->sizeHint().width(), labelHeight);
  KeywordsL->setGeometry(8 + frame, TopicNameL->geometry().bottom() + 1 + gap,
                         KeywordsL->sizeHint().width(), labelHeight);
  // The upper pane can never be lower than the information panel, so collapsing the second view
  // leaves the panel whole.
  SplitterPnl1->setMinimumHeight(TopicInfoPnl->height());
  SyntaxCBox->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("DELPI FILE TYPE")));
  PlaceInfoFields();
}

void TTopicPage::PlaceInfoFields() {
  const int frame = TopicInfoPnl->frameWidth();
  const int clientWidth = TopicInfoPnl->width() - 2 * frame;
  const int client = TopicInfoPnl->height() - 2 * frame;
  // x0 is the fields' left edge in client coordinates, 6 pixels right of the name label, so the
  // name label must already be placed, as LayoutInfoPanel does before calling here.
  const int x0 = TopicNameL->geometry().right() + 1 + 6 - frame;
  const int nameHeight = TopicE->sizeHint().height();
  const int boxHeight = KeyWordsCBox->sizeHint().height();
  // The name field spans the first row, stopping 2 pixels short of the caption buttons, and its
  // width never goes below zero.
  TopicE->setGeometry(frame + x0, frame,
                      std::max(clientWidth - x0 - (TopicInfoPnl->ButtonsWidth() + 2), 0),
                      nameHeight);
  // Keywords take three quarters and the syntax box the rest; in a narrow window the keywords
  // give way, so that the syntax box keeps its width inside the panel.
  const int fieldsWidth = std::max(clientWidth - x0, 0);
  // Example: 400 pixels of fields give the syntax box 400 - 300 = 100, raised to a minimum of,
  // say, 120, leaving 280 for keywords; with only 100 pixels the syntax box takes all 100 and
  // keywords get 0.
  const int syntaxWidth = std::min(
      std::max(fieldsWidth - 3 * fieldsWidth / 4, SyntaxCBox->minimumWidth()), fieldsWidth);
  const int keywordsWidth = fieldsWidth - syntaxWidth;
  // The second row starts at half the client height.
  KeyWordsCBox->setGeometry(frame + x0, frame + client / 2, keywordsWidth, boxHeight);
  SyntaxCBox->setGeometry(frame + x0 + keywordsWidth, frame + client / 2, syntaxWidth, boxHeight);
}

void TTopicPage::UpdateSecondView() {
  // A view 1 pixel high or lower is treated as collapsed and takes no input.
  DCMemo1->setEnabled(editingEnabled_ && !TooSmallForText() && DCMemo1->height() > 1);
}

bool TTopicPage::eventFilter(QObject* watched, QEvent* event) {
  // A panel resize only re-places its fields; returning false lets the panel handle the event too.
  if (event->type() == QEvent::Resize && watched == TopicInfoPnl) {
    PlaceInfoFields();
    return false;
  }
  if (event->type() == QEvent::Resize) {
    // While the second view is closed, each splitter resize sets the upper pane back to the
    // panel's height, so the view stays collapsed.
    if (watched == TopicSplitter && !secondViewOpen_) SizeTopicSplitter(0);
    if (watched == TopicSplitter || watched == SplitterPnl1 || watched == DCMemo1) {
      UpdateSecondView();
      return false;
    }
  }
  // Escape on any watched widget is consumed and reported as EscapePressed; returning true keeps
  // it from reaching the widget.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    emit EscapePressed();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vorlan

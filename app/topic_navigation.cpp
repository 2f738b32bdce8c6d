/*
 * Moves the window between topics and within topic views: the history with its back, forward and
 * popup list, bookmarks in a popup, topic links (copied, jumped to, inserted, pasted) and the
 * "Linked from" line. Every move goes through GoTo, which asks about saving before the tree
 * selection changes, then lets the workflow load the topic. Popups are registered with the shared
 * popup manager and share a hot spot over the tab bar that closes them on a click. The link index
 * is built on first use and kept current by TopicWritten, TopicDeleted and ForgetLinks.
 */
#include "app/topic_navigation.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <unordered_map>

#include "app/silent_abort.h"
#include "app/tree_select_dialog.h"
#include "kb/topic_history.h"
#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

constexpr int kHistoryListWidth = 260;
constexpr int kBookmarkListWidth = 360;
// A delete note names at most ten linking topics and counts the rest.
constexpr int kMaxNamedInNote = 10;

/// The line end of `memo`'s text.
QString LineEnd(const TDCMemo& memo) {
  // Unix and Mac modes give their own line end; Windows and any other mode give CR LF.
  switch (memo.eolMode()) {
    case QsciScintilla::EolUnix:
      return QStringLiteral("\n");
    case QsciScintilla::EolMac:
      return QStringLiteral("\r");
    case QsciScintilla::EolWindows:
      break;
  }
  return QStringLiteral("\r\n");
}

void InsertAtCaret(TDCMemo& memo, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // SCI_ADDTEXT inserts the bytes at the caret, so the length is in UTF-8 bytes: "é" counts 2.
  memo.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, static_cast<unsigned long>(utf8.size()),
                     utf8.constData());
}

void CollectTopicIds(const TreeNode* node, std::vector<int>& ids) {
  // Depth-first: a node's own id comes before its children's, and only topic nodes add one.
  if (IsTopicNode(node)) ids.push_back(node->data);
  for (int i = 0; i < node->ChildCount(); ++i) CollectTopicIds(node->Child(i), ids);
}

}  // namespace

TTopicNavigation::TTopicNavigation(const TNavigationParts& parts) : p_(parts) {
  HistoryLB = new THistoryList(p_.window);
  BMrkListBox = new TBookmarkList(p_.window);
  // The hot spot is a child of the pages widget, so the geometry set in ShowPopup is in the pages'
  // coordinates, over the tab bar.
  PopupHotSpot = new THotSpot(&p_.pages);
  PopupHotSpot->setObjectName(QStringLiteral("PopupHotSpot"));
  PopupHotSpot->hide();
  PopupHotSpot->setEnabled(false);
  LinkedFromL = new QLabel(&p_.page);
  LinkedFromL->setObjectName(QStringLiteral("LinkedFromL"));
  LinkedFromL->setTextFormat(Qt::RichText);
  LinkedFromL->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  LinkedFromL->setWordWrap(true);
  LinkedFromL->setContentsMargins(4, 2, 4, 2);
  LinkedFromL->hide();
  // The label is added only when the page's layout is a vertical box.
  if (auto* layout = qobject_cast<QVBoxLayout*>(p_.page.layout())) layout->addWidget(LinkedFromL);

  connect(HistoryLB, &TPopupList::RowChosen, this, [this](int row, bool) {
    // The chosen row is made current because GoHistory reads the current row.
    HistoryLB->setCurrentRow(row);
    GoHistory();
  });
  connect(HistoryLB, &TPopupList::Closed, this, &TTopicNavigation::CloseThePopupWindow);
  connect(BMrkListBox, &TPopupList::RowChosen, this, &TTopicNavigation::BookmarkChosen);
  connect(BMrkListBox, &TPopupList::Closed, this, [this] {
    BMrkListBox->clearSelection();
    CloseThePopupWindow();
  });
  connect(PopupHotSpot, &THotSpot::OnClick, this, [this] { CloseThePopupWindow(); });
  // Registered with the popup manager, so CloseAll hides both lists, and the history list's Timer2
  // is stopped too.
  p_.popups.Add(HistoryLB, [this] {
    HistoryLB->Timer2.stop();
    HistoryLB->hide();
  });
  p_.popups.Add(BMrkListBox, [this] { BMrkListBox->hide(); });
  // When the manager closes the popups itself, the hot spot goes as well and the window repaints.
  connect(&p_.popups, &TPopupManager::Closed, this, [this] {
    PopupHotSpot->setEnabled(false);
    PopupHotSpot->hide();
    p_.window->update();
  });
  connect(LinkedFromL, &QLabel::linkActivated, this,
          [this](const QString& link) { JumpToUrl(link, nullptr); });

  TMainMenus& m = p_.menus;
  // The history button becomes a split button: its arrow opens HistoryMenu.
  if (auto* button = qobject_cast<QToolButton*>(m.ToolBar1->widgetForAction(m.TopicHistoryBtn))) {
    button->setMenu(m.HistoryMenu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
  connect(m.HistoryMenu, &QMenu::aboutToShow, this, [this] { BMrkListBox->hide(); });
  // Insert and paste choose nodes through ChooseNodes, which defaults to the tree-selection
  // dialog.
  ChooseNodes = [this](const QString& caption, bool paste) {
    return ShowTreeSelection(caption, paste);
  };
}

TTopicNavigation::~TTopicNavigation() = default;

// --- History ---

void TTopicNavigation::AddToHistory(TreeNode* node) {
  p_.db.History().Add(node);
  UpdateHistoryButtons();
}

void TTopicNavigation::UpdateHistoryButtons() {
  const TopicHistory& history = p_.db.History();
  // Enabled only with an open database and at least one entry.
  p_.menus.TopicHistoryBtn->setEnabled(p_.db.IsOpen() && history.Count() > 0);
  p_.menus.BackBtn->setEnabled(history.CanGoBack());
  p_.menus.FwdBtn->setEnabled(history.CanGoForward());
}

void TTopicNavigation::GoTo(TreeNode* node, TLoadSender sender) {
  // A null node or a closed database does nothing, not even a load.
  if (node == nullptr || !p_.db.IsOpen()) return;
  if (node != p_.tree.Selected()) {
    // Asked before the selection moves, so that Cancel leaves tree and editor together.
    if (p_.workflow.AskSaveTopic() == QMessageBox::Yes && !p_.workflow.SaveTopic1Click()) return;
    p_.tree.MakeVisible(node);
    p_.tree.Select(node);
  }
  // The workflow loads the topic even when the node was already selected; `sender` tells it where
  // the move came from.
  p_.workflow.HETreeClick(sender);
}

void TTopicNavigation::BackBtnClick() {
  TopicHistory& history = p_.db.History();
  if (!history.CanGoBack()) return;
  CloseThePopupWindow();
  // The position is kept so that an exception puts the history back where it was before being
  // rethrown.
  const int before = history.Pos();
  try {
    GoTo(history.GoBack(), TLoadSender::kBackBtn);
  } catch (...) {
    history.SetPos(before);
    UpdateHistoryButtons();
    throw;
  }
  UpdateHistoryButtons();
}

void TTopicNavigation::FwdBtnClick() {
  TopicHistory& history = p_.db.History();
  if (!history.CanGoForward()) return;
  CloseThePopupWindow();
  const int before = history.Pos();
  try {
    GoTo(history.GoForward(), TLoadSender::kFwdBtn);
  } catch (...) {
    history.SetPos(before);
    UpdateHistoryButtons();
    throw;
  }
  UpdateHistoryButtons();
}

void TTopicNavigation::GoHistory() {
  if (HistoryLB->KeyFlag) return;
  // The node is read while the list's row is still current, before the popups close.
  TreeNode* node = p_.db.History().At(HistoryLB->currentRow());
  CloseThePopupWindow();
  try {
    GoTo(node, TLoadSender::kTree);
  } catch (const EAbort&) {
    // the save question was cancelled: nothing moves
  }
  // The buttons are refreshed whether or not the move happened.
  UpdateHistoryButtons();
}

void TTopicNavigation::ShowPopup(TPopupList* list, const QRect& geometry) {
  list->setGeometry(geometry);
  list->raise();
  list->show();
  list->setFocus();
  const QTabBar* tabs = p_.pages.tabBar();
  // The hot spot spans the pages' full width at tab-bar height, so a click there reaches it and
  // closes the popup.
  PopupHotSpot->setGeometry(0, 0, p_.pages.width(), tabs->height());
  PopupHotSpot->setEnabled(true);
  PopupHotSpot->raise();
  PopupHotSpot->show();
}

void TTopicNavigation::TopicHistoryBtnClick() {
  BMrkListBox->hide();
  const TopicHistory& history = p_.db.History();
  if (history.Count() == 0) return;
  HistoryLB->clear();
  for (const TreeNode* node : history.Entries()) HistoryLB->addItem(node->caption);
  HistoryLB->Pos = history.Pos();
  // The position may equal the count (past the last entry); then row 0 is made current.
  HistoryLB->setCurrentRow(history.Pos() < history.Count() ? history.Pos() : 0);
  // Height in rows: 13 or fewer entries get one extra row plus 0.4, so 5 entries give 6.4 rows; 14
  // or more are capped at 15.4.
  const double rows = history.Count() >= 14 ? 15.4 : history.Count() + 1.4;
  const int height = qRound(rows * HistoryLB->RowHeight());
  QPoint at(0, 0);
  if (QWidget* button = p_.menus.ToolBar1->widgetForAction(p_.menus.TopicHistoryBtn)) {
    // Placed just under the history button, in window coordinates; without the button the list
    // opens at the window's corner.
    at = button->mapTo(p_.window, QPoint(0, button->height()));
  }
  ShowPopup(HistoryLB, QRect(at, QSize(kHistoryListWidth, height)));
}

void TTopicNavigation::ClearHistory1Click() {
  CloseThePopupWindow();
  // The shown topic's bookmarks are captured first. History is saved with false, then cleared,
  // then saved with true, and only the second save's failure is reported.
  CaptureTopicBookmarks();
  p_.db.SaveHistory(false);
  p_.db.History().Clear();
  UpdateHistoryButtons();
  if (!p_.db.SaveHistory(true)) {
    p_.prompter.Message(QStringLiteral("Error"), p_.db.LastError(), QMessageBox::Critical,
                        QMessageBox::Ok);
  }
}

void TTopicNavigation::CloseThePopupWindow() {
  p_.popups.CloseAll();
  PopupHotSpot->setEnabled(false);
  PopupHotSpot->hide();
  p_.window->update();
}

// --- Bookmarks ---

void TTopicNavigation::CaptureTopicBookmarks() {
  const int key = p_.workflow.TopicKey();
  // A key of 0 or less means no topic is shown, so there is nothing to capture.
  if (key <= 0) return;
  TMemoSource& source = *p_.page.TopicMemoSource;
  BookmarkLines lines;
  for (int i = 0; i < TMemoSource::kBookmarkCount; ++i) {
    // Bookmark numbers start at 1 and the array at 0: number i+1 goes into slot i.
    lines[static_cast<size_t>(i)] = source.BookmarkLine(i + 1);
  }
  p_.db.Bookmarks().Capture(key, lines, source.LineCount());
}

void TTopicNavigation::RestoreTopicBookmarks() {
  TMemoSource& source = *p_.page.TopicMemoSource;
  // Cleared first, so a topic with nothing stored shows no bookmarks.
  source.ClearAllBookmarks();
  const std::optional<BookmarkLines> lines =
      p_.db.Bookmarks().Restore(p_.workflow.TopicKey(), source.LineCount());
  if (!lines) return;
  for (int i = 0; i < TMemoSource::kBookmarkCount; ++i) {
    const int line = (*lines)[static_cast<size_t>(i)];
    // A negative line marks an empty slot and is skipped.
    if (line >= 0) source.SetBookmark(i + 1, line);
  }
}

void TTopicNavigation::Bookmark1Click() {
  TDCMemo* memo = p_.edit.ActiveMemo();
  if (memo == nullptr) return;
  CloseThePopupWindow();
  TMemoSource& source = *memo->MemoSource();
  BMrkListBox->clear();
  for (int number = 1; number <= TMemoSource::kBookmarkCount; ++number) {
    const int line = source.BookmarkLine(number);
    // An unset bookmark shows one space; a set one shows its line's trimmed text, or "..." for a
    // blank line.
    QString text = QStringLiteral(" ");
    if (line >= 0) {
      text = memo->text(line).trimmed();
      if (text.isEmpty()) text = QStringLiteral("...");
    }
    BMrkListBox->addItem(text);
  }
  // The view is stored on the list so that BookmarkChosen acts on the view the list was opened
  // for.
  BMrkListBox->setProperty("view", QVariant::fromValue(static_cast<QObject*>(memo)));
  QWidget* area = memo->parentWidget() != nullptr ? memo->parentWidget() : memo;
  // The width follows the view's area, clamped to 120..360 px: an 800-wide area gives 360, a
  // 90-wide one gives 120. The height is 11 rows plus 2 px.
  const QSize size(std::min(kBookmarkListWidth, std::max(area->width(), 120)),
                   BMrkListBox->RowHeight() * 11 + 2);
  const QPoint centre = area->mapTo(p_.window, area->rect().center());
  BMrkListBox->KeyFlag = false;
  BMrkListBox->setCurrentRow(0);
  ShowPopup(BMrkListBox, QRect(centre - QPoint(size.width() / 2, size.height() / 2), size));
}

void TTopicNavigation::BookmarkChosen(int row, bool onSquare) {
  auto* memo = qobject_cast<TDCMemo*>(BMrkListBox->property("view").value<QObject*>());
  // The view and the row's mark are read before the popups close.
  const bool marked = BMrkListBox->RowHasBookmark(row);
  CloseThePopupWindow();
  if (memo == nullptr || row < 0 || row >= TMemoSource::kBookmarkCount) return;
  TMemoSource& source = *memo->MemoSource();
  const int number = row + 1;
  // A click on the row's square, or on an unset row, sets that bookmark to the caret's line; a
  // click on a set row's text jumps to that line at column 0.
  if (onSquare || !marked) {
    int line = 0, index = 0;
    memo->getCursorPosition(&line, &index);
    source.SetBookmark(number, line);
  } else {
    const int line = source.BookmarkLine(number);
    if (line >= 0) {
      memo->setCursorPosition(line, 0);
      memo->ensureLineVisible(line);
    }
  }
  memo->setFocus();
}

// --- Links ---

void TTopicNavigation::CopyAsLink1Click() {
  TreeNode* node = p_.tree.Selected();
  // No selection, or the root node, gives nothing to copy.
  if (!p_.db.IsOpen() || node == nullptr || IsRootNode(node)) return;
  QApplication::clipboard()->setText(MakeTopicLink(node));
}

bool TTopicNavigation::JumpToUrl(const QString& word, const TDCMemo* view) {
  const QString link = word.trimmed();
  // A word that is not a topic link returns false; every link word returns true, whether or not it
  // was found.
  if (!IsTopicLinkWord(link)) return false;
  auto inform = [this](const QString& text) {
    p_.prompter.Message(QStringLiteral("Vorlan"), text, QMessageBox::Information, QMessageBox::Ok);
  };
  try {
    if (!p_.db.IsOpen()) return true;
    // A link in the topic view is refused while that topic has unsaved edits.
    if (view == p_.page.TopicMemo && p_.page.TopicMemoSource->Modified()) {
      inform(QStringLiteral("Cannot perform operation while editing."));
      return true;
    }
    TreeNode* node = FindNodeByLink(p_.db.KnowledgeTree(), link);
    if (node == nullptr) {
      inform(QStringLiteral("Link: '") + link + QStringLiteral("' not found."));
      return true;
    }
    GoTo(node, TLoadSender::kTree);
  } catch (const EAbort&) {
    // the save question was cancelled
  } catch (const std::exception& e) {
    // Any other error is shown, and the history buttons are still refreshed below.
    p_.prompter.Message(QStringLiteral("Error"), QString::fromUtf8(e.what()), QMessageBox::Critical,
                        QMessageBox::Ok);
  }
  UpdateHistoryButtons();
  return true;
}

std::optional<std::vector<SelectionEntry>> TTopicNavigation::ShowTreeSelection(
    const QString& caption, bool paste) {
  // Made once and registered with the popup manager, which rejects it when the popups close.
  if (!selectDialog_) {
    selectDialog_ = std::make_unique<Th_dlgs>(p_.window);
    Th_dlgs* dialog = selectDialog_.get();
    p_.popups.Add(dialog, [dialog] { dialog->reject(); });
  }
  Th_dlgs& dialog = *selectDialog_;
  dialog.PasteMode = paste;
  // Reset on every show: mode, earlier result, caption, and the tree refilled around the current
  // selection.
  dialog.Result.clear();
  dialog.setWindowTitle(caption);
  dialog.FillFrom(p_.db.KnowledgeTree(), p_.tree, p_.tree.Selected());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Result;
}

void TTopicNavigation::InsertIntoActiveView(const QString& text, bool leadingLineBreak) {
  TDCMemo* memo = p_.edit.ActiveMemo();
  if (memo == nullptr) return;
  TMemoSource& source = *memo->MemoSource();
  // The leading line end goes in outside the undo group, so undo takes back the text and the break
  // as separate steps.
  if (leadingLineBreak) InsertAtCaret(*memo, LineEnd(*memo));
  source.BeginUndoGroup();
  InsertAtCaret(*memo, text);
  source.EndUndoGroup();
  // Inserting into the topic view marks the topic edited; ControlsChanged runs only if it is set.
  if (&source == p_.page.TopicMemoSource && !p_.workflow.TopicDirty) {
    p_.workflow.TopicDirty = true;
  }
  if (p_.workflow.ControlsChanged) p_.workflow.ControlsChanged();
}

void TTopicNavigation::InsertLinks2Click() {
  TDCMemo* memo = p_.edit.ActiveMemo();
  if (memo == nullptr || !p_.db.IsOpen()) return;
  const std::optional<std::vector<SelectionEntry>> chosen =
      ChooseNodes(QStringLiteral("Select Links..."), false);
  if (!chosen || chosen->empty()) return;
  const QString eol = LineEnd(*memo);
  QString text;
  // Each chosen link goes on its own line, ending with the view's line end.
  for (const SelectionEntry& entry : *chosen) text += entry.text + eol;
  InsertIntoActiveView(text, false);
}

void TTopicNavigation::PasteTopics1Click() {
  TDCMemo* memo = p_.edit.ActiveMemo();
  if (memo == nullptr || !p_.db.IsOpen()) return;
  const std::optional<std::vector<SelectionEntry>> chosen =
      ChooseNodes(QStringLiteral("Select topics to paste..."), true);
  if (!chosen || chosen->empty()) return;
  // The separator is as wide as the view's edge column, or 80 when none is set: an edge of 72
  // gives 72 dashes.
  const int column = memo->edgeColumn() > 0 ? memo->edgeColumn() : 80;
  const QString separator(column, QLatin1Char('-'));
  const QString eol = LineEnd(*memo);
  QString text;
  for (const SelectionEntry& entry : *chosen) {
    for (const QString& line :
         PastedTopicLines(p_.db.Topics(), entry.text, entry.value, separator)) {
      text += line + eol;
    }
  }
  InsertIntoActiveView(text, true);
}

void TTopicNavigation::UpdateLinkMenus() {
  TMainMenus& m = p_.menus;
  // A tree with one node or fewer leaves nothing to choose.
  const bool nodes = p_.db.IsOpen() && p_.db.KnowledgeTree().NodeCount() > 1;
  const bool view = p_.edit.ActiveMemo() != nullptr;
  m.InsertLinks1->setEnabled(nodes && view);
  m.PasteTopics1->setEnabled(nodes && view);
  // These two need only the database, not an active view.
  m.InsertLinks2->setEnabled(nodes);
  m.PasteTopics2->setEnabled(nodes);
  m.Bookmark1->setEnabled(view);
  m.Bookmark2->setEnabled(view);
}

// --- Backlinks ---

LinkIndex& TTopicNavigation::Links() {
  // Built from all topics on first use with an open database; ForgetLinks clears it so the next
  // call builds it again.
  if (!links_.Built() && p_.db.IsOpen()) links_.Build(p_.db.Topics());
  return links_;
}

void TTopicNavigation::ShowLinkedFrom() {
  const int key = p_.workflow.TopicKey();
  std::vector<int> sources;
  if (key > 0 && p_.db.IsOpen()) sources = Links().LinkedFrom(key);
  if (sources.empty()) {
    LinkedFromL->clear();
    LinkedFromL->hide();
    return;
  }
  // Topic ids are mapped to nodes once per call, so each source is found without walking the tree
  // again.
  std::unordered_map<int, const TreeNode*> topics;
  for (const TreeNode* node : PreOrderNodes(p_.db.KnowledgeTree())) {
    if (IsTopicNode(node)) topics.emplace(node->data, node);
  }
  QStringList shown;
  for (const int id : sources) {
    const auto it = topics.find(id);
    if (it == topics.end()) continue;  // a record without a node cannot be shown
    // The address is the link text up to its first space; the caption is HTML-escaped so a "<"
    // shows as text.
    const QString address = MakeTopicLink(it->second).section(QLatin1Char(' '), 0, 0);
    shown << QStringLiteral("<a href=\"%1\">%2</a>")
                 .arg(address, it->second->caption.toHtmlEscaped());
  }
  if (shown.isEmpty()) {
    LinkedFromL->hide();
    return;
  }
  LinkedFromL->setText(QStringLiteral("Linked from: ") + shown.join(QStringLiteral(", ")));
  LinkedFromL->show();
}

QString TTopicNavigation::DeleteNote(const TreeNode* node) {
  if (node == nullptr || !p_.db.IsOpen()) return {};
  std::vector<int> inside;
  // Every topic id in the deleted subtree, the node's own included.
  CollectTopicIds(node, inside);
  std::vector<int> linking;
  for (const int id : inside) {
    for (const int source : Links().LinkedFrom(id)) {
      // Sources inside the subtree are skipped because they go too; each outside source is counted
      // once.
      if (std::find(inside.begin(), inside.end(), source) == inside.end() &&
          std::find(linking.begin(), linking.end(), source) == linking.end()) {
        linking.push_back(source);
      }
    }
  }
  if (linking.empty()) return {};
  std::unordered_map<int, QString> names;
  for (const TreeNode* n : PreOrderNodes(p_.db.KnowledgeTree())) {
    if (IsTopicNode(n)) names.emplace(n->data, n->caption);
  }
  QStringList named;
  for (const int id : linking) {
    if (named.size() == kMaxNamedInNote) break;
    const auto it = names.find(id);
    // A source without a tree node is named by its number.
    named << QLatin1Char('\'') + (it == names.end() ? QString::number(id) : it->second) +
                 QLatin1Char('\'');
  }
  QString note = QStringLiteral("\n\nLinked from: ") + named.join(QStringLiteral(", "));
  const qsizetype more = static_cast<qsizetype>(linking.size()) - named.size();
  if (more > 0) {
    // For example, 13 linking topics give ten names, then " and 3 more".
    note += QStringLiteral(" and %1 more").arg(more);
  }
  return note;
}

void TTopicNavigation::TopicWritten(int id, const QStringList& lines) {
  // Works on links_ directly, not through Links(), so a write does not build the index.
  links_.SetTopicText(id, lines);
}

void TTopicNavigation::TopicDeleted(int id) {
  links_.RemoveTopic(id);
  // The topic's stored bookmarks are dropped along with its links.
  p_.db.Bookmarks().Drop(id);
}

void TTopicNavigation::ForgetLinks() { links_.Clear(); }

}  // namespace vorlan

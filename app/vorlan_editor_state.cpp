// The main window's state: the database host callbacks, the enabling rules, the status bar,
// the first database, the first paint and the close.

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

#include "app/busy_cursor.h"
#include "app/silent_abort.h"
#include "app/startup_trace.h"
#include "app/text_recovery.h"
#include "app/vorlan_editor.h"
#include "components/vorlan_splash.h"
#include "components/zv_drop_file.h"
#include "platform/tree/tree_order.h"
#include "settings/breggy.h"

namespace vorlan {
namespace {

// This note is appended to the error shown when closing the database fails in closeEvent.
const QString kCloseRefusedNote = QStringLiteral(
    "\n\nVorlan stays open so that nothing is lost: your changes are kept and saved with the "
    "next save. Close again once the cause is mended (for example, once the disk has room).");

// Used to cap the caption width; 1024 when there is no primary screen.
int ScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().width() : 1024;
}

}  // namespace

void TVorlan_Editor::ShowError(const QString& caption, const QString& text) {
  prompter_->Message(caption, text, QMessageBox::Critical, QMessageBox::Ok);
}

std::optional<QString> TVorlan_Editor::AskPassword(const QString& combinedFile) {
  return prompter_->AskPassword(combinedFile);
}

// Each call with true pushes a wait cursor onto Qt's override stack, and each call with false pops
// one. Calls must come in pairs, or the cursor stays wrong.
void TVorlan_Editor::SetBusy(bool busy) {
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

// While the timer runs or the label is shown, further true calls change nothing, so the delay
// counts from the first call.
void TVorlan_Editor::SaveRunning(bool running) {
  if (!running) {
    savingShown_.stop();
    SavingPnl->hide();
  } else if (!SavingPnl->isVisible() && !savingShown_.isActive()) {
    savingShown_.start();
  }
}

void TVorlan_Editor::AddRecentDatabase(const QString& combinedFile) {
  Run([&] { recent_.AddItem(combinedFile); });
}

void TVorlan_Editor::SetDatabaseCaption(const QString& fileName) {
  if (fileName.isEmpty()) {
    setWindowTitle(QStringLiteral("Vorlan"));
    return;
  }
  // The file name is elided in the middle to a quarter of the screen width, for example 480 pixels
  // on a 1920-pixel screen.
  const QString shown = fontMetrics().elidedText(fileName, Qt::ElideMiddle, ScreenWidth() / 4);
  setWindowTitle(QStringLiteral("Vorlan   [") + shown + QStringLiteral("]"));
}

// Resets everything shown for a database: pop-ups, links, history buttons, tree, topic, keywords
// and caption.
void TVorlan_Editor::DatabaseForgotten() {
  if (navigation_) {
    navigation_->CloseThePopupWindow();
    navigation_->ForgetLinks();
    navigation_->UpdateHistoryButtons();
  }
  DCTree->RefreshFromModel(nullptr);
  workflow_->ClearTopic();
  TopicSheet->KeyWordsCBox->SetKeywords({});
  SetDatabaseCaption(QString());
}

void TVorlan_Editor::DatabaseOpened(const QString& combinedFile) {
  Tree& tree = db_->KnowledgeTree();
  TreeNode* root = tree.FirstNode();
  // The root gets the open-folder image only when it has children.
  if (root != nullptr && root->ChildCount() > 0) root->imageIndex = kOpenFolderImage;
  DCTree->RefreshFromModel(root);
  // lastNode starts at -1 and keeps that value if the read does not set it.
  int lastNode = -1;
  Run([&] { lastNode = ReadLastNode(combinedFile); });
  // The most recent topic of the history comes first, else the node selected at the last close.
  TreeNode* last = db_->History().At(0);
  if (last == nullptr) last = NodeAtAbsoluteIndex(tree, lastNode);
  if (last != nullptr) {
    DCTree->MakeVisible(last);
    DCTree->Select(last);
  }
  if (navigation_) navigation_->UpdateHistoryButtons();
  TopicSheet->KeyWordsCBox->SetKeywords(db_->Keywords());
  SetDatabaseCaption(combinedFile);
}

void TVorlan_Editor::OpenDatabaseFile(const QString& fileName) {
  Run([&] {
    // A postponed open is remembered in deferredOpen_. FirstPaint queues it once the window has
    // been painted.
    const OpenResult result = dbCommands_->SwitchTo(fileName);
    if (result.outcome == OpenOutcome::kPostponed) deferredOpen_ = result.combinedFile;
  });
}

void TVorlan_Editor::DatabaseOpenAttempted() {
  // Editing is enabled or disabled first. Links are forgotten in both cases, and the selected node
  // is loaded only when the database is open.
  SetEditingEnabled(db_->IsOpen());
  navigation_->ForgetLinks();  // another database, or its records were rewritten
  if (db_->IsOpen()) Run([this] { workflow_->HETreeClick(TLoadSender::kCancelBtn); });
  navigation_->UpdateHistoryButtons();
}

void TVorlan_Editor::OpenFirstDatabase(const QStringList& arguments) {
  TraceStartup("first-database");
  if (!arguments.isEmpty()) {
    const QFileInfo first(arguments.front());
    // Only an existing file with suffix vnb, in any case (such as "Notes.VNB"), is opened. Any
    // other first argument falls back to the newest recent database, if that file exists.
    if (first.isFile() && first.suffix().compare(QStringLiteral("vnb"), Qt::CaseInsensitive) == 0) {
      OpenDatabaseFile(first.absoluteFilePath());
      TraceStartup("database-opened");
      return;
    }
  }
  const QStringList items = recent_.Items();
  if (!items.isEmpty() && QFileInfo::exists(items.front())) OpenDatabaseFile(items.front());
  TraceStartup("database-opened");
}

void TVorlan_Editor::OpenFirstDatabaseWhenShown(const QStringList& arguments) {
  // showEvent takes these arguments once and resets them.
  firstDatabaseArguments_ = arguments;
}

void TVorlan_Editor::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The frame is known once the window is on the screen: the whole frame must be on it.
  if (!frameKeptOnScreen_) QTimer::singleShot(0, this, [this] { FormPoser1.KeepFrameOnScreen(); });
  if (firstDatabaseArguments_) {
    // Queued before the first paint, so that questions and messages have a window to sit on.
    const QStringList arguments = *firstDatabaseArguments_;
    // The optional is reset before queuing, so a later showEvent cannot open the database a second
    // time.
    firstDatabaseArguments_.reset();
    QTimer::singleShot(0, this, [this, arguments] { OpenFirstDatabase(arguments); });
  }
  // firstPaintQueued_ stops repeated show events from queuing FirstPaint more than once.
  // FirstPaint also returns early once formShown_ is set.
  if (!formShown_ && !firstPaintQueued_) {
    Run([this] { filePages_->ReadFileEditorConfig(); });
    firstPaintQueued_ = true;
    QTimer::singleShot(0, this, &TVorlan_Editor::FirstPaint);
  }
}

void TVorlan_Editor::SetSplash(TVorlan_Splash* splash) { splash_ = splash; }

void TVorlan_Editor::FirstPaint() {
  if (formShown_) return;
  // formShown_ is set first, because AppOnHint and resizeEvent behave differently once it is true.
  formShown_ = true;
  TraceStartup("first-paint");
  ApplyMainFont();
  Run([this] {
    TreePanelCtl->RestorePanelWidth([](int least) { return RestoreTreeWidth(least); });
  });
  TreePanelCtl->TreePanelResize();
  if (splash_) {
    // From here the splash timer runs at 750 ms.
    splash_->Timer1->setInterval(750);
    splash_->ResetCursor();
  }
  ApplyTopicSyntax();
  UpdateTopicControls();
  // Dropped files are accepted only from this point on.
  zvDropFile1->AcceptFiles(true);
  UpdateFileMenu();
  if (!deferredOpen_.isEmpty()) {
    const QString name = deferredOpen_;
    // The name is cleared before queuing, so the postponed open runs only once.
    deferredOpen_.clear();
    QTimer::singleShot(0, this, [this, name] { OpenDatabaseFile(name); });
  }
  if (db_->IsOpen() && DCTree->isEnabled()) DCTree->setFocus();
}

// Enabling restores the tree panel and disabling minimizes it. The tree, its panel, the hot spot
// and the splitter handle follow the flag. Disabling also resets tab 0 to "Topic" and clears the
// caption.
void TVorlan_Editor::SetEditingEnabled(bool enabled) {
  if (enabled) {
    TreePanelCtl->TreePanelClickRestore();
  } else {
    TreePanelCtl->TreePanelClickMinimize();
  }
  TopicSheet->SetEditingEnabled(enabled);
  for (QWidget* w : std::initializer_list<QWidget*>{TreePanel, DCTree, RestoreTreeHSpot,
                                                    DCSplitter2->handle(1)}) {
    w->setEnabled(enabled);
  }
  if (!enabled) {
    PageControl1->setTabText(0, QStringLiteral("Topic"));
    SetDatabaseCaption(QString());
  }
  UpdateTopicControls();
}

void TVorlan_Editor::UpdateTopicControls() {
  if (!workflow_) return;
  // Each state field enables its own group of actions. s.open also covers the whole Topic menu.
  const TTopicControlState s = workflow_->ControlState();
  TMainMenus& m = Menus;
  for (QAction* a : {m.SaveTopicBtn, m.SaveTopic1, m.SaveNew2, m.SaveAndNewTopicBtn}) {
    a->setEnabled(s.save);
  }
  m.CancelBtn->setEnabled(s.cancel);
  for (QAction* a : {m.NewFolderBtn, m.NewFolder1, m.DeleteBtn, m.Delete1, m.Delete2}) {
    a->setEnabled(s.free);
  }
  m.SaveTopicAs1->setEnabled(s.saveAs);
  for (QAction* a : {m.NewTopicBtn, m.NewTopic1}) a->setEnabled(s.open);
  m.TopicMenu->setEnabled(s.open);
  m.NewTopic2->setEnabled(s.open);
  m.SaveVorlanAs1->setEnabled(s.open);
  m.Encryption1->setEnabled(s.open);
  UpdateStatusPanels();
}

void TVorlan_Editor::UpdateStatusPanels() {
  QWidget* focus = QApplication::focusWidget();
  auto* memo = qobject_cast<TDCMemo*>(focus);
  const bool fileView = IsFileView(memo);
  const bool topicView = memo == TopicSheet->TopicMemo || memo == TopicSheet->DCMemo1 || fileView;
  const bool modified =
      fileView ? memo->MemoSource()->Modified() : workflow_->ControlState().modified;
  if (topicView) {
    int line = 0;
    int index = 0;
    memo->getCursorPosition(&line, &index);
    StatusPanels[0]->setText(QStringLiteral("%1: %2").arg(line + 1).arg(index + 1));
    StatusPanels[1]->setText(memo->Overwrite() ? QStringLiteral("Overwrite")
                                               : QStringLiteral("Insert"));
    StatusPanels[2]->setText(modified ? QStringLiteral("Modified") : QString());
    Menus.FindBtn->setEnabled(memo->MemoSource()->Length() > 0);
    if (fileView) EncodingPnl->setText(EncodingText(*memo->MemoSource()));
    EncodingPnl->setVisible(fileView);
  } else {
    EncodingPnl->hide();
    StatusPanels[0]->clear();
    StatusPanels[1]->clear();
    // With focus elsewhere, Modified shows only while focus is inside the topic info panel.
    const bool inInfo = focus != nullptr && TopicSheet->TopicInfoPnl->isAncestorOf(focus);
    StatusPanels[2]->setText(inInfo && modified ? QStringLiteral("Modified") : QString());
  }
  AppOnHint();
}

void TVorlan_Editor::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
    // Losing activation saves the tree if it was modified.
    Run([this] { treeCommands_->SaveTreeIfModified(); });
  }
  if (event->type() == QEvent::ActivationChange) {
    WindowActivationChanged(isActiveWindow());
    AppOnHint();  // what panel 3 showed went with the activation (a dialog took it)
  }
  // Keeping the frame on screen happens only on the first activation, through frameKeptOnScreen_.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !frameKeptOnScreen_) {
    // By the first activation every window manager has put its frame around the window.
    frameKeptOnScreen_ = true;
    FormPoser1.KeepFrameOnScreen();
  }
}

// Ends without dialogs. The flag lets closeEvent accept at once.
void TVorlan_Editor::EndWithoutAsking() {
  endingWithoutAsking_ = true;
  // A file page is never saved without asking: its text is kept.
  KeepModifiedPages(filePages_->Pages());
  // In an encrypted database, the pending topic is saved inside the database. Otherwise a copy is
  // kept first, the topic is saved under its name, and the copy is removed only when that save
  // succeeds. Save exceptions count as failure.
  if (workflow_->Pending() && db_->CurrentKey().mode() != EncryptionMode::kNone) {
    SaveTopicInsideTheDatabase();
  } else if (workflow_->Pending()) {
    TUnsavedTopic unsaved{db_->CurrentDatabaseName(), TopicSheet->TopicE->text(),
                          TopicSheet->KeyWordsCBox->currentText(),
                          TopicSheet->SyntaxCBox->currentText(),
                          TopicSheet->TopicMemoSource->Text()};
    const QString kept = KeepUnsavedTopic(unsaved);
    // A topic without a name cannot be saved; asking is not possible now.
    bool saved = false;
    if (!unsaved.name.isEmpty()) {
      try {
        saved = workflow_->SaveTopic1Click();
      } catch (const std::exception&) {
        saved = false;
      }
    }
    if (saved && !kept.isEmpty()) QFile::remove(kept);
  }
  // The tree and database are saved only while a database name is set.
  if (!db_->CurrentDatabaseName().isEmpty()) {
    db_->SaveTree();
    db_->SaveDatabase();
  }
  Run([this] { FormPoser1.Save(); });
}

void TVorlan_Editor::SaveTopicInsideTheDatabase() {
  // trySave turns any std::exception from the save into false.
  const auto trySave = [this] {
    try {
      return workflow_->SaveTopic1Click();
    } catch (const std::exception&) {
      return false;
    }
  };
  if (!TopicSheet->TopicE->text().isEmpty() && trySave()) return;
  // Without a name (or refused under it) the text becomes a topic of its own; the topic it was
  // typed over keeps what it had.
  TopicSheet->TopicE->setText(
      QStringLiteral("Recovered ") +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  // NewTopicMode makes the second attempt save under the recovery name as a new topic. Its result
  // is not checked.
  workflow_->NewTopicMode = true;
  trySave();
}

void TVorlan_Editor::AnnounceKeptTexts() {
  const QStringList kept = TakeUnannouncedTexts();
  // Nothing is shown when no kept texts are waiting.
  if (kept.isEmpty()) return;
  prompter_->Message(QStringLiteral("Vorlan"),
                     QStringLiteral("Text that was not saved when Vorlan was last ended "
                                    "was kept in:\n") +
                         kept.join(QLatin1Char('\n')),
                     QMessageBox::Information, QMessageBox::Ok);
}

// Each step can keep the window open. These are: the save question answered Yes with a failed
// save, or an EAbort; a refused encryption reminder; file pages that do not close; an aborted
// backup offer; and a failed database close. Answering No moves on without saving.
void TVorlan_Editor::closeEvent(QCloseEvent* event) {
  if (endingWithoutAsking_) {  // nothing to ask: the destructor closes the database
    event->accept();
    return;
  }
  try {
    if (workflow_->AskSaveTopic() == QMessageBox::Yes && !workflow_->SaveTopic1Click()) {
      event->ignore();
      return;
    }
  } catch (const EAbort&) {
    event->ignore();
    return;
  }
  if (!dbCommands_->EncryptionReminder()) {
    event->ignore();
    return;
  }
  if (!filePages_->CloseAllFilePages()) {
    event->ignore();
    return;
  }
  try {
    dbCommands_->OfferBackup();
  } catch (const EAbort&) {
    event->ignore();
    return;
  }
  if (!db_->CurrentDatabaseName().isEmpty()) {
    const int lastNode = AbsoluteIndex(db_->KnowledgeTree(), DCTree->Selected());
    const QString name = db_->CurrentDatabaseName();
    // The selected node's absolute index is stored only when it is 0 or more.
    if (lastNode >= 0) Run([&] { WriteLastNode(name, lastNode); });
    bool closed = false;
    {
      // The busy cursor is scoped to the close alone, so it is gone before any error message
      // appears.
      TBusyCursor busy;
      closed = db_->CloseDatabase();
    }
    if (!closed) {
      // The database is still open with every change: the window stays for another try.
      ShowError(
          QStringLiteral("Error"),
          QStringLiteral("Cannot save %1: %2").arg(name, db_->LastError()) + kCloseRefusedNote);
      event->ignore();
      return;
    }
  }
  // The window position is saved only after every step has succeeded.
  Run([this] { FormPoser1.Save(); });
  event->accept();
}

}  // namespace vorlan

// The main window's layout: the tree panel with its controller, the page control, the status
// bar with the folder hint, the main font and the hints shown in the status bar.

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

#include "app/vorlan_editor.h"
#include "components/main_font_dialog.h"
#include "components/tree_panel_rules.h"
#include "platform/tree/tree_order.h"
#include "platform/treeview/node_images.h"
#include "settings/breggy.h"

namespace vorlan {

// The splitter holds the tree panel at index 0 and the page control at index 1. Only the page
// control stretches, and they start at 220 and 600 pixels.
void TVorlan_Editor::BuildLayout() {
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("DCSplitter2"));
  DCSplitter2 = splitter;
  TreePanel = new TCapBtnPanel(splitter);
  TreePanel->setObjectName(QStringLiteral("TreePanel"));
  TreePanel->SetButtonOptions(boCanMinimize | boMinimizeBtn | boCanRestore);
  TreePanel->SetImageMinimize(imgLeftArrow);
  TreePanel->SetImageRestore(imgRightArrow);
  // The filter field above the tree; the panel places the two as one.
  auto* treeBox = new QWidget(TreePanel);
  treeBox->setObjectName(QStringLiteral("TreeBox"));
  TreeFilterE = new QLineEdit(treeBox);
  TreeFilterE->setObjectName(QStringLiteral("TreeFilterE"));
  TreeFilterE->setPlaceholderText(QStringLiteral("Filter topics"));
  TreeFilterE->setClearButtonEnabled(true);
  // The tree view is built over model_, so model_ must already exist when BuildLayout runs.
  DCTree = new TDCTreeView(model_.get(), treeBox);
  auto* treeBoxLayout = new QVBoxLayout(treeBox);
  treeBoxLayout->setContentsMargins(0, 0, 0, 0);
  treeBoxLayout->setSpacing(2);
  treeBoxLayout->addWidget(TreeFilterE);
  treeBoxLayout->addWidget(DCTree, 1);
  // Focusing the box lands on the tree rather than the filter field.
  treeBox->setFocusProxy(DCTree);
  DCTree->setObjectName(QStringLiteral("DCTree"));
  DCTree->setContextMenuPolicy(Qt::CustomContextMenu);
  // The window's own eventFilter sees the tree's events.
  DCTree->installEventFilter(this);
  RestoreTreeHSpot = new THotSpot(TreePanel);
  RestoreTreeHSpot->setObjectName(QStringLiteral("RestoreTreeHSpot"));
  PageControl1 = new QTabWidget(splitter);
  TopicSheet = new TTopicPage(PageControl1);
  PageControl1->addTab(TopicSheet, QStringLiteral("Topic"));
  splitter->addWidget(TreePanel);
  splitter->addWidget(PageControl1);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 600});
  setCentralWidget(splitter);

  // The controller reads the client width lazily from the central widget each time it needs it, so
  // the value always follows the current window size.
  TreePanelCtl = new TTreePanelController(TreePanel, splitter, RestoreTreeHSpot, treeBox, this);
  TreePanelCtl->SetClientWidthSource([this] { return centralWidget()->width(); });
  // The button starts hidden. The controller gets a callback that counts the tree's selected rows
  // at call time.
  NextSelectedBtn = new QToolButton(TreePanel);
  NextSelectedBtn->setObjectName(QStringLiteral("NextSelectedBtn"));
  NextSelectedBtn->setToolTip(QStringLiteral("Next Selected"));
  NextSelectedBtn->setArrowType(Qt::DownArrow);
  NextSelectedBtn->hide();
  TreePanelCtl->SetNextSelectedButton(NextSelectedBtn, [this] {
    return static_cast<int>(DCTree->selectionModel()->selectedRows().size());
  });
  // Each display state of the tree panel is mapped to a state of the topic info panel.
  connect(TreePanelCtl, &TTreePanelController::StateChanged, this, [this](TDisplayState state) {
    TopicSheet->TopicInfoPnl->SetDisplayState(InfoPanelStateFor(state));
  });
  BuildStatusBar();

  // Without a primary screen a 1024x768 area is assumed. For an available area of 1920x1040, the
  // minimum size is 960x346 and the maximum height is 1040.
  const QRect screen = QApplication::primaryScreen()
                           ? QApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, 1024, 768);
  setMinimumSize(screen.width() / 2, screen.height() / 3);
  setMaximumHeight(screen.height());
}

void TVorlan_Editor::BuildStatusBar() {
  // Only panels 0 to 2 use widths: they are 75 pixels wide and centred. Panel 3 is added with
  // stretch 1 and takes the rest of the bar.
  const int widths[3] = {75, 75, 75};
  for (int i = 0; i < 4; ++i) {
    StatusPanels[i] = new QLabel(this);
    StatusPanels[i]->setFrameShape(QFrame::Panel);
    StatusPanels[i]->setFrameShadow(QFrame::Sunken);
    if (i < 3) {
      StatusPanels[i]->setFixedWidth(widths[i]);
      StatusPanels[i]->setAlignment(Qt::AlignCenter);
      statusBar()->addWidget(StatusPanels[i]);
    } else {
      statusBar()->addWidget(StatusPanels[i], 1);
    }
  }
  // EncodingPnl and SavingPnl are permanent widgets at the right end of the bar. Both start
  // hidden: UpdateStatusPanels shows the first, and the timer shows the second.
  EncodingPnl = new QLabel(this);
  EncodingPnl->setObjectName(QStringLiteral("EncodingPnl"));
  EncodingPnl->setFrameShape(QFrame::Panel);
  EncodingPnl->setFrameShadow(QFrame::Sunken);
  EncodingPnl->setAlignment(Qt::AlignCenter);
  EncodingPnl->hide();
  statusBar()->addPermanentWidget(EncodingPnl);
  SavingPnl = new QLabel(QStringLiteral("Saving..."), this);
  SavingPnl->setObjectName(QStringLiteral("SavingPnl"));
  SavingPnl->hide();
  statusBar()->addPermanentWidget(SavingPnl);
  // The single-shot timer shows "Saving..." only when a save lasts longer than kSaveShownAfterMs.
  // SaveRunning(false) stops the timer and hides the label, so a short save never shows it.
  savingShown_.setSingleShot(true);
  savingShown_.setInterval(kSaveShownAfterMs);
  connect(&savingShown_, &QTimer::timeout, SavingPnl, &QWidget::show);
  // The folder hint lies over panel 3, inset by 3 pixels, and follows its size.
  FolderHintPnl = new QWidget(StatusPanels[3]);
  FolderHintPnl->setObjectName(QStringLiteral("FolderHintPnl"));
  FolderHintPnl->setAutoFillBackground(true);  // covers the panel's own text below it
  auto* row = new QHBoxLayout(FolderHintPnl);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(3);
  FolderHintPB = new QLabel(FolderHintPnl);
  FolderHintPB->setObjectName(QStringLiteral("FolderHintPB"));
  // A fixed 16x16 folder icon. Its width, plus the 3-pixel row spacing, is subtracted in AppOnHint
  // when the path is elided.
  FolderHintPB->setPixmap(NodePixmap(kClosedFolderImage));
  FolderHintPB->setFixedSize(16, 16);
  FolderHintText = new QLabel(FolderHintPnl);
  row->addWidget(FolderHintPB, 0, Qt::AlignVCenter);
  row->addWidget(FolderHintText, 1, Qt::AlignVCenter);
  FolderHintPnl->hide();
  StatusPanels[3]->installEventFilter(this);
}

// Only the text after the first '|' is shown: "Open|Opens a file" shows "Opens a file", and a hint
// without '|' is shown whole. While the window is shown but not active, panel 3 is emptied
// instead.
void TVorlan_Editor::AppOnHint(const QString& hint) {
  if (StatusPanels[3] == nullptr) return;
  if (formShown_ && !isActiveWindow()) {
    FolderHintPnl->hide();
    StatusPanels[3]->clear();
    return;
  }
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  QString text = bar >= 0 ? hint.mid(bar + 1) : hint;
  TreeNode* node = DCTree->Selected();
  // An empty hint, with a database open and a node selected, shows the selected node's folder
  // path. Room is the bar width less 10, less the three panels, less the icon and spacing. For
  // example, 800 - 10 - 225 - 16 - 3 = 546 pixels, and the path is elided in the middle to fit.
  if (text.isEmpty() && db_->IsOpen() && node != nullptr) {
    int room = statusBar()->width() - 10;
    for (int i = 0; i < 3; ++i) room -= StatusPanels[i]->width();
    room -= FolderHintPB->width() + 3;
    // Clamping at zero keeps a very narrow bar from passing a negative width.
    text = fontMetrics().elidedText(FolderPathOf(node), Qt::ElideMiddle, std::max(room, 0));
    // The label under the hint keeps the text for anyone who reads the panel.
    StatusPanels[3]->setText(text);
    FolderHintText->setText(text);
    PlaceFolderHint();
    FolderHintPnl->show();
    // Raising keeps the hint panel above panel 3's own label text.
    FolderHintPnl->raise();
    return;
  }
  // Without a database the empty window says how to get one.
  if (text.isEmpty() && !db_->IsOpen()) text = kNoDatabaseHint;
  // Any other hint hides the folder hint. An empty hint with a database open but no node selected
  // leaves panel 3 blank.
  FolderHintPnl->hide();
  StatusPanels[3]->setText(text);
}

void TVorlan_Editor::PlaceFolderHint() {
  // The hint is inset 3 pixels on each side. A 300x20 panel gives a hint at (3,3) of size 294x14.
  FolderHintPnl->setGeometry(StatusPanels[3]->rect().adjusted(3, 3, -3, -3));
}

// Status tips from hovered actions go to AppOnHint. Returning true stops QMainWindow from also
// showing them as a temporary status bar message.
bool TVorlan_Editor::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    AppOnHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

void TVorlan_Editor::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Before the first paint, and before the controller exists, resizes are not passed on. The
  // controller is told whether the window is minimized.
  if (TreePanelCtl != nullptr && formShown_) {
    TreePanelCtl->MainWindowResized(windowState() & Qt::WindowMinimized);
  }
}

void TVorlan_Editor::ApplyMainFont(const std::optional<QFont>& font) {
  // Without an argument, the font starts as the current one and ReadMainFont fills in the stored
  // font. chosen is captured by reference so the read lands in it.
  QFont chosen = font.value_or(this->font());
  if (!font) Run([&chosen] { ReadMainFont(chosen); });
  // Updates are off while the font, info panel layout and bar height change, so the window
  // repaints once at the end.
  setUpdatesEnabled(false);
  setFont(chosen);
  TopicSheet->LayoutInfoPanel();
  statusBar()->setFixedHeight(StatusBarHeight());
  setUpdatesEnabled(true);
  // Called again so the folder path is re-elided with the new font metrics.
  AppOnHint();
}

// With a font 16 pixels high, the bar is at least 16 + 10 = 26 pixels tall, whatever the name
// field asks for.
int TVorlan_Editor::StatusBarHeight() const {
  // As high as the name field less 2, and never so low that the folder hint, inset by 3 pixels
  // inside a panel, would cut its text.
  return std::max(TopicSheet->TopicE->sizeHint().height() - 2,
                  QFontMetrics(font()).height() + 2 * (3 + 2));
}

// The dialog works only through the hooks. apply changes the window font without storing it, and
// store writes the font to the settings inside Run.
void TVorlan_Editor::Font1Click() {
  TMainFontDialog dialog(this);
  TMainFontHooks hooks;
  hooks.currentFont = [this] { return font(); };
  hooks.apply = [this](const QFont& f) { ApplyMainFont(f); };
  hooks.store = [this](const QFont& f) { Run([&f] { WriteMainFont(f); }); };
  ExecMainFontCommand(dialog, hooks);
}

}  // namespace vorlan

/*
 * Builds a file editor page: a vertical splitter whose upper pane holds a caption bar (close
 * button, syntax box) over a second view, with the main view below. Both views share
 * FileMemoSource, so they show the same text. The upper pane starts collapsed to its caption bar.
 * A resize of the bar or the page, or a new file name, re-lays the caption; PlaceSyntaxBox must
 * run first, because the caption's room depends on the box's position.
 */
#include "app/file_page.h"

#include <QFileInfo>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace vorlan {

TFile_Editor::TFile_Editor(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FileMemoPanel"));
  FileSplitter = new QSplitter(Qt::Vertical, this);
  FileSplitter->setObjectName(QStringLiteral("FileSplitter"));
  FileSplitter->setChildrenCollapsible(false);
  SplitterPnl2 = new QWidget(FileSplitter);
  SplitterPnl2->setObjectName(QStringLiteral("SplitterPnl2"));
  FileInfoPnl = new TCapBtnPanel(SplitterPnl2);
  FileInfoPnl->setObjectName(QStringLiteral("FileInfoPnl"));
  FileInfoPnl->SetButtonOptions(boCloseBtn | boCanClose);
  FileInfoPnl->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  SyntaxCBox = new QComboBox(FileInfoPnl);
  SyntaxCBox->setObjectName(QStringLiteral("FileSyntaxCBox"));
  SyntaxCBox->setMaxVisibleItems(10);
  SyntaxCBox->setStatusTip(QStringLiteral("Select syntax for file editor"));
  // The bar is the combo box's preferred height plus 4 px, which leaves 2 px above and below it.
  FileInfoPnl->setFixedHeight(SyntaxCBox->sizeHint().height() + 4);

  FileMemoSource = new TMemoSource(this);
  DCMemo2 = new TDCMemo(SplitterPnl2);
  DCMemo2->setObjectName(QStringLiteral("DCMemo2"));
  DCMemo2->SetMemoSource(FileMemoSource);
  // The second view may shrink to nothing, so that the split view collapses to the caption bar.
  DCMemo2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  auto* upper = new QVBoxLayout(SplitterPnl2);
  upper->setContentsMargins(0, 0, 0, 0);
  upper->setSpacing(0);
  upper->addWidget(FileInfoPnl);
  upper->addWidget(DCMemo2, 1);
  // With collapsing disabled on the splitter, this minimum keeps the close button and syntax box
  // visible at all times.
  SplitterPnl2->setMinimumHeight(FileInfoPnl->height());

  FileMemo = new TDCMemo(FileSplitter);
  FileMemo->setObjectName(QStringLiteral("FileMemo"));
  FileMemo->SetMemoSource(FileMemoSource);
  FileSplitter->addWidget(SplitterPnl2);
  FileSplitter->addWidget(FileMemo);
  // Any extra height goes to the main view, not to the split view.
  FileSplitter->setStretchFactor(1, 1);
  // The split view starts collapsed: only the caption bar shows above the main view.
  FileSplitter->setSizes({FileInfoPnl->height(), 1000});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FileSplitter);

  connect(FileInfoPnl, &TCapBtnPanel::OnClickClose, this, [this] { emit CloseClicked(); });
  connect(FileInfoPnl, &TCapBtnPanel::OnResize, this, [this] {
    PlaceSyntaxBox();
    UpdateCaptionBar();
  });
  connect(FileMemoSource, &TMemoSource::FileNameChanged, this, [this] { UpdateCaptionBar(); });
}

bool TFile_Editor::SecondViewCollapsed() const {
  // A 3 px tolerance applies: with a 28 px caption bar, a pane up to 31 px tall counts as
  // collapsed.
  return SplitterPnl2->height() <= FileInfoPnl->height() + 3;
}

void TFile_Editor::PlaceSyntaxBox() {
  // The box takes a quarter of the bar and sits left of the buttons with an 8 px gap: width 800
  // with 40 px of buttons gives width 200 at left 552, centred vertically.
  const int width = FileInfoPnl->width() / 4;
  const int left = FileInfoPnl->width() - (FileInfoPnl->ButtonsWidth() + 8 + width);
  SyntaxCBox->setGeometry(left, (FileInfoPnl->height() - SyntaxCBox->sizeHint().height()) / 2,
                          width, SyntaxCBox->sizeHint().height());
}

QString TFile_Editor::CaptionText() const {
  QString name = FileMemoSource->FileName();
  // The fallback order is the file name, then the trimmed InfoCaption, then "Untitled", always
  // behind two spaces.
  if (name.isEmpty()) name = InfoCaption.trimmed();
  if (name.isEmpty()) name = QStringLiteral("Untitled");
  return QStringLiteral("  ") + name;
}

void TFile_Editor::UpdateCaptionBar() {
  // The two leading spaces are stripped, so only the bare name is elided before they are put back.
  const QString name = CaptionText().mid(2);
  // Room runs up to 10 px left of the syntax box but is never under 40 px: a box at 552 leaves
  // 542.
  const int room = std::max(40, SyntaxCBox->x() - 10);
  FileInfoPnl->SetCaption(QStringLiteral("  ") +
                          fontMetrics().elidedText(name, Qt::ElideMiddle, room));
}

void TFile_Editor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceSyntaxBox();
  UpdateCaptionBar();
}

}  // namespace vorlan

/*
 * Dialog that edits a working copy of a syntax scheme and shows it in a read-only preview memo.
 * Every page control is built once and registers a refresher that reads the current block through
 * Block(); FillPages runs them with filling_ set, so signals raised by those updates are not
 * written back. User edits change working_ and call Changed, whose zero-interval single-shot timer
 * rebuilds the preview once control returns to the event loop. Tree changes go through the
 * scheme_edit_ops functions, then SelectBlock or Refill. Apply copies the tidied scheme into the
 * caller's shared scheme, and Save writes it to a file.
 */
#include "editor/syntax_ed_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

#include "editor/scheme_edit_ops.h"
#include "platform/files/safe_file.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "platform/syntax/scheme_file.h"

namespace vorlan {

namespace {

const QString kCaption = QStringLiteral("Syntax Scheme Editor");
const QString kSchemeFilter = QStringLiteral("Syntax Scheme files (*.sch)|*.sch|All files (*.*)|*");
const QString kTextFilter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*");

// Keys of the lists and the block tree: Enter edits, Insert adds, Delete removes.
class TListKeys : public QObject {
 public:
  // Parented to the watched view, so it is deleted with it; the buttons are not owned.
  TListKeys(QObject* parent, QPushButton* add, QPushButton* remove, QPushButton* edit)
      : QObject(parent), add_(add), remove_(remove), edit_(edit) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    QPushButton* button = nullptr;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        button = edit_;
        break;
      case Qt::Key_Insert:
        button = add_;
        break;
      case Qt::Key_Delete:
        button = remove_;
        break;
      default:
        return QObject::eventFilter(watched, event);
    }
    // The key is consumed even when its button is disabled, so the view never handles Enter,
    // Insert or Delete itself.
    if (button && button->isEnabled()) button->click();
    return true;
  }

 private:
  QPushButton *add_, *remove_, *edit_;
};

// The block tree: a drop asks the form to move the block (Ctrl: as the target's child).
class TBlockTree : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  // Called with the block IDs stored in the items' UserRole data.
  std::function<void(int drag, int target, bool asChild)> OnDrop;

 protected:
  void dropEvent(QDropEvent* event) override {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // The dragged item is taken to be the current one.
    QTreeWidgetItem* dragged = currentItem();
    // Ignoring the action keeps the view from moving items itself; the block model is changed
    // through OnDrop and the tree is rebuilt from it.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!target || !dragged || !OnDrop) return;
    // Ctrl held at drop time makes the target the new parent.
    const bool child = event->modifiers().testFlag(Qt::ControlModifier);
    const int drag = dragged->data(0, Qt::UserRole).toInt();
    const int onto = target->data(0, Qt::UserRole).toInt();
    // Queued, so the handler, which clears and rebuilds this tree, runs after dropEvent has
    // returned.
    QMetaObject::invokeMethod(
        this, [this, drag, onto, child] { OnDrop(drag, onto, child); }, Qt::QueuedConnection);
  }
};

void ShowStyle(QListWidgetItem* item, const TSchemeStyle* style) {
  // A missing style leaves the item's look unchanged, and each default flag skips its part.
  if (!style) return;
  if (!style->UseDefFont) {
    QFont f = item->font();
    f.setBold(style->Font.Bold);
    f.setItalic(style->Font.Italic);
    f.setUnderline(style->Font.Underline);
    f.setStrikeOut(style->Font.StrikeOut);
    item->setFont(f);
    item->setForeground(style->Font.Color);
  }
  if (!style->UseDefBack) item->setBackground(style->BackColor);
}

QDialog* NewPanel(QWidget* owner) {
  auto* panel = new QDialog(owner, Qt::Popup | Qt::FramelessWindowHint);
  // setWindowFlags replaces the flags given to the constructor, so the panel ends up a frameless
  // dialog; the caller owns it.
  panel->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  return panel;
}

void AddOkCancel(QDialog* panel, QBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), panel);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), panel);
  ok->setObjectName(QStringLiteral("OkBtn"));
  // The default button, so Enter in the panel confirms it.
  ok->setDefault(true);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, panel, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, panel, &QDialog::reject);
}

QLineEdit* LabelledEdit(QDialog* panel, QFormLayout* form, const QString& label,
                        const QString& name, const QString& text) {
  auto* e = new QLineEdit(text, panel);
  e->setObjectName(name);
  form->addRow(label, e);
  return e;
}

}  // namespace

TSyntaxEdForm::TSyntaxEdForm(const TAsk& ask, QWidget* parent) : QDialog(parent), ask_(ask) {
  setWindowTitle(kCaption);
  // RunPanel and PickColor are members, so another caller can replace them. By default a panel
  // runs modally and counts as confirmed when exec returns Accepted.
  RunPanel = [](QDialog& panel) { return panel.exec() == QDialog::Accepted; };
  PickColor = [this](const QColor& start) -> std::optional<QColor> {
    const QColor c = QColorDialog::getColor(start, this);
    // An invalid colour means the colour dialog was cancelled.
    if (!c.isValid()) return std::nullopt;
    return c;
  };
  // Repeated Changed calls restart this single-shot timer, so a burst of edits rebuilds the
  // preview only once.
  previewTimer_.setSingleShot(true);
  previewTimer_.setInterval(0);
  connect(&previewTimer_, &QTimer::timeout, this, &TSyntaxEdForm::UpdatePreview);

  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  NameE = new QLineEdit(left);
  NameE->setObjectName(QStringLiteral("NameE"));
  NameE->setMaxLength(64);
  auto* nameLabel = new QLabel(QStringLiteral("Scheme &Name:"), left);
  nameLabel->setBuddy(NameE);
  leftLayout->addWidget(nameLabel);
  leftLayout->addWidget(NameE);
  auto* leftTabs = new QTabWidget(left);
  // Built before the Refill at the end of the constructor, which needs BlockTree, the block
  // buttons and the refreshers.
  leftTabs->addTab(BuildBlocksPage(), QStringLiteral("&Blocks"));
  leftLayout->addWidget(leftTabs, 1);
  // textEdited fires only for user typing, so Refill's setText does not write back.
  connect(NameE, &QLineEdit::textEdited, this, [this](const QString& text) {
    working_.Name = text;
    Changed();
  });

  Pages = new QTabWidget(this);
  Pages->addTab(BuildCommonPage(), QStringLiteral("&1. Common"));
  Pages->addTab(BuildCommentsPage(), QStringLiteral("&2. Comments"));
  Pages->addTab(BuildFullLinePage(), QStringLiteral("&3. FullLine"));
  Pages->addTab(BuildStringsPage(), QStringLiteral("&4. Strings"));
  // One builder serves both pages, and the flag chooses numbers or identifiers.
  Pages->addTab(BuildSpecialPage(true), QStringLiteral("&5. Numbers"));
  Pages->addTab(BuildSpecialPage(false), QStringLiteral("&6. Identifiers"));
  Pages->addTab(BuildKeywordsPage(), QStringLiteral("&7. Keywords"));

  // The memo shows previewSource_, which gets a fresh copy of working_ on each UpdatePreview.
  previewSource_ = new TMemoSource(this);
  DCMemo1 = new TDCMemo(this);
  DCMemo1->SetMemoSource(previewSource_);
  DCMemo1->setReadOnly(true);

  auto* top = new QSplitter(Qt::Horizontal);
  top->addWidget(left);
  top->addWidget(Pages);
  top->setStretchFactor(1, 1);
  auto* vertical = new QSplitter(Qt::Vertical);
  vertical->addWidget(top);
  vertical->addWidget(DCMemo1);

  auto* buttons = new QHBoxLayout;
  OkBtn = new QPushButton(QStringLiteral("OK"), this);
  CloseBtn = new QPushButton(QStringLiteral("Close"), this);
  LoadBtn = new QPushButton(QStringLiteral("&Load"), this);
  SaveBtn = new QPushButton(QStringLiteral("&Save"), this);
  SaveAsBtn = new QPushButton(QStringLiteral("Save As"), this);
  NewBtn = new QPushButton(QStringLiteral("New"), this);
  ApplyBtn = new QPushButton(QStringLiteral("Apply"), this);
  // Auto-default is off, so Enter in an edit field does not trigger one of these buttons.
  for (QPushButton* b : {OkBtn, CloseBtn, LoadBtn, SaveBtn, SaveAsBtn, NewBtn, ApplyBtn}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  connect(OkBtn, &QPushButton::clicked, this, &TSyntaxEdForm::OkClick);
  connect(CloseBtn, &QPushButton::clicked, this, &TSyntaxEdForm::CloseClick);
  connect(LoadBtn, &QPushButton::clicked, this, &TSyntaxEdForm::LoadClick);
  connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(SaveAsBtn, &QPushButton::clicked, this, [this] { SaveAsClick(); });
  connect(NewBtn, &QPushButton::clicked, this, &TSyntaxEdForm::NewClick);
  connect(ApplyBtn, &QPushButton::clicked, this, &TSyntaxEdForm::ApplyClick);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(vertical, 1);
  layout->addLayout(buttons);
  resize(900, 680);
  Refill();
  UpdatePreview();
}

// Detaches the preview source from the memo first, so the memo holds no reference to it while the
// children are destroyed.
TSyntaxEdForm::~TSyntaxEdForm() { DCMemo1->SetMemoSource(nullptr); }

// --- State -----------------------------------------------------------------------------------

void TSyntaxEdForm::SetSample(const QString& text) { previewSource_->SetText(text); }

// A null scheme starts from a default one and leaves nothing to write back on Apply. Otherwise
// working_ is a copy, and caller_ keeps the shared object that Apply overwrites.
void TSyntaxEdForm::SetEditedScheme(std::shared_ptr<TSyntaxScheme> scheme) {
  working_ = scheme ? *scheme : TSyntaxScheme();
  caller_ = std::move(scheme);
  // Cleared, so the first Save asks for a file name.
  saveTarget_.clear();
  OrderBlocksByTree(working_);
  // After ordering, the first block is the root; 0 when there are no blocks.
  currentBlock_ = working_.SyntaxBlocks.empty() ? 0 : working_.SyntaxBlocks.front().ID;
  Refill();
  UpdatePreview();
}

void TSyntaxEdForm::SetSchemesPath(const QString& path) {
  // saveStart_ is what LoadClick and the save dialogs pass to ask_.FileName.
  schemesPath_ = path;
  saveStart_ = path;
}

void TSyntaxEdForm::SetSchemeFileName(const QString& path) {
  if (path.isEmpty()) {
    setWindowTitle(kCaption);
    if (!working_.Name.isEmpty()) {
      // Suggests a file named after the scheme in the scheme folder: a scheme named "Pascal" gives
      // pascal.sch there. saveTarget_ stays as it is.
      saveStart_ = QDir(schemesPath_).filePath(working_.Name.toLower() + QStringLiteral(".sch"));
    }
  } else {
    setWindowTitle(kCaption + QStringLiteral("  -  ") + QFileInfo(path).fileName());
    saveStart_ = path;
  }
}

// Returns what the preview shows, which lags working_ until the timer fires.
std::shared_ptr<const TSyntaxScheme> TSyntaxEdForm::PreviewScheme() const {
  return previewSource_->SyntaxScheme();
}

TSyntaxBlock* TSyntaxEdForm::Block() {
  for (TSyntaxBlock& b : working_.SyntaxBlocks) {
    if (b.ID == currentBlock_) return &b;
  }
  // Falls back to the first block when currentBlock_ names none, for instance after that block was
  // removed; null only for a scheme without blocks.
  return working_.SyntaxBlocks.empty() ? nullptr : &working_.SyntaxBlocks.front();
}

void TSyntaxEdForm::Changed() {
  // Changes made while controls are being filled are not edits, so they start no preview update.
  if (!filling_) previewTimer_.start();
}

void TSyntaxEdForm::UpdatePreview() {
  // A copy, so later edits to working_ reach the preview only through the next update.
  previewSource_->SetSyntaxScheme(std::make_shared<TSyntaxScheme>(working_));
}

void TSyntaxEdForm::Refill() {
  // filling_ spans the name field, the tree and all pages.
  filling_ = true;
  NameE->setText(working_.Name);
  FillTree();
  FillPages();
  filling_ = false;
}

void TSyntaxEdForm::SelectBlock(int id) {
  // Another block starts its keyword page at the first set.
  currentBlock_ = id;
  currentSet_ = -1;
  Refill();
}

void TSyntaxEdForm::FillTree() {
  // Blocks currentItemChanged while the tree is cleared and rebuilt.
  const QSignalBlocker block(BlockTree);
  BlockTree->clear();
  const std::vector<int> parents = working_.EffectiveParents();
  // Items are keyed by list index, not by block ID.
  std::map<int, QTreeWidgetItem*> items;
  QTreeWidgetItem* current = nullptr;
  // Blocks are in tree order, so a parent's item exists before its children's.
  for (size_t pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < working_.SyntaxBlocks.size(); ++i) {
      const TSyntaxBlock& b = working_.SyntaxBlocks[i];
      if (items.count(static_cast<int>(i))) continue;
      const auto parent = std::find_if(items.begin(), items.end(), [&](const auto& p) {
        return working_.SyntaxBlocks[p.first].ID == parents[i];
      });
      // In pass 0 a block whose parent has no item yet waits. In pass 1 it is shown at the top
      // level, as is any block whose parent ID names no block.
      if (parents[i] >= 0 && parent == items.end() && pass == 0) continue;
      QTreeWidgetItem* item = parent != items.end() && parents[i] >= 0
                                  ? new QTreeWidgetItem(parent->second)
                                  : new QTreeWidgetItem(BlockTree);
      item->setText(0, b.Name);
      item->setData(0, Qt::UserRole, b.ID);
      items[static_cast<int>(i)] = item;
      // With repeated IDs, the first such item becomes current.
      if (b.ID == currentBlock_ && !current) current = item;
    }
  }
  BlockTree->expandAll();
  // When the current ID is not shown, the first top-level item is chosen and currentBlock_ follows
  // it.
  if (!current && BlockTree->topLevelItemCount() > 0) current = BlockTree->topLevelItem(0);
  if (current) {
    BlockTree->setCurrentItem(current);
    currentBlock_ = current->data(0, Qt::UserRole).toInt();
  }
  UpdateBlockButtons();
}

void TSyntaxEdForm::UpdateBlockButtons() {
  const std::vector<int> parents = working_.EffectiveParents();
  bool hasParent = false;
  for (size_t i = 0; i < working_.SyntaxBlocks.size(); ++i) {
    if (working_.SyntaxBlocks[i].ID == currentBlock_) hasParent = parents[i] >= 0;
  }
  // Remove and Edit are enabled only for a block with a parent, so top-level blocks, the root
  // among them, cannot be removed or edited here. With repeated IDs, the last match decides.
  RemoveBlockBtn->setEnabled(hasParent);
  EditBlockBtn->setEnabled(hasParent);
}

void TSyntaxEdForm::FillPages() {
  // Keeps the caller's filling_, so a call from inside Refill does not end its guard early.
  const bool was = filling_;
  filling_ = true;
  for (const auto& refresh : refreshers_) refresh();
  filling_ = was;
}

// --- Building the pages ----------------------------------------------------------------------

TSchemeListBox TSyntaxEdForm::MakeList(QWidget* parent, const QString& name,
                                       const QStringList& captions) {
  TSchemeListBox box;
  box.Box = new QWidget(parent);
  box.List = new QListWidget(box.Box);
  box.List->setObjectName(name);
  // Rows can be dragged within the list; callers mirror the move into the model in a rowsMoved
  // handler or turn dragging off.
  box.List->setDragDropMode(QAbstractItemView::InternalMove);
  // A missing caption gives an empty button text.
  box.Add = new QPushButton(captions.value(0), box.Box);
  box.Remove = new QPushButton(captions.value(1), box.Box);
  box.Edit = new QPushButton(captions.value(2), box.Box);
  box.Add->setObjectName(name + QStringLiteral("Add"));
  box.Remove->setObjectName(name + QStringLiteral("Remove"));
  box.Edit->setObjectName(name + QStringLiteral("Edit"));
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {box.Add, box.Remove, box.Edit}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  auto* layout = new QHBoxLayout(box.Box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box.List, 1);
  layout->addLayout(buttons);
  BindListKeys(box);
  return box;
}

void TSyntaxEdForm::BindListKeys(const TSchemeListBox& box) {
  // The filter is parented to the list, so it lives exactly as long as the list.
  box.List->installEventFilter(new TListKeys(box.List, box.Add, box.Remove, box.Edit));
  connect(box.List, &QListWidget::itemDoubleClicked, box.Edit, [e = box.Edit] {
    // A double-click edits only while the Edit button is enabled, that is, while a row is current.
    if (e->isEnabled()) e->click();
  });
}

QCheckBox* TSyntaxEdForm::Check(QWidget* parent, const QString& caption, const QString& name,
                                bool TSyntaxBlock::*member) {
  // Binds a checkbox to a bool member of whichever block is current. Toggling writes the member
  // unless filling_ is set, and the refresher sets the box from the block. The refresher runs
  // under filling_, so its own toggled signal is ignored.
  auto* cb = new QCheckBox(caption, parent);
  cb->setObjectName(name);
  connect(cb, &QCheckBox::toggled, this, [this, member](bool on) {
    if (filling_) return;
    if (TSyntaxBlock* b = Block()) b->*member = on;
    Changed();
  });
  refreshers_.push_back([this, cb, member] {
    if (TSyntaxBlock* b = Block()) cb->setChecked(b->*member);
  });
  return cb;
}

QPushButton* TSyntaxEdForm::StyleButton(QWidget* parent, const QString& name,
                                        int TSyntaxBlock::*member) {
  // Edits the style that the block member names. EditStyle may create a FontTable entry and change
  // the ID, which is stored back only when the panel is confirmed.
  auto* b = new QPushButton(QStringLiteral("Style..."), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  connect(b, &QPushButton::clicked, this, [this, member] {
    if (TSyntaxBlock* block = Block()) {
      int id = block->*member;
      if (EditStyle(id)) {
        Block()->*member = id;
        Changed();
      }
    }
  });
  return b;
}

void TSyntaxEdForm::BindTokens(TSchemeListBox box, std::function<TokenList()> list, TokenKind kind,
                               const QString& leftLabel) {
  // list returns a pointer to member and is called on each access, so the special page can switch
  // the underlying list. tokens is null when there is no block.
  auto tokens = [this, list]() -> std::vector<TSyntaxToken>* {
    TSyntaxBlock* b = Block();
    return b ? &(b->*list()) : nullptr;
  };
  // Rebuilds the rows from the model under filling_ and selects row select when it exists. Remove
  // and Edit are enabled only while a row is current.
  auto fill = [this, box, tokens, kind](int select) {
    const bool was = filling_;
    filling_ = true;
    box.List->clear();
    if (std::vector<TSyntaxToken>* v = tokens()) {
      for (const TSyntaxToken& t : *v) {
        // The special lists change kind with the page's choice: a right part shows a pair.
        const bool pair =
            kind == TokenKind::Pair || kind == TokenKind::PairWord || !t.RightDelimiter.isEmpty();
        auto* item = new QListWidgetItem(
            pair ? t.LeftDelimiter + QStringLiteral("  ") + t.RightDelimiter : t.LeftDelimiter,
            box.List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The check box shows UseToken, so unchecking switches a token off without removing it.
        item->setCheckState(t.UseToken ? Qt::Checked : Qt::Unchecked);
        ShowStyle(item, working_.FindStyle(t.FontID));
      }
    }
    if (select >= 0 && select < box.List->count()) box.List->setCurrentRow(select);
    box.Remove->setEnabled(box.List->currentRow() >= 0);
    box.Edit->setEnabled(box.List->currentRow() >= 0);
    filling_ = was;
  };
  // A page refresh selects the first row.
  refreshers_.push_back([fill] { fill(0); });
  connect(box.List, &QListWidget::currentRowChanged, this, [box](int row) {
    box.Remove->setEnabled(row >= 0);
    box.Edit->setEnabled(row >= 0);
  });
  connect(box.List, &QListWidget::itemChanged, this, [this, tokens, box](QListWidgetItem* item) {
    // Building items also emits itemChanged, and the guard keeps that from writing back.
    if (filling_) return;
    std::vector<TSyntaxToken>* v = tokens();
    const int row = box.List->row(item);
    if (!v || row < 0 || row >= static_cast<int>(v->size())) return;
    (*v)[row].UseToken = item->checkState() == Qt::Checked;
    Changed();
  });
  connect(box.List->model(), &QAbstractItemModel::rowsMoved, this,
          [this, tokens, fill](const QModelIndex&, int from, int, const QModelIndex&, int to) {
            std::vector<TSyntaxToken>* v = tokens();
            if (!v || from >= static_cast<int>(v->size())) return;
            if (to > from) --to;
            TSyntaxToken t = (*v)[from];
            v->erase(v->begin() + from);
            // The clamp keeps the insert inside the shortened vector.
            v->insert(v->begin() + std::clamp(to, 0, static_cast<int>(v->size())), t);
            // Queued, so the list is rebuilt after the view has finished its own move, with the
            // moved token selected.
            QMetaObject::invokeMethod(
                this, [fill, to] { fill(to); }, Qt::QueuedConnection);
            Changed();
          });
  connect(box.Add, &QPushButton::clicked, this, [this, tokens, fill, kind, leftLabel] {
    TSyntaxToken t;
    // An empty left part cancels the add.
    if (!EditToken(t, kind, leftLabel) || t.LeftDelimiter.isEmpty()) return;
    std::vector<TSyntaxToken>* v = tokens();
    if (!v) return;
    v->push_back(t);
    fill(static_cast<int>(v->size()) - 1);
    Changed();
  });
  connect(box.Edit, &QPushButton::clicked, this, [this, box, tokens, fill, kind, leftLabel] {
    std::vector<TSyntaxToken>* v = tokens();
    const int row = box.List->currentRow();
    if (!v || row < 0 || row >= static_cast<int>(v->size())) return;
    // Works on a copy, so a cancelled panel changes nothing.
    TSyntaxToken t = (*v)[row];
    if (!EditToken(t, kind, leftLabel)) return;
    (*tokens())[row] = t;
    fill(row);
    Changed();
  });
  connect(box.Remove, &QPushButton::clicked, this, [this, box, tokens, fill] {
    std::vector<TSyntaxToken>* v = tokens();
    const int row = box.List->currentRow();
    if (!v || row < 0 || row >= static_cast<int>(v->size())) return;
    v->erase(v->begin() + row);
    // Selects the row that took the removed one's place, or the new last row. The value is -1 when
    // the list is empty, which leaves nothing selected.
    fill(std::min(row, static_cast<int>(v->size()) - 1));
    Changed();
  });
}

QWidget* TSyntaxEdForm::BuildBlocksPage() {
  auto* page = new QWidget;
  auto* tree = new TBlockTree(page);
  BlockTree = tree;
  BlockTree->setObjectName(QStringLiteral("BlockTree"));
  BlockTree->setHeaderHidden(true);
  BlockTree->setDragDropMode(QAbstractItemView::InternalMove);
  // A refused drop leaves the model and the tree untouched; an accepted one makes the dragged
  // block current.
  tree->OnDrop = [this](int drag, int target, bool asChild) {
    if (DropBlock(working_, drag, target, asChild)) {
      currentBlock_ = drag;
      Refill();
      Changed();
    }
  };
  AddBlockBtn = new QPushButton(QStringLiteral("Add"), page);
  RemoveBlockBtn = new QPushButton(QStringLiteral("Remove"), page);
  EditBlockBtn = new QPushButton(QStringLiteral("Edit"), page);
  CopyBlockBtn = new QPushButton(QStringLiteral("Copy"), page);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {AddBlockBtn, RemoveBlockBtn, EditBlockBtn, CopyBlockBtn}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(BlockTree, 1);
  layout->addLayout(buttons);
  connect(AddBlockBtn, &QPushButton::clicked, this, &TSyntaxEdForm::AddBlockClick);
  connect(RemoveBlockBtn, &QPushButton::clicked, this, &TSyntaxEdForm::RemoveBlockClick);
  connect(EditBlockBtn, &QPushButton::clicked, this, &TSyntaxEdForm::EditBlockClick);
  connect(CopyBlockBtn, &QPushButton::clicked, this, &TSyntaxEdForm::CopyBlockClick);
  connect(BlockTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // Only the pages and buttons are refreshed, since the tree already shows the new current item.
    if (!item || filling_) return;
    currentBlock_ = item->data(0, Qt::UserRole).toInt();
    // The keyword page restarts at the first set for the newly chosen block.
    currentSet_ = -1;
    filling_ = true;
    FillPages();
    filling_ = false;
    UpdateBlockButtons();
  });
  BlockTree->installEventFilter(
      new TListKeys(BlockTree, AddBlockBtn, RemoveBlockBtn, EditBlockBtn));
  connect(BlockTree, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (EditBlockBtn->isEnabled()) EditBlockClick();
  });
  return page;
}

QWidget* TSyntaxEdForm::BuildCommonPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* delimsLabel = new QLabel(QStringLiteral("Block &Delimiters:"), page);
  layout->addWidget(delimsLabel);
  TSchemeListBox delims =
      MakeList(page, QStringLiteral("BlockDelimiters"),
               {QStringLiteral("&Add"), QStringLiteral("&Remove"), QStringLiteral("&Edit")});
  delimsLabel->setBuddy(delims.List);
  layout->addWidget(delims.Box, 1);
  // Block delimiters are pairs with "Are part of block" instead of a style.
  auto fill = [this, delims](int select) {
    const bool was = filling_;
    filling_ = true;
    delims.List->clear();
    if (TSyntaxBlock* b = Block()) {
      for (const TBlockDelimiter& d : b->BlockDelimiters) {
        delims.List->addItem(d.LeftDelimiter + QStringLiteral("  ") + d.RightDelimiter);
      }
    }
    if (select >= 0 && select < delims.List->count()) delims.List->setCurrentRow(select);
    delims.Remove->setEnabled(delims.List->currentRow() >= 0);
    delims.Edit->setEnabled(delims.List->currentRow() >= 0);
    filling_ = was;
  };
  refreshers_.push_back([fill] { fill(0); });
  connect(delims.List, &QListWidget::currentRowChanged, this, [delims](int row) {
    delims.Remove->setEnabled(row >= 0);
    delims.Edit->setEnabled(row >= 0);
  });
  // Edits a delimiter in a pop-up. Cancel or an empty left delimiter returns false and leaves d as
  // it was.
  auto editDelimiter = [this](TBlockDelimiter& d) {
    std::unique_ptr<QDialog> panel(NewPanel(this));
    auto* v = new QVBoxLayout(panel.get());
    auto* form = new QFormLayout;
    v->addLayout(form);
    QLineEdit* l = LabelledEdit(panel.get(), form, QStringLiteral("&Left Delimiter:"), "LeftE",
                                d.LeftDelimiter);
    QLineEdit* r = LabelledEdit(panel.get(), form, QStringLiteral("&Right Delimiter:"), "RightE",
                                d.RightDelimiter);
    auto* part = new QCheckBox(QStringLiteral("Are &part of block"), panel.get());
    part->setObjectName(QStringLiteral("PartCB"));
    part->setChecked(d.DelimitersArePartOfBlock);
    v->addWidget(part);
    AddOkCancel(panel.get(), v);
    if (!RunPanel(*panel) || l->text().isEmpty()) return false;
    // All three fields are replaced together on OK.
    d = TBlockDelimiter{l->text(), r->text(), part->isChecked()};
    return true;
  };
  connect(delims.Add, &QPushButton::clicked, this, [this, fill, editDelimiter]() mutable {
    TBlockDelimiter d;
    if (!editDelimiter(d)) return;
    Block()->BlockDelimiters.push_back(d);
    // Selects the newly appended delimiter.
    fill(static_cast<int>(Block()->BlockDelimiters.size()) - 1);
    Changed();
  });
  connect(delims.Edit, &QPushButton::clicked, this, [this, delims, fill, editDelimiter]() mutable {
    const int row = delims.List->currentRow();
    if (row < 0 || row >= static_cast<int>(Block()->BlockDelimiters.size())) return;
    TBlockDelimiter d = Block()->BlockDelimiters[row];
    if (!editDelimiter(d)) return;
    Block()->BlockDelimiters[row] = d;
    fill(row);
    Changed();
  });
  connect(delims.Remove, &QPushButton::clicked, this, [this, delims, fill] {
    const int row = delims.List->currentRow();
    auto& v = Block()->BlockDelimiters;
    if (row < 0 || row >= static_cast<int>(v.size())) return;
    v.erase(v.begin() + row);
    fill(std::min(row, static_cast<int>(v.size()) - 1));
    Changed();
  });
  // Uses the same move arithmetic as the token lists: a move downwards lands one lower after the
  // erase.
  connect(delims.List->model(), &QAbstractItemModel::rowsMoved, this,
          [this, fill](const QModelIndex&, int from, int, const QModelIndex&, int to) {
            auto& v = Block()->BlockDelimiters;
            if (from >= static_cast<int>(v.size())) return;
            if (to > from) --to;
            TBlockDelimiter d = v[from];
            v.erase(v.begin() + from);
            v.insert(v.begin() + std::clamp(to, 0, static_cast<int>(v.size())), d);
            QMetaObject::invokeMethod(
                this, [fill, to] { fill(to); }, Qt::QueuedConnection);
            Changed();
          });

  auto* options = new QGroupBox(QStringLiteral("Block Options:"), page);
  auto* grid = new QGridLayout(options);
  grid->addWidget(Check(options, QStringLiteral("&Case Sensitive"), "CaseSensitiveCB",
                        &TSyntaxBlock::CaseSensitive),
                  0, 0);
  QCheckBox* meta = Check(options, QStringLiteral("Use &MetaSymbol"), "UseMetaSymbolCB",
                          &TSyntaxBlock::UseMetaSymbol);
  auto* metaE = new QLineEdit(options);
  metaE->setObjectName(QStringLiteral("MetaSymbolE"));
  // The meta symbol is a single character, enforced here and again when it is stored.
  metaE->setMaxLength(1);
  metaE->setMaximumWidth(40);
  connect(metaE, &QLineEdit::textEdited, this, [this](const QString& text) {
    Block()->MetaSymbol = text.left(1);
    Changed();
  });
  // Refreshed from the block on every page refill; setText does not emit textEdited, so nothing is
  // written back.
  refreshers_.push_back([this, metaE] { metaE->setText(Block()->MetaSymbol); });
  auto* escapes = new QCheckBox(QStringLiteral("for &Escapes"), options);
  escapes->setEnabled(false);  // follows "Use MetaSymbol"
  // Follows the meta check box, also when a refresh sets it, because this connection ignores
  // filling_. The box itself stores nothing.
  connect(meta, &QCheckBox::toggled, escapes, &QCheckBox::setChecked);
  grid->addWidget(meta, 1, 0);
  grid->addWidget(metaE, 1, 1);
  grid->addWidget(escapes, 2, 0);
  grid->addWidget(Check(options, QStringLiteral("to &Wrap Long Lines"), "UseMetaToWrapLinesCB",
                        &TSyntaxBlock::UseMetaToWrapLines),
                  2, 1);
  auto* plainLabel = new QLabel(QStringLiteral("Plain &Text:"), options);
  // Plain text style; the label's mnemonic moves focus to the button.
  QPushButton* plainStyle = StyleButton(options, "FITextBtn", &TSyntaxBlock::FIText);
  plainLabel->setBuddy(plainStyle);
  grid->addWidget(plainLabel, 3, 0);
  grid->addWidget(plainStyle, 3, 1);
  grid->addWidget(Check(options, QStringLiteral("Highlight S&ymbols"), "UseSymbolsCB",
                        &TSyntaxBlock::UseSymbols),
                  4, 0);
  grid->addWidget(StyleButton(options, "FISymbolBtn", &TSyntaxBlock::FISymbol), 4, 1);
  layout->addWidget(options);
  return page;
}

QWidget* TSyntaxEdForm::BuildCommentsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(Check(page, QStringLiteral("Highlight &Comments"), "UseCommentsCB",
                          &TSyntaxBlock::UseComments));
  layout->addWidget(Check(page, QStringLiteral("S&ingle-line Comments"), "UseSingleLineCommentsCB",
                          &TSyntaxBlock::UseSingleLineComments));
  TSchemeListBox single =
      MakeList(page, QStringLiteral("SingleLineComments"),
               {QStringLiteral("&Add"), QStringLiteral("&Remove"), QStringLiteral("&Edit")});
  // The lambda yields the member pointer of the list this box edits.
  BindTokens(
      single, [] { return &TSyntaxBlock::SingleLineCommentDelimiters; }, TokenKind::Single,
      QStringLiteral("&Delimiter:"));
  layout->addWidget(single.Box, 1);
  layout->addWidget(Check(page, QStringLiteral("&Multi-line Comments"), "UseMultiLineCommentsCB",
                          &TSyntaxBlock::UseMultiLineComments));
  TSchemeListBox multi =
      MakeList(page, QStringLiteral("MultiLineComments"),
               {QStringLiteral("Ad&d"), QStringLiteral("Remo&ve"), QStringLiteral("Edi&t")});
  // Pair kind, so EditToken supplies the left and right labels itself.
  BindTokens(
      multi, [] { return &TSyntaxBlock::MultiLineCommentDelimiters; }, TokenKind::Pair, QString());
  layout->addWidget(multi.Box, 1);
  return page;
}

QWidget* TSyntaxEdForm::BuildFullLinePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(Check(page, QStringLiteral("&Full-line Comments"), "UseFullLineCommentsCB",
                          &TSyntaxBlock::UseFullLineComments));
  TSchemeListBox full =
      MakeList(page, QStringLiteral("FullLineComments"),
               {QStringLiteral("&Add"), QStringLiteral("&Remove"), QStringLiteral("&Edit")});
  BindTokens(
      full, [] { return &TSyntaxBlock::FullLineCommentDelimiters; }, TokenKind::Single,
      QStringLiteral("&Delimiter:"));
  layout->addWidget(full.Box, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(Check(page, QStringLiteral("Highlight &Directives"), "UseLineDirectivesCB",
                       &TSyntaxBlock::UseLineDirectives));
  row->addWidget(new QLabel(QStringLiteral("Prefix:"), page));
  auto* prefix = new QLineEdit(page);
  prefix->setObjectName(QStringLiteral("LineDirectivePrefixE"));
  // Stored as typed; TidyScheme later turns directives off when the prefix is empty.
  connect(prefix, &QLineEdit::textEdited, this, [this](const QString& text) {
    Block()->LineDirectivePrefix = text;
    Changed();
  });
  refreshers_.push_back([this, prefix] { prefix->setText(Block()->LineDirectivePrefix); });
  row->addWidget(prefix);
  row->addWidget(StyleButton(page, "FIDirectiveBtn", &TSyntaxBlock::FIDirective));
  layout->addLayout(row);
  return page;
}

QWidget* TSyntaxEdForm::BuildStringsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(
      Check(page, QStringLiteral("Highlight Strin&gs"), "UseStringsCB", &TSyntaxBlock::UseStrings));
  layout->addWidget(Check(page, QStringLiteral("S&ingle-line Strings"), "UseSingleLineStringsCB",
                          &TSyntaxBlock::UseSingleLineStrings));
  TSchemeListBox single =
      MakeList(page, QStringLiteral("SingleLineStrings"),
               {QStringLiteral("&Add"), QStringLiteral("&Remove"), QStringLiteral("&Edit")});
  // Single-line strings are delimiter pairs as well.
  BindTokens(
      single, [] { return &TSyntaxBlock::SingleLineStringDelimiters; }, TokenKind::Pair, QString());
  layout->addWidget(single.Box, 1);
  layout->addWidget(Check(page, QStringLiteral("&Multi-line Strings"), "UseMultiLineStringsCB",
                          &TSyntaxBlock::UseMultiLineStrings));
  TSchemeListBox multi =
      MakeList(page, QStringLiteral("MultiLineStrings"),
               {QStringLiteral("Ad&d"), QStringLiteral("Remo&ve"), QStringLiteral("Edi&t")});
  BindTokens(
      multi, [] { return &TSyntaxBlock::MultiLineStringDelimiters; }, TokenKind::Pair, QString());
  layout->addWidget(multi.Box, 1);
  return page;
}

QWidget* TSyntaxEdForm::BuildSpecialPage(bool numbers) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  // The prefix keeps apart the object names of the two pages this function builds.
  const QString prefix = numbers ? QStringLiteral("Num") : QStringLiteral("Ident");
  std::vector<SpecialKind> kinds;
  if (numbers) {
    layout->addWidget(Check(page, QStringLiteral("Highlight N&umbers"), "UseNumbersCB",
                            &TSyntaxBlock::UseNumbers));
    auto* styles = new QGridLayout;
    // Each row pairs a label with the style member its button edits.
    const std::pair<const char*, int TSyntaxBlock::*> rows[] = {
        {"Inte&gers:", &TSyntaxBlock::FIIntNum},
        {"Floa&ts:", &TSyntaxBlock::FIFloatNum},
        {"&Hexadecimal:", &TSyntaxBlock::FIHexNum}};
    const char* names[] = {"FIIntNumBtn", "FIFloatNumBtn", "FIHexNumBtn"};
    for (int i = 0; i < 3; ++i) {
      auto* label = new QLabel(QString::fromLatin1(rows[i].first), page);
      QPushButton* style = StyleButton(page, QString::fromLatin1(names[i]), rows[i].second);
      label->setBuddy(style);
      styles->addWidget(label, i, 0);
      styles->addWidget(style, i, 1);
    }
    layout->addLayout(styles);
    // Three kinds per page. Each has its on switch, its token list, a caption, a token kind, and
    // an optional extra switch with its caption; only the numbers page has extra switches.
    kinds = {{&TSyntaxBlock::UsePrefixedNumbers, &TSyntaxBlock::NumPrefixes, "with prefix&es",
              TokenKind::Word, nullptr, ""},
             {&TSyntaxBlock::UseSuffixedNumbers, &TSyntaxBlock::NumSuffixes, "with suffix&es",
              TokenKind::Word, &TSyntaxBlock::UseMultipleNumSuffixes, "multiple suffixes allo&wed"},
             {&TSyntaxBlock::UsePrefixedSuffixedNumbers, &TSyntaxBlock::NumPrefixesSuffixes,
              "with prefix&es and suffixes", TokenKind::PairWord,
              &TSyntaxBlock::UsePSNumComposition, "use &composition of P && S"}};
  } else {
    auto* row = new QHBoxLayout;
    row->addWidget(Check(page, QStringLiteral("Highlight Iden&tifiers"), "UseIdentifiersCB",
                         &TSyntaxBlock::UseIdentifiers));
    row->addWidget(StyleButton(page, "FIIdentifierBtn", &TSyntaxBlock::FIIdentifier));
    layout->addLayout(row);
    // Identifier kinds carry no extra switch, so the option box is hidden for them.
    kinds = {{&TSyntaxBlock::UsePrefixedIdentifiers, &TSyntaxBlock::IdentPrefixes, "with prefix&es",
              TokenKind::Word, nullptr, ""},
             {&TSyntaxBlock::UseSuffixedIdentifiers, &TSyntaxBlock::IdentSuffixes, "with suffix&es",
              TokenKind::Word, nullptr, ""},
             {&TSyntaxBlock::UsePrefixedSuffixedIdentifiers, &TSyntaxBlock::IdentPrefixesSuffixes,
              "with prefix&es and suffixes", TokenKind::PairWord, nullptr, ""}};
  }
  auto* group = new QGroupBox(
      numbers ? QStringLiteral(" Special: ") : QStringLiteral("Special Identifiers && Keywords:"),
      page);
  auto* g = new QVBoxLayout(group);
  auto* choice = new QHBoxLayout;
  const char* choiceCaptions[] = {"with &prefix", "with su&ffix", "w&ith prefix && suffix"};
  // The chosen kind index is shared through one int by all handlers of this page. It starts at 0,
  // the prefix kind.
  auto kind = std::make_shared<int>(0);
  std::vector<QRadioButton*> radios;
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromLatin1(choiceCaptions[i]), group);
    r->setObjectName(prefix + QStringLiteral("Kind%1").arg(i));
    r->setChecked(i == 0);
    radios.push_back(r);
    choice->addWidget(r);
  }
  g->addLayout(choice);
  auto* use = new QCheckBox(group);
  use->setObjectName(prefix + QStringLiteral("UseKindCB"));
  g->addWidget(use);
  TSchemeListBox list =
      MakeList(group, prefix + QStringLiteral("KindList"),
               {QStringLiteral("&Add"), QStringLiteral("&Remove"), QStringLiteral("&Edit")});
  g->addWidget(list.Box, 1);
  auto* option = new QCheckBox(group);
  option->setObjectName(prefix + QStringLiteral("OptionCB"));
  g->addWidget(option);
  layout->addWidget(group, 1);

  // Reads kinds[*kind].list on each call, so the list shown and edited follows the radio choice.
  BindTokens(
      list, [kinds, kind] { return kinds[*kind].list; }, TokenKind::Word, QString());
  // Shows the switch and the optional extra switch of the current kind for the current block. It
  // runs under filling_, so their toggled signals store nothing.
  auto showKind = [this, kinds, kind, use, option, list, numbers] {
    const SpecialKind& k = kinds[*kind];
    const bool was = filling_;
    filling_ = true;
    use->setText(QString::fromLatin1(k.switchCaption));
    use->setChecked(Block()->*(k.use));
    option->setVisible(k.option != nullptr);
    if (k.option) {
      option->setText(QString::fromLatin1(k.optionCaption));
      option->setChecked(Block()->*(k.option));
    }
    filling_ = was;
    (void)list;
    (void)numbers;
  };
  // The list refreshes through BindTokens' refresher, which reads the current kind.
  refreshers_.push_back(showKind);
  for (int i = 0; i < 3; ++i) {
    // toggled also fires for the button that is turned off, and only the one turned on acts. Every
    // page then refills, which also refills the token list for the new kind.
    connect(radios[i], &QRadioButton::toggled, this, [this, i, kind, showKind](bool on) {
      if (!on) return;
      *kind = i;
      showKind();
      FillPages();
    });
  }
  connect(use, &QCheckBox::toggled, this, [this, kinds, kind](bool on) {
    if (filling_) return;
    // Writes the switch of the kind currently chosen.
    Block()->*(kinds[*kind].use) = on;
    Changed();
  });
  connect(option, &QCheckBox::toggled, this, [this, kinds, kind](bool on) {
    if (filling_ || !kinds[*kind].option) return;
    Block()->*(kinds[*kind].option) = on;
    Changed();
  });
  // Prefix/suffix entries of the pair kind are edited as pairs.
  disconnect(list.Add, nullptr, this, nullptr);
  // Drops every connection from these buttons to this form, that is the handlers BindTokens made,
  // so the ones below take over. Remove and the move handling stay as BindTokens set them. Keys
  // and double-clicks reach the new handlers because they call click().
  disconnect(list.Edit, nullptr, this, nullptr);
  auto tokens = [this, kinds, kind] { return &(Block()->*(kinds[*kind].list)); };
  // The left field reads Suffix: for the suffix kind and Prefix: otherwise.
  auto label = [kind] {
    return *kind == 1 ? QStringLiteral("Suffix:") : QStringLiteral("Prefix:");
  };
  // The prefix-and-suffix kind edits both parts. Neither word kind gets a style button.
  auto tokenKind = [kind] { return *kind == 2 ? TokenKind::PairWord : TokenKind::Word; };
  connect(list.Add, &QPushButton::clicked, this, [this, tokens, label, tokenKind] {
    TSyntaxToken t;
    if (!EditToken(t, tokenKind(), label()) || t.LeftDelimiter.isEmpty()) return;
    tokens()->push_back(t);
    // FillPages selects the first row, not the added one.
    FillPages();
    Changed();
  });
  connect(list.Edit, &QPushButton::clicked, this, [this, list, tokens, label, tokenKind] {
    const int row = list.List->currentRow();
    if (row < 0 || row >= static_cast<int>(tokens()->size())) return;
    TSyntaxToken t = (*tokens())[row];
    if (!EditToken(t, tokenKind(), label())) return;
    (*tokens())[row] = t;
    FillPages();
    // FillPages selected row 0, so the edited row is selected again.
    list.List->setCurrentRow(row);
    Changed();
  });
  return page;
}

QWidget* TSyntaxEdForm::BuildKeywordsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(Check(page, QStringLiteral("Highlight &Keywords:"), "UseKeywordsCB",
                          &TSyntaxBlock::UseKeywords));
  auto* setsGroup = new QGroupBox(QStringLiteral(" Sets: "), page);
  auto* sg = new QVBoxLayout(setsGroup);
  TSchemeListBox sets =
      MakeList(setsGroup, QStringLiteral("KeywordSets"),
               {QStringLiteral("&Add"), QStringLiteral("&Remove"), QStringLiteral("&Edit")});
  sg->addWidget(sets.Box);
  layout->addWidget(setsGroup, 1);
  auto* wordsGroup = new QGroupBox(QStringLiteral(" Current Keywords Set: "), page);
  auto* wg = new QVBoxLayout(wordsGroup);
  TSchemeListBox words =
      MakeList(wordsGroup, QStringLiteral("Keywords"),
               {QStringLiteral("Ad&d"), QStringLiteral("Remo&ve"), QStringLiteral("Edi&t")});
  words.List->setDragDropMode(QAbstractItemView::NoDragDrop);
  auto* load = new QPushButton(QStringLiteral("Load"), wordsGroup);
  auto* save = new QPushButton(QStringLiteral("Save"), wordsGroup);
  load->setObjectName(QStringLiteral("KeywordsLoad"));
  save->setObjectName(QStringLiteral("KeywordsSave"));
  wg->addWidget(words.Box, 1);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(load);
  fileRow->addWidget(save);
  fileRow->addStretch();
  wg->addLayout(fileRow);
  layout->addWidget(wordsGroup, 2);
  // The current row of the sets list is tracked in currentSet_.
  setsList_ = sets.List;
  wordsList_ = words.List;

  // Returns the current keyword set of the current block, or null when there is no block or
  // currentSet_ is out of range.
  auto set = [this]() -> TKeywordSet* {
    TSyntaxBlock* b = Block();
    if (!b || currentSet_ < 0 || currentSet_ >= static_cast<int>(b->KeywordSets.size())) {
      return nullptr;
    }
    return &b->KeywordSets[currentSet_];
  };
  // Lists the current set's words in that set's style; adding a word needs a current set.
  auto fillWords = [this, set, words](int select) {
    const bool was = filling_;
    filling_ = true;
    words.List->clear();
    if (TKeywordSet* s = set()) {
      for (const QString& w : s->Words()) {
        auto* item = new QListWidgetItem(w, words.List);
        ShowStyle(item, working_.FindStyle(s->FontID));
      }
    }
    if (select >= 0 && select < words.List->count()) words.List->setCurrentRow(select);
    const bool any = set() != nullptr;
    words.Add->setEnabled(any);
    words.Remove->setEnabled(words.List->currentRow() >= 0);
    words.Edit->setEnabled(words.List->currentRow() >= 0);
    filling_ = was;
  };
  // Rebuilds the set list, clamps select to it and makes that set current: with 3 sets, select 5
  // gives 2, and no sets gives -1. Then it shows that set's words with the first word selected.
  auto fillSets = [this, sets, fillWords](int select) {
    const bool was = filling_;
    filling_ = true;
    sets.List->clear();
    TSyntaxBlock* b = Block();
    if (b) {
      for (const TKeywordSet& s : b->KeywordSets) {
        auto* item = new QListWidgetItem(s.Name, sets.List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(s.UseToken ? Qt::Checked : Qt::Unchecked);
        ShowStyle(item, working_.FindStyle(s.FontID));
      }
    }
    const int count = sets.List->count();
    currentSet_ = count == 0 ? -1 : std::clamp(select, 0, count - 1);
    if (currentSet_ >= 0) sets.List->setCurrentRow(currentSet_);
    sets.Remove->setEnabled(currentSet_ >= 0);
    sets.Edit->setEnabled(currentSet_ >= 0);
    filling_ = was;
    fillWords(0);
  };
  // Keeps the current set across refreshes; after SelectBlock it is -1, so the first set is
  // chosen.
  refreshers_.push_back([this, fillSets] { fillSets(currentSet_ < 0 ? 0 : currentSet_); });
  connect(sets.List, &QListWidget::currentRowChanged, this, [this, sets, fillWords](int row) {
    // fillSets sets the row itself under filling_, so only user changes update currentSet_ here.
    if (filling_) return;
    currentSet_ = row;
    sets.Remove->setEnabled(row >= 0);
    sets.Edit->setEnabled(row >= 0);
    fillWords(0);
  });
  connect(sets.List, &QListWidget::itemChanged, this, [this, sets](QListWidgetItem* item) {
    if (filling_) return;
    const int row = sets.List->row(item);
    auto& v = Block()->KeywordSets;
    if (row < 0 || row >= static_cast<int>(v.size())) return;
    // The check box switches the whole set on or off.
    v[row].UseToken = item->checkState() == Qt::Checked;
    Changed();
  });
  // Moves a set with the same arithmetic as tokens, then makes it current.
  connect(sets.List->model(), &QAbstractItemModel::rowsMoved, this,
          [this, fillSets](const QModelIndex&, int from, int, const QModelIndex&, int to) {
            auto& v = Block()->KeywordSets;
            if (from >= static_cast<int>(v.size())) return;
            if (to > from) --to;
            TKeywordSet s = v[from];
            v.erase(v.begin() + from);
            v.insert(v.begin() + std::clamp(to, 0, static_cast<int>(v.size())), s);
            QMetaObject::invokeMethod(
                this, [fillSets, to] { fillSets(to); }, Qt::QueuedConnection);
            Changed();
          });
  connect(words.List, &QListWidget::currentRowChanged, this, [words](int row) {
    words.Remove->setEnabled(row >= 0);
    words.Edit->setEnabled(row >= 0);
  });
  connect(sets.Add, &QPushButton::clicked, this, [this, fillSets] {
    TKeywordSet s;
    // EditKeywordSet trims the name, and an empty name cancels the add.
    if (!EditKeywordSet(s) || s.Name.isEmpty()) return;
    Block()->KeywordSets.push_back(s);
    fillSets(static_cast<int>(Block()->KeywordSets.size()) - 1);
    Changed();
  });
  connect(sets.Edit, &QPushButton::clicked, this, [this, set, fillSets] {
    TKeywordSet* s = set();
    if (!s) return;
    // A copy is edited, so Cancel leaves the set as it was.
    TKeywordSet copy = *s;
    if (!EditKeywordSet(copy)) return;
    *set() = copy;
    fillSets(currentSet_);
    Changed();
  });
  connect(sets.Remove, &QPushButton::clicked, this, [this, set, fillSets] {
    TKeywordSet* s = set();
    if (!s) return;
    if (ask_.Confirm(QStringLiteral("Do you really want to remove keyword set") +
                         QStringLiteral(" '") + s->Name + QStringLiteral("'?"),
                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
      return;
    }
    auto& v = Block()->KeywordSets;
    v.erase(v.begin() + currentSet_);
    // Removing the last set makes the new last one current: with 3 sets, removing index 2 selects
    // index 1.
    fillSets(currentSet_);
    Changed();
  });
  connect(words.Add, &QPushButton::clicked, this, [this, set, fillWords] {
    if (!set()) return;
    const std::optional<QString> word = AskWord(QStringLiteral("&Keyword:"), QString());
    if (!word) return;
    // AddKeyword returns the position of an existing word that matches without regard to case, and
    // that word is then selected. -1 means the word was blank.
    const int at = AddKeyword(*set(), *word);
    if (at < 0) return;
    fillWords(at);
    Changed();
  });
  connect(words.Edit, &QPushButton::clicked, this, [this, set, words, fillWords] {
    TKeywordSet* s = set();
    const int row = words.List->currentRow();
    if (!s || row < 0) return;
    QStringList list = s->Words();
    if (row >= list.size()) return;
    const std::optional<QString> word = AskWord(QStringLiteral("&Keyword:"), list[row]);
    if (!word || word->trimmed().isEmpty()) return;
    // The edited word is stored trimmed, and a blank edit is ignored.
    list[row] = word->trimmed();
    set()->SetWords(list);
    fillWords(row);
    Changed();
  });
  connect(words.Remove, &QPushButton::clicked, this, [this, set, words, fillWords] {
    TKeywordSet* s = set();
    const int row = words.List->currentRow();
    if (!s || row < 0) return;
    QStringList list = s->Words();
    if (row >= list.size()) return;
    list.removeAt(row);
    s->SetWords(list);
    fillWords(std::min(row, static_cast<int>(list.size()) - 1));
    Changed();
  });
  connect(load, &QPushButton::clicked, this, [this, set, fillWords] {
    if (!set()) return;
    const std::optional<QString> file =
        ask_.FileName({QString(), kTextFilter, schemesPath_, QStringLiteral("txt"), false});
    if (!file) return;
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly)) {
      ask_.Error(QStringLiteral("Can't read keywords from file \"%1\".").arg(*file));
      return;
    }
    set()->SetWords(KeywordsFromText(QString::fromUtf8(f.readAll())));
    fillWords(0);
    Changed();
  });
  connect(save, &QPushButton::clicked, this, [this, set] {
    if (!set()) return;
    const std::optional<QString> file =
        ask_.FileName({QString(), kTextFilter, schemesPath_, QStringLiteral("txt"), true});
    if (!file) return;
    QString error;
    const QStringList list = set()->Words();
    QByteArray text;
    // Writes one word per line in UTF-8.
    for (const QString& w : list) text += w.toUtf8() + '\n';
    // A failed write is reported with the error text that WriteFileSafely returns.
    if (!WriteFileSafely(*file, text, &error)) {
      ask_.Error(QStringLiteral("Can't write keywords to file \"%1\": %2").arg(*file, error));
    }
  });
  return page;
}

// --- Pop-up panels ---------------------------------------------------------------------------

bool TSyntaxEdForm::EditStyle(int& fontId) {
  // Edits a style in a pop-up, starting from the style fontId names, or from a default style when
  // it names none. Nothing is stored until OK. Only then does StyleOf find or create the entry,
  // which may change fontId.
  TSyntaxBlock* b = Block();
  if (!b) return false;
  TSchemeStyle style;
  if (const TSchemeStyle* s = working_.FindStyle(fontId)) style = *s;
  std::unique_ptr<QDialog> panel(NewPanel(this));
  panel->setObjectName(QStringLiteral("StylePanel"));
  auto* v = new QVBoxLayout(panel.get());
  auto* form = new QFormLayout;
  v->addLayout(form);
  QLineEdit* name =
      LabelledEdit(panel.get(), form, QStringLiteral("Font &Name:"), "FontNameE", style.Font.Name);
  QLineEdit* size = LabelledEdit(panel.get(), form, QStringLiteral("Font Si&ze:"), "FontSizeE",
                                 QString::number(style.Font.Size));
  // Shared with the colour buttons' handlers, which update them, and read back on OK.
  auto color = std::make_shared<QColor>(style.Font.Color);
  auto back = std::make_shared<QColor>(style.BackColor);
  auto* colorBtn = new QPushButton(QStringLiteral("..."), panel.get());
  colorBtn->setObjectName(QStringLiteral("FontColorBtn"));
  form->addRow(QStringLiteral("Font &Color:"), colorBtn);
  auto* styles = new QGroupBox(QStringLiteral("Font Styles:"), panel.get());
  auto* sl = new QHBoxLayout(styles);
  auto makeCheck = [&](const QString& caption, const char* objectName, bool on) {
    auto* c = new QCheckBox(caption, styles);
    c->setObjectName(QString::fromLatin1(objectName));
    c->setChecked(on);
    sl->addWidget(c);
    return c;
  };
  QCheckBox* bold = makeCheck(QStringLiteral("&Bold"), "BoldCB", style.Font.Bold);
  QCheckBox* italic = makeCheck(QStringLiteral("&Italic"), "ItalicCB", style.Font.Italic);
  QCheckBox* underline =
      makeCheck(QStringLiteral("&Underline"), "UnderlineCB", style.Font.Underline);
  QCheckBox* strike = makeCheck(QStringLiteral("&Strikeout"), "StrikeoutCB", style.Font.StrikeOut);
  v->addWidget(styles);
  auto* backBtn = new QPushButton(QStringLiteral("..."), panel.get());
  backBtn->setObjectName(QStringLiteral("BackColorBtn"));
  auto* backRow = new QFormLayout;
  backRow->addRow(QStringLiteral("Ba&ckground color:"), backBtn);
  v->addLayout(backRow);
  auto* defFont = new QCheckBox(QStringLiteral("Use Default Font"), panel.get());
  defFont->setObjectName(QStringLiteral("UseDefFontCB"));
  defFont->setChecked(style.UseDefFont);
  auto* defBack = new QCheckBox(QStringLiteral("Use Default Background"), panel.get());
  defBack->setObjectName(QStringLiteral("UseDefBackCB"));
  defBack->setChecked(style.UseDefBack);
  v->addWidget(defFont);
  v->addWidget(defBack);
  // Shows each colour as its button's background.
  auto paint = [colorBtn, backBtn, color, back] {
    colorBtn->setStyleSheet(QStringLiteral("background-color: %1").arg(color->name()));
    backBtn->setStyleSheet(QStringLiteral("background-color: %1").arg(back->name()));
  };
  paint();
  connect(colorBtn, &QPushButton::clicked, panel.get(), [this, color, paint] {
    // A cancelled colour dialog keeps the previous colour.
    if (auto c = PickColor(*color)) *color = *c;
    paint();
  });
  connect(backBtn, &QPushButton::clicked, panel.get(), [this, back, paint] {
    if (auto c = PickColor(*back)) *back = *c;
    paint();
  });
  AddOkCancel(panel.get(), v);
  if (!RunPanel(*panel)) return false;
  // Block()->ID becomes the BlockID of any newly created entry.
  TSchemeStyle& target = StyleOf(working_, fontId, Block()->ID);
  target.Font.Name =
      name->text().trimmed().isEmpty() ? QStringLiteral("Courier New") : name->text().trimmed();
  bool ok = false;
  const int points = size->text().trimmed().toInt(&ok);
  // The size must parse as a positive integer: "12" gives 12, while "0", "" or "12pt" give 10.
  target.Font.Size = ok && points > 0 ? points : 10;
  target.Font.Color = *color;
  target.Font.Bold = bold->isChecked();
  target.Font.Italic = italic->isChecked();
  target.Font.Underline = underline->isChecked();
  target.Font.StrikeOut = strike->isChecked();
  target.BackColor = *back;
  target.UseDefFont = defFont->isChecked();
  target.UseDefBack = defBack->isChecked();
  // Refills the pages so list items show the new style at once.
  FillPages();
  return true;
}

// Runs one panel for all token kinds. Pair labels the fields Left and Right Delimiter, PairWord
// labels them Prefix and Suffix, and the other kinds show one field labelled leftLabel. The token
// changes only on OK.
bool TSyntaxEdForm::EditToken(TSyntaxToken& token, TokenKind kind, const QString& leftLabel) {
  std::unique_ptr<QDialog> panel(NewPanel(this));
  auto* v = new QVBoxLayout(panel.get());
  auto* form = new QFormLayout;
  v->addLayout(form);
  const bool pair = kind == TokenKind::Pair || kind == TokenKind::PairWord;
  QString left = leftLabel;
  if (kind == TokenKind::Pair) left = QStringLiteral("&Left Delimiter:");
  if (kind == TokenKind::PairWord) left = QStringLiteral("Prefix:");
  QLineEdit* l = LabelledEdit(panel.get(), form, left, "LeftE", token.LeftDelimiter);
  QLineEdit* r = nullptr;
  if (pair) {
    r = LabelledEdit(
        panel.get(), form,
        kind == TokenKind::Pair ? QStringLiteral("&Right Delimiter:") : QStringLiteral("Suffix:"),
        "RightE", token.RightDelimiter);
  }
  // Only the Single and Pair kinds, used for comment and string delimiters and for keyword sets,
  // get a style button.
  const bool styled = kind == TokenKind::Single || kind == TokenKind::Pair;
  int fontId = token.FontID;
  if (styled) {
    auto* styleBtn = new QPushButton(QStringLiteral("Style..."), panel.get());
    styleBtn->setObjectName(QStringLiteral("StyleBtn"));
    v->addWidget(styleBtn);
    // fontId is captured by reference, which holds because RunPanel returns before this function
    // does. A style created here stays in FontTable even when this panel is cancelled.
    connect(styleBtn, &QPushButton::clicked, panel.get(), [this, &fontId] { EditStyle(fontId); });
  }
  AddOkCancel(panel.get(), v);
  if (!RunPanel(*panel)) return false;
  token.LeftDelimiter = l->text();
  // A single-field kind keeps its right part unchanged.
  if (r) token.RightDelimiter = r->text();
  token.FontID = fontId;
  return true;
}

bool TSyntaxEdForm::EditKeywordSet(TKeywordSet& set) {
  // A keyword set is edited as a single token, with its name in the left field, plus its style.
  // The panel does not change UseToken.
  TSyntaxToken asToken{set.Name, QString(), set.FontID, set.UseToken};
  if (!EditToken(asToken, TokenKind::Single, QStringLiteral("Set:"))) return false;
  // The name is trimmed; Add treats an empty result as cancelled.
  set.Name = asToken.LeftDelimiter.trimmed();
  set.FontID = asToken.FontID;
  return true;
}

std::optional<QString> TSyntaxEdForm::AskWord(const QString& label, const QString& word) {
  // The Word kind has no style button. The text comes back untrimmed, and nullopt means cancelled.
  TSyntaxToken t{word, QString(), -1, true};
  if (!EditToken(t, TokenKind::Word, label)) return std::nullopt;
  return t.LeftDelimiter;
}

// Builds a tree of all blocks for choosing a parent, with selectId current. The block excludeId
// and the blocks below it are shown but cannot be selected. Parents are found by ID among items
// already made, which the tree order of the list provides; a block whose parent has no item yet
// goes to the top level.
QTreeWidget* TSyntaxEdForm::ParentTree(QWidget* parent, int selectId, int excludeId) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(QStringLiteral("ParentTree"));
  tree->setHeaderHidden(true);
  const std::vector<int> parents = working_.EffectiveParents();
  std::map<int, QTreeWidgetItem*> items;
  for (size_t i = 0; i < working_.SyntaxBlocks.size(); ++i) {
    const TSyntaxBlock& b = working_.SyntaxBlocks[i];
    auto p = items.find(parents[i]);
    auto* item = p != items.end() ? new QTreeWidgetItem(p->second) : new QTreeWidgetItem(tree);
    item->setText(0, b.Name);
    item->setData(0, Qt::UserRole, b.ID);
    // A block cannot go below itself: its own branch is shown but not selectable.
    if (b.ID == excludeId ||
        (items.count(b.ID) == 0 && excludeId >= 0 && !CanBeParent(working_, excludeId, b.ID))) {
      item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    }
    // With repeated IDs, the later item replaces the earlier one in the map.
    items[b.ID] = item;
    if (b.ID == selectId) tree->setCurrentItem(item);
  }
  tree->expandAll();
  return tree;
}

// --- Blocks ----------------------------------------------------------------------------------

void TSyntaxEdForm::AddBlockClick() {
  // Asks for a name and a parent; a blank name or no chosen parent cancels. The new block gets a
  // fresh ID, is put into tree order and becomes current.
  std::unique_ptr<QDialog> panel(NewPanel(this));
  auto* v = new QVBoxLayout(panel.get());
  auto* form = new QFormLayout;
  v->addLayout(form);
  QLineEdit* name = LabelledEdit(panel.get(), form, QStringLiteral("&Block:"), "BlockNameE", {});
  // -1 excludes nothing, so any block may be chosen as parent.
  form->addRow(QStringLiteral("&Parent:"), ParentTree(panel.get(), currentBlock_, -1));
  // ParentTree gives the tree this object name, which is how it is found again.
  auto* tree = panel->findChild<QTreeWidget*>(QStringLiteral("ParentTree"));
  AddOkCancel(panel.get(), v);
  if (!RunPanel(*panel) || name->text().trimmed().isEmpty() || !tree->currentItem()) return;
  TSyntaxBlock b;
  b.Name = name->text().trimmed();
  b.ID = working_.NewBlockID();
  b.ParentID = tree->currentItem()->data(0, Qt::UserRole).toInt();
  working_.SyntaxBlocks.push_back(b);
  OrderBlocksByTree(working_);
  SelectBlock(b.ID);
  Changed();
}

void TSyntaxEdForm::EditBlockClick() {
  TSyntaxBlock* b = Block();
  // The enabled check keeps top-level blocks, which have no parent, out of this panel.
  if (!b || !EditBlockBtn->isEnabled()) return;
  // The ID is kept so the block can be selected again after the list is reordered.
  const int id = b->ID;
  std::unique_ptr<QDialog> panel(NewPanel(this));
  auto* v = new QVBoxLayout(panel.get());
  auto* form = new QFormLayout;
  v->addLayout(form);
  QLineEdit* name =
      LabelledEdit(panel.get(), form, QStringLiteral("&Block:"), "BlockNameE", b->Name);
  form->addRow(QStringLiteral("&Parent:"), ParentTree(panel.get(), b->ParentID, id));
  auto* tree = panel->findChild<QTreeWidget*>(QStringLiteral("ParentTree"));
  AddOkCancel(panel.get(), v);
  if (!RunPanel(*panel) || name->text().trimmed().isEmpty()) return;
  // Without a current item in the parent tree, the block keeps its parent.
  const int parent =
      tree->currentItem() ? tree->currentItem()->data(0, Qt::UserRole).toInt() : Block()->ParentID;
  // The choice is checked again; a refused parent reports an error and leaves the block unchanged.
  if (!CanBeParent(working_, id, parent)) {
    ask_.Error(
        QStringLiteral("A block cannot be placed inside itself or inside one of its own "
                       "blocks."));
    return;
  }
  Block()->Name = name->text().trimmed();
  Block()->ParentID = parent;
  OrderBlocksByTree(working_);
  SelectBlock(id);
  Changed();
}

void TSyntaxEdForm::RemoveBlockClick() {
  TSyntaxBlock* b = Block();
  // The same enabled check keeps top-level blocks from being removed.
  if (!b || !RemoveBlockBtn->isEnabled()) return;
  if (ask_.Confirm(QStringLiteral("Do you really want to remove syntax block") +
                       QStringLiteral(" '") + b->Name + QStringLiteral("'?"),
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return;
  }
  const int parent = RemoveBlockTree(working_, b->ID);
  // RemoveBlockTree returns -1 when no parent is known, and the first block is then selected.
  SelectBlock(parent >= 0 ? parent : working_.SyntaxBlocks.front().ID);
  Changed();
}

void TSyntaxEdForm::CopyBlockClick() {
  const std::optional<QString> file =
      ask_.FileName({QString(), kSchemeFilter, schemesPath_, QStringLiteral("sch"), false});
  if (!file) return;
  TSyntaxScheme other;
  try {
    // A load error is shown and ends the copy before any panel appears.
    other.LoadFromFile(*file);
  } catch (const ESchemeError& e) {
    ask_.Error(QString::fromUtf8(e.what()));
    return;
  }
  std::unique_ptr<QDialog> panel(NewPanel(this));
  auto* v = new QVBoxLayout(panel.get());
  auto* form = new QFormLayout;
  v->addLayout(form);
  auto* select = new QListWidget(panel.get());
  select->setObjectName(QStringLiteral("SelectLB"));
  for (const TSyntaxBlock& b : other.SyntaxBlocks) select->addItem(b.Name);
  // The first block of the other scheme is preselected.
  select->setCurrentRow(0);
  form->addRow(QStringLiteral("&Select block:"), select);
  form->addRow(QStringLiteral("&Parent:"), ParentTree(panel.get(), currentBlock_, -1));
  auto* tree = panel->findChild<QTreeWidget*>(QStringLiteral("ParentTree"));
  AddOkCancel(panel.get(), v);
  if (!RunPanel(*panel) || select->currentRow() < 0 || !tree->currentItem()) return;
  // The copy is appended under the chosen parent with its styles renumbered, then put into tree
  // order and selected.
  const int id = CopyBlockFrom(working_, other, select->currentRow(),
                               tree->currentItem()->data(0, Qt::UserRole).toInt());
  OrderBlocksByTree(working_);
  SelectBlock(id);
  Changed();
}

// --- Files and closing -----------------------------------------------------------------------

void TSyntaxEdForm::LoadClick() {
  const std::optional<QString> file =
      ask_.FileName({QString(), kSchemeFilter, saveStart_, QStringLiteral("sch"), false});
  if (!file) return;
  // The wait cursor is restored on both the failure and the success path.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TSyntaxScheme loaded;
  try {
    loaded.LoadFromFile(*file);
  } catch (const ESchemeError& e) {
    QApplication::restoreOverrideCursor();
    ask_.Error(QString::fromUtf8(e.what()));
    return;
  }
  QApplication::restoreOverrideCursor();
  // The loaded scheme replaces working_ but reaches the caller only through Apply. It also becomes
  // the save target.
  working_ = std::move(loaded);
  OrderBlocksByTree(working_);
  saveTarget_ = *file;
  saveStart_ = *file;
  currentBlock_ = working_.SyntaxBlocks.empty() ? 0 : working_.SyntaxBlocks.front().ID;
  currentSet_ = -1;
  Refill();
  UpdatePreview();
}

bool TSyntaxEdForm::SaveClick() {
  // Without a target, Save asks for a file name first.
  if (saveTarget_.isEmpty()) return SaveAsClick();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Tidying runs before writing, and Refill shows any switches it turned off.
  TidyScheme(working_);
  Refill();
  try {
    working_.SaveToFile(saveTarget_);
  } catch (const ESchemeError& e) {
    QApplication::restoreOverrideCursor();
    ask_.Error(QString::fromUtf8(e.what()));
    return false;
  }
  QApplication::restoreOverrideCursor();
  applied_ = false;  // what was applied is on disk now
  return true;
}

bool TSyntaxEdForm::SaveAsClick() {
  const std::optional<QString> file =
      ask_.FileName({QString(), kSchemeFilter, saveStart_, QStringLiteral("sch"), true});
  // A cancelled file dialog returns false, so a pending close is not carried out.
  if (!file) return false;
  saveTarget_ = *file;
  saveStart_ = *file;
  return SaveClick();
}

void TSyntaxEdForm::NewClick() {
  // caller_ is kept, so Apply still writes to the caller's scheme.
  working_ = TSyntaxScheme();
  saveTarget_.clear();
  // Relies on a default-constructed scheme holding at least one block.
  currentBlock_ = working_.SyntaxBlocks.front().ID;
  currentSet_ = -1;
  Refill();
  UpdatePreview();
}

void TSyntaxEdForm::ApplyClick() {
  applied_ = true;
  TidyScheme(working_);
  // Overwrites the object shared with the caller, so every holder of that pointer sees the edited
  // scheme.
  if (caller_) *caller_ = working_;
  Refill();
  UpdatePreview();
}

bool TSyntaxEdForm::AskToClose() {
  // Only applied changes not yet saved lead to a question; edits that were never applied are
  // dropped without asking.
  if (!applied_) return true;
  switch (ask_.Confirm(QStringLiteral("Do you want to save your changes?"))) {
    case QMessageBox::No:
      return true;
    case QMessageBox::Yes:
      return SaveClick();
    // Any other answer, such as cancel, keeps the dialog open.
    default:
      return false;
  }
}

void TSyntaxEdForm::OkClick() {
  // Applies first, so the caller has the edits even when the answer is not to save.
  ApplyClick();
  if (!AskToClose()) return;
  closing_ = true;  // the close event that accept() sends asks nothing more
  QDialog::accept();
  closing_ = false;
}

void TSyntaxEdForm::CloseClick() {
  if (!AskToClose()) return;
  closing_ = true;
  // QDialog::reject is called directly because this class's own reject leads back here.
  QDialog::reject();
  closing_ = false;
}

// Escape and the other reject paths go through the same question as Close.
void TSyntaxEdForm::reject() { CloseClick(); }

void TSyntaxEdForm::closeEvent(QCloseEvent* event) {
  // A close from the window frame asks the same question unless OK or Close is already closing the
  // dialog.
  if (closing_ || AskToClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace vorlan

/*
 * Builds the find/replace dialog and the print dialog, and keeps the history lists of the
 * find/replace combo boxes. History state lives in function-local statics: a base key, an optional
 * load/save store, and an in-memory map used when the store lacks a function. Each box's history
 * is keyed by the base key plus the box's object name. The find dialog seeds its controls from the
 * source's TSearchOptions; on OK or Replace All it writes them back, records the texts in history
 * and runs the source's search or replace. The print dialog maps the memo's print option bits to
 * check boxes and back before printing to a printer or to a PDF file.
 */
#include "platform/memo/memo_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_printer.h"
#include "platform/memo/memo_source.h"

namespace vorlan {

namespace {
// Function-local statics are built on first use and shared by every dialog.
QString& BaseKeyRef() {
  static QString key;
  return key;
}
TMemoHistory::Store& StoreRef() {
  static TMemoHistory::Store store;
  return store;
}
QMap<QString, QStringList>& MemoryStore() {
  static QMap<QString, QStringList> map;
  return map;
}

// The object name doubles as the history key, so two boxes with the same name share one history.
// NoInsert keeps Enter from adding items; Remember maintains the list instead.
QComboBox* HistoryBox(const QString& name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(TMemoHistory::Load(name));
  box->setMinimumWidth(260);
  return box;
}

// Empty text is never recorded. The list is rebuilt from the box's items, the text is moved to the
// front and saved, and the box is refilled so that index 0 shows the text just used.
void Remember(QComboBox* box) {
  const QString text = box->currentText();
  if (text.isEmpty()) return;
  QStringList list;
  for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
  list = TMemoHistory::Added(list, text);
  TMemoHistory::Save(box->objectName(), list);
  box->clear();
  box->addItems(list);
  box->setCurrentIndex(0);
}
}  // namespace

void TMemoHistory::SetBaseKey(const QString& key) { BaseKeyRef() = key; }
QString TMemoHistory::BaseKey() { return BaseKeyRef(); }
void TMemoHistory::SetStore(Store store) { StoreRef() = std::move(store); }
// For example, base key "B" and box "SearchText" give "B\EditHistory\SearchText".
QString TMemoHistory::KeyFor(const QString& boxName) {
  return BaseKeyRef() + "\\EditHistory\\" + boxName;
}
QStringList TMemoHistory::Load(const QString& boxName) {
  const QString key = KeyFor(boxName);
  // The store's load and save are checked separately, so a store with only one of them reads or
  // writes the in-memory map for the other. An unknown key gives an empty list.
  if (StoreRef().load) return StoreRef().load(key);
  return MemoryStore().value(key);
}
void TMemoHistory::Save(const QString& boxName, const QStringList& entries) {
  const QString key = KeyFor(boxName);
  if (StoreRef().save) {
    StoreRef().save(key, entries);
  } else {
    MemoryStore()[key] = entries;
  }
}
// For example, ["b","a","c"] with "a" gives ["a","b","c"]. A new text added to a full list of 20
// drops the last, oldest entry.
QStringList TMemoHistory::Added(QStringList list, const QString& text) {
  list.removeAll(text);
  list.prepend(text);
  while (list.size() > kMaxEntries) list.removeLast();
  return list;
}

TMemoFindDialog::TMemoFindDialog(TMemoSource* source, TDCMemo* memo, bool replace, QWidget* parent)
    : QDialog(parent), source_(source), replace_(replace) {
  setObjectName(replace ? "MemoReplaceForm" : "MemoFindForm");
  setWindowTitle(replace ? "Replace Text" : "Find Text");
  const TSearchOptions& o = source->SearchOptions();
  auto* grid = new QGridLayout;
  text_ = HistoryBox("SearchText", this);
  auto* textLabel = new QLabel("&Text to find:", this);
  textLabel->setBuddy(text_);
  grid->addWidget(textLabel, 0, 0);
  grid->addWidget(text_, 0, 1);
  QString initial = o.Text;
  // With FindTextAtCursor, the selection is taken first, else the word at the caret. A multi-line
  // selection or no word at the caret keeps the stored search text.
  if (memo && Has(source->Options(), TMemoSourceOption::FindTextAtCursor)) {
    QString word;
    if (memo->hasSelectedText()) {
      word = memo->selectedText();
    } else {
      int line = 0, index = 0;
      memo->getCursorPosition(&line, &index);
      word = memo->wordAtLineIndex(line, index);
    }
    if (!word.isEmpty() && !word.contains('\n')) initial = word;
  }
  // On an editable box this sets the edit text even when the text is not one of the history items.
  text_->setCurrentText(initial);
  // replaceText_ and prompt_ are created only in replace mode and stay nullptr otherwise;
  // ToOptions checks them before use.
  if (replace) {
    replaceText_ = HistoryBox("ReplaceText", this);
    replaceText_->setCurrentText(o.ReplaceText);
    auto* replaceLabel = new QLabel("&Replace with:", this);
    replaceLabel->setBuddy(replaceText_);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(replaceText_, 1, 1);
  }
  auto* options = new QGroupBox("Options", this);
  options->setObjectName("gbxOptions");
  auto* ol = new QVBoxLayout(options);
  case_ = new QCheckBox("&Case sensitive", options);
  whole_ = new QCheckBox("&Whole words only", options);
  regex_ = new QCheckBox("Regular e&xpressions", options);
  case_->setChecked(o.CaseSensitive);
  whole_->setChecked(o.WholeWords);
  regex_->setChecked(o.RegularExpressions);
  ol->addWidget(case_);
  ol->addWidget(whole_);
  ol->addWidget(regex_);
  if (replace) {
    prompt_ = new QCheckBox("&Prompt on replace", options);
    prompt_->setChecked(o.PromptOnReplace);
    ol->addWidget(prompt_);
  }
  auto* direction = new QGroupBox("Direction", this);
  direction->setObjectName("gbxDirection");
  auto* dl = new QVBoxLayout(direction);
  forward_ = new QRadioButton("Forwar&d", direction);
  backward_ = new QRadioButton("&Backward", direction);
  (o.Backward ? backward_ : forward_)->setChecked(true);
  dl->addWidget(forward_);
  dl->addWidget(backward_);
  auto* scope = new QGroupBox("Scope", this);
  scope->setObjectName("gbxScope");
  auto* sl = new QVBoxLayout(scope);
  global_ = new QRadioButton("&Global", scope);
  selected_ = new QRadioButton("&Selected text", scope);
  (o.Scope == TSearchScope::Selected ? selected_ : global_)->setChecked(true);
  sl->addWidget(global_);
  sl->addWidget(selected_);
  auto* origin = new QGroupBox("Origin", this);
  origin->setObjectName("gbxOrigin");
  auto* orl = new QVBoxLayout(origin);
  fromCursor_ = new QRadioButton("&From cursor", origin);
  entire_ = new QRadioButton("&Entire scope", origin);
  (o.Origin == TSearchOrigin::EntireScope ? entire_ : fromCursor_)->setChecked(true);
  orl->addWidget(fromCursor_);
  orl->addWidget(entire_);
  grid->addWidget(options, 2, 0);
  grid->addWidget(direction, 2, 1);
  grid->addWidget(scope, 3, 0);
  grid->addWidget(origin, 3, 1);

  auto* buttons = new QWidget(this);
  buttons->setObjectName("pnlButtons");
  auto* bl = new QHBoxLayout(buttons);
  auto* ok = new QPushButton("&OK", buttons);
  ok->setDefault(true);
  bl->addWidget(ok);
  if (replace) {
    auto* all = new QPushButton("Replace &All", buttons);
    bl->addWidget(all);
    // Replace All closes the dialog whatever the count, with no not-found message.
    connect(all, &QPushButton::clicked, this, [this] {
      Run(true);
      accept();
    });
  }
  auto* cancel = new QPushButton("Cancel", buttons);
  auto* help = new QPushButton("&Help", buttons);
  bl->addWidget(cancel);
  bl->addWidget(help);
  // OK reports a failed search, then closes the dialog either way.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (!Run(false)) {
      QMessageBox::information(
          this, windowTitle(),
          QStringLiteral("Search string '%1' not found").arg(text_->currentText()));
    }
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  // Called last, so the creation hook receives the fully built dialog.
  source->NotifyDialogCreated(this);
}

void TMemoFindDialog::ToOptions() {
  // Writes straight into the source's options by reference, so the next Find or FindNext uses
  // these settings even after the dialog closes.
  TSearchOptions& o = source_->SearchOptions();
  o.Text = text_->currentText();
  if (replaceText_) o.ReplaceText = replaceText_->currentText();
  o.CaseSensitive = case_->isChecked();
  o.WholeWords = whole_->isChecked();
  o.RegularExpressions = regex_->isChecked();
  if (prompt_) o.PromptOnReplace = prompt_->isChecked();
  o.Backward = backward_->isChecked();
  o.Scope = selected_->isChecked() ? TSearchScope::Selected : TSearchScope::Global;
  o.Origin = entire_->isChecked() ? TSearchOrigin::EntireScope : TSearchOrigin::FromCursor;
  // Records which dialog produced the settings.
  o.ReplaceMode = replace_;
  // History is recorded after the options are copied, so a text appears in history only once it
  // has been searched for.
  Remember(text_);
  if (replaceText_) Remember(replaceText_);
}

bool TMemoFindDialog::Run(bool replaceAll) {
  ToOptions();
  // ReplaceAll returns a count, so true means at least one replacement was made.
  if (replaceAll) return source_->ReplaceAll() > 0;
  if (replace_) return source_->ReplaceNext();
  return source_->Find();
}

TMemoPrintDialog::TMemoPrintDialog(TDCMemo* memo, QWidget* parent) : QDialog(parent), memo_(memo) {
  setObjectName("MemoPrintForm");
  setWindowTitle("Print Selection");
  auto* dest = new QGroupBox("File To Print:", this);
  dest->setObjectName("gbxPrintDestination");
  auto* dl = new QVBoxLayout(dest);
  // An unnamed source, or a memo without a source, shows "(untitled)".
  const QString name = memo->MemoSource() ? memo->MemoSource()->FileName() : QString();
  dl->addWidget(new QLabel(name.isEmpty() ? QStringLiteral("(untitled)") : name, dest));
  auto* opts = new QGroupBox("Options", this);
  opts->setObjectName("gbxPrintOptions");
  auto* ol = new QVBoxLayout(opts);
  const TPrintOptions o = memo->PrintOptions();
  // Each box starts checked when its bit is set in the memo's current options.
  auto box = [&](const char* caption, TPrintOption opt) {
    auto* c = new QCheckBox(caption, opts);
    c->setChecked((o & static_cast<unsigned>(opt)) != 0);
    ol->addWidget(c);
    return c;
  };
  wrap_ = box("&Wrap lines", TPrintOption::WrapLines);
  color_ = box("Print in &color", TPrintOption::InColor);
  header_ = box("Print &header", TPrintOption::PrintHeader);
  syntax_ = box("Print &syntax highlighting", TPrintOption::PrintSyntax);
  progress_ = box("Show p&rogress", TPrintOption::ShowProgress);
  selection_ = box("Selected &text only", TPrintOption::PrintSelection);
  // With no selection the box is disabled; StoreOptions then leaves PrintSelection out even if the
  // box is checked.
  selection_->setEnabled(memo->hasSelectedText());

  auto* buttons = new QWidget(this);
  buttons->setObjectName("pnlButtons");
  auto* bl = new QHBoxLayout(buttons);
  auto* print = new QPushButton("&Print...", buttons);
  auto* pdf = new QPushButton("P&DF...", buttons);
  auto* cancel = new QPushButton("Cancel", buttons);
  auto* help = new QPushButton("&Help", buttons);
  print->setDefault(true);
  for (QPushButton* b : {print, pdf, cancel, help}) bl->addWidget(b);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(print, &QPushButton::clicked, this, [this] {
    // Options are stored before the printer dialog opens, so PrintTo sees them. Cancelling the
    // printer dialog leaves this dialog open, with the options already stored.
    StoreOptions();
    TMemoPrinter printer;
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() == QDialog::Accepted) {
      memo_->PrintTo(printer);
      accept();
    }
  });
  connect(pdf, &QPushButton::clicked, this, [this] {
    StoreOptions();
    QFileDialog dialog(this, "Print to PDF", QString(), "PDF files (*.pdf)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("pdf");  // the dialog's overwrite question sees the whole name
    // Cancelling, or getting no file, returns and leaves the print dialog open.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = PdfFileName(dialog.selectedFiles().front());
    // On failure the warning is shown and the dialog stays open, so another name can be tried.
    if (!memo_->PrintToPdf(path)) {
      QMessageBox::warning(this, "Error", QStringLiteral("Cannot print to \"%1\".").arg(path));
      return;
    }
    accept();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dest);
  layout->addWidget(opts);
  layout->addWidget(buttons);
  if (memo->MemoSource()) memo->MemoSource()->NotifyDialogCreated(this);
}

// For example, "a.PDF" is kept, "a" becomes "a.pdf", and "a.pdf.txt" becomes "a.pdf.txt.pdf".
QString PdfFileName(const QString& chosen) {
  if (chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return chosen;
  return chosen + QStringLiteral(".pdf");
}

void TMemoPrintDialog::StoreOptions() {
  // Starts from zero, so a bit whose box is unchecked or disabled is cleared rather than kept from
  // before.
  TPrintOptions o = 0;
  auto set = [&](QCheckBox* c, TPrintOption opt) {
    if (c->isChecked() && c->isEnabled()) o |= static_cast<unsigned>(opt);
  };
  set(wrap_, TPrintOption::WrapLines);
  set(color_, TPrintOption::InColor);
  set(header_, TPrintOption::PrintHeader);
  set(syntax_, TPrintOption::PrintSyntax);
  set(progress_, TPrintOption::ShowProgress);
  set(selection_, TPrintOption::PrintSelection);
  memo_->SetPrintOptions(o);
}

}  // namespace vorlan

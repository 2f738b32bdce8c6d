/*
 * Runs the file commands of the main window: new, open, reopen, drop, save, save as and close,
 * plus the outside-change check on a tab switch. The pages are kept in `pages_`, and the
 * recent-files list lives in `recent_`. Opening or creating a page first closes `pages_.front()`,
 * and a new page is made only once no page is left. A user's Cancel is thrown as EAbort, which
 * ends the whole command, including a close in progress; the signal lambdas catch it. After each
 * change of state, Changed() tells FileMenuChanged to recompute the menus from MenuState.
 */
#include "app/file_pages.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>

#include "app/busy_cursor.h"
#include "app/silent_abort.h"
#include "app/text_recovery.h"
#include "components/minimize_name.h"
#include "editor/scheme_catalogue.h"
#include "settings/breggy.h"
#include "settings/settings_keys.h"

namespace vorlan {
namespace {

int ScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, 1024 pixels are assumed.
  return screen != nullptr ? screen->geometry().width() : 1024;
}

/// A path shortened to a third of the screen width, as the questions and messages show it.
QString ShortPath(const QString& path) {
  return MinimizeName(path, QFontMetrics(QApplication::font()), ScreenWidth() / 3);
}

}  // namespace

// Only modified pages are passed to KeepUnsavedFileText. The result lists the non-empty paths it
// returned.
QStringList KeepModifiedPages(const std::vector<TFile_Editor*>& pages) {
  QStringList kept;
  for (const TFile_Editor* page : pages) {
    if (!page->FileMemoSource->Modified()) continue;
    // CaptionText: "  " + the file's path, or the untitled page's name.
    const QString path =
        KeepUnsavedFileText(page->CaptionText().mid(2), page->FileMemoSource->Text());
    if (!path.isEmpty()) kept << path;
  }
  return kept;
}

TFilePages::TFilePages(QTabWidget& pageControl, TPrompter& prompter, TSchemeCatalogue& catalogue,
                       QObject* parent)
    : QObject(parent), pageControl_(pageControl), prompter_(prompter), catalogue_(catalogue) {
  // The maximum first: with no key yet, changing it cannot overwrite the stored list.
  recent_.SetMaximum(10);
  recent_.SetRegistryKey(settingskeys::kMruFiles);
  try {
    recent_.Load();
  } catch (const std::exception&) {
    // a damaged list starts empty; the next change writes it whole
  }
  // The list has already dropped the clicked entry; opening the file adds it again.
  connect(&recent_, &TMRUFileList::MRUItemClick, this, [this](const QString& fileName) {
    // A cancelled reopen ends quietly; it is not an error.
    try {
      ReopenClick(fileName);
    } catch (const EAbort&) {
    }
  });
}

TFilePages::~TFilePages() = default;

TFile_Editor* TFilePages::PageOf(const QWidget* widget) const {
  for (TFile_Editor* page : pages_) {
    // A null widget matches no page. A widget inside a page matches that page through
    // isAncestorOf.
    if (widget != nullptr && (widget == page || page->isAncestorOf(widget))) return page;
  }
  return nullptr;
}

void TFilePages::SetActiveFileMemo(TDCMemo* memo) {
  activeFileMemo_ = memo;
  Changed();
}

TFileMenuState TFilePages::MenuState() const {
  TFileMenuState s;
  TDCMemo* memo = activeFileMemo_;
  // With no active memo or source, the state is returned as default-constructed.
  if (memo == nullptr || memo->MemoSource() == nullptr) return s;
  const TMemoSource& source = *memo->MemoSource();
  s.close = true;
  s.print = source.Length() > 0;  // an empty text has no line to print
  // Save As follows whether the source has a file name; Save follows the modified flag.
  s.saveAs = !source.FileName().isEmpty();
  s.save = source.Modified();
  return s;
}

void TFilePages::Changed() {
  if (FileMenuChanged) FileMenuChanged();
}

void TFilePages::ShowError(const QString& text) {
  prompter_.Message(QStringLiteral("Error"), text, QMessageBox::Critical, QMessageBox::Ok);
}

void TFilePages::ReadFileEditorConfig() {
  QString name;
  EditorConfigRecord record;
  ReadCurrentEditorConfig(false, name, record);
  // When ConfigNames is null, the name that was read is not kept anywhere.
  if (ConfigNames != nullptr) ConfigNames->File = name;
}

void TFilePages::ApplyFileEditorConfig(TFile_Editor& page) {
  TEditorConfigNames unused;
  // When ConfigNames is null, the names go into a local that is then discarded.
  vorlan::ApplyFileEditorConfig(*page.FileMemo, ConfigNames != nullptr ? *ConfigNames : unused);
}

void TFilePages::ChooseSyntaxByExtension(TFile_Editor& page) {
  QString path;
  const int index =
      catalogue_.ApplySchemeForFile(*page.FileMemoSource, page.FileMemoSource->FileName(), &path);
  {
    // The blocker keeps setCurrentIndex from firing SyntaxCBoxChange, which would apply the scheme
    // a second time. An index past the box's items falls back to item 0.
    const QSignalBlocker block(page.SyntaxCBox);
    page.SyntaxCBox->setCurrentIndex(index < page.SyntaxCBox->count() ? index : 0);
  }
  LoadCodeTemplates(page.FileMemo, page.DCMemo2, path);
}

void TFilePages::SyntaxCBoxChange(TFile_Editor& page) {
  const QString path = catalogue_.ApplyScheme(*page.FileMemoSource, page.SyntaxCBox->currentText());
  LoadCodeTemplates(page.FileMemo, page.DCMemo2, path);
}

void TFilePages::LoadActivePageTemplates() {
  TFile_Editor* page = ActivePage();
  if (page == nullptr) return;
  const auto scheme = page->FileMemoSource->SyntaxScheme();
  // Without a scheme, the templates are loaded from an empty path.
  const QString path = scheme ? catalogue_.FindScheme(scheme->Name).Path : QString();
  LoadCodeTemplates(page->FileMemo, page->DCMemo2, path);
}

void TFilePages::RefillSyntaxBoxes() {
  for (TFile_Editor* page : pages_) {
    {
      // The box is refilled without firing a change for each item. ChooseSyntaxByExtension then
      // picks the entry from the file name.
      const QSignalBlocker block(page->SyntaxCBox);
      page->SyntaxCBox->clear();
      if (SyntaxItems) page->SyntaxCBox->addItems(SyntaxItems());
    }
    ChooseSyntaxByExtension(*page);
  }
}

TFile_Editor* TFilePages::NewFilePage(const QString& fileName, QByteArrayView bytes) {
  // The counter grows only for untitled pages, so the first one is "Untitled1".
  const QString name = fileName.isEmpty() ? UntitledName(++untitledCount_) : fileName;
  auto* page = new TFile_Editor;
  page->InfoCaption = QStringLiteral("  ") + name;
  if (SyntaxItems) page->SyntaxCBox->addItems(SyntaxItems());
  page->SyntaxCBox->setCurrentIndex(0);
  if (!fileName.isEmpty()) page->FileMemoSource->LoadFromBytes(fileName, bytes);
  // A fresh page starts unmodified, whether it was loaded or left empty.
  page->FileMemoSource->SetModified(false);
  // An untitled page gets a stamp with `found` false, so the outside-change check never reports
  // it.
  page->Stamp = StoreFileStamp(page->FileMemoSource->FileName());
  RestoreFilePosition(*page->FileMemoSource, *page->FileMemo);
  pages_.push_back(page);
  connect(page, &TFile_Editor::CloseClicked, this, [this, page] {
    try {
      ClosePage(page);
    } catch (const EAbort&) {
    }
  });
  // A failing scheme change is shown to the user instead of leaving the signal handler.
  connect(page->SyntaxCBox, &QComboBox::currentIndexChanged, this, [this, page] {
    try {
      SyntaxCBoxChange(*page);
    } catch (const std::exception& e) {
      ShowError(QString::fromUtf8(e.what()));
    }
  });
  connect(page->FileMemoSource, &TMemoSource::ModifiedChanged, this, [this] { Changed(); });
  connect(page->FileMemoSource, &TMemoSource::TextChanged, this, [this] { Changed(); });
  // The tab text follows the source's file name; a negative index means the page is not in the tab
  // widget.
  connect(page->FileMemoSource, &TMemoSource::FileNameChanged, this, [this, page] {
    const int index = pageControl_.indexOf(page);
    if (index >= 0)
      pageControl_.setTabText(index, QFileInfo(page->FileMemoSource->FileName()).fileName());
  });
  if (PageCreated) PageCreated(page);
  // PageCreated has already run for the page when it is added as the current tab.
  pageControl_.addTab(page, QFileInfo(name).fileName());
  pageControl_.setCurrentWidget(page);
  page->UpdateCaptionBar();
  page->FileMemo->setFocus();
  return page;
}

void TFilePages::NewFile1Click() {
  if (!pages_.empty()) {
    // The existing page is brought forward and closed first. If the user cancels its save
    // question, EAbort leaves before any new page is made.
    pageControl_.setCurrentWidget(pages_.front());
    ClosePage(pages_.front());
  }
  // A new page is made only when no page remains.
  if (!pages_.empty()) return;
  TFile_Editor* page = NewFilePage(QString(), {});
  ApplyFileEditorConfig(*page);
  SetActiveFileMemo(page->FileMemo);
  ChooseSyntaxByExtension(*page);
}

void TFilePages::OpenFile1Click() {
  const TFile_Editor* focused = ActivePage();
  const std::optional<QString> name = prompter_.OpenSourceFileName(
      OpenFilter,
      OpenFilterIndexFor(OpenFilter, focused ? focused->FileMemoSource->FileName() : QString()));
  if (name) OpenFileInPage(*name);
}

void TFilePages::OpenFileInPage(const QString& fileName) {
  // The file is checked before the open page is touched: a file that is refused leaves the open
  // page as it was. The checks and the page take the same bytes.
  if (!QFileInfo::exists(fileName)) {
    ShowError(QStringLiteral("File not found:\n '") + fileName + QStringLiteral("'"));
    return;
  }
  QByteArray bytes;
  QString refusal;
  {
    TBusyCursor busy;
    refusal = ReadSourceFile(fileName, bytes);
  }
  if (!refusal.isEmpty()) {
    ShowError(refusal);
    return;
  }
  if (!pages_.empty()) {
    TFile_Editor* open = pages_.front();
    const QString openName = open->FileMemoSource->FileName();
    // Computed before the close, because the page and its name are gone afterwards.
    const bool sameFile = !openName.isEmpty() && SameFile(openName, fileName);
    pageControl_.setCurrentWidget(open);
    open->FileMemo->setFocus();
    ClosePage(open);
    // If the old page is still there, no new page is opened.
    if (!pages_.empty()) return;
    // The page just closed held this file and may have saved it: its bytes are read again.
    if (sameFile) {
      TBusyCursor busy;
      refusal = ReadSourceFile(fileName, bytes);
    }
    if (!refusal.isEmpty()) {
      ShowError(refusal);
      return;
    }
  }
  // The absolute path becomes the page's name and the recent-list entry.
  const QString full = QFileInfo(fileName).absoluteFilePath();
  // The busy cursor lasts until the new page is fully set up.
  TBusyCursor busy;
  TFile_Editor* page = NewFilePage(full, bytes);
  recent_.AddItem(full);
  ApplyFileEditorConfig(*page);
  SetActiveFileMemo(page->FileMemo);
  ChooseSyntaxByExtension(*page);
}

void TFilePages::ReopenClick(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) {
    prompter_.Message(
        QStringLiteral("Vorlan"),
        QStringLiteral("File not found:\n   '") + ShortPath(fileName) + QStringLiteral("'"),
        QMessageBox::Information, QMessageBox::Ok);
    return;
  }
  OpenFileInPage(fileName);
}

void TFilePages::DropFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  // Only the first dropped file is opened.
  OpenFileInPage(files.front());
}

void TFilePages::FillRecentMenu(QMenu* menu) {
  menu->clear();
  const QStringList items = recent_.Items();
  if (items.isEmpty()) {
    // An empty list shows one disabled entry.
    menu->addAction(QStringLiteral("{empty}"))->setEnabled(false);
    return;
  }
  const QFontMetrics metrics = menu->fontMetrics();
  for (const QString& item : items) {
    // The caption is shortened to fit, while the action keeps the full path for ReopenClick.
    QAction* action = menu->addAction(MinimizeName(item, metrics, recent_.MaxCaptionWidth()));
    connect(action, &QAction::triggered, this, [this, item] {
      try {
        ReopenClick(item);
      } catch (const EAbort&) {
      }
    });
  }
}

void TFilePages::SaveFile1Click() {
  TFile_Editor* page = ActivePage();
  if (page != nullptr) SavePage(*page);
}

void TFilePages::SaveFileAs1Click() {
  TFile_Editor* page = ActivePage();
  if (page != nullptr) SavePageAs(*page);
}

void TFilePages::ConfirmEncoding(TMemoSource& source, const QString& target) {
  // Nothing is asked while the text fits the file's encoding.
  if (source.TextFitsEncoding()) return;
  const int answer = prompter_.Choose(
      QStringLiteral("Confirm"),
      QStringLiteral("'") + ShortPath(target) +
          QStringLiteral("'\nis a Windows-1252 file, and its text now holds characters that "
                         "Windows-1252 cannot hold.\n\nSave the file as UTF-8?"),
      QMessageBox::Question, {QStringLiteral("Save as UTF-8"), QStringLiteral("Cancel")});
  if (answer != 0) throw EAbort();  // the file stays as it was, the text stays pending
  source.ChangeToUtf8();
}

bool TFilePages::SavePage(TFile_Editor& page) {
  TMemoSource& source = *page.FileMemoSource;
  // An untitled page is saved through Save As.
  if (source.FileName().isEmpty()) return SavePageAs(page);
  ConfirmEncoding(source, source.FileName());
  QString error;
  {
    TBusyCursor busy;
    if (!SaveSourceFile(source, source.FileName(), error)) {
      ShowError(error);
      throw EAbort();  // the command (and a close in progress) ends; the page keeps its text
    }
  }
  // The stamp is taken after this program's own write, so the next tab switch does not report that
  // save as an outside change.
  page.Stamp = StoreFileStamp(source.FileName());
  Changed();
  // The syntax is chosen again from the saved file name.
  ChooseSyntaxByExtension(page);
  return true;
}

bool TFilePages::SavePageAs(TFile_Editor& page) {
  TMemoSource& source = *page.FileMemoSource;
  // The folder of the most recent file, or none when the list is empty.
  const QString lastFile = recent_.Items().value(0);
  const std::optional<QString> chosen = prompter_.SaveSourceFileName(
      SaveAsStart(source.FileName(), page.InfoCaption,
                  lastFile.isEmpty() ? QString() : QFileInfo(lastFile).absolutePath()));
  // Cancelling the dialog ends the command.
  if (!chosen) throw EAbort();
  const QString target = QFileInfo(*chosen).absoluteFilePath();
  // The overwrite question comes only when the target exists and is a different file. Yes
  // continues, No returns false without writing, and any other answer aborts.
  if (QFileInfo::exists(target) &&
      (source.FileName().isEmpty() || !SameFile(target, source.FileName()))) {
    switch (prompter_.ConfirmOverwrite(target)) {
      case QMessageBox::Yes:
        break;
      case QMessageBox::No:
        return false;
      default:
        throw EAbort();
    }
  }
  ConfirmEncoding(source, target);
  QString error;
  {
    TBusyCursor busy;
    if (!SaveSourceFile(source, target, error)) {
      ShowError(error);
      throw EAbort();
    }
  }
  // The target goes into the recent list, and the tab and caption show its name.
  recent_.AddItem(target);
  const int index = pageControl_.indexOf(&page);
  if (index >= 0) pageControl_.setTabText(index, QFileInfo(target).fileName());
  page.UpdateCaptionBar();
  page.Stamp = StoreFileStamp(target);
  Changed();
  ChooseSyntaxByExtension(page);
  return true;
}

void TFilePages::CloseFile1Click() {
  TFile_Editor* page = ActivePage();
  if (page != nullptr) ClosePage(page);
}

void TFilePages::ClosePage(TFile_Editor* page) {
  TMemoSource& source = *page->FileMemoSource;
  if (source.Modified()) {
    // CaptionText starts with two spaces, so the question reads "Save changes to file:  name?".
    const QMessageBox::StandardButton answer = prompter_.Message(
        QStringLiteral("Confirm"),
        QStringLiteral("Save changes to file:") + page->CaptionText() + QStringLiteral("?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) throw EAbort();
    if (answer == QMessageBox::No) {
      // No discards the changes: the flag is cleared and the page closes without saving.
      source.SetModified(false);
    } else {
      // The page's memo becomes the active one before the save, so the menu state follows this
      // page.
      SetActiveFileMemo(page->FileMemo);
      // A save that wrote nothing (No to the overwrite question) keeps the page and its text.
      if (!SavePage(*page)) throw EAbort();
    }
  }
  CloseFilePage(page, true);
}

void TFilePages::CloseFilePage(TFile_Editor* page, bool savePosition) {
  if (savePosition) {
    try {
      // A failure to store the position is reported, but it does not stop the close.
      SaveFilePosition(*page->FileMemoSource, *page->FileMemo);
    } catch (const std::exception& e) {
      ShowError(QString::fromUtf8(e.what()));  // the page still closes
    }
  }
  // The next visible page to the left of the active one (wrapping) comes forward.
  const int count = pageControl_.count();
  int next = -1;
  for (int step = 1; step < count && next < 0; ++step) {
    // The index wraps to the right end: with 3 tabs and tab 0 current, step 1 gives ((0 - 1) % 3 +
    // 3) % 3 = 2.
    const int i = ((pageControl_.currentIndex() - step) % count + count) % count;
    if (pageControl_.isTabVisible(i) && pageControl_.widget(i) != page) next = i;
  }
  // The widget is taken before removeTab, because removing shifts the indexes.
  QWidget* nextPage = next >= 0 ? pageControl_.widget(next) : nullptr;
  pages_.erase(std::find(pages_.begin(), pages_.end(), page));
  pageControl_.removeTab(pageControl_.indexOf(page));
  delete page;
  // The active memo belonged to the deleted page, so the pointer is cleared.
  activeFileMemo_ = nullptr;
  if (nextPage != nullptr) pageControl_.setCurrentWidget(nextPage);
  if (PageClosed) PageClosed();
  Changed();
}

bool TFilePages::CloseAllFilePages() {
  // Walks backwards, because each close erases the page from `pages_` and the lower indexes must
  // stay valid.
  for (auto i = static_cast<int>(pages_.size()) - 1; i >= 0; --i) {
    TFile_Editor* page = pages_[static_cast<size_t>(i)];
    if (page->FileMemoSource->Modified()) {
      // A modified page is brought forward and focused before its save question.
      pageControl_.setCurrentWidget(page);
      page->FileMemo->setFocus();
      try {
        ClosePage(page);
      } catch (const EAbort&) {
        // A Cancel stops the walk; the pages already closed stay closed, and the caller gets
        // false.
        return false;
      }
    } else {
      // An unmodified page closes without storing its position.
      CloseFilePage(page, false);
    }
  }
  return true;
}

void TFilePages::PageControl1Change() {
  auto* page = qobject_cast<TFile_Editor*>(pageControl_.currentWidget());
  // `checking_` keeps the questions and the close below from running this check again when they
  // change the current tab. Reset clears the flag on every way out, including an exception.
  if (page == nullptr || checking_) return;
  TMemoSource& source = *page->FileMemoSource;
  const QString fileName = source.FileName();
  const TDiskChange change = FileChangedOnDisk(fileName, page->Stamp);
  if (change == TDiskChange::kNone) return;
  checking_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{checking_};
  const QString quoted = QStringLiteral("'") + ShortPath(fileName) + QStringLiteral("'\n");
  if (change == TDiskChange::kGone) {
    const auto answer = prompter_.Message(
        QStringLiteral("Confirm"),
        quoted + QStringLiteral("not found, file may have been renamed or deleted.\n\n"
                                "Do you want to close the file?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
      // The flag is cleared first, so ClosePage asks no save question.
      source.SetModified(false);
      ClosePage(page);
    } else {
      // The new stamp has `found` false, so FileChangedOnDisk stays quiet until the file comes
      // back.
      page->Stamp = StoreFileStamp(fileName);
    }
    return;
  }
  const auto answer = prompter_.Message(
      QStringLiteral("Confirm"),
      quoted + QStringLiteral("has been modified.\n\nDo you want to reload the file?"),
      QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
  if (answer == QMessageBox::Yes) {
    QString error;
    {
      TBusyCursor busy;
      // On failure, LoadSourceFile leaves the source unchanged.
      LoadSourceFile(source, fileName, error);
    }
    if (!error.isEmpty()) ShowError(error);  // the page keeps the text it had
  }
  // The stamp is refreshed after either answer, so a No is not asked again until the file changes
  // once more.
  page->Stamp = StoreFileStamp(fileName);
  Changed();
}

}  // namespace vorlan

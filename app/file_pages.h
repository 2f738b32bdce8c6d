#pragma once

// The file pages of the main window: New File, Open File (dialog, recent files, dropped files),
// Save File, Save File As, Close File, the save question, the check for changes made by other
// programs, the remembered caret and bookmarks, and the File menu's enabling rules. The window
// owns one TFilePages and routes its menu items, buttons and events here.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/editor_config_names.h"
#include "app/file_page.h"
#include "app/prompter.h"
#include "platform/mru/mru_file_list.h"

class QTabWidget;
class QMenu;

namespace vorlan {

class TSchemeCatalogue;

/// The File menu's enabling rules for the file view last focused (`UpdateFileMenu`).
struct TFileMenuState {
  bool close = false;   // "&Close File": a file view is set
  bool print = false;   // "&Print...": and its text has a line
  bool saveAs = false;  // "Save File &As": and its source has a file name
  bool save = false;    // "&Save File" and its button: and its source is modified
};

/// For an end from outside, where nothing can be asked: the text of every page in `pages` with
/// unsaved changes is kept in the recovery folder under the page's name (its file's path, or
/// "Untitled1"); the files themselves are not written. Returns the kept files.
QStringList KeepModifiedPages(const std::vector<TFile_Editor*>& pages);

class TFilePages : public QObject {
  Q_OBJECT

 public:
  /// `pageControl` holds the Topic page first; the file pages are added after it. Every
  /// reference must outlive this object.
  TFilePages(QTabWidget& pageControl, TPrompter& prompter, TSchemeCatalogue& catalogue,
             QObject* parent = nullptr);
  ~TFilePages() override;

  /// The topic syntax box's items, copied into each page's syntax box.
  std::function<QStringList()> SyntaxItems;
  /// A page was made: the window connects its views (focus, context menu, status bar).
  std::function<void(TFile_Editor*)> PageCreated;
  /// The File menu's state may have changed (`UpdateFileMenu`).
  std::function<void()> FileMenuChanged;
  /// After a page closed: the view that should get the focus (the topic view when the Topic
  /// page came forward, the other page's view, or null).
  std::function<void()> PageClosed;
  /// The configuration names in force; new pages fill the file one (must outlive this object).
  TEditorConfigNames* ConfigNames = nullptr;
  /// `OpenDialog1`'s filter.
  QString OpenFilter;

  /// `MRUFileList1`: the recent source files ("Reopen" of the File menu).
  TMRUFileList& RecentFiles() { return recent_; }
  const std::vector<TFile_Editor*>& Pages() const { return pages_; }
  /// The page that `widget` belongs to, or null.
  TFile_Editor* PageOf(const QWidget* widget) const;
  /// `ActiveFileMemo`: the file view last focused (null after its page closed).
  TDCMemo* ActiveFileMemo() const { return activeFileMemo_; }
  void SetActiveFileMemo(TDCMemo* memo);
  TFile_Editor* ActivePage() const { return PageOf(activeFileMemo_); }
  int UntitledCount() const { return untitledCount_; }
  TFileMenuState MenuState() const;

  // Commands. A Cancel ends them by a silent abort (EAbort).
  void NewFile1Click();
  void OpenFile1Click();
  /// `OpenFileInPage`: closes the open page first (asking about unsaved changes).
  void OpenFileInPage(const QString& fileName);
  /// A recent file picked from "Reopen" or the Open File button's list.
  void ReopenClick(const QString& fileName);
  /// Files dropped on the window: only the first is opened.
  void DropFiles(const QStringList& files);
  void SaveFile1Click();
  void SaveFileAs1Click();
  /// Close File: the page of ActiveFileMemo.
  void CloseFile1Click();
  /// The page's close button: the save question, then the page goes.
  void ClosePage(TFile_Editor* page);
  /// From the window's close: asks for every modified page (last first); false when one was
  /// cancelled. Unmodified pages are dropped without storing their position.
  bool CloseAllFilePages();
  /// `PageControl1Change`: when the active page's file was moved away or changed by another
  /// program, offers to close or reload it.
  void PageControl1Change();
  /// The file editor configuration in force, read when the window is first shown and again for
  /// every new page.
  void ReadFileEditorConfig();
  /// Every page copies the topic syntax box's items again and chooses its scheme by extension.
  void RefillSyntaxBoxes();
  /// `LoadCodeTemplates` for the page of ActiveFileMemo: its scheme's templates, read again.
  void LoadActivePageTemplates();
  /// The Open File button's drop-down (`PopupMenu3`): one item per recent file, or "{empty}".
  void FillRecentMenu(QMenu* menu);

 private:
  /// A page for `fileName` holding `bytes` (its content, read by ReadSourceFile), or an
  /// untitled page when the name is empty.
  TFile_Editor* NewFilePage(const QString& fileName, QByteArrayView bytes);
  void ApplyFileEditorConfig(TFile_Editor& page);
  void ChooseSyntaxByExtension(TFile_Editor& page);
  void SyntaxCBoxChange(TFile_Editor& page);
  /// Before `source` is written to `target`: a text its file's encoding cannot hold any more is
  /// written as UTF-8 only when the user says so ("Save as UTF-8"); Cancel ends the command.
  void ConfirmEncoding(TMemoSource& source, const QString& target);
  /// Saves the page under its name, or asks for one; false when nothing was written.
  bool SavePage(TFile_Editor& page);
  bool SavePageAs(TFile_Editor& page);
  void CloseFilePage(TFile_Editor* page, bool savePosition);
  void ShowError(const QString& text);
  void Changed();

  QTabWidget& pageControl_;
  TPrompter& prompter_;
  TSchemeCatalogue& catalogue_;
  TMRUFileList recent_;
  std::vector<TFile_Editor*> pages_;
  QPointer<TDCMemo> activeFileMemo_;
  int untitledCount_ = 0;
  bool checking_ = false;  // a question about outside changes is open
};

}  // namespace vorlan

// The file pages on the real main window: New File numbering, the save question, Open over a
// modified page, Save As and the overwrite question, outside changes, remembered positions,
// read-only and failed saves, encodings and line breaks, dropped and recent files. Every result
// is checked on disk.

#include "app/file_pages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <thread>

#include "app/silent_abort.h"
#include "app/text_recovery.h"
#include "app_test_support.h"
#include "components/zv_drop_file.h"
#include "settings/breggy.h"

namespace vorlan {
namespace {

class FilePagesTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Again, with the program's schemes, so that pages get schemes by extension.
    window.reset();
    WriteSchemesPath(QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes"));
    window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
    window->FirstPaint();
  }

  TFilePages& Files() { return window->FilePages(); }
  /// Runs a command as the window does: a Cancel ends it silently.
  template <typename F>
  static void Command(F command) {
    try {
      command();
    } catch (const EAbort&) {
    }
  }
  /// The owner, group and other permission bits of a file.
  static QFileDevice::Permissions Mode(const QString& path) {
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFileInfo(path).permissions() & all;
  }
  TFile_Editor* Page() { return Files().Pages().empty() ? nullptr : Files().Pages().front(); }
  QString TabText(int i) const { return window->PageControl1->tabText(i); }

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  /// The questions asked so far, each caption + "|" + text.
  QStringList Asked() const {
    QStringList out;
    for (const auto& m : prompter.messages) out << m.caption + "|" + m.text;
    return out;
  }
  /// The files in the recovery folder, by name.
  static QStringList KeptFiles() {
    return QDir(RecoveryFolder()).entryList(QDir::Files, QDir::Name);
  }
  /// Text typed into the focused file view, as a keyboard does.
  void TypeIntoPage(const QString& text) {
    ASSERT_NE(Page(), nullptr);
    Page()->FileMemo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Page()->FileMemo; }));
    testing::TypeText(window.get(), text);
  }
};

TEST_F(FilePagesTest, NewFileTwiceAsksAboutUntitled1AndNoGivesUntitled2) {
  ShowActive();
  window->Menus.NewFile1->trigger();
  ASSERT_NE(Page(), nullptr);
  EXPECT_EQ(TabText(1), "Untitled1");
  EXPECT_EQ(Page()->CaptionText(), "  Untitled1");
  TypeIntoPage("draft");
  EXPECT_TRUE(window->Menus.SaveFile1->isEnabled());
  EXPECT_FALSE(window->Menus.SaveFileAs1->isEnabled());  // no file name yet

  prompter.answers.push_back(QMessageBox::No);
  window->Menus.NewFile1->trigger();
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(Asked().front(), "Confirm|Save changes to file:  Untitled1?");
  ASSERT_EQ(window->PageControl1->count(), 2);
  EXPECT_EQ(TabText(1), "Untitled2");
  EXPECT_EQ(Page()->FileMemoSource->Text(), "");
  EXPECT_EQ(Files().UntitledCount(), 2);
  EXPECT_EQ(QDir(dir.path()).entryList({"Untitled*"}).size(), 0);  // nothing written
}

TEST_F(FilePagesTest, CancelKeepsThePageItsTextAndTheFiles) {
  const QString a = Write("a.txt", "alpha\n");
  const QString b = Write("b.txt", "beta\n");
  ShowActive();
  Files().OpenFileInPage(a);
  TypeIntoPage("x");
  prompter.answers.push_back(QMessageBox::Cancel);
  Command([&] { Files().OpenFileInPage(b); });
  ASSERT_EQ(window->PageControl1->count(), 2);
  EXPECT_EQ(Page()->FileMemoSource->FileName(), a);
  EXPECT_EQ(Page()->FileMemoSource->Text(), "xalpha\n");
  EXPECT_TRUE(Page()->FileMemoSource->Modified());

  // Closing the window asks the same and a Cancel keeps it open.
  prompter.answers.push_back(QMessageBox::Cancel);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(Page()->FileMemoSource->Text(), "xalpha\n");
  EXPECT_EQ(Read(a), "alpha\n");
  EXPECT_EQ(Read(b), "beta\n");
  EXPECT_EQ(prompter.messages.size(), 2u);

  // Yes saves, then the window closes.
  prompter.answers.push_back(QMessageBox::Yes);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(Read(a), "xalpha\n");
}

struct SaveAsCase {
  const char* name;
  const char* target;                  // file name chosen in the dialog
  bool targetExists;                   // another file of that name is there before
  QMessageBox::StandardButton answer;  // to the overwrite question
  bool asks;
  const char* onDisk;  // the target's bytes afterwards
  bool stillModified;
};

class SaveAsTest : public FilePagesTest, public ::testing::WithParamInterface<SaveAsCase> {};

TEST_P(SaveAsTest, AsksOnlyBeforeOverwritingAnotherFile) {
  const SaveAsCase& c = GetParam();
  const QString own = Write("own.txt", "old\n");
  const QString target = dir.filePath(c.target);
  if (c.targetExists && target != own) Write(c.target, "other\n");
  Files().OpenFileInPage(own);
  Page()->FileMemoSource->SetText("new\n");
  Page()->FileMemoSource->SetModified(true);
  prompter.files.push_back(target);
  prompter.overwrites.push_back(c.answer);
  Command([&] { Files().SaveFileAs1Click(); });
  EXPECT_EQ(prompter.overwrites.empty(), c.asks);
  EXPECT_EQ(Read(target), c.onDisk);
  EXPECT_EQ(Page()->FileMemoSource->Modified(), c.stillModified);
  if (!c.stillModified) {
    EXPECT_EQ(Page()->FileMemoSource->FileName(), target);
    EXPECT_EQ(TabText(1), QFileInfo(target).fileName());
    EXPECT_EQ(Files().RecentFiles().Items().front(), target);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAsTest,
    ::testing::Values(
        SaveAsCase{"OtherYes", "other.txt", true, QMessageBox::Yes, true, "new\n", false},
        SaveAsCase{"OtherNo", "other.txt", true, QMessageBox::No, true, "other\n", true},
        SaveAsCase{"OtherCancel", "other.txt", true, QMessageBox::Cancel, true, "other\n", true},
        SaveAsCase{"OwnName", "own.txt", true, QMessageBox::Cancel, false, "new\n", false},
        // Another letter case names another file here: it is asked about, not overwritten.
        SaveAsCase{"OtherCase", "OWN.txt", true, QMessageBox::No, true, "other\n", true},
        SaveAsCase{"NewName", "fresh.txt", false, QMessageBox::Cancel, false, "new\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilePagesTest, SaveOnAnUntitledPageIsSaveAs) {
  window->Menus.NewFile1->trigger();
  Page()->FileMemoSource->SetText("fresh\n");
  Page()->FileMemoSource->SetModified(true);
  const QString target = dir.filePath("saved.txt");
  prompter.files.push_back(target);
  Command([&] { Files().SaveFile1Click(); });
  EXPECT_EQ(Read(target), "fresh\n");
  EXPECT_EQ(TabText(1), "saved.txt");
  EXPECT_FALSE(Page()->FileMemoSource->Modified());
}

struct FilterEntryCase {
  const char* focusedFile;
  int entry;
};

// The Open dialog starts on the entry of the focused page's type, else on every file.
TEST(OpenFilterEntry, FollowsTheFocusedFileElseEveryFile) {
  const QString filter = PrepareFileDialogFilter();
  const FilterEntryCase cases[] = {
      {"", 1},
      {"/src/main.c", 2},
      {"/src/Unit1.PAS", 3},
      {"/web/index.html", 4},
      {"/a/notes.xyz", 1},
      {"/a/Makefile", 1},
      {"/a/query.sql", 8},
  };
  for (const FilterEntryCase& c : cases) {
    EXPECT_EQ(OpenFilterIndexFor(filter, c.focusedFile), c.entry) << c.focusedFile;
  }
  EXPECT_EQ(OpenFilterIndexFor("Text (*.txt)|*.txt|All|*", ""), 2);
  EXPECT_EQ(OpenFilterIndexFor("Text (*.txt)|*.txt|All|*", "/a/b.TXT"), 1);
  EXPECT_EQ(OpenFilterIndexFor("Text (*.txt)|*.txt", "/a/b.c"), 1);
}

TEST(SaveAsStartingPoint, OwnFileElseTheLastFolderElseHome) {
  QTemporaryDir last;
  const QString home = QDir::homePath();
  EXPECT_EQ(SaveAsStart("/src/a.c", "  a.c", last.path()), "/src/a.c");
  EXPECT_EQ(SaveAsStart("", "  Untitled1", last.path()), last.filePath("Untitled1"));
  EXPECT_EQ(SaveAsStart("", "Untitled2", last.filePath("gone")), QDir(home).filePath("Untitled2"));
  EXPECT_EQ(SaveAsStart("", "Untitled3", ""), QDir(home).filePath("Untitled3"));
}

// File > Open File starts on every file, or on the focused page's type; Save of an untitled page
// starts in the folder last used, never in the process's working folder.
TEST_F(FilePagesTest, FileDialogsStartWhereTheUserWorks) {
  ShowActive();
  window->Menus.OpenFile1->trigger();  // cancelled
  ASSERT_EQ(prompter.openFilterEntries.size(), 1u);
  EXPECT_EQ(prompter.openFilterEntries.back(), 1) << "Any File";

  window->Menus.NewFile1->trigger();
  TypeIntoPage("draft");
  window->Menus.SaveFile1->trigger();  // an untitled page: Save As, cancelled
  ASSERT_EQ(prompter.saveAsStarts.size(), 1u);
  EXPECT_EQ(prompter.saveAsStarts.back(), QDir::home().filePath("Untitled1"));
  Page()->FileMemoSource->SetModified(false);

  QDir(dir.path()).mkpath("src");
  prompter.files.push_back(Write("src/main.c", "int x;\n"));
  window->Menus.OpenFile1->trigger();
  ASSERT_NE(Page(), nullptr);
  ASSERT_EQ(Page()->FileMemoSource->FileName(), dir.filePath("src/main.c"));
  TypeIntoPage(" ");
  window->Menus.OpenFile1->trigger();  // cancelled
  EXPECT_EQ(prompter.openFilterEntries.back(), 2) << "C/C+";

  Page()->FileMemoSource->SetModified(false);
  window->Menus.NewFile1->trigger();
  TypeIntoPage("more");
  window->Menus.SaveFile1->trigger();
  EXPECT_EQ(prompter.saveAsStarts.back(), dir.filePath("src/Untitled2"));
  Page()->FileMemoSource->SetModified(false);
}

TEST_F(FilePagesTest, AFileMovedAwayOffersClosingOnceAndAChangedOneReloading) {
  const QString a = Write("moved.txt", "one\n");
  Files().OpenFileInPage(a);
  TFile_Editor* page = Page();
  window->PageControl1->setCurrentIndex(0);
  ASSERT_TRUE(QFile::rename(a, dir.filePath("elsewhere.txt")));
  prompter.answers.push_back(QMessageBox::No);
  window->PageControl1->setCurrentWidget(page);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_TRUE(prompter.messages[0].text.endsWith(
      "'\nnot found, file may have been renamed or deleted.\n\nDo you want to close the file?"));
  window->PageControl1->setCurrentIndex(0);
  window->PageControl1->setCurrentWidget(page);
  EXPECT_EQ(prompter.messages.size(), 1u);  // No: not asked again

  // Back in place with other bytes: the reload question; Yes shows the new text.
  Write("moved.txt", "two\nlines\n");
  prompter.answers.push_back(QMessageBox::Yes);
  window->PageControl1->setCurrentIndex(0);
  window->PageControl1->setCurrentWidget(page);
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_TRUE(prompter.messages[1].text.endsWith(
      "'\nhas been modified.\n\nDo you want to reload the file?"));
  EXPECT_EQ(page->FileMemoSource->Text(), "two\nlines\n");
  EXPECT_FALSE(page->FileMemoSource->Modified());

  // Gone again, Yes closes the page without saving anything.
  page->FileMemoSource->SetModified(true);
  QFile::remove(a);
  prompter.answers.push_back(QMessageBox::Yes);
  window->PageControl1->setCurrentIndex(0);
  window->PageControl1->setCurrentIndex(1);
  EXPECT_EQ(window->PageControl1->count(), 1);
  EXPECT_FALSE(QFileInfo::exists(a));
}

TEST_F(FilePagesTest, ComingBackToTheWindowChecksTheActivePageOnce) {
  const QString path = Write("watched.txt", "before\n");
  ShowActive();
  Files().OpenFileInPage(path);
  QWidget other;  // another program's window takes the front
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  Write("watched.txt", "after, and longer\n");
  EXPECT_TRUE(prompter.messages.empty());  // nothing asked while away
  prompter.answers.push_back(QMessageBox::No);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_TRUE(prompter.messages[0].text.contains("has been modified."));
  EXPECT_EQ(Page()->FileMemoSource->Text(), "before\n");  // No keeps the page's text

  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(prompter.messages.size(), 1u);  // asked once until the file changes again
}

TEST_F(FilePagesTest, ASavedChangeOfExtensionChangesTheScheme) {
  const QString txt = Write("unit.txt", "begin end.\n");
  Files().OpenFileInPage(txt);
  EXPECT_EQ(Page()->SyntaxCBox->currentIndex(), 0);
  EXPECT_EQ(Page()->FileMemoSource->SyntaxScheme(), nullptr);
  prompter.files.push_back(dir.filePath("unit.pas"));
  Command([&] { Files().SaveFileAs1Click(); });
  EXPECT_EQ(Page()->SyntaxCBox->currentText().compare("Delphi", Qt::CaseInsensitive), 0);
  EXPECT_NE(Page()->FileMemoSource->SyntaxScheme(), nullptr);
  EXPECT_EQ(Read(dir.filePath("unit.pas")), "begin end.\n");
}

TEST_F(FilePagesTest, PositionsComeBackAndABookmarkPastTheNewEndIsDropped) {
  QByteArray ten;
  for (int i = 0; i < 10; ++i) ten += "line " + QByteArray::number(i) + "\n";
  const QString path = Write("marks.txt", ten);
  Files().OpenFileInPage(path);
  Page()->FileMemoSource->SetBookmark(1, 2);
  Page()->FileMemoSource->SetBookmark(3, 8);
  Page()->FileMemo->setCursorPosition(4, 3);
  Command([&] { Files().ClosePage(Page()); });
  EXPECT_TRUE(prompter.messages.empty());  // not modified: nothing asked
  FilePositionRecord stored;
  ASSERT_TRUE(ReadFileBookmarks(path, stored));
  EXPECT_EQ(stored.bookmarks[0], 2);
  EXPECT_EQ(stored.bookmarks[2], 8);
  EXPECT_EQ(stored.lineCount, 11);
  EXPECT_EQ(stored.caretLine, 4);
  EXPECT_EQ(stored.caretColumn, 3);

  Write("marks.txt", ten.left(ten.indexOf("line 6")));  // six lines and an empty one
  Files().OpenFileInPage(path);
  TMemoSource& source = *Page()->FileMemoSource;
  EXPECT_EQ(source.BookmarkLine(1), 2);
  EXPECT_EQ(source.BookmarkLine(3), -1);
  int line = -1;
  int column = -1;
  Page()->FileMemo->getCursorPosition(&line, &column);
  EXPECT_EQ(line, 4);
  EXPECT_EQ(column, 0);
  EXPECT_FALSE(source.Modified());
}

TEST_F(FilePagesTest, ExitWithAnUnchangedPageAsksNothingAndStoresNoPosition) {
  const QString path = Write("quiet.txt", "a\nb\n");
  Files().OpenFileInPage(path);
  Page()->FileMemo->setCursorPosition(1, 0);
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(prompter.messages.empty());
  FilePositionRecord stored;
  EXPECT_FALSE(ReadFileBookmarks(path, stored));
}

TEST_F(FilePagesTest, AReadOnlyFileIsRefusedAndStaysAsItWas) {
  const QString path = Write("locked.txt", "keep\n");
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  Files().OpenFileInPage(path);
  Page()->FileMemoSource->SetText("changed\n");
  Page()->FileMemoSource->SetModified(true);
  Command([&] { Files().SaveFile1Click(); });
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  EXPECT_TRUE(prompter.messages[0].text.contains("read-only"))
      << prompter.messages[0].text.toStdString();
  EXPECT_EQ(Read(path), "keep\n");
  EXPECT_EQ(Mode(path), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  EXPECT_TRUE(Page()->FileMemoSource->Modified());
  EXPECT_EQ(Page()->FileMemoSource->Text(), "changed\n");
}

TEST_F(FilePagesTest, ASaveKeepsTheFilesPermissions) {
  const QString path = Write("mode.txt", "x\n");
  const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(path, mode));
  Files().OpenFileInPage(path);
  Page()->FileMemoSource->SetText("y\n");
  Page()->FileMemoSource->SetModified(true);
  Command([&] { Files().SaveFile1Click(); });
  EXPECT_EQ(Read(path), "y\n");
  EXPECT_EQ(Mode(path), mode);
}

TEST_F(FilePagesTest, AFailedSaveKeepsTheTextAndTheFile) {
  const QString path = Write("big.txt", "small\n");
  Files().OpenFileInPage(path);
  Page()->FileMemoSource->SetText(QString(64 * 1024, QLatin1Char('z')));
  Page()->FileMemoSource->SetModified(true);
  // The file system refuses files over 4 KB, as a full disk would refuse more bytes.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Command([&] { Files().SaveFile1Click(); });
  setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  EXPECT_EQ(Read(path), "small\n");
  EXPECT_TRUE(Page()->FileMemoSource->Modified());
  EXPECT_EQ(Page()->FileMemoSource->Length(), 64 * 1024);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".tmp").size(), 0);

  // A close that saves and fails keeps the page.
  prompter.answers.push_back(QMessageBox::Yes);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Command([&] { Files().ClosePage(Page()); });
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(window->PageControl1->count(), 2);
  EXPECT_EQ(Read(path), "small\n");
}

struct KeptBytesCase {
  const char* name;
  QByteArray before;
  QByteArray after;   // after typing "X", Enter at the start
  const char* shown;  // the status bar's encoding and line break
};

class KeptBytesTest : public FilePagesTest, public ::testing::WithParamInterface<KeptBytesCase> {};

TEST_P(KeptBytesTest, EncodingAndLineBreaksAreKept) {
  const QString path = Write("text.txt", GetParam().before);
  ShowActive();
  Files().OpenFileInPage(path);
  TypeIntoPage("X");
  testing::PressKey(window.get(), Qt::Key_Return);
  testing::PressKey(window.get(), QKeyCombination(Qt::ControlModifier, Qt::Key_S));
  EXPECT_FALSE(Page()->FileMemoSource->Modified());
  EXPECT_EQ(Read(path), GetParam().after);
  EXPECT_TRUE(window->EncodingPnl->isVisible());
  EXPECT_EQ(window->EncodingPnl->text(), GetParam().shown);
  window->DCTree->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->DCTree->hasFocus(); }));
  EXPECT_FALSE(window->EncodingPnl->isVisible()) << "only for a focused file view";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptBytesTest,
    ::testing::Values(KeptBytesCase{"Lf", "a\nb\n", "X\na\nb\n", "UTF-8  LF"},
                      KeptBytesCase{"CrLf", "a\r\nb\r\n", "X\r\na\r\nb\r\n", "UTF-8  CRLF"},
                      KeptBytesCase{"Cr", "a\rb\r", "X\ra\rb\r", "UTF-8  CR"},
                      KeptBytesCase{"Cp1252CrLf", "caf\xE9\r\n", "X\r\ncaf\xE9\r\n",
                                    "Windows-1252  CRLF"},
                      KeptBytesCase{"Utf8Bom", "\xEF\xBB\xBF\xC3\xA9\n",
                                    "\xEF\xBB\xBFX\n\xC3\xA9\n", "UTF-8 BOM  LF"}),
    [](const auto& info) { return std::string(info.param.name); });

// A character code page 1252 cannot hold, typed into a 1252 file: the save asks before the
// file becomes UTF-8. Cancel writes nothing and keeps the text pending (a close stays open too);
// "Save as UTF-8" writes UTF-8 and the status bar says so.
TEST_F(FilePagesTest, ChangingAFilesEncodingIsAskedFirst) {
  const QByteArray latin("caf\xE9\r\n");
  const QString path = Write("latin.txt", latin);
  ShowActive();
  Files().OpenFileInPage(path);
  TypeIntoPage("");
  EXPECT_EQ(window->EncodingPnl->text(), "Windows-1252  CRLF");
  // Omega, typed as a keyboard layout that has it sends it.
  QTest::sendKeyEvent(QTest::Click, window->windowHandle(), Qt::Key_unknown,
                      QString::fromUtf8("\xCE\xA9"), Qt::NoModifier);
  ASSERT_EQ(Page()->FileMemoSource->Text(), QString::fromUtf8("\xCE\xA9"
                                                              "caf\xC3\xA9\r\n"));
  const QStringList buttons{"Save as UTF-8", "Cancel"};

  testing::PressKey(window.get(), QKeyCombination(Qt::ControlModifier, Qt::Key_S));
  ASSERT_EQ(prompter.choiceButtons.size(), 1u);
  EXPECT_EQ(prompter.choiceButtons[0], buttons);
  EXPECT_TRUE(prompter.messages.back().text.contains("Windows-1252"));
  EXPECT_EQ(Read(path), latin);
  EXPECT_TRUE(Page()->FileMemoSource->Modified());
  EXPECT_EQ(window->EncodingPnl->text(), "Windows-1252  CRLF");

  prompter.answers.push_back(QMessageBox::Yes);  // save the changes: then Cancel the encoding
  EXPECT_FALSE(window->close());
  EXPECT_EQ(prompter.choiceButtons.size(), 2u);
  EXPECT_EQ(Read(path), latin);
  ASSERT_EQ(Files().Pages().size(), 1u);
  EXPECT_TRUE(Page()->FileMemoSource->Modified());

  TypeIntoPage("");
  prompter.choices.push_back(0);
  testing::PressKey(window.get(), QKeyCombination(Qt::ControlModifier, Qt::Key_S));
  EXPECT_EQ(Read(path), QByteArray("\xCE\xA9"
                                   "caf\xC3\xA9\r\n"));
  EXPECT_FALSE(Page()->FileMemoSource->Modified());
  EXPECT_EQ(window->EncodingPnl->text(), "UTF-8  CRLF");
  EXPECT_EQ(prompter.choiceButtons.size(), 3u);
}

TEST_F(FilePagesTest, NoTextAndMissingFilesAreRefusedWithAMessage) {
  const QString binary = Write("tool.bin", QByteArray("MZ\0\0\x01", 5));
  Command([&] { Files().OpenFileInPage(binary); });
  Command([&] { Files().OpenFileInPage(dir.filePath("nowhere.txt")); });
  EXPECT_EQ(window->PageControl1->count(), 1);
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  EXPECT_TRUE(prompter.messages[0].text.contains("not a text file"));
  EXPECT_EQ(prompter.messages[1].text, "File not found:\n '" + dir.filePath("nowhere.txt") + "'");

  // A recent file that is gone: an information box, captioned "Vorlan".
  Command([&] { Files().ReopenClick(dir.filePath("gone.txt")); });
  ASSERT_EQ(prompter.messages.size(), 3u);
  EXPECT_EQ(prompter.messages[2].caption, "Vorlan");
  EXPECT_TRUE(prompter.messages[2].text.startsWith("File not found:\n   '"));
}

struct RefusedFileCase {
  const char* name;
  const char* refusal;  // part of the error message
};

class RefusedFileTest : public FilePagesTest,
                        public ::testing::WithParamInterface<RefusedFileCase> {
 protected:
  /// A file of the case's kind that the page refuses.
  QString MakeRefused() {
    const std::string kind = GetParam().name;
    if (kind == "NulBytes") return Write("tool.bin", QByteArray("MZ\0\0\x01", 5));
    const QString path = dir.filePath("refused");
    if (kind == "Folder") {
      EXPECT_TRUE(QDir(dir.path()).mkdir("refused"));
      return path;
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(kLargestSourceFile + 1));  // sparse: nothing to read is written
    return path;
  }
};

// A refused file is found out before the open page is touched: the page stays open, without a
// save question when it holds typed text, keeps its file and text, and nothing is written.
TEST_P(RefusedFileTest, LeavesTheOpenPageAsItWas) {
  const QString a = Write("a.txt", "alpha\n");
  ShowActive();
  Files().OpenFileInPage(a);
  const QString refused = MakeRefused();
  Command([&] { Files().OpenFileInPage(refused); });
  ASSERT_EQ(Files().Pages().size(), 1u) << "the unchanged page stays open";
  EXPECT_EQ(Page()->FileMemoSource->FileName(), a);

  TypeIntoPage("x");
  Command([&] { Files().OpenFileInPage(refused); });
  ASSERT_EQ(prompter.messages.size(), 2u) << "no question about the open page";
  for (const auto& message : prompter.messages) {
    EXPECT_EQ(message.caption, "Error");
    EXPECT_TRUE(message.text.contains(GetParam().refusal)) << message.text.toStdString();
  }
  ASSERT_EQ(Files().Pages().size(), 1u);
  EXPECT_EQ(Page()->FileMemoSource->FileName(), a);
  EXPECT_EQ(Page()->FileMemoSource->Text(), "xalpha\n");
  EXPECT_TRUE(Page()->FileMemoSource->Modified());
  EXPECT_EQ(Read(a), "alpha\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedFileTest,
                         ::testing::Values(RefusedFileCase{"NulBytes", "not a text file"},
                                           RefusedFileCase{"TooLarge", "too large to edit"},
                                           RefusedFileCase{"Folder", "is a folder"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening the file of the open page again after typing into it: Yes saves it, and the new page
// shows what was saved.
TEST_F(FilePagesTest, OpeningTheOpenFileAgainShowsWhatTheQuestionSaved) {
  const QString a = Write("a.txt", "alpha\n");
  ShowActive();
  Files().OpenFileInPage(a);
  TypeIntoPage("x");
  prompter.answers.push_back(QMessageBox::Yes);
  Command([&] { Files().OpenFileInPage(a); });
  EXPECT_EQ(Read(a), "xalpha\n");
  ASSERT_EQ(Files().Pages().size(), 1u);
  EXPECT_EQ(Page()->FileMemoSource->Text(), "xalpha\n");
  EXPECT_FALSE(Page()->FileMemoSource->Modified());
}

// A FIFO would hold the read until something writes to it: it is refused before it is opened.
// (A writer stands by so that a read that does open it ends, and the test fails instead of
// hanging; it is let go at the end.)
TEST_F(FilePagesTest, AFifoIsRefusedWithoutWaitingForAWriter) {
  const QString fifo = dir.filePath("pipe.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  std::thread writer([&] {
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
    if (fd >= 0) ::close(fd);
  });
  Command([&] { Files().OpenFileInPage(fifo); });
  const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
  writer.join();
  if (reader >= 0) ::close(reader);
  EXPECT_TRUE(Files().Pages().empty());
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  EXPECT_EQ(prompter.messages[0].text, fifo + " is not a regular file (a FIFO)");
}

TEST_F(FilePagesTest, DroppingThreeFilesOpensTheFirst) {
  const QStringList files{Write("one.txt", "1\n"), Write("two.txt", "2\n"),
                          Write("three.txt", "3\n")};
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& f : files) urls << QUrl::fromLocalFile(f);
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  ASSERT_EQ(Files().Pages().size(), 1u);
  EXPECT_EQ(Page()->FileMemoSource->FileName(), files[0]);
  EXPECT_EQ(Files().RecentFiles().Items(), QStringList{files[0]});
}

TEST_F(FilePagesTest, AFileLargerThanTheLimitIsRefused) {
  const QString big = dir.filePath("big.txt");
  {
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(kLargestSourceFile + 1));  // sparse: nothing to read is written
  }
  Command([&] { Files().OpenFileInPage(big); });
  EXPECT_EQ(window->PageControl1->count(), 1);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  EXPECT_TRUE(prompter.messages[0].text.contains("too large to edit"))
      << prompter.messages[0].text.toStdString();
}

TEST_F(FilePagesTest, AnEndFromOutsideKeepsTheTypedPageAndTheNextStartNamesIt) {
  const QString path = Write("hello.cpp", "int x;\r\n");
  ShowActive();
  Files().OpenFileInPage(path);
  TypeIntoPage("typed ");
  window->EndWithoutAsking();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(prompter.messages.empty());  // nothing asked
  EXPECT_EQ(Read(path), "int x;\r\n");
  const QStringList kept = KeptFiles();
  ASSERT_EQ(kept.size(), 1);
  EXPECT_TRUE(kept[0].startsWith("unsaved-")) << kept[0].toStdString();
  EXPECT_TRUE(kept[0].endsWith("-hello.cpp.txt")) << kept[0].toStdString();
  EXPECT_EQ(Read(RecoveryFolder() + kept[0]), "File: " + path.toUtf8() + "\n\ntyped int x;\r\n");
  EXPECT_EQ(Mode(RecoveryFolder() + kept[0]), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  // The next start names the kept file, once.
  window.reset();
  window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
  window->AnnounceKeptTexts();
  window->AnnounceKeptTexts();
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Vorlan");
  const QString announced = RecoveryFolder() + "kept-" + kept[0].mid(int(qstrlen("unsaved-")));
  EXPECT_TRUE(prompter.messages[0].text.endsWith("\n" + announced))
      << prompter.messages[0].text.toStdString();
  EXPECT_EQ(Read(announced), "File: " + path.toUtf8() + "\n\ntyped int x;\r\n");
}

TEST_F(FilePagesTest, OnlyPagesWithUnsavedChangesAreKeptEachUnderItsName) {
  const QString changed = Write("changed.txt", "one\n");
  const QString clean = Write("clean.txt", "two\n");
  TFile_Editor untitled;
  untitled.InfoCaption = "  Untitled1";
  untitled.FileMemoSource->SetText("draft");
  untitled.FileMemoSource->SetModified(true);
  TFile_Editor named;
  QString error;
  ASSERT_TRUE(LoadSourceFile(*named.FileMemoSource, changed, error));
  named.FileMemo->insert("more ");
  TFile_Editor unchanged;
  ASSERT_TRUE(LoadSourceFile(*unchanged.FileMemoSource, clean, error));

  const QStringList kept = KeepModifiedPages({&untitled, &named, &unchanged});
  ASSERT_EQ(kept.size(), 2);
  EXPECT_EQ(KeptFiles().size(), 2);
  EXPECT_TRUE(kept[0].endsWith("-Untitled1.txt")) << kept[0].toStdString();
  EXPECT_EQ(Read(kept[0]), "File: Untitled1\n\ndraft");
  EXPECT_TRUE(kept[1].endsWith("-changed.txt.txt")) << kept[1].toStdString();
  EXPECT_EQ(Read(kept[1]), "File: " + changed.toUtf8() + "\n\nmore one\n");
  EXPECT_EQ(Read(changed), "one\n");
  EXPECT_EQ(Read(clean), "two\n");
}

}  // namespace
}  // namespace vorlan

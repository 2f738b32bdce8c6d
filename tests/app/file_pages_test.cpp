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
  QByteArray after;  // after typing "X", Enter at the start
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
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptBytesTest,
                         ::testing::Values(KeptBytesCase{"Lf", "a\nb\n", "X\na\nb\n"},
                                           KeptBytesCase{"CrLf", "a\r\nb\r\n", "X\r\na\r\nb\r\n"},
                                           KeptBytesCase{"Cp1252CrLf", "caf\xE9\r\n",
                                                         "X\r\ncaf\xE9\r\n"},
                                           KeptBytesCase{"Utf8Bom", "\xEF\xBB\xBF\xC3\xA9\n",
                                                         "\xEF\xBB\xBFX\n\xC3\xA9\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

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

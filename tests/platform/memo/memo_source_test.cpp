/*
 * Tests a text source that backs several editor views at once. The fixture attaches two views and
 * makes the first active, and the source's commands act on the active view's selection and caret.
 * The tests cover shared text, undo and the modified state, bookmarks that follow edits, case
 * changes, block comments, forced cut and copy, find and replace with their options, and loading
 * and saving in UTF-8 or code page 1252. Undo grouping and the spread of options to every view are
 * tested as well.
 */
#include "platform/memo/memo_source.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/memo/dc_memo.h"

namespace vorlan {
namespace {

class MemoFixture : public ::testing::Test {
 protected:
  TMemoSource source;
  TDCMemo view1;
  TDCMemo view2;
  void SetUp() override {
    view1.SetMemoSource(&source);
    view2.SetMemoSource(&source);
    // The source acts on the active view, which is why the tests select and place the caret in
    // view1 before calling the source.
    source.SetActiveView(&view1);
  }
  void Select(TDCMemo& v, int from, int to) {
    // Scintilla positions count bytes, so selections over non-ASCII text must be given in UTF-8
    // byte offsets.
    v.SendScintilla(QsciScintillaBase::SCI_SETSEL, from, static_cast<long>(to));
  }
};

// An edit typed in view2 appears in view1 and marks both the source and view1 modified. Undoing
// through view1 returns to unmodified, and ModifiedChanged reports the new state as its argument.
TEST_F(MemoFixture, TwoViewsShareTextUndoAndModifiedState) {
  source.SetText("alpha\nbeta\n");
  EXPECT_FALSE(source.Modified());
  QSignalSpy modified(&source, &TMemoSource::ModifiedChanged);
  view2.setFocus();
  view2.setCursorPosition(1, 0);
  view2.insert("new ");
  EXPECT_EQ(view1.text(), "alpha\nnew beta\n");
  EXPECT_TRUE(source.Modified());
  EXPECT_TRUE(view1.isModified());
  ASSERT_GE(modified.count(), 1);
  EXPECT_TRUE(modified.last().at(0).toBool());
  view1.undo();  // undo through the other view
  EXPECT_EQ(view2.text(), "alpha\nbeta\n");
  EXPECT_FALSE(source.Modified());
  EXPECT_FALSE(modified.last().at(0).toBool());
}

// A modified flag set by hand is also cleared by a successful save, which records the path as the
// file name.
TEST_F(MemoFixture, ExplicitModifiedFlagIsClearedBySave) {
  QTemporaryDir dir;
  source.SetText("x");
  source.SetModified(true);
  EXPECT_TRUE(source.Modified());
  ASSERT_TRUE(source.SaveToFile(dir.filePath("a.txt")));
  EXPECT_FALSE(source.Modified());
  EXPECT_EQ(source.FileName(), dir.filePath("a.txt"));
}

// A read-only view (a preview) takes the text its program sets, and still refuses typing.
TEST_F(MemoFixture, TextSetOnAReadOnlyViewIsShownAndTypingStaysRefused) {
  view1.setReadOnly(true);
  source.SetText("sample\ntext\n");
  EXPECT_EQ(view1.text(), "sample\ntext\n");
  EXPECT_EQ(source.Text(), "sample\ntext\n");
  EXPECT_TRUE(view1.isReadOnly());
  view1.show();
  view1.setFocus();
  QTest::keyClicks(&view1, "xyz");
  EXPECT_EQ(source.Text(), "sample\ntext\n");
  source.SetText("other");
  EXPECT_EQ(view1.text(), "other");
}

TEST_F(MemoFixture, BookmarksFollowInsertedAndDeletedLines) {
  source.SetText("l0\nl1\nl2\nl3\n");
  source.SetBookmark(1, 2);
  source.SetBookmark(10, 3);
  source.SetBookmark(1, 1);  // a bookmark lives on one line only
  EXPECT_EQ(source.BookmarkLine(1), 1);
  view1.setCursorPosition(0, 0);
  view1.insert("new0\nnew1\n");
  EXPECT_EQ(source.BookmarkLine(1), 3);
  EXPECT_EQ(source.BookmarkLine(10), 5);
  view1.setSelection(0, 0, 2, 0);
  view1.removeSelectedText();
  EXPECT_EQ(source.BookmarkLine(1), 1);
  EXPECT_EQ(source.BookmarksOnLine(1), std::vector<int>{1});
  source.GotoBookmark(10);
  int line = 0, index = 0;
  view1.getCursorPosition(&line, &index);
  EXPECT_EQ(line, 3);
  source.ClearAllBookmarks();
  EXPECT_FALSE(source.HasBookmarks());
  EXPECT_EQ(source.BookmarkLine(0), -1);
  EXPECT_EQ(source.BookmarkLine(11), -1);
}

TEST_F(MemoFixture, CaseChangeCoversAllLettersAndKeepsTheSelection) {
  source.SetText("ab äöü straße ÆØÅ éa");
  // "ab äöü straße" is 17 bytes (each of ä, ö, ü and ß takes two), so bytes 3 to 17 select "äöü
  // straße".
  Select(view1, 3, static_cast<int>(QByteArray("ab äöü straße").size()));
  source.UpperCaseSelection();
  // ß becomes SS, so the text grows, yet the selection still covers the changed words.
  // Lower-casing later keeps "ss" rather than bringing back ß.
  EXPECT_EQ(source.Text(), "ab ÄÖÜ STRASSE ÆØÅ éa");
  EXPECT_EQ(view1.selectedText(), "ÄÖÜ STRASSE");
  source.SelectAll();
  source.LowerCaseSelection();
  EXPECT_EQ(source.Text(), "ab äöü strasse æøå éa");
  source.Undo();  // one step per case change
  EXPECT_EQ(source.Text(), "ab ÄÖÜ STRASSE ÆØÅ éa");
}

TEST_F(MemoFixture, BlockCommentInBothForms) {
  source.SetText("one\ntwo\nthree\n");
  // With an end marker, the markers go at the start of the first selected line and the end of the
  // last, not at the selection's own ends.
  Select(view1, 1, 6);  // from inside "one" into "two"
  source.BlockComment("{", "}");
  EXPECT_EQ(source.Text(), "{one\ntwo}\nthree\n");
  source.Undo();
  EXPECT_EQ(source.Text(), "one\ntwo\nthree\n");
  // Position 8 is the start of "three", so a selection ending there does not prefix that line.
  Select(view1, 0, 8);  // whole lines one and two; line three starts at the end
  source.BlockComment("//", "");
  EXPECT_EQ(source.Text(), "//one\n//two\nthree\n");
  Select(view1, 0, 0);
  source.BlockComment("//", "");  // no selection: nothing
  EXPECT_EQ(source.Text(), "//one\n//two\nthree\n");
}

TEST_F(MemoFixture, ForceCutAndCopyActOnTheLineWithoutSelection) {
  source.SetText("first\nsecond\n");
  view1.setCursorPosition(1, 2);
  // With the option off and no selection, Copy leaves the clipboard as it was, which the next
  // three lines check.
  source.Copy();  // option off: nothing happens
  QApplication::clipboard()->setText("unchanged");
  source.Copy();
  EXPECT_EQ(QApplication::clipboard()->text(), "unchanged");
  source.SetOptions(With(source.Options(), TMemoSourceOption::ForceCutCopy, true));
  source.Cut();
  EXPECT_EQ(source.Text(), "first\n");
}

// A caret given as a byte position and the expected start of the selected match.
struct FindCase {
  const char* name;
  const char* text;
  const char* search;
  bool caseSensitive;
  bool wholeWords;
  bool regex;
  bool backward;
  TSearchOrigin origin;
  int caret;
  int expectStart;  // -1: not found
};

class FindTable : public MemoFixture, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTable, FindsAccordingToTheOptions) {
  const FindCase& c = GetParam();
  source.SetText(c.text);
  view1.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, c.caret);
  TSearchOptions& o = source.SearchOptions();
  o.Text = c.search;
  o.CaseSensitive = c.caseSensitive;
  o.WholeWords = c.wholeWords;
  o.RegularExpressions = c.regex;
  o.Backward = c.backward;
  o.Origin = c.origin;
  const bool found = source.Find();
  EXPECT_EQ(found, c.expectStart >= 0) << c.name;
  if (found) {
    EXPECT_EQ(view1.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), c.expectStart)
        << c.name;
  }
}

// For "from cursor", the caret at 5 lies inside the second "foo" (4 to 7), so the match found is
// at 8. Searching backward from 7 finds 4, and searching backward over the entire scope finds the
// last match at 8 whatever the caret.
INSTANTIATE_TEST_SUITE_P(
    Options, FindTable,
    ::testing::Values(FindCase{"case-insensitive", "Foo foo", "foo", false, false, false, false,
                               TSearchOrigin::EntireScope, 0, 0},
                      FindCase{"case-sensitive", "Foo foo", "foo", true, false, false, false,
                               TSearchOrigin::EntireScope, 0, 4},
                      FindCase{"whole words", "food foo", "foo", false, true, false, false,
                               TSearchOrigin::EntireScope, 0, 5},
                      FindCase{"regex", "a1 b22", "b[0-9]+", false, false, true, false,
                               TSearchOrigin::EntireScope, 0, 3},
                      FindCase{"from cursor", "foo foo foo", "foo", false, false, false, false,
                               TSearchOrigin::FromCursor, 5, 8},
                      FindCase{"backward from cursor", "foo foo foo", "foo", false, false, false,
                               true, TSearchOrigin::FromCursor, 7, 4},
                      FindCase{"backward entire", "foo foo foo", "foo", false, false, false, true,
                               TSearchOrigin::EntireScope, 0, 8},
                      FindCase{"not found", "abc", "x", false, false, false, false,
                               TSearchOrigin::EntireScope, 0, -1}),
    [](const ::testing::TestParamInfo<FindCase>& info) {
      // gtest parameter names may contain only letters, digits and underscores, so spaces and
      // hyphens become underscores.
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(MemoFixture, FindNextAndReplace) {
  source.SetText("cat cat Cat dog");
  TSearchOptions& o = source.SearchOptions();
  o.Text = "cat";
  o.ReplaceText = "cow";
  o.Origin = TSearchOrigin::EntireScope;
  ASSERT_TRUE(source.Find());
  ASSERT_TRUE(source.FindNext());
  EXPECT_EQ(view1.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 4);
  // ReplaceNext replaces the selected match and selects the next one. Without case sensitivity the
  // next one is "Cat".
  EXPECT_TRUE(source.ReplaceNext());  // replaces the second, selects the third
  EXPECT_EQ(source.Text(), "cat cow Cat dog");
  EXPECT_EQ(view1.selectedText(), "Cat");
  o.CaseSensitive = true;
  // Case-sensitive, only the "cat" at 0 matches. The later empty replacement deletes "Cat" and
  // leaves two spaces, and one Undo reverts the whole replace-all.
  EXPECT_EQ(source.ReplaceAll(), 1);
  EXPECT_EQ(source.Text(), "cow cow Cat dog");
  o.CaseSensitive = false;
  o.ReplaceText = "";
  EXPECT_EQ(source.ReplaceAll(), 1);
  EXPECT_EQ(source.Text(), "cow cow  dog");
  source.Undo();  // replace all is one step
  EXPECT_EQ(source.Text(), "cow cow Cat dog");
}

TEST_F(MemoFixture, ReplaceAllWithPromptAndSelectedScope) {
  source.SetText("a a a a");
  TSearchOptions& o = source.SearchOptions();
  o.Text = "a";
  o.ReplaceText = "bb";
  o.Scope = TSearchScope::Selected;
  o.PromptOnReplace = true;
  int asked = 0;
  source.OnReplacePrompt = [&](const QString&) {
    return ++asked == 1 ? TReplaceAnswer::No : TReplaceAnswer::Yes;
  };
  // Bytes 2 to 5 hold the matches at 2 and 4. The first prompt answers No and the second Yes, so
  // only the one at 4 changes and the one at 6, outside the scope, is never asked about.
  Select(view1, 2, 5);  // "a a" in the middle
  EXPECT_EQ(source.ReplaceAll(), 1);
  EXPECT_EQ(source.Text(), "a a bb a");
  EXPECT_EQ(asked, 2);
}

// A file with no valid UTF-8 loads as code page 1252 and is saved back in that encoding with its
// CRLF breaks. Failed loads and saves fill the error text, and a failed save leaves the text as it
// was.
TEST_F(MemoFixture, LoadAndSaveKeepTheEncoding) {
  QTemporaryDir dir;
  const QString latin = dir.filePath("latin.pas");
  {
    QFile f(latin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("caf\xe9 \x80\r\nx\r\n");  // code page 1252: e acute, euro sign
  }
  ASSERT_TRUE(source.LoadFromFile(latin));
  EXPECT_EQ(source.Text(), "café €\r\nx\r\n");
  EXPECT_FALSE(source.Modified());
  view1.setCursorPosition(1, 1);
  view1.insert("y");
  ASSERT_TRUE(source.SaveToFile(latin));
  QFile f(latin);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("caf\xe9 \x80\r\nxy\r\n"));
  QString error;
  EXPECT_FALSE(source.LoadFromFile(dir.filePath("missing.txt"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(source.SaveToFile(dir.filePath("no/such/dir/file.txt"), &error));
  EXPECT_EQ(source.Text(), "café €\r\nxy\r\n");
}

// A character code page 1252 cannot hold does not turn the file into UTF-8 by itself: the save
// is refused until the owner changes the encoding.
TEST_F(MemoFixture, ACp1252FileChangesItsEncodingOnlyWhenTold) {
  QTemporaryDir dir;
  const QString latin = dir.filePath("latin.txt");
  {
    QFile f(latin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("caf\xe9\r\n");
  }
  ASSERT_TRUE(source.LoadFromFile(latin));
  EXPECT_FALSE(source.IsUtf8());
  EXPECT_EQ(source.LineBreak(), TLineBreak::kCrLf);
  EXPECT_TRUE(source.TextFitsEncoding());
  int changes = 0;
  QObject::connect(&source, &TMemoSource::EncodingChanged, [&] { ++changes; });
  view1.setCursorPosition(0, 0);
  view1.insert(QString::fromUtf8("\xCE\xA9"));  // Omega: no 1252 form
  EXPECT_FALSE(source.TextFitsEncoding());
  QString error;
  // The refused save leaves the file's bytes, the modified state and the encoding unchanged. The
  // error text names the encoding.
  EXPECT_FALSE(source.SaveToFile(latin, &error));
  EXPECT_TRUE(error.contains("Windows-1252")) << error.toStdString();
  EXPECT_TRUE(source.Modified());
  EXPECT_FALSE(source.IsUtf8());
  QFile f(latin);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("caf\xe9\r\n"));
  f.close();

  // Switching emits EncodingChanged once. The next save writes UTF-8, so é becomes two bytes and
  // the CRLF break is kept.
  source.ChangeToUtf8();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(source.IsUtf8());
  EXPECT_TRUE(source.TextFitsEncoding());
  ASSERT_TRUE(source.SaveToFile(latin, &error));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("\xCE\xA9"
                                    "caf\xC3\xA9\r\n"));
}

// Both insertions undo as one step, and that step can then be redone.
TEST_F(MemoFixture, UndoGroupIsOneStep) {
  source.SetText("");
  source.BeginUndoGroup();
  view1.insert("a");
  view1.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1);
  view1.insert("b");
  source.EndUndoGroup();
  EXPECT_EQ(source.Text(), "ab");
  source.Undo();
  EXPECT_EQ(source.Text(), "");
  EXPECT_TRUE(source.CanRedo());
}

TEST_F(MemoFixture, SourceOptionsReachEveryView) {
  // Only tab use and backspace unindent are set, so auto-indent stays off. Tab stops 5 and 9 give
  // a tab width of 4, and the block indent gives an indentation width of 3, in both views.
  TMemoSourceOptions o = 0;
  o = With(o, TMemoSourceOption::UseTabCharacter, true);
  o = With(o, TMemoSourceOption::BackspaceUnindents, true);
  source.SetTabStops("5,9");
  source.SetBlockIndent(3);
  source.SetOptions(o);
  for (TDCMemo* v : {&view1, &view2}) {
    EXPECT_TRUE(v->indentationsUseTabs());
    EXPECT_TRUE(v->backspaceUnindents());
    EXPECT_FALSE(v->autoIndent());
    EXPECT_EQ(v->tabWidth(), 4);
    EXPECT_EQ(v->indentationWidth(), 3);
  }
}

// A file's bytes: how they load (as UTF-8 when valid, else code page 1252) and that saving them
// unchanged writes the same bytes back.
struct EncodingCase {
  const char* name;
  QByteArray file;
  QByteArray shownUtf8;  // the text the editor shows, as UTF-8
};

class EncodingTable : public MemoFixture, public ::testing::WithParamInterface<EncodingCase> {};

// After loading, the text must read as the expected UTF-8, still unmodified, and saving it
// unchanged must reproduce the file's bytes exactly, including a byte-order mark or lone CR
// breaks.
TEST_P(EncodingTable, LoadsAsUtf8OrCp1252AndSavesTheSameBytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("file.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().file);
  }
  ASSERT_TRUE(source.LoadFromFile(path));
  EXPECT_EQ(source.Utf8Text(), GetParam().shownUtf8);
  EXPECT_FALSE(source.Modified());
  ASSERT_TRUE(source.SaveToFile(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), GetParam().file);
}

// A single invalid sequence anywhere makes the whole file load as code page 1252, so each byte
// becomes one character. A UTF-8 byte-order mark is hidden only when the rest is valid UTF-8, and
// otherwise its three bytes are shown as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingTable,
    ::testing::Values(
        EncodingCase{"Empty", "", ""}, EncodingCase{"AsciiCr", "a\rb\r", "a\rb\r"},
        EncodingCase{"Utf8", "caf\xC3\xA9 \xF0\x9F\x98\x80\r\n",
                     "caf\xC3\xA9 \xF0\x9F\x98\x80\r\n"},
        EncodingCase{"Utf8Bom", "\xEF\xBB\xBFx\n", "x\n"},
        EncodingCase{"Cp1252", "caf\xE9 \x80\n", "caf\xC3\xA9 \xE2\x82\xAC\n"},
        // Not UTF-8: an overlong form, a surrogate, a cut sequence at the end, beyond U+10FFFF.
        EncodingCase{"Overlong", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        EncodingCase{"Surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        EncodingCase{"CutAtTheEnd", "ab\xE2\x82", "ab\xC3\xA2\xE2\x80\x9A"},
        EncodingCase{"BeyondUnicode", "\xF4\x90\x80\x80",
                     "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        // A byte-order mark before text that is no UTF-8 is text of its own.
        EncodingCase{"BomThenCp1252", "\xEF\xBB\xBF\xE9", "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlan

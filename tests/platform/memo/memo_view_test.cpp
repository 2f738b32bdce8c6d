/*
 * Tests the memo editor view against a shared source: code template expansion and template files,
 * the bundled syntax schemes, several views on one source with their own parsers, link marking and
 * clicking, display options and key mappings, PDF printing, and dialog hooks with search history.
 * Each test builds a TMemoSource and attaches one or more TDCMemo views with SetMemoSource before
 * anything else. Text, undo, scheme and file name are set on the source. Caret, styling, margins
 * and indicators are read back from the view, often through raw SendScintilla messages.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/memo/code_templates.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_dialogs.h"
#include "platform/memo/memo_source.h"
#include "platform/memo/syntax_parser.h"
#include "platform/syntax/scheme_file.h"

namespace vorlan {
namespace {

// Built from the compile-time VORLAN_SOURCE_DIR, so the scheme and template files are read from
// the source tree and need no copy in the build tree.
const QString kSchemeDir = QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes");

// ExpandTemplateCode takes template text, an indent, a line ending and an out-parameter for the
// caret, and returns bytes.
TEST(CodeTemplates, ExpandTextIndentsAndFindsTheCaret) {
  int caret = -1;
  // Worked example: the first line "begin" is left alone, and each later line gets the indent "
  // " in front, so "  |" becomes "      |" and "end;" becomes "    end;". Every "\n" turns into
  // "\r\n" and the '|' mark is removed.
  const QByteArray code = ExpandTemplateCode("begin\n  |\nend;", "    ", "\r\n", &caret);
  EXPECT_EQ(code, "begin\r\n      \r\n    end;");
  // The caret is the byte offset where the mark stood: 7 bytes for "begin\r\n" plus 6 for the
  // indentation gives 13.
  EXPECT_EQ(caret, static_cast<int>(QByteArray("begin\r\n      ").size()));
  ExpandTemplateCode("no mark", "", "\n", &caret);
  // With no '|' mark, the caret goes to the end of the expanded text, which is 7 for "no mark".
  EXPECT_EQ(caret, 7);
  ExpandTemplateCode("ä|b", "", "\n", &caret);
  // In UTF-8 "ä" takes two bytes, so the mark after it gives offset 2 and not the character count
  // 1.
  EXPECT_EQ(caret, 2);  // bytes
}

// The items are written out of name order and include a multi-line body, an empty description and
// an empty body, so the check covers order, line breaks and empty fields.
TEST(CodeTemplates, FileRoundTripKeepsOrderAndLines) {
  QTemporaryDir dir;
  TCodeTemplates t;
  t.Items = {{"b", "second one", "x\n|\ny"}, {"a", "first", "single|"}, {"c", "", ""}};
  t.SaveToFile(dir.filePath("t.ctp"));
  TCodeTemplates loaded;
  loaded.LoadFromFile(dir.filePath("t.ctp"));
  EXPECT_EQ(loaded.Items, t.Items);
  // Find is matched without regard to case, because "A" finds the item named "a".
  EXPECT_EQ(loaded.Find("A")->Description, "first");
  QFile bad(dir.filePath("bad.ctp"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The file is valid JSON but has an unknown Format value, which LoadFromFile must reject with
  // ETemplateError.
  bad.write("{\"Format\":\"nope\"}");
  bad.close();
  EXPECT_THROW(loaded.LoadFromFile(dir.filePath("bad.ctp")), ETemplateError);
  // A failed load leaves the items that were loaded before it in place.
  EXPECT_EQ(loaded.Items, t.Items);
}

// The template name is the word just before the caret, and templates are looked up only after
// SetTemplatesType selects the custom list.
TEST(CodeTemplates, ExpansionIsOneUndoStepWithTheCaretAtTheMark) {
  TMemoSource source;
  TDCMemo view;
  view.SetMemoSource(&source);
  view.CodeTemplates().Items = {{"ifb", "if statement", "if | then\nbegin\n\nend;"}};
  view.SetTemplatesType(TTemplatesType::Custom);
  source.SetText("  x\n  ifb");
  view.setCursorPosition(1, 5);
  ASSERT_TRUE(view.ExpandTemplate("ifb"));
  // "ifb" is replaced by the body. Its later lines take the line's leading "  ", and the '|' in
  // "if | then" is dropped, which leaves "if  then".
  EXPECT_EQ(source.Text(), "  x\n  if  then\n  begin\n\n  end;");
  int line = 0, index = 0;
  view.getCursorPosition(&line, &index);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(index, 5);
  source.Undo();
  // One Undo removes the template and brings back the typed word, so expansion is recorded as a
  // single undo step.
  EXPECT_EQ(source.Text(), "  x\n  ifb");
  // A name with no matching template returns false.
  EXPECT_FALSE(view.ExpandTemplate("unknown"));
}

// The view is sized, shown and focused so that key clicks reach it and the completion list can
// appear.
TEST(CodeTemplates, CtrlJOffersTheListAndChoosingExpands) {
  TMemoSource source;
  TDCMemo view;
  view.SetMemoSource(&source);
  view.resize(400, 300);
  view.show();
  view.CodeTemplates().Items = {{"fori", "for loop", "for (|;;) {}"},
                                {"while", "while loop", "while (|) {}"}};
  view.SetTemplatesType(TTemplatesType::Custom);
  source.SetText("fo");
  view.setCursorPosition(0, 2);
  view.setFocus();
  QTest::keyClick(&view, Qt::Key_J, Qt::ControlModifier);
  // Ctrl+J with "fo" before the caret opens the template list, and Return accepts the selected
  // entry.
  ASSERT_TRUE(view.isListActive());
  QTest::keyClick(&view, Qt::Key_Return);
  EXPECT_EQ(source.Text(), "for (;;) {}");
  // 5 is the byte position just after "for (", where the '|' mark was.
  EXPECT_EQ(view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 5);
}

// Three checks: every .sch file in the scheme directory loads, every style index in each syntax
// block resolves to a style, and each default scheme name is found among the loaded files.
TEST(DefaultSchemes, EveryFileLoadsAndTheDefaultTableIsComplete) {
  const QStringList defaults = {"ASP in HTML",
                                "Assembler",
                                "AWK Script",
                                "C",
                                "C++ (Builder)",
                                "Cascading Style Sheets, level 1",
                                "Clipper",
                                "Delphi",
                                "DFM Files",
                                "Fortran",
                                "FoxPro",
                                "HTML",
                                "INI files",
                                "Java",
                                "JavaScript",
                                "JavaScript in HTML",
                                "Modula-2",
                                "MS-DOS Batch Language",
                                "Oberon",
                                "Object Pascal",
                                "Perl",
                                "PHP in HTML",
                                "PL/SQL",
                                "Python",
                                "Resource .RC Files",
                                "SQL (Oracle)",
                                "Tcl/Tk",
                                "VBScript",
                                "VBScript in HTML",
                                "Visual Basic"};
  QStringList names;
  const QDir dir(kSchemeDir);
  for (const QString& file : dir.entryList({"*.sch"}, QDir::Files)) {
    TSyntaxScheme s;
    ASSERT_NO_THROW(s.LoadFromFile(dir.filePath(file))) << file.toStdString();
    names << s.Name;
    // Every style reference names a font table entry.
    for (const TSyntaxBlock& b : s.SyntaxBlocks) {
      // A negative index means the block uses no style of that kind, so only indices of 0 or more
      // are looked up.
      for (int ref : {b.FIText, b.FISymbol, b.FIIntNum, b.FIFloatNum, b.FIHexNum}) {
        if (ref >= 0) {
          EXPECT_NE(s.FindStyle(ref), nullptr) << file.toStdString();
        }
      }
    }
  }
  for (const QString& d : defaults) EXPECT_TRUE(names.contains(d)) << d.toStdString();
  // There must be at least 40 scheme files, more than the 30 default names listed.
  EXPECT_GE(names.size(), 40);
  // Each of these template files must hold at least 10 templates and have a scheme file of the
  // same base name beside it.
  for (const char* base : {"delphi", "cpp_builder", "python", "java"}) {
    TCodeTemplates t;
    ASSERT_NO_THROW(t.LoadFromFile(kSchemeDir + "/codetemplates/" + QString(base) + ".ctp"));
    EXPECT_GE(t.Items.size(), 10u);
    EXPECT_TRUE(QFile::exists(kSchemeDir + "/" + QString(base) + ".sch"));
  }
}

// Both views get a parser when the source receives a scheme, and the two parsers are separate
// objects. Removing the scheme drops the parser again.
TEST(Views, BothViewsHighlightWithTheirOwnParser) {
  TMemoSource source;
  TDCMemo view1;
  TDCMemo view2;
  view1.SetMemoSource(&source);
  view2.SetMemoSource(&source);
  auto scheme = std::make_shared<TSyntaxScheme>();
  scheme->LoadFromFile(kSchemeDir + "/cpp_builder.sch");
  source.SetSyntaxScheme(scheme);
  ASSERT_NE(view1.SyntaxParser(), nullptr);
  ASSERT_NE(view2.SyntaxParser(), nullptr);
  EXPECT_NE(view1.SyntaxParser(), view2.SyntaxParser());
  source.SetText("int x; // note");
  view1.resize(500, 200);
  view1.show();
  // SCI_COLOURISE from 0 to -1 styles the whole document at once, so the style reads below do not
  // depend on painting.
  view1.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  const long keyword = view1.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0);
  // In "int x; // note", position 0 is in the keyword "int" and position 8 is the second '/' of
  // the comment.
  const long comment = view1.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 8);
  EXPECT_NE(keyword, 0);
  EXPECT_NE(comment, 0);
  EXPECT_NE(keyword, comment);
  // view2 is never shown and never gets SCI_COLOURISE, yet its comment style must match view1's.
  EXPECT_EQ(view2.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 8), comment);
  source.SetSyntaxScheme(nullptr);
  EXPECT_EQ(view1.SyntaxParser(), nullptr);
}

TEST(Views, LinkTestMarksWordsAndAClickRaisesTheJump) {
  // The link test is static and so affects every view. It is cleared at the end of the test so
  // later tests start without it.
  TDCMemo::SetLinkTest([](const QString& w) { return w.toLower().startsWith("vnk://"); });
  TMemoSource source;
  TDCMemo view;
  view.SetMemoSource(&source);
  view.resize(600, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  source.SetText("go to VNK://000A - 'Topic' or http://example.org now");
  // UpdateLinks marks every accepted word with the kLinkIndicator indicator.
  view.UpdateLinks();
  EXPECT_NE(
      view.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TDCMemo::kLinkIndicator, 8L), 0);
  EXPECT_EQ(
      view.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TDCMemo::kLinkIndicator, 2L), 0);
  EXPECT_EQ(view.LinkAt(8), "VNK://000A");
  EXPECT_EQ(view.LinkAt(40), "http://example.org");
  QStringList jumps;
  // The callback receives the link word and returns true.
  view.OnJumpToUrl = [&](const QString& w) {
    jumps << w;
    return true;
  };
  // A real click on the link word.
  const int x =
      static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, 9L));
  const int y =
      static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, 9L));
  // A few pixels are added to the point of position 9 so the click lands inside the glyph rather
  // than on its top-left corner.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 2, y + 4));
  // A short wait lets pending events be processed before the callback's calls are counted.
  QTest::qWait(20);
  ASSERT_EQ(jumps.size(), 1);
  EXPECT_EQ(jumps[0], "VNK://000A");
  // Position 2 is not on a link, so nothing is followed and false is returned.
  EXPECT_FALSE(view.FollowLinkAt(2));
  TDCMemo::SetLinkTest({});
}

TEST(Views, DisplayOptionsAndKeyMappings) {
  TMemoSource source;
  TDCMemo view;
  view.SetMemoSource(&source);
  view.SetDrawLineNumbers(true);
  // Turning line numbers on gives the line-number margin a nonzero width.
  EXPECT_GT(view.marginWidth(TDCMemo::kLineNumberMargin), 0);
  view.SetGutterWidth(25);
  // The gutter width is applied to the bookmark margin, and turning the gutter off sets that
  // margin to 0.
  EXPECT_EQ(view.marginWidth(TDCMemo::kBookmarkMargin), 25);
  view.SetDrawGutter(false);
  EXPECT_EQ(view.marginWidth(TDCMemo::kBookmarkMargin), 0);
  view.SetMarginPosition(100);
  // The margin position becomes the view's edge column.
  EXPECT_EQ(view.edgeColumn(), 100);
  view.SetWordWrap(true);
  EXPECT_TRUE(view.WordWrap());
  // The same Ctrl key means different commands in different key mappings, and the caret line is
  // read back after each key press.
  view.SetKeyMapping("Epsilon");
  source.SetText("abc\ndef");
  view.setCursorPosition(0, 0);
  QTest::keyClick(&view, Qt::Key_N, Qt::ControlModifier);  // next line in Epsilon
  int line = 0, index = 0;
  view.getCursorPosition(&line, &index);
  EXPECT_EQ(line, 1);
  view.SetKeyMapping("Default");
  QTest::keyClick(&view, Qt::Key_N, Qt::ControlModifier);
  view.getCursorPosition(&line, &index);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(source.Text(), "abc\ndef");
  view.SetKeyMapping("Classic");
  view.setCursorPosition(1, 0);
  QTest::keyClick(&view, Qt::Key_E, Qt::ControlModifier);  // line up in Classic
  view.getCursorPosition(&line, &index);
  EXPECT_EQ(line, 0);
  // A bare name loads a picture, while a missing file path fails.
  EXPECT_TRUE(view.LoadBackgroundPicture("vorlan"));
  EXPECT_FALSE(view.BackgroundPicture().isNull());
  EXPECT_FALSE(view.LoadBackgroundPicture("/no/such/picture.bmp"));
  // A failed load also clears the picture that was loaded before it.
  EXPECT_TRUE(view.BackgroundPicture().isNull());
}

TEST(Printing, PdfOutputWithHeader) {
  QTemporaryDir dir;
  TMemoSource source;
  TDCMemo view;
  view.SetMemoSource(&source);
  QString text;
  // 120 numbered lines are enough to fill more than one printed page.
  for (int i = 0; i < 120; ++i) text += QString("line %1 of the printed text\n").arg(i);
  source.SetText(text);
  // The file name is set on the source so the page header has a name to show.
  source.SetFileName("/tmp/example.cpp");
  const QString pdf = dir.filePath("out.pdf");
  ASSERT_TRUE(view.PrintToPdf(pdf));
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray data = f.readAll();
  EXPECT_TRUE(data.startsWith("%PDF"));
  EXPECT_GT(data.size(), 2000);
  // A page object is written as "/Type /Page" followed by a newline or a space. That pattern does
  // not match "/Type /Pages", so only real pages are counted.
  EXPECT_GE(data.count("/Type /Page\n") + data.count("/Type /Page "), 2);  // three pages
}

// OnCreateDialog is called on the source for each memo dialog it creates, before the caller uses
// the dialog, so the hook can hide buttons or rename group boxes.
TEST(Dialogs, CreationHookAndHistory) {
  TMemoSource source;
  TDCMemo view;
  view.SetMemoSource(&source);
  source.SetText("alpha beta");
  QStringList created;
  source.OnCreateDialog = [&](QDialog* d) {
    created << d->objectName();
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      if (b->text() == "&Help") b->hide();
    }
    if (auto* g = d->findChild<QGroupBox*>("gbxPrintDestination")) g->setTitle("Topic To Print:");
  };
  QMap<QString, QStringList> store;
  TMemoHistory::SetBaseKey("Software\\Test\\History");
  // The store is a pair of read and write callbacks. Here they are backed by a local map that the
  // lambdas capture by reference.
  TMemoHistory::SetStore({[&](const QString& k) { return store.value(k); },
                          [&](const QString& k, const QStringList& v) { store[k] = v; }});
  {
    // The third argument picks the form. false creates "MemoFindForm" and true creates
    // "MemoReplaceForm", as the order in `created` shows.
    TMemoFindDialog find(&source, &view, false);
    find.TextBox()->setCurrentText("beta");
    // Run(false) searches for the text box entry and selects the match in the view.
    EXPECT_TRUE(find.Run(false));
    EXPECT_EQ(view.selectedText(), "beta");
  }
  // Once the find dialog's scope has ended, the searched text is in the store under the history
  // key.
  EXPECT_EQ(store.value("Software\\Test\\History\\EditHistory\\SearchText"), QStringList{"beta"});
  {
    TMemoFindDialog again(&source, &view, true);
    // The replace dialog fills its text box from the same history, so "beta" is its first item.
    EXPECT_EQ(again.TextBox()->itemText(0), "beta");
  }
  TMemoPrintDialog print(&view);
  // The print dialog's group box shows the title the hook set.
  EXPECT_EQ(print.findChild<QGroupBox*>("gbxPrintDestination")->title(), "Topic To Print:");
  // The hook runs once per dialog, in the order the dialogs were created.
  EXPECT_EQ(created, QStringList({"MemoFindForm", "MemoReplaceForm", "MemoPrintForm"}));
  // The store is reset because its callbacks refer to the local map, which goes out of scope when
  // the test ends.
  TMemoHistory::SetStore({});
}

}  // namespace
}  // namespace vorlan

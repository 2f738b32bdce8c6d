// The text commands on the real window: line breaks with their panel and Repeat Last, go to
// line with its history, comment block from the active scheme, find and replace through the
// component's dialogs, printing to PDF, and when each command is enabled.
#include "editor/text_commands.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "app/text_command_dialogs.h"
#include "app_test_support.h"
#include "modal_dialogs.h"
#include "platform/memo/memo_dialogs.h"
#include "settings/settings_keys.h"

namespace vorlan::testing {
namespace {

// Each test runs on a new database with a new topic in the shown, active window, so the topic's
// memo can take focus and keys.
class TextCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    OpenNew("Text.vnb");
    ShowActive();
    window->Topic().NewTopicBtnClick();
  }

  // The topic's view; `Source()` is the document behind it, whose text the tests set and read.
  TDCMemo* Memo() { return window->TopicSheet->TopicMemo; }
  TMemoSource* Source() { return window->TopicSheet->TopicMemoSource; }

  void Focus(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    // Processes pending events so the focus change has arrived before a command reads the focus.
    QApplication::processEvents();
  }

  /// The view shows `text` (line ends as CR LF in the test, as the document's own in the view)
  /// and has the focus with all of it selected.
  void ShowSelected(const QString& text) {
    // For example "one\r\ntwo" is stored as "one\ntwo". `ShownText` turns "\n" back into CR LF, so
    // both inputs and expectations are written with CR LF.
    Source()->SetText(FromCrLf(text, "\n"));
    Focus(Memo());
    Memo()->selectAll();
  }

  QString ShownText() { return ToCrLf(Source()->Text(), "\n"); }

  /// "&Insert..." with the panel answered: at the window edge, or at `count` characters.
  void InsertThroughPanel(bool atEdge, int count) {
    // The wait is set up before the menu is triggered, because trigger() only returns once the
    // panel has closed. WinEdge is clicked only when its state differs, since a click toggles it.
    WhenModal<TInsertCRLFPnl>([atEdge, count](TInsertCRLFPnl* d) {
      if (d->WinEdge->isChecked() != atEdge) QTest::mouseClick(d->WinEdge, Qt::LeftButton);
      d->SpinEdit1->setValue(count);
      QTest::mouseClick(d->OkayBtn, Qt::LeftButton);
    });
    window->Menus.Insert1->trigger();
  }

  // Emits aboutToShow without opening the menu; the enabled checks below read the items right
  // after this refresh.
  void OpenMenu(QMenu* menu) { emit menu->aboutToShow(); }
};

struct LineBreakCase {
  const char* name;
  const char* input;
  // 0 runs Remove; any other number runs Insert at that many characters.
  int count;  // 0: remove
  const char* expected;
};

const LineBreakCase kLineBreakCases[] = {
    {"remove joins single breaks, keeps one of a pair", "one\r\ntwo\r\n\r\nthree", 0,
     "one two \r\nthree"},
    {"remove three breaks", "a\r\n\r\n\r\nb", 0, "a \r\n\r\nb"},
    {"four words at 10", "aaaa bbbb cccc dddd", 10, "aaaa bbbb \r\ncccc dddd"},
    {"long word on its own line", "aaaa bbbb abcdefghijklm dd ee", 10,
     "aaaa bbbb \r\nabcdefghijklm \r\ndd ee"},
    {"seven words at 8", "abc def ghi jkl mno pqr stu ", 8,
     "abc def \r\nghi \r\njkl \r\nmno \r\npqr \r\nstu "},
    {"within the limit only joins", "short line\r\nnext", 80, "short line next"},
    {"a single long word stays", "abcdefghijklmnop", 5, "abcdefghijklmnop"},
    {"text after the last blank is never broken", "aaaa\r\nbbbb cccccc", 10, "aaaa bbbb cccccc"},
};

// Each case reloads and selects all text, so the cases don't affect each other. After every case
// Repeat Last is enabled.
TEST_F(TextCommandsTest, LineBreakTransformationsOnTheSelection) {
  for (const LineBreakCase& c : kLineBreakCases) {
    SCOPED_TRACE(c.name);
    ShowSelected(QString::fromLatin1(c.input));
    if (c.count == 0) {
      window->Menus.Remove1->trigger();
      EXPECT_EQ(window->TextCmds().LineBreakOp(), TLineBreakOp::Remove);
    } else {
      InsertThroughPanel(false, c.count);
      EXPECT_EQ(window->TextCmds().LineBreakOp(), TLineBreakOp::AtCharacter);
      // The panel's choice is stored as {at window edge: false, count}.
      EXPECT_EQ(ReadLineBreakOptions(), (LineBreakOptions{false, c.count})) << "stored";
    }
    EXPECT_EQ(ShownText(), QString::fromLatin1(c.expected));
    EXPECT_TRUE(window->Menus.RepeatLast1->isEnabled());
  }
}

TEST_F(TextCommandsTest, RepeatLastRepeatsWithTheStoredSettings) {
  EXPECT_FALSE(window->Menus.RepeatLast1->isEnabled()) << "no line-break command yet";
  ShowSelected("x\r\ny");
  window->Menus.Remove1->trigger();
  ShowSelected("p\r\nq");
  // Ctrl+F9 repeats the last Remove, so "p\r\nq" becomes "p q".
  PressKey(window.get(), QKeyCombination(Qt::ControlModifier, Qt::Key_F9));
  EXPECT_EQ(ShownText(), "p q");

  ShowSelected("aaaa bbbb cccc dddd");
  InsertThroughPanel(false, 10);
  ShowSelected("eeee ffff gggg hhhh");
  // Repeats Insert at 10 with the stored count; no panel is shown.
  window->Menus.RepeatLast1->trigger();
  EXPECT_EQ(ShownText(), "eeee ffff \r\ngggg hhhh");

  // Without a selection nothing happens.
  Memo()->setCursorPosition(0, 0);
  window->Menus.RepeatLast1->trigger();
  EXPECT_EQ(ShownText(), "eeee ffff \r\ngggg hhhh");

  // At the window edge the limit is the number of columns the view shows.
  QString words;
  // 60 words of 5 characters make 300 characters. With more than 20 columns that must break into
  // more than two lines, and each line has to fit.
  for (int i = 0; i < 60; ++i) words += "word ";
  ShowSelected(words);
  InsertThroughPanel(true, 10);
  EXPECT_EQ(window->TextCmds().LineBreakOp(), TLineBreakOp::AtWindowEdge);
  const int columns = TTextCommands::WindowEdgeColumns(*Memo());
  EXPECT_GT(columns, 20);
  const QStringList lines = ShownText().split("\r\n");
  EXPECT_GT(lines.size(), 2);
  for (const QString& line : lines) EXPECT_LE(line.size(), columns);
  // Removing every break restores the input exactly, so no word was lost or repeated.
  EXPECT_EQ(ShownText().remove("\r\n"), words) << "nothing lost or repeated";
}

// The stored options {at edge: false, 33} fill the panel. WinEdge and AtChar act as a pair, so
// checking one unchecks the other.
TEST_F(TextCommandsTest, LineBreakPanelPairAndItsCancel) {
  ShowSelected("one\r\ntwo");
  WriteLineBreakOptions({false, 33});
  WhenModal<TInsertCRLFPnl>([](TInsertCRLFPnl* d) {
    EXPECT_EQ(d->windowTitle(), "Line Breaks");
    EXPECT_FALSE(d->WinEdge->isChecked());
    EXPECT_TRUE(d->AtChar->isChecked());
    EXPECT_EQ(d->SpinEdit1->value(), 33);
    QTest::mouseClick(d->WinEdge, Qt::LeftButton);
    EXPECT_TRUE(d->WinEdge->isChecked());
    EXPECT_FALSE(d->AtChar->isChecked());
    QTest::mouseClick(d->WinEdge, Qt::LeftButton);  // unchecking one checks the other
    EXPECT_TRUE(d->AtChar->isChecked());
    // A count that is not a number becomes 80 when the field is left.
    d->SpinEdit1->setFocus();
    // Clearing the text and moving focus away turns the empty count into 80.
    d->SpinEdit1->findChild<QLineEdit*>()->clear();
    d->WinEdge->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d->SpinEdit1->value(), 80);
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
  });
  window->Menus.Insert1->trigger();
  // After Cancel the text, the last operation and the stored 33 are all unchanged, so the 80 was
  // never stored.
  EXPECT_EQ(ShownText(), "one\r\ntwo") << "Cancel changes nothing";
  EXPECT_EQ(window->TextCmds().LineBreakOp(), TLineBreakOp::None);
  EXPECT_EQ(ReadLineBreakOptions(), (LineBreakOptions{false, 33})) << "nothing stored";
}

TEST_F(TextCommandsTest, GotoLineWithNumbersTextAndHistory) {
  QString text;
  for (int i = 1; i <= 40; ++i) text += QStringLiteral("line %1\n").arg(i);
  Source()->SetText(text);
  Focus(Memo());
  // The caret is on line index 2, column 3; a jump keeps column 3.
  Memo()->setCursorPosition(2, 3);
  auto gotoLine = [this](const QString& entered) {
    WhenModal<TdlgGotoLine>([entered](TdlgGotoLine* d) {
      EXPECT_EQ(d->windowTitle(), "Goto Line Number");
      d->ComboBox1->lineEdit()->clear();
      QTest::keyClicks(d->ComboBox1->lineEdit(), entered);
      QTest::mouseClick(d->OkayBtn, Qt::LeftButton);
    });
    window->Menus.GotoLine1->trigger();
  };
  auto caret = [this] {
    int line = 0;
    int index = 0;
    Memo()->getCursorPosition(&line, &index);
    return std::pair{line, index};
  };
  gotoLine("-12");
  EXPECT_EQ(caret(), (std::pair{11, 3})) << "line 12, same column";
  gotoLine("twelve");
  EXPECT_EQ(caret(), (std::pair{11, 3})) << "not a number: the caret stays";
  gotoLine("999");
  EXPECT_EQ(caret().first, Source()->LineCount() - 1) << "past the end: the last line";
  // The history is newest first and holds "999" and "12", with no "twelve".
  EXPECT_EQ(window->TextCmds().GotoLineDialog().History().mid(0, 2), (QStringList{"999", "12"}));

  // Sixteen more entries fill the history to its size. Its last entry is "2", so "1" and
  // everything entered before it were pushed out.
  for (int i = 1; i <= 16; ++i) gotoLine(QString::number(i));
  const QStringList history = window->TextCmds().GotoLineDialog().History();
  ASSERT_EQ(history.size(), kGotoHistorySize);
  EXPECT_EQ(history.first(), "16");
  EXPECT_EQ(history.last(), "2") << "the oldest entries went";

  // The next showing offers the newest entry, selected.
  WhenModal<TdlgGotoLine>([](TdlgGotoLine* d) {
    EXPECT_EQ(d->ComboBox1->currentText(), "16");
    EXPECT_EQ(d->ComboBox1->lineEdit()->selectedText(), "16");
    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
  });
  window->Menus.GotoLine1->trigger();
  EXPECT_EQ(caret().first, 15);
}

TEST_F(TextCommandsTest, CommentBlockUsesTheActiveSchemesMarks) {
  auto scheme = [](bool pair) {
    auto s = std::make_shared<TSyntaxScheme>();
    TSyntaxBlock block;
    block.SingleLineCommentDelimiters = {{"//", ""}};
    if (pair) block.MultiLineCommentDelimiters = {{"/*", "*/"}, {"(*", "*)"}};
    s->SyntaxBlocks = {block};
    return s;
  };
  Source()->SetSyntaxScheme(scheme(false));
  ShowSelected("one\r\ntwo\r\n");
  OpenMenu(window->Menus.EditMenu);
  EXPECT_TRUE(window->Menus.CommentBlock1->isEnabled());
  window->Menus.CommentBlock1->trigger();
  EXPECT_EQ(ShownText(), "//one\r\n//two\r\n");

  Source()->SetSyntaxScheme(scheme(true));
  ShowSelected("one\r\ntwo\r\n");
  window->Menus.CommentBlock1->trigger();
  EXPECT_EQ(ShownText(), "/*one\r\ntwo*/\r\n") << "around the selected lines";

  Source()->SetSyntaxScheme(std::make_shared<TSyntaxScheme>());
  ShowSelected("one\r\n");
  OpenMenu(window->Menus.EditMenu);
  // A scheme with no comment marks disables the command.
  EXPECT_FALSE(window->Menus.CommentBlock1->isEnabled()) << "no comment marks";
}

TEST_F(TextCommandsTest, FindFindNextAndReplaceThroughTheDialogs) {
  Source()->SetText("alpha beta alpha gamma alpha");
  Focus(Memo());
  Memo()->setCursorPosition(0, 0);
  WhenModal<TMemoFindDialog>([](TMemoFindDialog* d) {
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      if (b->text() == "&Help") {
        EXPECT_TRUE(b->isHidden()) << "the program hides Help";
      }
    }
    // The first "alpha" after the caret is at 0. "alpha beta " is 11 characters, so Find Next (F3)
    // selects the one starting at 11.
    d->TextBox()->lineEdit()->clear();
    QTest::keyClicks(d->TextBox()->lineEdit(), "alpha");
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      if (b->text() == "&OK") QTest::mouseClick(b, Qt::LeftButton);
    }
  });
  PressKey(window.get(), QKeyCombination(Qt::ControlModifier, Qt::Key_F));
  EXPECT_EQ(Memo()->selectedText(), "alpha");
  int line = 0;
  int from = 0;
  int toLine = 0;
  int to = 0;
  Memo()->getSelection(&line, &from, &toLine, &to);
  const int first = from;
  // F3 is sent to the window, which has to be active again after the modal dialog.
  ShowActive();  // the window is active again after the dialog, as for a user
  PressKey(window.get(), Qt::Key_F3);
  Memo()->getSelection(&line, &from, &toLine, &to);
  EXPECT_EQ(from, 11) << "Find Next went on from " << first;
  EXPECT_EQ(Memo()->selectedText(), "alpha");

  WhenModal<TMemoFindDialog>([](TMemoFindDialog* d) {
    EXPECT_EQ(d->objectName(), "MemoReplaceForm");
    d->ReplaceBox()->lineEdit()->clear();
    QTest::keyClicks(d->ReplaceBox()->lineEdit(), "omega");
    for (QRadioButton* r : d->findChildren<QRadioButton*>()) {
      if (r->text() == "&Entire scope") r->click();
    }
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      if (b->text() == "Replace &All") QTest::mouseClick(b, Qt::LeftButton);
    }
  });
  // Replace All over the entire scope turns all three "alpha"s into "omega", whatever the
  // selection.
  window->Menus.Replace1->trigger();
  EXPECT_EQ(Source()->Text().count("omega"), 3);
  EXPECT_EQ(Source()->Text().count("alpha"), 0);
  // The dialogs keep their histories below the program's key.
  EXPECT_EQ(ReadHistoryList(
                settingskeys::kEditorHistory + QStringLiteral("\\EditHistory\\SearchText"), 20)
                .value(0),
            "alpha");
}

// Line Breaks needs a selection, and Goto, Find and Editor Options need an editor with the focus.
// Find also needs text, and printing a topic needs an open database.
TEST_F(TextCommandsTest, EnablingFollowsTheFocusSelectionAndLastCommand) {
  TMainMenus& m = window->Menus;
  Source()->SetText("some text\nmore");
  Focus(Memo());
  Memo()->setCursorPosition(0, 0);
  OpenMenu(m.EditMenu);
  OpenMenu(m.SearchMenu);
  OpenMenu(m.OptionsMenu);
  EXPECT_FALSE(m.LineBreaks1->isEnabled()) << "no selection";
  EXPECT_FALSE(m.RepeatLast1->isEnabled());
  EXPECT_TRUE(m.GotoLine1->isEnabled());
  EXPECT_TRUE(m.Find1->isEnabled());
  EXPECT_TRUE(m.EditorOptions1->isEnabled());

  Memo()->selectAll();
  OpenMenu(m.EditMenu);
  EXPECT_TRUE(m.LineBreaks1->isEnabled());

  Focus(window->TopicSheet->TopicE);
  OpenMenu(m.SearchMenu);
  OpenMenu(m.OptionsMenu);
  OpenMenu(m.EditMenu);
  EXPECT_FALSE(m.GotoLine1->isEnabled());
  EXPECT_FALSE(m.Find1->isEnabled());
  EXPECT_FALSE(m.EditorOptions1->isEnabled()) << "no editor has the focus";
  // With the topic's name field focused, the Line Breaks submenu is hidden as well as disabled.
  EXPECT_FALSE(m.LineBreaks1->menuAction()->isVisible());

  Source()->SetText(QString());
  Focus(Memo());
  OpenMenu(m.SearchMenu);
  EXPECT_FALSE(m.Find1->isEnabled()) << "no text";
  EXPECT_TRUE(m.GotoLine1->isEnabled());

  window->Db().CloseDatabase();
  OpenMenu(m.TopicMenu);
  EXPECT_FALSE(m.PrintTopic1->isEnabled()) << "printing a topic needs a database";
}

/// Prints the focused topic through Topic > "&Print..." to `pdf`, after `adjust` set the
/// dialog's options.
void PrintToPdf(TVorlan_Editor& window, const QString& pdf,
                const std::function<void(QDialog*)>& adjust) {
  // The save dialog's wait is set up inside the print dialog's action, before PDF... is clicked.
  // The click opens that dialog modally and doesn't return until it closes, so a wait set up after
  // the click would come too late.
  WhenModal<QDialog>([pdf, adjust](QDialog* d) {
    ASSERT_EQ(d->objectName(), "MemoPrintForm");
    adjust(d);
    WhenModal<QFileDialog>([pdf](QFileDialog* f) { AnswerSaveDialog(f, pdf); });
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      if (b->text() == "P&DF...") QTest::mouseClick(b, Qt::LeftButton);
    }
  });
  window.Menus.PrintTopic1->trigger();
}

// Matches the exact caption, "&" mnemonic included; null when no check box has it.
QCheckBox* Box(QDialog* d, const QString& caption) {
  for (QCheckBox* b : d->findChildren<QCheckBox*>()) {
    if (b->text() == caption) return b;
  }
  return nullptr;
}

TEST_F(TextCommandsTest, PrintTopicToPdfWithItsNameAndSharedOptions) {
  // Without pdftotext, PdfText returns empty text and every check would fail, so the test is
  // skipped.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
  window->TopicSheet->TopicE->setText("Printed Topic");
  Source()->SetText("quartz lemon seventeen\nsecond line");
  Focus(Memo());
  const QString first = dir.filePath("first.pdf");
  PrintToPdf(*window, first, [](QDialog* d) {
    auto* destination = d->findChild<QGroupBox*>("gbxPrintDestination");
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->title(), "Topic To Print:");
  });
  const QString printed = PdfText(first);
  EXPECT_TRUE(printed.contains("quartz lemon seventeen")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("Printed Topic")) << "the header names the topic";
  // The topic's name is used for the header only while printing; the source has no file name
  // afterwards.
  EXPECT_TRUE(Source()->FileName().isEmpty()) << "the name was only lent for printing";

  // A choice made in the dialog stays for the next printing; a name typed without ".pdf" gets it.
  const QString second = dir.filePath("second");
  // The path has no ".pdf", so the file is written as "second.pdf". With the header off, the
  // topic's name is absent from it.
  PrintToPdf(*window, second, [](QDialog* d) { Box(d, "Print &header")->setChecked(false); });
  EXPECT_FALSE(QFileInfo::exists(second));
  EXPECT_TRUE(PdfText(second + ".pdf").contains("quartz lemon seventeen"));
  EXPECT_FALSE(PdfText(second + ".pdf").contains("Printed Topic"));
  // Clearing the box clears the PrintHeader bit in the kept options, and the next dialog opens
  // with the box unchecked.
  EXPECT_FALSE(window->TextCmds().PrintOptions & static_cast<unsigned>(TPrintOption::PrintHeader));
  WhenModal<QDialog>([](QDialog* d) {
    EXPECT_FALSE(Box(d, "Print &header")->isChecked());
    d->reject();
  });
  window->Menus.PrintTopic1->trigger();
}

}  // namespace
}  // namespace vorlan::testing

/*
 * Tests the overwrite prompt. DescribeFile turns file attributes, size and time into the texts and
 * limits that the window shows. TOvrWrtDlg is that window, with one visible row of buttons chosen
 * by the options. TzvOverWriteDialog::Execute checks the file name, then shows such a window and
 * returns the modal result of the pressed button. The Answer helper hooks the DialogShown signal
 * to reach the window that Execute creates and to press a button inside its event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "components/modal_result.h"
#include "components/overwrite_file_info.h"
#include "components/ovr_wrt_dlg.h"
#include "components/zv_over_write_dialog.h"

namespace vorlan {
namespace {

struct AttrCase {
  const char* name;
  TFileAttributes attributes;
  const char* attrText;
  const char* caution;
  bool cannotOverwrite;
};

void PrintTo(const AttrCase& c, std::ostream* os) { *os << c.name; }

class OverwriteAttributesTest : public ::testing::TestWithParam<AttrCase> {};

TEST_P(OverwriteAttributesTest, TextsAndLimits) {
  const AttrCase& c = GetParam();
  const TOverwriteFileInfo info = DescribeFile(c.attributes, 1234567, QDateTime::currentDateTime());
  // Each set flag adds a space and a letter, as in " h s a" for hidden, system and archive; the
  // read-only row gives " h r a", and a folder shows Folder in place of letters.
  EXPECT_EQ(info.attrText, QString::fromLatin1(c.attrText));
  // Read only outranks hidden for the caution and forbids overwriting, as a folder does; hidden
  // and system together get one combined message.
  EXPECT_EQ(info.cautionText, QString::fromLatin1(c.caution));
  // caution is true exactly when the caution text is non-empty, which is tested through its first
  // character.
  EXPECT_EQ(info.caution, *c.caution != 0);
  EXPECT_EQ(info.cannotOverwrite, c.cannotOverwrite);
  // Sizes are given in plain bytes, without digit grouping.
  EXPECT_EQ(info.sizeText, QStringLiteral("1234567 bytes"));
}

//                                        readOnly hidden system archive directory
INSTANTIATE_TEST_SUITE_P(
    Table, OverwriteAttributesTest,
    ::testing::Values(
        AttrCase{"Plain", {false, false, false, false, false}, "", "", false},
        AttrCase{"Archive", {false, false, false, true, false}, " a", "", false},
        AttrCase{"HiddenSystemArchive",
                 {false, true, true, true, false},
                 " h s a",
                 "This is a hidden system file.",
                 false},
        AttrCase{
            "Hidden", {false, true, false, false, false}, " h", "This is a hidden file.", false},
        AttrCase{
            "System", {false, false, true, false, false}, " s", "This is a system file.", false},
        AttrCase{"ReadOnlyHidden",
                 {true, true, false, true, false},
                 " h r a",
                 "Cannot overwrite a read only file.",
                 true},
        AttrCase{"Folder",
                 {false, true, false, false, true},
                 "Folder",
                 "Cannot overwrite a folder.",
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

class OverwriteDialogTest : public ::testing::Test {
 protected:
  QString MakeFile(const QString& name, qint64 size) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    // Resizing the newly opened file gives it the requested length; the file closes when f goes
    // out of scope.
    f.resize(size);
    return f.fileName();
  }
  // Runs Execute and presses the button with `press` (or closes the prompt when 0).
  int Answer(TzvOverWriteDialog& prompt, int press, TOvrWrtDlg** seen = nullptr) {
    // The window is created inside Execute, so the connection must exist before the call; press
    // and seen are captured by value.
    QObject::connect(&prompt, &TzvOverWriteDialog::DialogShown, &prompt, [=](TOvrWrtDlg* dlg) {
      if (seen) *seen = dlg;
      // The press is queued so it runs after the window is shown, inside its modal loop.
      QTimer::singleShot(0, dlg, [dlg, press] {
        if (press == 0) {
          dlg->close();
        } else if (QPushButton* b = dlg->RowButton(press)) {
          QTest::mouseClick(b, Qt::LeftButton);
        }
        if (dlg->isVisible()) dlg->close();  // the button was disabled
      });
    });
    return prompt.Execute();
  }
  QTemporaryDir dir;
};

TEST_F(OverwriteDialogTest, EveryButtonOfEveryRowGivesItsResult) {
  const QString file = MakeFile("target.txt", 10);
  const struct {
    TBtn_Opts opts;
    std::vector<std::pair<int, const char*>> buttons;
  } rows[] = {
      {boYesNo, {{mrYes, "&Yes"}, {mrNo, "&No"}, {mrCancel, "&Cancel"}}},
      {boYesToAll,
       {{mrYes, "&Yes"}, {mrYesToAll, "Yes to &All"}, {mrNo, "&No"}, {mrCancel, "&Cancel"}}},
      {boNoToAll,
       {{mrYes, "&Yes"}, {mrNo, "&No"}, {mrNoToAll, "No to &All"}, {mrCancel, "&Cancel"}}},
  };
  for (const auto& row : rows) {
    TOvrWrtDlg dlg;
    dlg.ApplyButtonOptions(row.opts);
    QStringList captions;
    // Captions are collected in the order findChildren returns the visible row's buttons.
    for (QPushButton* b : dlg.VisibleRow()->findChildren<QPushButton*>()) captions << b->text();
    QStringList expected;
    for (const auto& [result, caption] : row.buttons) expected << caption;
    EXPECT_EQ(captions, expected);
    for (const auto& [result, caption] : row.buttons) {
      // A new prompt is made for each button, since each Execute ends at the first answer.
      TzvOverWriteDialog prompt;
      prompt.SetFileName(file);
      prompt.SetButtonOpts(row.opts);
      EXPECT_EQ(Answer(prompt, result), result) << caption;
    }
  }
  // With no options set, closing the window gives mrCancel.
  TzvOverWriteDialog prompt;
  prompt.SetFileName(file);
  EXPECT_EQ(Answer(prompt, 0), mrCancel);
}

TEST_F(OverwriteDialogTest, EmptyNameIsRefusedWithoutAWindow) {
  TzvOverWriteDialog prompt;
  try {
    // Execute throws before any window appears, so Answer is not used here.
    prompt.Execute();
    FAIL() << "no exception";
  } catch (const EInvalidFileName& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid filename");
  }
}

TEST_F(OverwriteDialogTest, ShowsSizeAndNoToAllRowWithNoAsDefault) {
  TOvrWrtDlg dlg;
  dlg.SetFileName(MakeFile("big.bin", 1234567));
  dlg.ApplyButtonOptions(boNoToAll);
  dlg.ApplyDefault(bdNo);
  dlg.show();
  // Processing events lets showing settle before focus and visibility are read.
  QApplication::processEvents();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Confirm"));
  EXPECT_EQ(dlg.Label1->text(), QStringLiteral("Overwrite file:"));
  EXPECT_EQ(dlg.SizeL->text(), QStringLiteral("1234567 bytes"));
  EXPECT_TRUE(dlg.NoToAllPnl->isVisible());
  EXPECT_FALSE(dlg.YesNoPnl->isVisible());
  // ApplyDefault(bdNo) makes No the default button and gives it the focus.
  EXPECT_TRUE(dlg.RowButton(mrNo)->isDefault());
  EXPECT_FALSE(dlg.RowButton(mrYes)->isDefault());
  EXPECT_EQ(dlg.focusWidget(), dlg.RowButton(mrNo));
  // The width is an exact pixel value from the layout.
  EXPECT_EQ(dlg.width(), 375);
  EXPECT_FALSE(dlg.CautionL->isVisible());
}

TEST_F(OverwriteDialogTest, FolderAndMissingFileAllowOnlyNoAndCancel) {
  QDir(dir.path()).mkdir("sub");
  const struct {
    QString path;
    const char* name;
    const char* caution;
  } cases[] = {{dir.filePath("sub"), "", "Cannot overwrite a folder."},
               {dir.filePath("missing.txt"), "Error - File not found.", ""}};
  for (const auto& c : cases) {
    TOvrWrtDlg dlg;
    dlg.SetFileName(c.path);
    dlg.ApplyButtonOptions(boYesToAll);
    dlg.show();
    EXPECT_FALSE(dlg.RowButton(mrYes)->isEnabled());
    EXPECT_FALSE(dlg.RowButton(mrYesToAll)->isEnabled());
    EXPECT_TRUE(dlg.RowButton(mrNo)->isEnabled());
    EXPECT_TRUE(dlg.RowButton(mrCancel)->isEnabled());
    // The folder row leaves the name label unchecked; a missing file replaces the name with an
    // error text.
    if (*c.name) {
      EXPECT_EQ(dlg.FNameL->text(), QString::fromLatin1(c.name));
    }
    EXPECT_EQ(dlg.CautionL->text(), QString::fromLatin1(c.caution));
    // The caution label shows only when it has text.
    EXPECT_EQ(dlg.CautionL->isVisible(), *c.caution != 0);
  }
}

TEST_F(OverwriteDialogTest, CautionMakesThePromptTaller) {
  TOvrWrtDlg plain;
  plain.SetFileName(MakeFile("plain.txt", 1));
  plain.show();
  TOvrWrtDlg hidden;
  // A dot-prefixed name counts as hidden, which Qt reports for such files on Unix-like systems.
  hidden.SetFileName(MakeFile(".hidden", 1));
  hidden.show();
  EXPECT_EQ(hidden.CautionL->text(), QStringLiteral("This is a hidden file."));
  EXPECT_EQ(hidden.AttrL->text(), QStringLiteral(" h"));
  // Showing a caution adds a fixed amount of height.
  EXPECT_EQ(hidden.height() - plain.height(), 128 - 94);
  // A hidden file only raises a caution, so Yes stays enabled.
  EXPECT_TRUE(hidden.RowButton(mrYes)->isEnabled());
}

TEST_F(OverwriteDialogTest, ReadOnlyFileCannotBeOverwritten) {
  const QString file = MakeFile("locked.txt", 3);
  QFile::setPermissions(file, QFileDevice::ReadOwner);
  // An account with rights to write anything can still write the file, so the test skips instead
  // of failing.
  if (QFileInfo(file).isWritable()) GTEST_SKIP() << "running with rights to write anything";
  // This overload reads the attributes from the file on disk.
  const TOverwriteFileInfo info = DescribeFile(file);
  EXPECT_EQ(info.attrText, QStringLiteral(" r"));
  EXPECT_EQ(info.cautionText, QStringLiteral("Cannot overwrite a read only file."));
  TzvOverWriteDialog prompt;
  prompt.SetFileName(file);
  EXPECT_EQ(Answer(prompt, mrYes), mrCancel);  // Yes is disabled: the click does nothing
}

}  // namespace
}  // namespace vorlan

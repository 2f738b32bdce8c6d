// The Editor Options dialog on the real window: Apply and Cancel, stored configurations (read
// back from the settings file on disk), the reserved names, deletion, the field rules, and what
// Okay gives the views of a file page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "app/editor_options_dialog.h"
#include "app_test_support.h"
#include "editor/editor_config.h"
#include "modal_dialogs.h"
#include "platform/memo/memo_source.h"

namespace vorlan::testing {
namespace {

using R = EditorConfigRecord;

// SetUp creates a topic and focuses its view, so the dialog opens for the topic editor unless a
// test moves the focus.
class EditorOptionsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    OpenNew("Options.vnb");
    ShowActive();
    window->Topic().NewTopicBtnClick();
    window->TopicSheet->TopicMemo->setFocus();
    QApplication::processEvents();
  }

  TDCMemo* Memo() { return window->TopicSheet->TopicMemo; }

  /// Opens Options > "&Editor Options..." and runs `act` on the dialog; `act` closes it.
  void WithDialog(const std::function<void(TEditor_Options*)>& act) {
    // The handler is registered before the trigger because the dialog runs modally and blocks.
    // aboutToShow is emitted so the menu refreshes the item's enabled state as on a real opening.
    WhenModal<TEditor_Options>([act](TEditor_Options* d) { act(d); });
    emit window->Menus.OptionsMenu->aboutToShow();
    ASSERT_TRUE(window->Menus.EditorOptions1->isEnabled());
    window->Menus.EditorOptions1->trigger();
  }

  static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // Everything in the field is selected first, so the typed text replaces it.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  /// Okay under `name`, answering Yes to "Save configuration as ...?".
  void SaveAs(TEditor_Options* d, const QString& name) {
    Type(d->ConfigName_CB->lineEdit(), name);
    // The answer is queued before the click, since Okay (Button1) asks the question while handling
    // the click.
    prompter.answers.push_back(QMessageBox::Yes);
    Click(d->Button1);
  }

  /// The bytes of the binary value `name` in the settings file on disk.
  QByteArray StoredBinary(const QString& name) {
    const QString text = SettingsFileText();
    const QString head = "\"" + name + "\"=hex:";
    const qsizetype at = text.indexOf(head);
    // A missing name gives an empty array, which the deletion check relies on.
    if (at < 0) return {};
    QString hex;
    for (qsizetype i = at + head.size(); i < text.size(); ++i) {
      if (text[i] == '\\') {  // the value goes on on the next line
        while (i + 1 < text.size() && text[i + 1].isSpace()) ++i;
        continue;
      }
      if (text[i] == '\r' || text[i] == '\n') break;
      hex += text[i];
    }
    QByteArray bytes;
    for (const QString& b : hex.split(',', Qt::SkipEmptyParts)) {
      // Each comma-separated pair is parsed in base 16; a pair that fails to parse gives 0.
      bytes.append(static_cast<char>(b.trimmed().toInt(nullptr, 16)));
    }
    return bytes;
  }
};

TEST_F(EditorOptionsTest, ApplyThenCancelRestoresFontAndColours) {
  const EditorConfigRecord before = EditorConfigFromView(*Memo());
  const QString family = before.fontName;
  WithDialog([&](TEditor_Options* d) {
    EXPECT_EQ(d->windowTitle(), "Vorlan  -  Topic Editor Options");
    EXPECT_EQ(d->PageControl->currentIndex(), 0) << "Options first";
    EXPECT_EQ(d->DialogToConfig(), before) << "the dialog shows the view";
    d->FontSize_SE->setValue(before.fontSize + 7);
    d->Font_CB->setEditText("Monospace");
    // Colour values keep red in the low byte: 0x00336699 is red 0x99, green 0x66, blue 0x33, as
    // the check below shows.
    d->ColorBox(&R::editorColor)->SetValue(0x00336699);
    d->ColorBox(&R::gutterColor)->SetValue(0x00112233);
    d->SwitchBox(&R::drawLineNumbers)->setChecked(!before.drawLineNumbers);
    // Button3 is Apply and shows the changes in the view; Button2 then cancels, which must undo
    // them.
    Click(d->Button3);
    EXPECT_EQ(EditorConfigFromView(*Memo()).fontSize, before.fontSize + 7) << "applied";
    EXPECT_EQ(Memo()->MemoColor(), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(Memo()->DrawLineNumbers(), !before.drawLineNumbers);
    Click(d->Button2);
  });
  EXPECT_EQ(EditorConfigFromView(*Memo()), before);
  EXPECT_EQ(Memo()->MemoFont().family(), family);
  // Cancel after Apply writes no Configurations key to disk.
  EXPECT_FALSE(SettingsFileText().contains("Configurations")) << "nothing stored";
}

TEST_F(EditorOptionsTest, ReservedAndEmptyNamesAreRefused) {
  WithDialog([&](TEditor_Options* d) {
    d->ConfigName_CB->setEditText(QString());
    Click(d->Button1);
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_EQ(prompter.messages.back().caption, "Vorlan");
    EXPECT_EQ(prompter.messages.back().text, "Enter a name for this configuration.");
    // The all-lowercase name is refused too, so the reserved-name check ignores case. The dialog
    // stays open after each refusal.
    for (const char* reserved : {"fileeditorconfigname", "TopicEditorConfigName"}) {
      Type(d->ConfigName_CB->lineEdit(), reserved);
      Click(d->Button1);
      EXPECT_EQ(prompter.messages.back().caption, "Reserved configuration name error");
      EXPECT_EQ(prompter.messages.back().text,
                "Please enter a different name for this configuration.");
      EXPECT_TRUE(d->isVisible()) << "the dialog stays";
    }
    // No to the save question leaves the dialog open with nothing stored.
    Type(d->ConfigName_CB->lineEdit(), "Mine");
    // No to the save question leaves the dialog open, so Button2 is still needed to close it.
    prompter.answers.push_back(QMessageBox::No);
    Click(d->Button1);
    EXPECT_EQ(prompter.messages.back().text, "Save configuration as 'Mine'?");
    EXPECT_TRUE(d->isVisible());
    Click(d->Button2);
  });
  EXPECT_FALSE(SettingsFileText().contains("Mine"));
}

TEST_F(EditorOptionsTest, StoredConfigurationsOnDiskChoosingAndDeleting) {
  WithDialog([&](TEditor_Options* d) {
    d->Margin_SE->setValue(120);
    SaveAs(d, "Wide");
  });
  EXPECT_EQ(window->EditorConfigNames.Topic, "Wide");
  EXPECT_EQ(Memo()->MarginPosition(), 120);
  const QString onDisk = SettingsFileText();
  EXPECT_TRUE(
      onDisk.contains("[HKEY_CURRENT_USER\\Software\\Greyhollow\\Vorlan\\Editor\\Configurations]"));
  EXPECT_TRUE(onDisk.contains("\"TopicEditorConfigName\"=\"Wide\""));
  const QByteArray wide = StoredBinary("Wide");
  // Checked before the copy so the copy cannot run past the fixed-size buffer; 728 bytes is the
  // stored record's size.
  ASSERT_EQ(wide.size(), 728);
  EditorConfigBytes bytes{};
  std::copy(wide.begin(), wide.end(), bytes.begin());
  EXPECT_EQ(DecodeEditorConfig(bytes), EditorConfigFromView(*Memo()));
  EXPECT_EQ(DecodeEditorConfig(bytes).marginPosition, 120);

  WithDialog([&](TEditor_Options* d) {
    d->Margin_SE->setValue(60);
    d->SwitchBox(&R::drawLineNumbers)->setChecked(true);
    SaveAs(d, "Narrow");
  });
  // A file editor configuration in force too: the box offers exactly the two configurations.
  WriteEditorConfig(false, "Narrow", EditorConfigFromView(*Memo()));
  const EditorConfigRecord narrow = EditorConfigFromView(*Memo());
  WithDialog([&](TEditor_Options* d) {
    QStringList offered;
    for (int i = 0; i < d->ConfigName_CB->count(); ++i) offered << d->ConfigName_CB->itemText(i);
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"Narrow", "Wide"}));
    EXPECT_EQ(d->ConfigName_CB->currentText(), "Narrow") << "the name in force";
    // Choosing a stored configuration shows it; Cancel changes nothing in the editor.
    d->ConfigName_CB->setCurrentIndex(d->ConfigName_CB->findText("Wide"));
    // Emitted by hand because setCurrentIndex alone does not emit activated; choosing a name loads
    // it into the fields.
    emit d->ConfigName_CB->activated(d->ConfigName_CB->currentIndex());
    EXPECT_EQ(d->Margin_SE->value(), 120);
    EXPECT_TRUE(d->DeleteConfiguration1->isEnabled());
    Click(d->Button2);
  });
  EXPECT_EQ(EditorConfigFromView(*Memo()), narrow);

  WithDialog([&](TEditor_Options* d) {
    d->ConfigName_CB->setEditText("Gone");
    // Activating a typed name that is not stored reports it and disables deletion.
    emit d->ConfigName_CB->activated(-1);
    EXPECT_EQ(prompter.messages.back().caption, "Error");
    EXPECT_EQ(prompter.messages.back().text, "'Gone' not found.");
    EXPECT_FALSE(d->DeleteConfiguration1->isEnabled());
    d->ConfigName_CB->setCurrentIndex(d->ConfigName_CB->findText("Wide"));
    emit d->ConfigName_CB->activated(d->ConfigName_CB->currentIndex());
    prompter.answers.push_back(QMessageBox::Yes);
    d->DeleteConfiguration1->trigger();
    EXPECT_EQ(prompter.messages.back().caption, "Confirm");
    EXPECT_EQ(prompter.messages.back().text, "Delete 'Wide'?");
    EXPECT_EQ(d->ConfigName_CB->findText("Wide"), -1);
    // After deletion the name is gone from the list and the edit text is cleared.
    EXPECT_TRUE(d->ConfigName_CB->currentText().isEmpty());
    Click(d->Button2);
  });
  EXPECT_TRUE(StoredBinary("Wide").isEmpty()) << "gone from the file";
  EXPECT_EQ(StoredBinary("Narrow").size(), 728);
  // Deleting a stored configuration leaves the names in force as they were.
  EXPECT_EQ(window->EditorConfigNames.Topic, "Narrow") << "the names in force stay";
}

// One typed value for a field and the text expected once focus leaves it; a null expectation
// stands for the editor's previous block indent.
struct FieldCase {
  const char* field;
  const char* typed;
  const char* left;
};

TEST_F(EditorOptionsTest, FieldsAreCleanedWhenLeft) {
  const EditorConfigRecord before = EditorConfigFromView(*Memo());
  // Leaving the tab stops field keeps only digits and commas, so "4 ,8; 12" becomes "4,812". Empty
  // or unusable input falls back to "9,17", not to the previous case's value. "03" loses its
  // leading zero, and a non-number block indent reverts to the editor's value.
  const FieldCase cases[] = {
      {"TabStopsE", "4 ,8; 12", "4,812"}, {"TabStopsE", "", "9,17"},
      {"TabStopsE", "x;", "9,17"},        {"BlockIndentE", "03", "3"},
      {"BlockIndentE", "x", nullptr},  // the value the editor had
      {"UndoLimitE", "250", "250"},
  };
  WithDialog([&](TEditor_Options* d) {
    for (const FieldCase& c : cases) {
      SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
      auto* edit = d->findChild<QLineEdit*>(c.field);
      ASSERT_NE(edit, nullptr);
      edit->setFocus();
      edit->selectAll();
      // Backspace after select-all empties the field, so the empty case leaves it empty before the
      // focus moves.
      QTest::keyClick(edit, Qt::Key_Backspace);
      QTest::keyClicks(edit, c.typed);
      // Moving focus to the name box is what makes the field clean its text.
      d->ConfigName_CB->setFocus();
      QApplication::processEvents();
      EXPECT_EQ(edit->text(), c.left ? QString(c.left) : QString::number(before.blockIndent));
    }
    // Use tab character and smart tab exclude each other.
    QCheckBox* useTab = d->SwitchBox(&R::useTabCharacter);
    QCheckBox* smart = d->SwitchBox(&R::smartTab);
    smart->setChecked(true);
    // Checking use-tab clears smart tab, and checking smart tab clears use-tab.
    useTab->click();
    EXPECT_TRUE(useTab->isChecked());
    EXPECT_FALSE(smart->isChecked());
    smart->click();
    EXPECT_FALSE(useTab->isChecked());
    // The built-in picture is stretched, never centred or tiled.
    d->Bk_Options_DL->setCurrentIndex(editorconfig::kPictureTile);
    Type(d->Bk_ImageFile_E, "vorlan");
    d->ConfigName_CB->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d->Bk_Options_DL->currentIndex(), editorconfig::kPictureStretch);
    Click(d->Button2);
  });
}

TEST_F(EditorOptionsTest, OkayGivesFilePageViewsTheOptionSetsButNotColours) {
  // A file page beside the Topic page: two views of one source.
  const QString path = dir.filePath("notes.txt");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("notes\n");
  }
  window->FilePages().OpenFileInPage(path);
  ASSERT_EQ(window->FilePages().Pages().size(), 1u);
  TFile_Editor* page = window->FilePages().Pages().front();
  TDCMemo* fileMemo = page->FileMemo;
  TDCMemo* partner = page->DCMemo2;
  TMemoSource* source = page->FileMemoSource;
  // The file view's colour and font are recorded beforehand, to show they stay unchanged.
  const QColor fileColour = fileMemo->MemoColor();
  const QFont fileFont = fileMemo->MemoFont();

  // Okay on the topic editor's options.
  window->PageControl1->setCurrentWidget(window->TopicSheet);
  Memo()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Memo(); }));
  WithDialog([&](TEditor_Options* d) {
    d->SwitchBox(&R::drawLineNumbers)->setChecked(true);
    d->SwitchBox(&R::persistentBlocks)->setChecked(true);
    d->ColorBox(&R::editorColor)->SetValue(0x00204060);
    d->FontSize_SE->setValue(20);
    SaveAs(d, "Topics");
  });
  // Both file views take the topic configuration's option sets and background option but keep
  // their own colours and fonts.
  for (TDCMemo* view : {fileMemo, partner}) {
    EXPECT_TRUE(view->DrawLineNumbers());
    EXPECT_EQ(view->BackgroundOption(), Memo()->BackgroundOption());
    EXPECT_EQ(view->MemoColor(), fileColour) << "colours stay";
    EXPECT_EQ(view->MemoFont(), fileFont) << "fonts stay";
  }
  // Persistent blocks lands in the shared source's options, not in a single view.
  EXPECT_TRUE(Has(source->Options(), TMemoSourceOption::PersistentBlocks));

  // The file editor's own options: the target is the file page's view; its other pane gets the
  // picture and option sets, its font and colours stay.
  window->PageControl1->setCurrentWidget(page);
  // The window is made active again so the focus move below takes effect before the dialog opens.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  fileMemo->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == fileMemo; }));
  const QFont partnerFont = partner->MemoFont();
  WithDialog([&](TEditor_Options* d) {
    EXPECT_EQ(d->windowTitle(), "Vorlan  -  File Editor Options");
    d->SwitchBox(&R::drawGutter)->setChecked(false);
    d->FontSize_SE->setValue(18);
    SaveAs(d, "Files");
  });
  EXPECT_EQ(window->EditorConfigNames.File, "Files");
  EXPECT_EQ(window->EditorConfigNames.Topic, "Topics");
  EXPECT_FALSE(fileMemo->DrawGutter());
  EXPECT_FALSE(partner->DrawGutter());
  EXPECT_EQ(EditorConfigFromView(*fileMemo).fontSize, 18);
  // The partner pane takes the option sets, but its font stays as it was before this dialog.
  EXPECT_EQ(partner->MemoFont(), partnerFont);
  EXPECT_TRUE(Memo()->DrawGutter()) << "the topic editor keeps its own";
  EXPECT_TRUE(SettingsFileText().contains("\"FileEditorConfigName\"=\"Files\""));

  // A new file page gets the file editor configuration in force.
  TDCMemo second;
  TDCMemo secondPartner;
  TMemoSource secondSource;
  second.SetMemoSource(&secondSource);
  secondPartner.SetMemoSource(&secondSource);
  TEditorConfigNames names;
  ApplyFileEditorConfig(second, names);
  EXPECT_EQ(names.File, "Files");
  EXPECT_EQ(EditorConfigFromView(second).fontSize, 18);
  EXPECT_FALSE(secondPartner.DrawGutter());
  // Detached first because locals are destroyed in reverse order: secondSource goes before the
  // views that point at it.
  second.SetMemoSource(nullptr);
  secondPartner.SetMemoSource(nullptr);
}

}  // namespace
}  // namespace vorlan::testing

/*
 * Drives the topic editing workflow on the real main window: saving a new topic, refusing bad
 * names, the save question when another node is loaded, menu enabling while a change is pending,
 * save-as, stored keywords and closing. The test prompter records every message and plays back
 * queued answers and inputs, so each test queues answers before the command that asks. Results are
 * checked both on screen and in the file read back with ReadBack.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/silent_abort.h"
#include "app_test_support.h"
#include "platform/tree/tree_order.h"

namespace vorlan::testing {
namespace {

using TopicWorkflowTest = MainWindowTest;

TEST_F(TopicWorkflowTest, EmptyNameIsRefusedWithAMessage) {
  OpenNew("Empty.vnb");
  window->Topic().NewTopicBtnClick();
  // An empty name shows one "Error" message and then aborts the save by throwing EAbort.
  EXPECT_THROW(window->Topic().SaveTopic1Click(), EAbort);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  EXPECT_EQ(prompter.messages[0].text, "Topic name required.");
}

TEST_F(TopicWorkflowTest, NameOfMoreThan150CharactersSavesNothingSilently) {
  OpenNew("Long.vnb");
  window->Topic().NewTopicBtnClick();
  // The field's own length limit is raised to 200 so that a 151-character name reaches the save
  // code, which refuses it without a message and adds no node.
  window->TopicSheet->TopicE->setMaxLength(200);
  window->TopicSheet->TopicE->setText(QString(151, 'x'));
  EXPECT_FALSE(window->Topic().SaveTopic1Click());
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(Root()->ChildCount(), 0);
}

struct QuestionCase {
  QMessageBox::StandardButton answer;
  const char* storedText;  // text of topic "T" on disk afterwards
  bool moved;              // the selection went to the other node
};

class SaveQuestionTest : public MainWindowTest,
                         public ::testing::WithParamInterface<QuestionCase> {};

// The memo is changed and flagged as modified, so loading a node asks first. Yes writes "new" to
// disk, No drops the change and keeps "old", and Cancel throws EAbort and leaves the change
// pending; in every case the topic stays selected.
TEST_P(SaveQuestionTest, LoadingAnotherNodeAsks) {
  const QString path = OpenNew("Question.vnb");
  SelectAndLoad(Root());
  TreeNode* topic = AddTopic("T", "old");
  window->TopicSheet->TopicMemoSource->SetText("new");
  window->TopicSheet->TopicMemoSource->SetModified(true);
  EXPECT_TRUE(window->Topic().Pending());
  prompter.answers.push_back(GetParam().answer);
  try {
    // A click on the topic that is already selected still runs the loading path and so asks the
    // question.
    window->Topic().HETreeClick();  // as a click on the same node
  } catch (const EAbort&) {
    EXPECT_EQ(GetParam().answer, QMessageBox::Cancel);
  }
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Confirm");
  EXPECT_EQ(prompter.messages[0].text, "Save changes to topic:\n   'T' ?");
  EXPECT_EQ(window->Topic().Pending(), GetParam().answer == QMessageBox::Cancel);
  EXPECT_EQ(window->DCTree->Selected(), topic);
  const TStoredDatabase stored = ReadBack(path);
  EXPECT_EQ(stored.topics.at("T"), GetParam().storedText);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestionTest,
                         ::testing::Values(QuestionCase{QMessageBox::Yes, "new", false},
                                           QuestionCase{QMessageBox::No, "old", false},
                                           QuestionCase{QMessageBox::Cancel, "old", false}));

// A pending change enables Save, Save and New and Cancel and disables New Folder, Delete and Save
// As; Cancel restores the name, the tab caption and the disabled Save.
TEST_F(TopicWorkflowTest, EnablingFollowsPendingChanges) {
  OpenNew("Enabling.vnb");
  SelectAndLoad(Root());
  AddTopic("T", "text");
  const TMainMenus& m = window->Menus;
  EXPECT_FALSE(m.SaveTopicBtn->isEnabled());
  EXPECT_FALSE(m.CancelBtn->isEnabled());
  EXPECT_TRUE(m.NewFolderBtn->isEnabled());
  EXPECT_TRUE(m.DeleteBtn->isEnabled());
  EXPECT_TRUE(m.SaveTopicAs1->isEnabled());
  window->TopicSheet->TopicE->setText("T2");
  EXPECT_TRUE(m.SaveTopicBtn->isEnabled());
  EXPECT_TRUE(m.SaveAndNewTopicBtn->isEnabled());
  EXPECT_TRUE(m.CancelBtn->isEnabled());
  EXPECT_FALSE(m.NewFolderBtn->isEnabled());
  EXPECT_FALSE(m.DeleteBtn->isEnabled());
  EXPECT_FALSE(m.SaveTopicAs1->isEnabled());
  window->Topic().CancelBtnClick();
  EXPECT_EQ(window->TopicSheet->TopicE->text(), "T");
  EXPECT_FALSE(m.SaveTopicBtn->isEnabled());
  EXPECT_EQ(window->PageControl1->tabText(0), "T");
}

TEST_F(TopicWorkflowTest, NewTopicGoesNextToTheSelectedTopic) {
  OpenNew("Next.vnb");
  SelectAndLoad(Root());
  TreeNode* folder = AddFolder("F");
  SelectAndLoad(folder);
  TreeNode* first = AddTopic("one", "1");
  ASSERT_EQ(first->Parent(), folder);
  // With a topic selected, the new topic is added beside it in the same folder, not under the
  // topic.
  TreeNode* second = AddTopic("two", "2");  // the selected node is the topic "one"
  EXPECT_EQ(second->Parent(), folder);
  EXPECT_TRUE(window->Menus.CancelBtn->isEnabled() == false);
}

// thenNew=true saves the topic and at once starts another empty one in new-topic mode; the saved
// record is already in the file.
TEST_F(TopicWorkflowTest, SaveAndNewLeavesANewTopic) {
  const QString path = OpenNew("SaveNew.vnb");
  SelectAndLoad(Root());
  window->Topic().NewTopicBtnClick();
  window->TopicSheet->TopicE->setText("first");
  EXPECT_TRUE(window->Topic().SaveTopic1Click(/*thenNew=*/true));
  EXPECT_TRUE(window->Topic().NewTopicMode);
  EXPECT_EQ(window->TopicSheet->TopicE->text(), "");
  EXPECT_EQ(ReadBack(path).topics.count("first"), 1u);
}

// "ORIG" differs from "Orig" only in case and is treated as the same name, so nothing is copied;
// "Copy" adds a second topic with the same body, and both records are on disk after close.
TEST_F(TopicWorkflowTest, SaveAsCopiesUnderANewNameAndIgnoresTheSameName) {
  const QString path = OpenNew("SaveAs.vnb");
  SelectAndLoad(Root());
  TreeNode* original = AddTopic("Orig", "body");
  prompter.inputs.push_back(QStringLiteral("ORIG"));
  window->Topic().SaveTopicAs1Click();
  EXPECT_EQ(Root()->ChildCount(), 1);
  EXPECT_EQ(window->DCTree->Selected(), original);
  prompter.inputs.push_back(QStringLiteral("Copy"));
  window->Topic().SaveTopicAs1Click();
  ASSERT_EQ(Root()->ChildCount(), 2);
  EXPECT_EQ(window->DCTree->Selected()->caption, "Copy");
  window->close();
  const TStoredDatabase stored = ReadBack(path);
  EXPECT_EQ(stored.topics.at("Copy"), "body");
  EXPECT_EQ(stored.topics.at("Orig"), "body");
}

// The keywords of a saved topic are offered in the box at once, and again by a new window opening
// the same file, so they are stored in the database rather than kept only in the widget.
TEST_F(TopicWorkflowTest, KeywordsAreStoredAndOfferedAfterwards) {
  const QString path = OpenNew("Keywords.vnb");
  SelectAndLoad(Root());
  window->Topic().NewTopicBtnClick();
  window->TopicSheet->TopicE->setText("k");
  window->TopicSheet->KeyWordsCBox->setEditText("alpha beta");
  ASSERT_TRUE(window->Topic().SaveTopic1Click());
  EXPECT_TRUE(window->TopicSheet->KeyWordsCBox->Items().contains("alpha beta"));
  window->close();
  window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", &prompter);
  window->FirstPaint();
  window->OpenDatabaseFile(path);
  EXPECT_TRUE(window->TopicSheet->KeyWordsCBox->Items().contains("alpha beta"));
}

// The first close gets Cancel to the save question: close returns false and the database and the
// edit stay. The second gets No: the change is dropped and the window closes.
TEST_F(TopicWorkflowTest, CloseWithCancelKeepsTheWindowAndTheChanges) {
  OpenNew("Close.vnb");
  SelectAndLoad(Root());
  AddTopic("T", "a");
  window->TopicSheet->TopicE->setText("changed");
  prompter.answers.push_back(QMessageBox::Cancel);
  window->show();
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->Db().IsOpen());
  EXPECT_EQ(window->TopicSheet->TopicE->text(), "changed");
  prompter.answers.push_back(QMessageBox::No);
  EXPECT_TRUE(window->close());
}

}  // namespace
}  // namespace vorlan::testing

namespace vorlan::testing {
namespace {

// One typing case: the keys typed, the box's text afterwards and its selected part.
struct TypedKeywords {
  const char* typed;
  const char* text;      // the box's text afterwards
  const char* selected;  // its selected part (the completed rest)
};

// Prints a case as its typed text in quotes, so gtest names the failing case readably.
void PrintTo(const TypedKeywords& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class KeywordsBoxKeyboardTest : public MainWindowTest,
                                public ::testing::WithParamInterface<TypedKeywords> {};

// The keys go through the window system to the widget that has the focus, as a keyboard's do.
TEST_P(KeywordsBoxKeyboardTest, CompletesWhatTheKeyboardTypes) {
  const TypedKeywords& c = GetParam();
  OpenNew("Complete.vnb");
  SelectAndLoad(Root());
  TKeywordsBox* box = window->TopicSheet->KeyWordsCBox;
  // Only two entries are loaded, so each case can match at most one of them.
  box->SetKeywords({"alpha beta", "gamma"});
  ShowActive();
  box->setFocus();
  // The keys go through the window and the focused widget; each key can complete the text and
  // select the added rest.
  TypeText(window.get(), c.typed);
  EXPECT_EQ(box->currentText(), c.text);
  EXPECT_EQ(box->lineEdit()->selectedText(), c.selected);
  // Enter keeps the text and drops the selection.
  PressKey(window.get(), Qt::Key_Return);
  EXPECT_EQ(box->currentText(), c.text);
  EXPECT_FALSE(box->lineEdit()->hasSelectedText());
  // Escape cancels the change.
  ASSERT_TRUE(window->Topic().Pending());
  // Escape empties the box and clears the pending change started by the typing.
  PressKey(window.get(), Qt::Key_Escape);
  EXPECT_EQ(box->currentText(), "");
  EXPECT_FALSE(window->Topic().Pending());
}

// "G" keeps its case and gets "amma"; "alpha " with its space completes to "alpha beta" with
// "beta" selected; "gz" and "x" match nothing, so the text stays as typed with nothing selected.
INSTANTIATE_TEST_SUITE_P(Typed, KeywordsBoxKeyboardTest,
                         ::testing::Values(TypedKeywords{"al", "alpha beta", "pha beta"},
                                           TypedKeywords{"G", "Gamma", "amma"},
                                           TypedKeywords{"alpha ", "alpha beta", "beta"},
                                           TypedKeywords{"gz", "gz", ""},
                                           TypedKeywords{"x", "x", ""}));

}  // namespace
}  // namespace vorlan::testing

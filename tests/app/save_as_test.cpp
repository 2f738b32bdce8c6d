// Topic > Save As (F8) writes the new topic into the combined file at once, as Save does: a
// program that dies right afterwards has lost nothing. The file is read back by a database of
// its own while the window still holds it, as another process would read it.

#include <gtest/gtest.h>

#include "app_test_support.h"

namespace vorlan::testing {
namespace {

using SaveAsTest = MainWindowTest;

TEST_F(SaveAsTest, F8WritesTheNewTopicToTheFileAtOnce) {
  const QString path = OpenNew("SaveAs.vnb");
  ShowActive();
  SelectAndLoad(Root());
  AddTopic("Original", "body of the original");
  ASSERT_TRUE(ReadBack(path).topics.count("Original"));

  for (QWidget* focus : {static_cast<QWidget*>(window->DCTree),
                         static_cast<QWidget*>(window->TopicSheet->TopicMemo)}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    SelectAndLoad(Find("Original"));
    focus->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([focus] { return focus->hasFocus(); }, 5000));
    const QString copy = QStringLiteral("Copy from ") + focus->objectName();
    prompter.inputs.push_back(copy);  // the name typed into "Save Topic As", then Enter
    PressKey(window.get(), Qt::Key_F8);
    ASSERT_NE(window->DCTree->Selected(), nullptr);
    EXPECT_EQ(window->DCTree->Selected()->caption, copy);

    // No close, no focus change: what is on disk now is what a crash would leave.
    const TStoredDatabase stored = ReadBack(path);
    ASSERT_TRUE(stored.opened);
    ASSERT_EQ(stored.topics.count(copy), 1u);
    EXPECT_EQ(stored.topics.at(copy), "body of the original");
    EXPECT_TRUE(stored.treeText.contains(copy.toUtf8())) << stored.treeText.toStdString();
  }
}

}  // namespace
}  // namespace vorlan::testing

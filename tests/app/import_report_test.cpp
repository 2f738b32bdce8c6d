// Topic > Import Topics says what it did ("N topic(s) imported, M skipped.") and shows the first
// topic it wrote: its folders expanded, itself selected and loaded into the editor.

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "exchange/exchange_file.h"
#include "settings/breggy.h"

namespace vorlan::testing {
namespace {

struct ImportReportCase {
  const char* name;
  ImportClash secondRun;  // how the second import of the same file settles the clashes
  std::vector<QMessageBox::StandardButton> answers;  // to "Replace topic: ...?"
  const char* secondReport;
  const char* shownAfterSecond;  // the topic selected after the second run ("" : none written)
};

void PrintTo(const ImportReportCase& c, std::ostream* os) { *os << c.name; }

class ImportReportTest : public MainWindowTest,
                         public ::testing::WithParamInterface<ImportReportCase> {
 protected:
  /// An exchange file as another database exported it: two topics deep in folders.
  QString ExchangeFile() {
    const QString path = dir.filePath("in.vnx");
    const std::vector<ExchangeRecord> records = {
        {"Theirs\tProjects\tOld\t", "second name", "", "", {"text of the first record"}},
        {"Theirs\tProjects\t", "another", "", "", {"text of the second record"}}};
    QString error;
    EXPECT_TRUE(WriteExchangeFile(path, records, ReadExchangeKey(), &error)) << error.toStdString();
    return path;
  }

  void Import(const QString& file, ImportClash clash) {
    SelectAndLoad(Root());
    TImportChoice choice;
    choice.fileName = file;
    choice.options.onClash = clash;
    prompter.imports.push_back(choice);
    prompter.messages.clear();
    window->Menus.ImportTopics1->trigger();
  }

  QString Report() const {
    return prompter.messages.empty() ? QString() : prompter.messages.back().text;
  }

  /// The selected topic is shown: every folder above it expanded and its text in the editor.
  void ExpectShown(const QString& caption, const QString& text) {
    TreeNode* selected = window->DCTree->Selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->caption, caption);
    for (TreeNode* up = selected->Parent(); up != nullptr; up = up->Parent()) {
      EXPECT_TRUE(window->DCTree->IsExpanded(up)) << up->caption.toStdString();
    }
    EXPECT_EQ(window->TopicSheet->TopicE->text(), caption);
    EXPECT_EQ(window->TopicSheet->TopicMemoSource->Text(), text);
  }
};

TEST_P(ImportReportTest, TheReportCountsAndTheFirstWrittenTopicIsShown) {
  const ImportReportCase& c = GetParam();
  OpenNew("Target.vnb");
  ShowActive();
  const QString vnx = ExchangeFile();

  Import(vnx, ImportClash::kConfirm);
  EXPECT_EQ(prompter.messages.back().caption, "Vorlan");
  EXPECT_EQ(Report(), "2 topic(s) imported, 0 skipped.");
  ExpectShown("second name", "text of the first record");
  EXPECT_EQ(window->DCTree->Selected()->Parent()->caption, "Old");

  for (QMessageBox::StandardButton answer : c.answers) prompter.answers.push_back(answer);
  Import(vnx, c.secondRun);
  EXPECT_EQ(Report(), c.secondReport);
  if (std::string(c.shownAfterSecond).empty()) {
    EXPECT_EQ(window->DCTree->Selected(), Root());  // nothing written: the selection stays
  } else {
    ExpectShown(c.shownAfterSecond, c.shownAfterSecond == std::string("another")
                                        ? "text of the second record"
                                        : "text of the first record");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clashes, ImportReportTest,
    ::testing::Values(
        ImportReportCase{"SkipAll", ImportClash::kSkip, {}, "0 topic(s) imported, 2 skipped.", ""},
        ImportReportCase{
            "AddNew", ImportClash::kAddNew, {}, "2 topic(s) imported, 0 skipped.", "second name"},
        ImportReportCase{"ConfirmNoThenYes",
                         ImportClash::kConfirm,
                         {QMessageBox::No, QMessageBox::Yes},
                         "1 topic(s) imported, 1 skipped.",
                         "another"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlan::testing

#include "app/exchange_commands.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "app/expimp_topic.h"
#include "app_test_support.h"
#include "exchange/exchange_file.h"
#include "settings/breggy.h"

namespace vorlan::testing {
namespace {

class ExchangeCommandsTest : public MainWindowTest {
 protected:
  /// A database "Source.vnb" with the folder "F" holding the topics "a" and "b".
  void OpenSource() {
    OpenNew("Source.vnb");
    SelectAndLoad(Root());
    folder_ = AddFolder("F");
    SelectAndLoad(folder_);
    a_ = AddTopic("a", "text of a");
    SelectAndLoad(folder_);
    b_ = AddTopic("b", "text of b");
  }

  void SelectOnly(const std::vector<TreeNode*>& nodes) {
    window->DCTree->Select(nodes.front());
    for (TreeNode* node : nodes) {
      window->DCTree->selectionModel()->select(window->DCTree->ItemModel()->IndexOf(node),
                                               QItemSelectionModel::Select);
    }
  }

  QString Export(const std::vector<TreeNode*>& nodes) {
    SelectOnly(nodes);
    const QString out = dir.filePath("out");
    prompter.files.push_back(out);
    window->Menus.ExportTopics1->trigger();
    return out + ".vnx";
  }

  void Import(const QString& file, ImportClash clash) {
    SelectAndLoad(Root());
    TImportChoice choice;
    choice.fileName = file;
    choice.options.onClash = clash;
    prompter.imports.push_back(choice);
    window->Menus.ImportTopics1->trigger();
  }

  QString LastMessage() const {
    return prompter.messages.empty() ? QString() : prompter.messages.back().text;
  }

  static QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  TreeNode* folder_ = nullptr;
  TreeNode* a_ = nullptr;
  TreeNode* b_ = nullptr;
};

TEST_F(ExchangeCommandsTest, AFolderAndTwoTopicsExportTwoAndImportBelowImported) {
  OpenSource();
  const QString vnx = Export({folder_, a_, b_});
  EXPECT_EQ(prompter.messages.back().caption, "Vorlan");
  EXPECT_TRUE(LastMessage().startsWith("2 topics have been exported to:\n   '"))
      << LastMessage().toStdString();
  EXPECT_TRUE(LastMessage().endsWith("out.vnx'")) << LastMessage().toStdString();
  const auto records = ReadExchangeFile(vnx, ReadExchangeKey());
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ(records->front().folderPath, "Vorlan\tF\t");

  const QString target = OpenNew("Target.vnb");
  Import(vnx, ImportClash::kConfirm);
  window->close();
  const TStoredDatabase stored = ReadBack(target);
  EXPECT_EQ(stored.treeText,
            QByteArray("-42_Vorlan\r\n\t0_~Imported~\r\n\t\t0_F\r\n\t\t\t5_a\r\n\t\t\t6_b\r\n"));
  EXPECT_EQ(stored.topics.at("a"), "text of a");
  EXPECT_EQ(stored.topics.at("b"), "text of b");
}

TEST_F(ExchangeCommandsTest, OnlyFoldersSelectedLeaveAnEmptyFile) {
  OpenSource();
  const QString vnx = Export({folder_});
  EXPECT_EQ(LastMessage(), "Their are no topics selected.");
  EXPECT_EQ(Bytes(vnx), QByteArray());
}

TEST_F(ExchangeCommandsTest, ImportingTwiceWithConfirmAsksOncePerTopic) {
  OpenSource();
  const QString vnx = Export({a_, b_});
  const QString target = OpenNew("Target.vnb");
  Import(vnx, ImportClash::kConfirm);
  prompter.messages.clear();
  prompter.answers = {QMessageBox::Yes, QMessageBox::No};
  Import(vnx, ImportClash::kConfirm);
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[0].caption, "Confirm");
  EXPECT_EQ(prompter.messages[0].text, "Replace topic: 'a'?");
  EXPECT_EQ(prompter.messages[1].text, "Replace topic: 'b'?");
  Import(vnx, ImportClash::kAddNew);
  window->close();
  const TStoredDatabase stored = ReadBack(target);
  EXPECT_EQ(stored.treeText, QByteArray("-42_Vorlan\r\n\t0_~Imported~\r\n\t\t0_F\r\n"
                                        "\t\t\t5_a\r\n\t\t\t7_a\r\n\t\t\t6_b\r\n\t\t\t8_b\r\n"));
}

TEST_F(ExchangeCommandsTest, ANonExchangeFileIsRefusedAndLeftUnchanged) {
  const QString path = OpenNew("Target.vnb");
  SelectAndLoad(Root());
  AddTopic("kept", "text");
  const QString bogus = dir.filePath("bogus.vnx");
  const QByteArray content("( \x8D\x8D\x8Dvnx\x8D\x8D\x8D )\r\nnot really\r\n");
  {
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  Import(bogus, ImportClash::kAlways);
  EXPECT_EQ(prompter.messages.back().caption, "Error");
  EXPECT_EQ(LastMessage(), "Invalid Vorlan import file");
  EXPECT_EQ(Bytes(bogus), content);
  window->close();
  const TStoredDatabase stored = ReadBack(path);
  EXPECT_EQ(stored.treeText, QByteArray("-42_Vorlan\r\n\t5_kept\r\n"));
}

TEST_F(ExchangeCommandsTest, TheImportDialogEnablesItsOptionsOnlyWithAFile) {
  TExpImp_Topic dialog;
  EXPECT_EQ(dialog.windowTitle(), "Import Topics");
  EXPECT_FALSE(dialog.OkayBtn->isEnabled());
  EXPECT_FALSE(dialog.ReplaceGroup->isEnabled());
  EXPECT_TRUE(dialog.Confirm->isChecked());
  dialog.BrowseForFile = [] { return QStringLiteral("/x/y.vnx"); };
  dialog.SpeedButton1->click();
  EXPECT_TRUE(dialog.OkayBtn->isEnabled());
  EXPECT_TRUE(dialog.CreateFolders->isEnabled());
  dialog.AddNew->setChecked(true);
  dialog.ImportedFolder->setChecked(false);
  const TImportChoice choice = dialog.Choice();
  EXPECT_EQ(choice.fileName, "/x/y.vnx");
  EXPECT_EQ(choice.options.onClash, ImportClash::kAddNew);
  EXPECT_FALSE(choice.options.placeInImported);
  EXPECT_TRUE(choice.options.createFolders);
  dialog.Edit1->clear();
  EXPECT_FALSE(dialog.OkayBtn->isEnabled());
}

TEST_F(ExchangeCommandsTest, MarkdownExportTakesWholeBranches) {
  OpenSource();
  SelectOnly({folder_, a_});
  const QString out = dir.filePath("md");
  prompter.files.push_back(out);
  window->Menus.ExportMarkdown1->trigger();
  EXPECT_EQ(LastMessage(), "2 topics have been exported to:\n   '" + out + "'");
  EXPECT_EQ(Bytes(out + "/F/a.md"), QByteArray("# a\n\n```\ntext of a\n```\n"));
  EXPECT_TRUE(Bytes(out + "/index.md").contains("[b](F/b.md)"));
}

}  // namespace
}  // namespace vorlan::testing

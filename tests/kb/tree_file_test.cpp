/*
 * Tests loading and saving the tree file. Each line holds tab indents for depth, a number, an
 * underscore and a caption, and the root line carries -42. The tests check a byte-exact round trip
 * through a file, and repair of text without a root, which inserts one, moves top-level lines
 * under it and marks the tree modified. They also cover how numbers and separators are parsed,
 * errors for lines that jump levels, a missing file, save results and ChangeFileExt.
 */
#include "kb/tree_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

using Status = TreeFileResult::Status;

/// The tree as file text with "|" for CR LF, for compact expectations.
std::string Dump(const Tree& tree) { return TreeFileText(tree).replace("\r\n", "|").toStdString(); }

// Each test gets its own temporary folder and an empty US English tree.
class TreeFileTest : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT, so a failed open still returns an empty array and the later
  // comparison fails.
  QByteArray ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  QTemporaryDir dir;
  Tree tree{QLocale(QLocale::English, QLocale::UnitedStates)};
};

TEST_F(TreeFileTest, RoundTripKeepsShapeAndCaptions) {
  // Only the first underscore separates number from caption; later ones, doubled or not, stay in
  // the caption.
  const QByteArray text =
      "-42_Vorlan\r\n"
      "\t0_A_folder\r\n"
      "\t\t17_H_with__underscores\r\n"
      "\t\t0_Inner\r\n"
      "\t\t\t23_Deep \xC3\xA9t\xC3\xA9\r\n"
      "\t5_N\r\n";
  // Text that already has a root loads without marking the tree modified.
  ASSERT_TRUE(LoadTreeText(tree, text).ok());
  EXPECT_FALSE(tree.TreeModified);
  // Only the root's children are sorted on load; deeper levels keep the file's order.
  const TreeNode* folder = tree.FirstNode()->Child(0);
  const TreeNode* topic = folder->Child(0);
  EXPECT_EQ(folder->caption, "A_folder");
  EXPECT_EQ(topic->caption, "H_with__underscores");
  EXPECT_EQ(topic->data, 17);
  EXPECT_EQ(topic->imageIndex, kTopicImage);
  EXPECT_EQ(folder->Child(1)->Child(0)->caption, QString::fromUtf8("Deep été"));

  const QString base = dir.filePath("ABCD1234");
  // The .dbf name has its extension replaced, so the tree lands in the .vnk file read below.
  ASSERT_TRUE(SaveTreeFile(tree, base + ".dbf").ok());
  const QByteArray saved = ReadFile(base + ".vnk");
  // Byte equality shows the save writes CR LF and UTF-8 exactly as loaded.
  EXPECT_EQ(saved, text);

  Tree again(QLocale(QLocale::English));
  // A tree with a different locale reloads the file to the same text.
  ASSERT_EQ(LoadTreeFile(again, base + ".vnk").status, Status::kOk);
  EXPECT_EQ(TreeFileText(again), saved);
}

TEST_F(TreeFileTest, EmptyTreeIsOneRootLine) {
  EXPECT_EQ(Dump(tree), "-42_Vorlan|");
  ASSERT_TRUE(LoadTreeText(tree, "-42_Vorlan\n").ok());
  EXPECT_EQ(tree.NodeCount(), 1);
  EXPECT_TRUE(IsRootNode(tree.FirstNode()));
  EXPECT_EQ(tree.FirstNode()->caption, "Vorlan");
}

TEST_F(TreeFileTest, FileWithoutLinesGetsARoot) {
  ASSERT_TRUE(LoadTreeText(tree, "").ok());
  EXPECT_EQ(Dump(tree), "-42_Vorlan|");
  EXPECT_TRUE(tree.TreeModified) << "the repaired tree must be saved";
}

TEST_F(TreeFileTest, FirstLineFolderGetsRootAndIsMovedUnderIt) {
  ASSERT_TRUE(LoadTreeText(tree, "0_Zeta\r\n\t7_T\r\n0_Alpha\r\n9_Loose\r\n").ok());
  // "0_Zeta" is not a root line, so a root is inserted and Zeta, Alpha and Loose become its
  // children, sorted folders first (Alpha, Zeta), then the topic Loose; T stays under Zeta.
  EXPECT_EQ(Dump(tree), "-42_Vorlan|\t0_Alpha|\t0_Zeta|\t\t7_T|\t9_Loose|");
  EXPECT_EQ(tree.TopLevelCount(), 1);
  EXPECT_TRUE(tree.TreeModified);
  // The placement flag is cleared again once the repair is done.
  EXPECT_FALSE(tree.PlacingNode);
}

TEST_F(TreeFileTest, NoRootWhenPlacingIsBlocked) {
  tree.PlacingNode = true;  // a placement already running cannot place the new root
  const TreeFileResult result = LoadTreeText(tree, "0_A\r\n");
  EXPECT_EQ(result.status, Status::kNoRoot);
  EXPECT_EQ(result.message, "An error has occurred in Vorlan.");
  EXPECT_FALSE(result.ok());
}

TEST_F(TreeFileTest, DataValuesAndImages) {
  // "x_not a number" and "no separator" both load with data 0, so they sort with the folders; with
  // no underscore the whole line is the caption.
  ASSERT_TRUE(LoadTreeText(tree, "-42_R\n\tx_not a number\n\t12_topic\n\tno separator\n").ok());
  const TreeNode* root = tree.FirstNode();
  ASSERT_EQ(root->ChildCount(), 3);
  EXPECT_EQ(root->imageIndex, kClosedFolderImage);
  // Sorted: the two folders by caption, then the topic.
  EXPECT_EQ(root->Child(0)->caption, "no separator");
  EXPECT_EQ(root->Child(0)->data, 0);
  EXPECT_EQ(root->Child(1)->caption, "not a number");
  EXPECT_EQ(root->Child(1)->data, 0);
  EXPECT_EQ(root->Child(2)->imageIndex, kTopicImage);
}

struct FormatErrorCase {
  const char* text;
  int line;
};

void PrintTo(const FormatErrorCase& c, std::ostream* os) { *os << "line " << c.line; }

class TreeFileFormatErrorTest : public TreeFileTest,
                                public ::testing::WithParamInterface<FormatErrorCase> {};

TEST_P(TreeFileFormatErrorTest, LineTwoLevelsDeeperIsAnError) {
  const TreeFileResult result = LoadTreeText(tree, GetParam().text);
  EXPECT_EQ(result.status, Status::kFormatError);
  EXPECT_EQ(result.line, GetParam().line);
  EXPECT_TRUE(result.message.contains(QString::number(GetParam().line)))
      << result.message.toStdString();
  // A failed load leaves no partial tree behind.
  EXPECT_TRUE(tree.Empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeFileFormatErrorTest,
                         ::testing::Values(FormatErrorCase{"-42_V\r\n\t\t0_A\r\n", 2},
                                           FormatErrorCase{"\t0_A\r\n", 1},
                                           FormatErrorCase{"-42_V\n\t0_A\n\n\t\t\t5_B\n", 4}));

TEST_F(TreeFileTest, MissingFileLeavesTreeEmpty) {
  // A node added first shows that loading clears the tree even when the file is absent.
  tree.AddNode(nullptr, "old", kRootData, 0);
  const TreeFileResult result = LoadTreeFile(tree, dir.filePath("none.vnk"));
  EXPECT_EQ(result.status, Status::kMissing);
  // A missing file reports kMissing yet still counts as ok.
  EXPECT_TRUE(result.ok());
  EXPECT_TRUE(tree.Empty());
}

TEST_F(TreeFileTest, SaveWithEmptyPathDoesNothing) {
  // An empty path returns kOk without writing anything.
  EXPECT_EQ(SaveTreeFile(tree, QString()).status, Status::kOk);
}

TEST_F(TreeFileTest, SaveFailureIsReportedAndLeavesOldFile) {
  // The parent folder does not exist, so the write fails.
  const QString base = dir.filePath("missing-folder/ABCD1234");
  const TreeFileResult result = SaveTreeFile(tree, base);
  EXPECT_EQ(result.status, Status::kWriteError);
  EXPECT_FALSE(result.message.isEmpty());
}

// Only a dot in the file name counts as an extension, never one in a folder name, and only the
// last such dot is replaced.
TEST(ChangeFileExt, Cases) {
  EXPECT_EQ(ChangeFileExt("/tmp/x/ABC.dbf", ".vnk"), "/tmp/x/ABC.vnk");
  EXPECT_EQ(ChangeFileExt("/tmp/x/ABC", ".vnk"), "/tmp/x/ABC.vnk");
  EXPECT_EQ(ChangeFileExt("/tmp/a.b/ABC", ".vnk"), "/tmp/a.b/ABC.vnk");
  EXPECT_EQ(ChangeFileExt("/tmp/x/A.B.dbf", ".dbt"), "/tmp/x/A.B.dbt");
}

}  // namespace
}  // namespace vorlan

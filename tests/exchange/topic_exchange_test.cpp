/*
 * Tests exporting topics from one database as records and importing them into another, each
 * database a combined file in its own temporary folder. ExchangeDatabase wraps an open Database:
 * it builds topics in the knowledge tree, finds nodes by backslash path, and flattens every topic
 * into one string per topic for comparison. SaveAndReopen closes the database to its file and
 * opens it again, so later checks read what was written. Each test gets a source and a target;
 * ExportTwo fills the source and returns its records, which tests feed to ImportTopicRecords under
 * different options.
 */
#include "exchange/topic_exchange.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "kb/combined_file_create.h"
#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

/// One database on disk and its open session; Contents() reads what the combined file holds.
class ExchangeDatabase {
 public:
  // Creates an empty combined file named name inside folder and opens it straight away, so every
  // instance starts with a live database.
  ExchangeDatabase(const QString& folder, const QString& name)
      : folder_(folder), file_(CreateEmptyCombinedFile(folder + QLatin1Char('/') + name)) {
    Open();
  }
  ~ExchangeDatabase() {
    // Ends with DiscardDatabase rather than CloseDatabase, the call SaveAndReopen relies on to
    // save.
    if (db_) db_->DiscardDatabase();
  }

  Database& Db() { return *db_; }
  const QString& File() const { return file_; }

  /// Adds a topic below the folder "A\tB" of the root, as the topic editor would.
  int AddTopic(const QString& folder, const QString& name, const QStringList& lines = {}) {
    // The topic gets a fresh id, keywords "kw " plus the name and syntax "C", which is why
    // expected contents read like "Hello|kw Hello|C|".
    const int id = db_->Topics().NewTopicId();
    EXPECT_TRUE(db_->Topics().WriteTopic(-1, id, name, QStringLiteral("kw ") + name,
                                         QStringLiteral("C"), lines));
    Tree& tree = db_->KnowledgeTree();
    // An empty folder puts the topic directly under the root node; otherwise EnsureFolderPath
    // finds or creates each tab-separated level.
    TreeNode* parent = folder.isEmpty() ? tree.FirstNode() : EnsureFolderPath(tree, folder);
    // The new node is handed to PlaceNode so it takes its place among its siblings.
    PlaceNode(tree, tree.AddNode(parent, name, id, kTopicImage));
    return id;
  }

  // Walks backslash-separated captions down from the root, taking the first child whose caption
  // matches exactly, case included. Empty parts are skipped, so "" returns the root itself. Any
  // missing level gives null; for example, "Lang\C\Hello" goes root, Lang, C, Hello.
  TreeNode* Node(const QString& path) const {
    TreeNode* node = db_->KnowledgeTree().FirstNode();
    for (const QString& caption : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
      TreeNode* next = nullptr;
      for (int i = 0; i < node->ChildCount() && next == nullptr; ++i) {
        if (node->Child(i)->caption == caption) next = node->Child(i);
      }
      if (next == nullptr) return nullptr;
      node = next;
    }
    return node;
  }

  /// Saves and reopens from the combined file, so what follows reads the disk.
  void SaveAndReopen() {
    // The error text comes from LastError; a failed assertion returns from this method only, and
    // the test goes on.
    ASSERT_TRUE(db_->CloseDatabase()) << db_->LastError().toStdString();
    Open();
  }

  /// Every topic of the tree as "Folder\Path|name|keywords|syntax|text lines joined by /",
  /// in tree order.
  QStringList Contents() {
    QStringList out;
    // Starts from the root's children, so the root itself never yields a line.
    Walk(db_->KnowledgeTree().FirstNode(), out);
    return out;
  }

 private:
  void Open() {
    // The working folder "work" sits beside the file and is passed with a trailing slash; the
    // folder is created again on every open.
    QDir().mkpath(folder_ + QStringLiteral("/work"));
    // Assigning a new Database destroys the previous one, which SaveAndReopen has already closed.
    db_ = std::make_unique<Database>(folder_ + QStringLiteral("/work/"));
    const OpenResult result = db_->OpenDatabase(file_);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
  }

  // Depth-first in child order: folder nodes are recursed into and give no line, and each topic
  // node is read by its data, the topic id.
  void Walk(const TreeNode* node, QStringList& out) {
    for (int i = 0; i < node->ChildCount(); ++i) {
      const TreeNode* child = node->Child(i);
      if (!IsTopicNode(child)) {
        Walk(child, out);
        continue;
      }
      TopicContent topic;
      QStringList lines;
      EXPECT_TRUE(db_->Topics().ReadTopic(child->data, topic, &lines));
      // Also checks that the stored topic name matches the tree caption.
      EXPECT_EQ(topic.name, child->caption);
      QString folder = FolderPathOf(child);
      // FolderPathOf's result carries one trailing character, which is dropped, so a topic under
      // Lang\C gives "Vorlan\Lang\C".
      folder.chop(1);
      // Fields are joined by '|' and text lines by '/', so a topic with no lines ends in "|".
      out << QStringList{folder, topic.name, topic.keywords, topic.syntax, lines.join('/')}.join(
          QLatin1Char('|'));
    }
  }

  QString folder_;
  QString file_;
  std::unique_ptr<Database> db_;
};

class TopicExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Separate subfolders keep each database's file and its work folder apart.
    QDir().mkpath(dir_.filePath("a"));
    QDir().mkpath(dir_.filePath("b"));
    source_ = std::make_unique<ExchangeDatabase>(dir_.filePath("a"), QStringLiteral("src.vnb"));
    target_ = std::make_unique<ExchangeDatabase>(dir_.filePath("b"), QStringLiteral("dst.vnb"));
  }

  /// Exports the topics "Lang\C\Hello" and "Lang\C\World" (and the folder "Lang").
  std::vector<ExchangeRecord> ExportTwo(int* count = nullptr) {
    source_->AddTopic(QStringLiteral("Lang\tC"), QStringLiteral("Hello"),
                      {QStringLiteral("int main() {"), QStringLiteral("}")});
    source_->AddTopic(QStringLiteral("Lang\tC"), QStringLiteral("World"), {});
    // The selection includes the folder Lang and a null entry. The first test expects only the two
    // topics back, so folders and nulls yield no record; count receives how many were exported.
    return ExportTopicRecords(source_->Db(),
                              {source_->Node("Lang"), source_->Node("Lang\\C\\Hello"),
                               source_->Node("Lang\\C\\World"), nullptr},
                              count);
  }

  QTemporaryDir dir_;
  std::unique_ptr<ExchangeDatabase> source_;
  std::unique_ptr<ExchangeDatabase> target_;
};

TEST_F(TopicExchangeTest, OneFolderAndTwoTopicsExportTwoRecords) {
  int count = 0;
  const auto records = ExportTwo(&count);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(records.size(), 2u);
  // A record's folder is the tab-separated path from the root caption, ending with a tab.
  EXPECT_EQ(records[0],
            (ExchangeRecord{"Vorlan\tLang\tC\t", "Hello", "kw Hello", "C", {"int main() {", "}"}}));
  EXPECT_EQ(records[1].name, QStringLiteral("World"));
}

TEST_F(TopicExchangeTest, OnlyFoldersExportNothing) {
  source_->AddTopic(QStringLiteral("Lang"), QStringLiteral("Hello"));
  int count = -1;
  // Node("") is the root; selecting only folders exports nothing and sets count to 0.
  EXPECT_TRUE(ExportTopicRecords(source_->Db(), {source_->Node("Lang"), source_->Node("")}, &count)
                  .empty());
  EXPECT_EQ(count, 0);
}

TEST_F(TopicExchangeTest, ImportIntoAnEmptyDatabaseGoesBelowImported) {
  const auto records = ExportTwo();
  // Default options place the records under "~Imported~" below the root and recreate their
  // original folders there.
  const ImportResult result = ImportTopicRecords(target_->Db(), records, {});
  EXPECT_EQ(result.added, 2);
  target_->SaveAndReopen();
  EXPECT_EQ(target_->Contents(),
            (QStringList{"Vorlan\\~Imported~\\Lang\\C|Hello|kw Hello|C|int main() {/}",
                         "Vorlan\\~Imported~\\Lang\\C|World|kw World|C|"}));
}

TEST_F(TopicExchangeTest, ImportedTopicsGetNewIdentifiers) {
  // The existing topic takes the next free id, named here as 5, so the imported topics are
  // expected to get 6 and 7 rather than keep their ids from the source.
  target_->AddTopic(QString(), QStringLiteral("Occupies 5"));
  const auto records = ExportTwo();
  const ImportResult result = ImportTopicRecords(target_->Db(), records, {});
  EXPECT_EQ(result.writtenIds, (std::vector<int>{6, 7}));
}

TEST_F(TopicExchangeTest, WithoutImportedFolderTheOriginalPathsAndTheRootAreUsed) {
  source_->AddTopic(QString(), QStringLiteral("At root"));
  source_->AddTopic(QStringLiteral("lang"), QStringLiteral("Lower"));
  target_->AddTopic(QStringLiteral("Lang"), QStringLiteral("Existing"));
  const auto records =
      ExportTopicRecords(source_->Db(), {source_->Node("At root"), source_->Node("lang\\Lower")});
  ImportOptions options;
  // Paths are recreated from the root, and a record at the root stays at the root.
  options.placeInImported = false;
  ImportTopicRecords(target_->Db(), records, options);
  target_->SaveAndReopen();
  // "lang" differs from "Lang" only in case: a new folder beside it.
  QStringList contents = target_->Contents();
  // Sorted so that the check does not depend on tree order.
  contents.sort();
  EXPECT_EQ(contents,
            (QStringList{"Vorlan\\Lang|Existing|kw Existing|C|", "Vorlan\\lang|Lower|kw Lower|C|",
                         "Vorlan|At root|kw At root|C|"}));
}

TEST_F(TopicExchangeTest, WithoutOriginalFoldersEverythingGoesIntoOneFolder) {
  const auto records = ExportTwo();
  ImportOptions options;
  // The folder chain is dropped and every topic goes straight into "~Imported~"; here the
  // in-memory tree is read without reopening.
  options.createFolders = false;
  ImportTopicRecords(target_->Db(), records, options);
  EXPECT_EQ(target_->Contents(), (QStringList{"Vorlan\\~Imported~|Hello|kw Hello|C|int main() {/}",
                                              "Vorlan\\~Imported~|World|kw World|C|"}));
}

struct ClashCase {
  const char* title;
  ImportClash clash;
  bool answer;  // what the confirmation says
  // Expected counts from ImportResult, plus how many times confirmReplace was called.
  int added, replaced, skipped, questions;
  int topicsAfter;
  bool newText;  // the topics carry the second import's text
};

class ImportClashTest : public TopicExchangeTest,
                        public ::testing::WithParamInterface<ClashCase> {};

TEST_P(ImportClashTest, ImportingTwiceFollowsTheClashAnswer) {
  const ClashCase& c = GetParam();
  auto records = ExportTwo();
  // The first import fills the target; the second then carries the text "second", so replaced
  // topics can be told from kept ones.
  ImportTopicRecords(target_->Db(), records, {});
  for (ExchangeRecord& record : records) record.lines = QStringList{QStringLiteral("second")};

  ImportOptions options;
  options.onClash = c.clash;
  QStringList asked;
  options.confirmReplace = [&](const QString& caption) {
    asked << caption;
    return c.answer;
  };
  const ImportResult result = ImportTopicRecords(target_->Db(), records, options);
  EXPECT_EQ(result.added, c.added);
  EXPECT_EQ(result.replaced, c.replaced);
  EXPECT_EQ(result.skipped, c.skipped);
  EXPECT_EQ(asked.size(), c.questions);
  target_->SaveAndReopen();
  const QStringList contents = target_->Contents();
  EXPECT_EQ(contents.size(), c.topicsAfter) << contents.join('\n').toStdString();
  // With newText, exactly the two replaced topics carry "second". Otherwise topicsAfter - 2 of
  // them do: for AddNew, 4 - 2 = 2 new copies; for Skip and ConfirmNo, 2 - 2 = 0.
  EXPECT_EQ(contents.filter(QStringLiteral("|second")).size(), c.newText ? 2 : c.topicsAfter - 2);
}

// Skip and AddNew never ask. Confirm asks once per clashing topic and its answer picks replace or
// skip. Always replaces without asking, even though the answer is false.
INSTANTIATE_TEST_SUITE_P(
    Answers, ImportClashTest,
    ::testing::Values(ClashCase{"Skip", ImportClash::kSkip, true, 0, 0, 2, 0, 2, false},
                      ClashCase{"AddNew", ImportClash::kAddNew, true, 2, 0, 0, 0, 4, false},
                      ClashCase{"ConfirmYes", ImportClash::kConfirm, true, 0, 2, 0, 2, 2, true},
                      ClashCase{"ConfirmNo", ImportClash::kConfirm, false, 0, 0, 2, 2, 2, false},
                      ClashCase{"Always", ImportClash::kAlways, false, 0, 2, 0, 0, 2, true}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(TopicExchangeTest, ABadRecordImportsNothing) {
  target_->AddTopic(QString(), QStringLiteral("Kept"));
  const QStringList before = target_->Contents();
  const int records = target_->Db().Table().RecordCount();
  // Cleared so the last check can show that no refused import marked the tree modified.
  target_->Db().KnowledgeTree().TreeModified = false;
  const ExchangeRecord good{"R\t", "Good", "", "", {}};
  // Each record is refused for one field: an empty name, a name of tabs only, a long name, long
  // keywords, a long syntax, or a folder chain of kMaxImportFolderDepth levels below "R".
  const std::vector<ExchangeRecord> bad = {
      {"R\t", "", "", "", {}},
      {"R\t", "\t\t", "", "", {}},
      {"R\t", QString(151, 'n'), "", "", {}},
      {"R\t", "n", QString(255, 'k'), "", {}},
      {"R\t", "n", "", QString(31, 's'), {}},
      {"R\t" + QString("F\t").repeated(kMaxImportFolderDepth), "n", "", "", {}},
  };
  for (const ExchangeRecord& record : bad) {
    try {
      // The good record comes first, yet the error names topic 2 and reports no change: the whole
      // batch is refused, and the good topic is not written.
      ImportTopicRecords(target_->Db(), {good, record}, {});
      ADD_FAILURE() << "imported " << record.name.toStdString();
    } catch (const ImportError& e) {
      EXPECT_FALSE(e.DatabaseChanged());
      EXPECT_TRUE(QString::fromStdString(e.what()).startsWith("Topic 2 ")) << e.what();
    }
  }
  EXPECT_EQ(target_->Contents(), before);
  EXPECT_EQ(target_->Db().Table().RecordCount(), records);
  EXPECT_FALSE(target_->Db().KnowledgeTree().TreeModified);
}

TEST_F(TopicExchangeTest, EnsureFolderPathFindsOrCreatesTheChain) {
  Tree& tree = target_->Db().KnowledgeTree();
  // A path of empty parts names no folder and gives null.
  EXPECT_EQ(EnsureFolderPath(tree, QStringLiteral("\t\t")), nullptr);
  // Empty parts are skipped, so "B\t\tC\t" makes B\C; the next call with "B\tC" returns the same
  // node instead of a duplicate.
  TreeNode* made = EnsureFolderPath(tree, QStringLiteral("B\t\tC\t"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(NodePath(made), QStringLiteral("Vorlan\\B\\C"));
  EXPECT_EQ(EnsureFolderPath(tree, QStringLiteral("B\tC")), made);
  EnsureFolderPath(tree, QStringLiteral("A"));
  EXPECT_EQ(tree.FirstNode()->Child(0)->caption, QStringLiteral("A"));  // sorted into place
}

}  // namespace
}  // namespace vorlan

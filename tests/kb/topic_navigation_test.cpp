// The topic history, the topic bookmarks and their files, links and the backlink index.
#include <gtest/gtest.h>

#include <QFile>

#include "crypto/elf_hash.h"
#include "database_files_fixture.h"
#include "kb/combined_file_create.h"
#include "kb/database.h"
#include "kb/topic_bookmarks.h"
#include "kb/topic_history.h"
#include "kb/topic_links.h"
#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

// ASSERT_* inside a void helper only returns from the helper, so a failed write does not stop the
// calling test. Truncate makes a rewrite replace the old content instead of leaving its tail
// behind.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as an empty array, the same as an empty file, so tests that
// must tell the two apart also check QFile::exists.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A topic link text for identifier `id`, as the tree would make it.
QString MakeLinkText(int id) {
  return QStringLiteral("see vnk://%1 - 'topic'")
      .arg(QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper());
}

/// A root with topics 5.. under it.
class HistoryTest : public testing_support::DatabaseFilesTest {
 protected:
  // Each test gets a fresh tree whose only starting node is the root folder, which the history
  // never takes in.
  HistoryTest() { root = tree.AddNode(nullptr, kRootCaption, kRootData, kClosedFolderImage); }

  // The topic hangs directly under the root, with its decimal identifier as caption and the
  // identifier as node data.
  TreeNode* Topic(int id) { return tree.AddNode(root, QString::number(id), id, kTopicImage); }

  Tree tree{QLocale::c()};
  TreeNode* root;
  TopicHistory history;
};

// The topics carry identifiers 5 to 84 and are added oldest first. The newest sits at index 0, so
// index 74 is topics[5] and topics[0..4] are gone.
TEST_F(HistoryTest, EightyVisitsKeepTheSeventyFiveNewestAndAReturnMovesToTheFront) {
  std::vector<TreeNode*> topics;
  for (int i = 0; i < 80; ++i) topics.push_back(Topic(5 + i));
  for (TreeNode* node : topics) history.Add(node);
  ASSERT_EQ(history.Count(), TopicHistory::kLimit);
  EXPECT_EQ(history.At(0), topics[79]);
  EXPECT_EQ(history.At(74), topics[5]);
  EXPECT_EQ(history.IndexOf(topics[4]), -1) << "the five oldest went";

  // Visiting a topic already in the history moves it to the front instead of adding a second
  // entry, so the count stays at the limit.
  history.Add(topics[40]);
  EXPECT_EQ(history.Count(), TopicHistory::kLimit) << "no duplicate";
  EXPECT_EQ(history.At(0), topics[40]);
  EXPECT_EQ(history.At(1), topics[79]);
}

// After a, b and c the current entry is c at position 0. Each GoBack steps one entry older, and at
// the oldest entry it returns nullptr.
TEST_F(HistoryTest, BackBackForwardShowsTheTopicBeforeTheLastAndANewVisitEndsForward) {
  TreeNode* a = Topic(5);
  TreeNode* b = Topic(6);
  TreeNode* c = Topic(7);
  for (TreeNode* node : {a, b, c}) history.Add(node);
  EXPECT_FALSE(history.CanGoForward());
  EXPECT_EQ(history.GoBack(), b);
  EXPECT_EQ(history.GoBack(), a);
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_EQ(history.GoBack(), nullptr);
  EXPECT_EQ(history.GoForward(), b);
  EXPECT_TRUE(history.CanGoForward());
  // A new visit goes to the front and ends the forward path, as in a browser.
  history.Add(Topic(8));
  EXPECT_EQ(history.Pos(), 0);
  EXPECT_FALSE(history.CanGoForward());
}

// Neither a folder nor the root is recorded. Removing the folder's subtree also drops the topic
// inside it and keeps the one outside.
TEST_F(HistoryTest, OnlyTopicsEnterAndARemovedBranchLeaves) {
  TreeNode* folder = tree.AddNode(root, "F", kFolderData, kClosedFolderImage);
  TreeNode* inside = tree.AddNode(folder, "in", 9, kTopicImage);
  TreeNode* outside = Topic(5);
  history.Add(folder);
  history.Add(root);
  EXPECT_EQ(history.Count(), 0);
  history.Add(inside);
  history.Add(outside);
  history.RemoveSubtree(folder);
  ASSERT_EQ(history.Count(), 1);
  EXPECT_EQ(history.At(0), outside);
}

// Pre-order positions here are root 0, folder 1, a 2, b 3. The file lists the newest first, one
// position per CRLF line, so it reads "3", then "2".
TEST_F(HistoryTest, FileHoldsPreOrderPositionsAndReadsBackSkippingBadLines) {
  TreeNode* folder = tree.AddNode(root, "F", kFolderData, kClosedFolderImage);
  TreeNode* a = tree.AddNode(folder, "a", 5, kTopicImage);  // position 2
  TreeNode* b = Topic(6);                                   // position 3
  history.Add(a);
  history.Add(b);
  EXPECT_EQ(HistoryFileText(history, tree), QByteArray("3\r\n2\r\n"));

  const QString path = File("h.hst");
  // Good lines, a label before a TAB, and every kind of bad line: not a number, negative, past
  // the node count, a folder, a repeat, binary noise, an over-long line.
  WriteFile(path, QByteArray("3\r\nx\r\n-1\r\n99\r\n1\r\n3\r\n\x01\xff") + QByteArray(1, '\0') +
                      "zz\nlabel\t2\n" + QByteArray(100000, '7') + "\n");
  // Only "3" and "label\t2" are kept, the text after the TAB giving the position. Loading b first
  // and a second restores the newest-first order.
  TopicHistory read;
  ASSERT_TRUE(LoadHistoryFile(path, tree, read));
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(read.At(0), b);
  EXPECT_EQ(read.At(1), a);
  // A missing file makes the load fail and leaves the history empty (count 0), even though it held
  // two topics before.
  EXPECT_FALSE(LoadHistoryFile(File("missing.hst"), tree, read));
  EXPECT_EQ(read.Count(), 0);
}

// Positions 1 to 100 are the topics (0 is the root). The 200000 lines hold only 100 distinct
// topics, and loading stops at the limit.
TEST_F(HistoryTest, AHugeFileReadsNoMoreThanTheLimit) {
  for (int i = 0; i < 100; ++i) Topic(5 + i);
  QByteArray text;
  for (int round = 0; round < 2000; ++round) {
    for (int i = 1; i <= 100; ++i) text += QByteArray::number(i) + "\r\n";
  }
  const QString path = File("big.hst");
  WriteFile(path, text);
  ASSERT_TRUE(LoadHistoryFile(path, tree, history));
  EXPECT_EQ(history.Count(), TopicHistory::kLimit);
}

// Capture stores key 17, ten bookmark fields, then the third argument (52), each followed by "|".
// Restore with a 30-line text turns any line at or past 30 into -1.
TEST(TopicBookmarksTest, EntryFormatAndRestoreInAShortenedTopic) {
  TopicBookmarks marks;
  BookmarkLines lines;
  lines.fill(-1);
  lines[0] = 3;
  lines[1] = 40;
  marks.Capture(17, lines, 52);
  EXPECT_EQ(marks.EntryOf(17), QStringLiteral("17=3|40|-1|-1|-1|-1|-1|-1|-1|-1|52|"));
  const std::optional<BookmarkLines> restored = marks.Restore(17, 30);
  ASSERT_TRUE(restored);
  EXPECT_EQ((*restored)[0], 3);
  EXPECT_EQ((*restored)[1], -1) << "line 40 is past the end of a 30-line text";

  // Capturing with every bookmark at -1 removes the entry, and key 0 never creates one.
  lines.fill(-1);
  marks.Capture(17, lines, 52);
  EXPECT_TRUE(marks.Empty()) << "no bookmark set: no entry";
  marks.Capture(0, lines, 1);
  EXPECT_TRUE(marks.Empty());
}

// Entries are ordered by their text, not by number: "100" < "17" < "5".
TEST(TopicBookmarksTest, EntriesStaySortedAndDropRemovesOne) {
  TopicBookmarks marks;
  BookmarkLines lines;
  lines.fill(-1);
  lines[9] = 1;
  for (int key : {5, 17, 100}) marks.Capture(key, lines, 2);
  EXPECT_EQ(marks.FileText(), QByteArray("100=-1|-1|-1|-1|-1|-1|-1|-1|-1|1|2|\r\n"
                                         "17=-1|-1|-1|-1|-1|-1|-1|-1|-1|1|2|\r\n"
                                         "5=-1|-1|-1|-1|-1|-1|-1|-1|-1|1|2|\r\n"));
  marks.Drop(17);
  EXPECT_TRUE(marks.EntryOf(17).isEmpty());
  EXPECT_FALSE(marks.EntryOf(100).isEmpty());
}

// A bookmark entry line and whether ParseBookmarkEntry accepts it.
struct EntryCase {
  const char* text;
  bool valid;
};

class BookmarkEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(BookmarkEntryTest, Parses) {
  EXPECT_EQ(ParseBookmarkEntry(QString::fromLatin1(GetParam().text)).has_value(), GetParam().valid)
      << GetParam().text;
}

// Accepted: eleven numeric fields with or without the final "|", and extra fields after them.
// Rejected: ten fields, an empty or non-numeric field, a value below -1, one too big for an int,
// and a key that is empty, not a number or negative.
INSTANTIATE_TEST_SUITE_P(
    Entries, BookmarkEntryTest,
    ::testing::Values(EntryCase{"17=3|40|-1|-1|-1|-1|-1|-1|-1|-1|52|", true},
                      EntryCase{"17=3|40|-1|-1|-1|-1|-1|-1|-1|-1|52|extra|9", true},
                      EntryCase{"17=3|40|-1|-1|-1|-1|-1|-1|-1|-1|52", true},
                      EntryCase{"17=3|40|-1|-1|-1|-1|-1|-1|-1|-1|", false},   // ten fields
                      EntryCase{"17=3||-1|-1|-1|-1|-1|-1|-1|-1|52|", false},  // empty field
                      EntryCase{"17=3|x|-1|-1|-1|-1|-1|-1|-1|-1|52|", false},
                      EntryCase{"17=3|-10|-1|-1|-1|-1|-1|-1|-1|-1|52|", false},
                      EntryCase{"17=3|99999999999|-1|-1|-1|-1|-1|-1|-1|-1|52|", false},
                      EntryCase{"=3|4|-1|-1|-1|-1|-1|-1|-1|-1|52|", false},
                      EntryCase{"x=3|4|-1|-1|-1|-1|-1|-1|-1|-1|52|", false},
                      EntryCase{"-5=3|4|-1|-1|-1|-1|-1|-1|-1|-1|52|", false},
                      EntryCase{"", false}));

// Only the first line is kept. Garbage, binary bytes and the later line for topic 9 are dropped.
// The line for 12 runs straight into 50000 digits with no line end, so it is not kept either.
TEST_F(HistoryTest, BookmarkFileKeepsGoodLinesOnly) {
  const QString path = File("b.bmk");
  WriteFile(path, QByteArray("9=1|-1|-1|-1|-1|-1|-1|-1|-1|-1|5|\r\n"
                             "garbage\r\n\xff\xfe") +
                      QByteArray(1, '\0') +
                      QByteArray("\x01\r\n"
                                 "9=2|-1|-1|-1|-1|-1|-1|-1|-1|-1|5|\r\n"  // a repeat of topic 9
                                 "12=0|-1|-1|-1|-1|-1|-1|-1|-1|-1|3|") +
                      QByteArray(50000, '1'));  // runs on into a huge line without an end
  TopicBookmarks marks;
  ASSERT_TRUE(marks.Load(path));
  EXPECT_EQ(marks.Entries(), QStringList{"9=1|-1|-1|-1|-1|-1|-1|-1|-1|-1|5|"});
}

// Two root folders share the caption "A" and so the same path. A topic link is its identifier as
// four hex digits plus its caption in quotes.
TEST(TopicLinksTest, TopicAddressesAndFolderHashes) {
  Tree tree{QLocale::c()};
  TreeNode* root = tree.AddNode(nullptr, kRootCaption, kRootData, kClosedFolderImage);
  TreeNode* folder = tree.AddNode(root, "A", kFolderData, kClosedFolderImage);
  TreeNode* twin = tree.AddNode(root, "A", kFolderData, kClosedFolderImage);
  TreeNode* topic = tree.AddNode(folder, "Ten", 10, kTopicImage);
  (void)twin;

  EXPECT_EQ(MakeTopicLink(topic), QStringLiteral("vnk://000A - 'Ten'"));
  EXPECT_EQ(MakeTopicLink(nullptr), QString());
  // A folder link uses the ElfHash of the folder path as eight upper-case hex digits, followed by
  // that path in quotes.
  const QString folderLink = MakeTopicLink(folder);
  const QString hash =
      QStringLiteral("%1").arg(ElfHash(QStringLiteral("Vorlan\\A")), 8, 16, QLatin1Char('0'));
  EXPECT_EQ(folderLink,
            QStringLiteral("vnk://") + hash.toUpper() + QStringLiteral(" - 'Vorlan\\A'"));

  // Lookup ignores case in the scheme and the hex digits and ignores the text after the address.
  // It needs exactly four hex digits, so "00A" and "+00A" match nothing.
  EXPECT_EQ(FindNodeByLink(tree, "vnk://000A"), topic);
  EXPECT_EQ(FindNodeByLink(tree, "VNK://000a - 'whatever'"), topic);
  EXPECT_EQ(FindNodeByLink(tree, "vnk://00A"), nullptr);
  EXPECT_EQ(FindNodeByLink(tree, "vnk://000B"), nullptr);
  EXPECT_EQ(FindNodeByLink(tree, "vnk://+00A"), nullptr);
  EXPECT_EQ(FindNodeByLink(tree, folderLink), folder) << "two folders, one path: the first";
  EXPECT_EQ(FindNodeByLink(tree, MakeTopicLink(root)), root);
  // The folder link matches by path hash, so after the rename the other folder with path "A" is
  // the one found.
  folder->caption = "B";
  EXPECT_EQ(FindNodeByLink(tree, folderLink), twin) << "the renamed folder no longer matches";
  EXPECT_TRUE(IsTopicLinkWord("VnK://0005"));
  EXPECT_FALSE(IsTopicLinkWord("http://x"));
}

// Identifiers come out once each, in first-seen order: 000A is 10 and 0011 is 17, and the later
// "000a" is a repeat. Two-digit, eight-digit (folder) and non-hex addresses give nothing.
TEST(TopicLinksTest, LinkedTopicIdsReadsEveryTopicAddressOnce) {
  EXPECT_EQ(LinkedTopicIds("see vnk://000A - 'x' and VNK://0011\r\nvnk://000a again"),
            (std::vector<int>{10, 17}));
  EXPECT_EQ(LinkedTopicIds("vnk://0A - 'short' vnk://12345678 - 'folder' vnk://00ZZ"),
            std::vector<int>{});
  EXPECT_EQ(LinkedTopicIds("://vnk://"), std::vector<int>{});
}

class LinkIndexTest : public testing_support::DatabaseFilesTest {};

// Topic c links to a and to itself, and the deleted topic "Gone" links to a. Only b and c count as
// linking to a.
TEST_F(LinkIndexTest, BuiltFromTheTableAndKeptCurrent) {
  Database db(Working());
  ASSERT_TRUE(db.OpenDatabase(CreateEmptyCombinedFile(File("kb.vnb"))).ok());
  TopicTable& topics = db.Topics();
  const int a = topics.NewTopicId();
  ASSERT_TRUE(topics.WriteTopic(-1, a, "A", "", "", {"plain"}));
  const int b = topics.NewTopicId();
  ASSERT_TRUE(topics.WriteTopic(-1, b, "B", "", "", {MakeLinkText(a)}));
  const int c = topics.NewTopicId();
  ASSERT_TRUE(topics.WriteTopic(-1, c, "C", "", "", {MakeLinkText(a), MakeLinkText(c)}));
  const int gone = topics.NewTopicId();
  ASSERT_TRUE(topics.WriteTopic(-1, gone, "Gone", "", "", {MakeLinkText(a)}));
  ASSERT_TRUE(topics.SetTopicDeleted(topics.FindTopicRecord(gone), true));

  LinkIndex index;
  index.Build(topics);
  EXPECT_EQ(index.LinkedFrom(a), (std::vector<int>{b, c})) << "a deleted topic links nowhere";
  EXPECT_EQ(index.LinkedFrom(c), std::vector<int>{}) << "a link to itself does not count";

  // SetTopicText replaces one topic's outgoing links: b stops linking to a, and a starts linking
  // to b.
  index.SetTopicText(b, {"no links now"});
  index.SetTopicText(a, {MakeLinkText(b)});
  EXPECT_EQ(index.LinkedFrom(a), std::vector<int>{c});
  EXPECT_EQ(index.LinkedFrom(b), std::vector<int>{a});
  // Removing c drops its links, so no topic links to a any more.
  index.RemoveTopic(c);
  EXPECT_EQ(index.LinkedFrom(a), std::vector<int>{});
  db.DiscardDatabase();
}

/// The history and bookmarks go into the combined file at close and come back at the next open.
TEST_F(LinkIndexTest, HistoryAndBookmarksSurviveCloseAndReopen) {
  // Nodes are added to a database opened inside this block, and closing it stores the history and
  // bookmarks. The database opened after the block must read them back.
  const QString file = CreateEmptyCombinedFile(File("kb.vnb"));
  {
    Database db(Working());
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    Tree& tree = db.KnowledgeTree();
    TreeNode* x = tree.AddNode(tree.FirstNode(), "X", 5, kTopicImage);
    TreeNode* y = tree.AddNode(tree.FirstNode(), "Y", 6, kTopicImage);
    db.History().Add(x);
    db.History().Add(y);
    BookmarkLines lines;
    lines.fill(-1);
    lines[2] = 7;
    db.Bookmarks().Capture(6, lines, 9);
    ASSERT_TRUE(db.CloseDatabase());
  }
  Database db(Working());
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  ASSERT_EQ(db.History().Count(), 2);
  EXPECT_EQ(db.History().At(0)->caption, QStringLiteral("Y"));
  EXPECT_EQ(db.Bookmarks().EntryOf(6), QStringLiteral("6=-1|-1|7|-1|-1|-1|-1|-1|-1|-1|9|"));
  // The root is position 0, X is 1 and Y is 2, so the newest-first history file reads "2", "1".
  EXPECT_EQ(ReadFile(db.Members().history()), QByteArray("2\r\n1\r\n"));

  // An empty history leaves the file as it was; a forced save writes it empty.
  db.History().Clear();
  db.Bookmarks().Clear();
  // With an empty history an unforced save leaves the earlier file as it was, and with no
  // bookmarks there is no bookmark file afterwards.
  ASSERT_TRUE(db.SaveHistory(false));
  EXPECT_EQ(ReadFile(db.Members().history()), QByteArray("2\r\n1\r\n"));
  EXPECT_FALSE(QFile::exists(db.Members().bookmarks())) << "no bookmarks: no file";
  ASSERT_TRUE(db.SaveHistory(true));
  EXPECT_TRUE(QFile::exists(db.Members().history()));
  EXPECT_EQ(ReadFile(db.Members().history()), QByteArray());
  db.DiscardDatabase();
}

/// Damaged history and bookmark members inside a combined file: the database opens and keeps the
/// good lines only.
TEST_F(LinkIndexTest, DamagedMembersLoseOnlyTheirBadLines) {
  // The tree is saved first so that position 1 names X when the damaged history member is read
  // back.
  const QString file = CreateEmptyCombinedFile(File("kb.vnb"));
  {
    Database db(Working());
    ASSERT_TRUE(db.OpenDatabase(file).ok());
    Tree& tree = db.KnowledgeTree();
    tree.AddNode(tree.FirstNode(), "X", 5, kTopicImage);
    ASSERT_TRUE(db.SaveTree());
    // The history member holds binary bytes before "1", a line with a NUL, a second "1" (a repeat)
    // and 200000 'x' with no line end. Only one "1" survives.
    WriteFile(db.Members().history(), QByteArray("\xff\xfe"
                                                 "1\r\n") +
                                          QByteArray(1, '\0') + "\r\n1\r\n" +
                                          QByteArray(200000, 'x'));
    // Only the first bookmark line parses. "5=zz" and the bytes line are dropped.
    WriteFile(db.Members().bookmarks(),
              QByteArray("5=2|-1|-1|-1|-1|-1|-1|-1|-1|-1|4|\r\n5=zz\r\n\x80\x81\r\n"));
    // SaveDatabase puts the rewritten members into the combined file before the database is
    // discarded, so the next open reads the damaged versions.
    ASSERT_TRUE(db.SaveDatabase());
    db.DiscardDatabase();
  }
  Database db(Working());
  ASSERT_TRUE(db.OpenDatabase(file).ok());
  ASSERT_EQ(db.History().Count(), 1);
  EXPECT_EQ(db.History().At(0)->caption, QStringLiteral("X"));
  EXPECT_EQ(db.Bookmarks().Entries(), QStringList{"5=2|-1|-1|-1|-1|-1|-1|-1|-1|-1|4|"});
  db.DiscardDatabase();
}

}  // namespace
}  // namespace vorlan

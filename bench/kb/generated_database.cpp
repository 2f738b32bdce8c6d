/*
 * Builds the benchmark database once per process. A fixed-seed generator makes topic names,
 * keywords, syntax names and lines of source-like memo text; TopicTable writes them through TTzDbf
 * into the table, and a tree of folders gets one node per topic and is saved beside it. Every file
 * lives in a private folder made by mkdtemp and held by a function-local static, which removes it
 * when statics are destroyed at normal exit; ScratchFolder hands out subfolders of that same
 * folder. Database() keeps the result in a static, so its first call does all the work and throws
 * on failure.
 */
#include "bench/kb/generated_database.h"

#include <stdlib.h>

#include <QDate>
#include <QFileInfo>
#include <QStringList>
#include <array>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "crypto/database_key.h"
#include "kb/combined_file.h"
#include "kb/topic_table.h"
#include "kb/topic_table_format.h"
#include "kb/topic_table_open.h"
#include "kb/tree_file.h"
#include "platform/dbf/tz_dbf.h"
#include "platform/tree/tree_model.h"

namespace vorlan::bench {

namespace {

namespace tt = topic_table;

// Identifiers 5..10000 are handed out; these stay free so that NewTopicId finds some and a
// lookup of one of them reads every record.
constexpr std::array<int, 6> kFreeIds = {777, 2500, 5000, 7500, 9001, 9999};
constexpr int kDeleteEvery = 97;       // every 97th topic is logically deleted
constexpr int kMemoTarget = 5 * 1024;  // average memo size in bytes
// The first 8 folders hang under the root, the others under those 8.
constexpr int kFolderCount = 40;
// A fixed seed, so every run draws the same values in the same order.
constexpr uint64_t kSeed = 0x5EED0F00DULL;

/// splitmix64: small, fast and the same on every platform and library.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  // Each call moves the state on by one fixed step and mixes it with shifts and multiplications,
  // so the output depends only on the seed and how many calls came before.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Returns 0..n-1; `n` must be positive, since zero would divide by zero.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  template <typename T, size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[static_cast<size_t>(Below(static_cast<int>(N)))];
  }

 private:
  uint64_t state_;
};

constexpr std::array<const char*, 32> kWords = {
    "buffer", "record",  "index",   "cursor", "stream", "parser", "token",  "widget",
    "socket", "thread",  "handle",  "folder", "memo",   "field",  "table",  "query",
    "cache",  "locale",  "printer", "dialog", "layout", "filter", "report", "schema",
    "bitmap", "palette", "timer",   "queue",  "vector", "matrix", "font",   "registry"};

constexpr std::array<const char*, 8> kTypes = {"int",     "double", "bool",     "std::string",
                                               "QString", "size_t", "uint32_t", "std::vector<int>"};

constexpr std::array<const char*, 5> kSyntaxes = {"C++ (Builder)", "Pascal", "SQL", "Text",
                                                  "Python"};

// `word` must not be empty, because the first character is read unchecked.
QString Capitalized(const char* word) {
  QString text = QString::fromLatin1(word);
  text[0] = text[0].toUpper();
  return text;
}

/// One line of something that looks like source code or its commentary.
QString SourceLine(Random& random) {
  // These four values are drawn before the case is chosen, so every line takes five draws
  // whichever case it turns out to be.
  const QString a = QString::fromLatin1(random.Pick(kWords));
  const QString b = QString::fromLatin1(random.Pick(kWords));
  const QString type = QString::fromLatin1(random.Pick(kTypes));
  const int n = random.Below(1000);
  switch (random.Below(12)) {
    case 0:
      return QStringLiteral("// Returns the %1 of the %2, or %3 when there is none.")
          .arg(a, b)
          .arg(n);
    case 1:
      return QStringLiteral("%1 %2%3(const %4& %5) {")
          .arg(type, Capitalized(a.toLatin1()), Capitalized(b.toLatin1()), type, b);
    case 2:
      return QStringLiteral("  for (size_t i = 0; i < %1.size(); ++i) {").arg(a);
    case 3:
      return QStringLiteral("    total += %1[i] * %2 + %3;").arg(a, b).arg(n);
    case 4:
      return QStringLiteral("  }");
    case 5:
      return QStringLiteral("  if (%1_ == nullptr || %2.empty()) return %3;").arg(a, b).arg(n);
    case 6:
      return QStringLiteral("  const %1 %2 = Find%3(\"%4\", %5);")
          .arg(type, a, Capitalized(b.toLatin1()), b)
          .arg(n);
    case 7:
      return QStringLiteral("SELECT %1_id, %2 FROM %1s WHERE %2 > %3 ORDER BY %1_id;")
          .arg(a, b)
          .arg(n);
    case 8:
      return QStringLiteral("procedure T%1.Set%2(const Value: Integer);")
          .arg(Capitalized(a.toLatin1()), Capitalized(b.toLatin1()));
    case 9:
      return QStringLiteral("}");
    case 10:
      return QString();
    default:
      return QStringLiteral("  %1->%2 = std::max<%3>(%2, %4);  // keep the larger %2")
          .arg(a, b, type)
          .arg(n);
  }
}

/// Memo lines of about kMemoTarget bytes (3/4 to 5/4 of it).
QStringList MemoLines(Random& random) {
  // With kMemoTarget 5120 this is 3840 plus 0..2560, so 3840 to 6400 bytes.
  const int target = kMemoTarget * 3 / 4 + random.Below(kMemoTarget / 2 + 1);
  QStringList lines;
  int bytes = 0;
  while (bytes < target) {
    lines.append(SourceLine(random));
    // Two bytes more per line allow for its line end; the loop stops only once the target is
    // reached, so the memo can pass it by one line.
    bytes += static_cast<int>(lines.back().size()) + 2;
  }
  return lines;
}

// The identifier at the end keeps names apart when the same word pair is drawn twice.
QString TopicName(Random& random, int id) {
  return QStringLiteral("%1 %2 handling (%3)")
      .arg(Capitalized(random.Pick(kWords)), QString::fromLatin1(random.Pick(kWords)))
      .arg(id);
}

/// Two or three keywords for most topics, none for one in four.
QString Keywords(Random& random) {
  if (random.Below(4) == 0) return QString();
  QStringList words;
  // Two or three words, which may repeat.
  const int count = 2 + random.Below(2);
  for (int i = 0; i < count; ++i) words.append(QString::fromLatin1(random.Pick(kWords)));
  return words.join(u' ');
}

bool IsFree(int id) {
  for (int free : kFreeIds) {
    if (free == id) return true;
  }
  return false;
}

/// The private temporary folder; removed with everything in it when the process ends.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlan-bench-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot create a temporary folder under " +
                               std::filesystem::temp_directory_path().string());
    }
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    // Errors are ignored, because a destructor running at exit must not throw.
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Created on first use and shared by Generate, ScratchFolder and the export, so all of them write
// into one folder.
const TemporaryFolder& Folder() {
  static const TemporaryFolder folder;
  return folder;
}

/// VORLAN_BENCH_TOPICS when set (at most every identifier), else every identifier.
int TopicsWanted() {
  const char* text = std::getenv("VORLAN_BENCH_TOPICS");
  // A value that is not a positive number counts as unset: "abc" or "0" gives every identifier,
  // "500" gives 500 topics.
  const int wanted = text && *text ? std::atoi(text) : 0;
  return wanted > 0 ? wanted : tt::kMaxId;
}

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("generating the benchmark database: ") + what);
}

GeneratedDatabase Generate() {
  const auto started = std::chrono::steady_clock::now();
  GeneratedDatabase db;
  db.folder = Folder().path();
  // SetWorkingFileNames derives the paths of all member files from this one name.
  db.workingBase = QString::fromStdString((db.folder / "5EED0F00.vnk").string());
  db.members = SetWorkingFileNames(db.workingBase);

  Random random(kSeed);
  Tree tree;
  TreeNode* root = tree.AddNode(nullptr, kRootCaption, kRootData, kClosedFolderImage);
  std::vector<TreeNode*> folders;
  for (int i = 0; i < kFolderCount; ++i) {
    // The 8 top folders exist before i reaches 8, so folder 13, for example, goes under folder 5.
    TreeNode* parent = i < 8 ? root : folders[static_cast<size_t>(i % 8)];
    folders.push_back(tree.AddNode(
        parent, Capitalized(kWords[static_cast<size_t>(i % 32)]) + QStringLiteral(" %1").arg(i),
        kFolderData, kClosedFolderImage));
  }

  TTzDbf table;
  ConfigureTopicTable(table, db.members.table());
  table.Open();
  TopicTable topics(table);
  CheckTopicTableAfterOpen(topics);
  const QDate deletedOn(2024, 5, 1);
  const int wanted = TopicsWanted();
  // Stops at kMaxId or when `wanted` topics are written, whichever comes first; free identifiers
  // are skipped before any value is drawn for them.
  for (int id = tt::kFirstTopicId; id <= tt::kMaxId && db.topicCount < wanted; ++id) {
    if (IsFree(id)) continue;
    const QString name = TopicName(random, id);
    Require(topics.WriteTopic(-1, id, name, Keywords(random), random.Pick(kSyntaxes),
                              MemoLines(random)),
            "WriteTopic refused");
    ++db.topicCount;
    // Every 97th topic written (the 97th, the 194th, …) is marked deleted through the table's
    // current record count; it still gets a tree node and still counts for firstId and lastId.
    if (db.topicCount % kDeleteEvery == 0) {
      Require(topics.SetTopicDeleted(table.RecordCount(), true, deletedOn), "SetTopicDeleted");
      ++db.deletedCount;
    }
    tree.AddNode(folders[static_cast<size_t>(random.Below(kFolderCount))], name, id, kTopicImage);
    // firstId is 0 until the first topic is written, so only that topic sets it.
    if (db.firstId == 0) db.firstId = id;
    db.lastId = id;
  }
  table.CommitDbf();
  db.recordCount = table.RecordCount();
  table.Close();
  // The last free identifier, 9999, so finding it fails only after every record has been read.
  db.missingId = kFreeIds.back();

  Require(SaveTreeFile(tree, db.workingBase).ok(), "SaveTreeFile");
  // Member files that do not exist add nothing to the total.
  for (const QString& member : db.members.members) {
    if (QFileInfo::exists(member)) db.memberBytes += FileSize(member);
  }
  db.generateSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return db;
}

}  // namespace

const GeneratedDatabase& Database() {
  // If Generate throws, the static stays unset and the next call tries again.
  static const GeneratedDatabase db = Generate();
  return db;
}

std::filesystem::path ScratchFolder(const char* name) {
  const std::filesystem::path path = Folder().path() / name;
  // An existing folder is kept; a failure throws std::filesystem::filesystem_error.
  std::filesystem::create_directories(path);
  return path;
}

void ExportTable(const std::filesystem::path& folder) {
  const GeneratedDatabase& db = Database();
  std::filesystem::create_directories(folder);
  // A second export into the same folder replaces the files of the first.
  const auto options = std::filesystem::copy_options::overwrite_existing;
  std::filesystem::copy_file(db.members.table().toStdString(), folder / "topics.dbf", options);
  std::filesystem::copy_file(db.members.memo().toStdString(), folder / "topics.dbt", options);
  QString error;
  const QString combined = QString::fromStdString((folder / "topics.vnb").string());
  // A default-constructed key, the same one the benchmarks use for the plain mode.
  if (!WriteCombinedFile(DatabaseKey(), db.workingBase, combined,
                         Trailer::ForMembers(QStringLiteral("topics.vnb")), &error)) {
    throw std::runtime_error("cannot write " + combined.toStdString() + ": " + error.toStdString());
  }
}

// QFileInfo reports 0 for a file that does not exist, so a missing member counts as empty.
uint64_t FileSize(const QString& path) { return static_cast<uint64_t>(QFileInfo(path).size()); }

}  // namespace vorlan::bench

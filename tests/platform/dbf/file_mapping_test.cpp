// Reads through the file's mapping and through ReadAt see another process's writes at once, and
// a file cut by another process while it is mapped gives an error, never a crash.

#include "platform/dbf/file_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "dbf_test_support.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan {
namespace {

using dbf_test::InChild;

/// Long enough to span several pages of the memo file.
QString LongText(const QString& word) {
  QStringList lines;
  for (int i = 0; i < 2000; ++i) lines.append(word + QString::number(i));
  return lines.join("\r\n");
}

class FileMappingTest : public dbf_test::DbfTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    dbf::SetFileMappingEnabled(GetParam());
    TTzDbf table;
    OpenTopicTable(table);
    for (int id = 5; id < 8; ++id) AppendTopic(table, id, "t", LongText("m" + QString::number(id)));
  }
  void TearDown() override { dbf::SetFileMappingEnabled(true); }

  /// In a second process: runs `change` on the table, 0 when it went through.
  int InOtherProcess(const std::function<void(TTzDbf&)>& change) {
    const QString path = Path("topics.dbf");
    return InChild([path, change] {
      TTzDbf other;
      other.SetFileName(path);
      other.Open();
      change(other);
      return 0;
    });
  }

  /// In a second process: cuts `name` to `size` bytes.
  int CutInOtherProcess(const QString& name, off_t size) {
    const QByteArray path = QFile::encodeName(Path(name));
    return InChild([path, size] {
      const int fd = ::open(path.constData(), O_WRONLY);
      const bool cut = fd >= 0 && ::ftruncate(fd, size) == 0;
      if (fd >= 0) ::close(fd);
      return cut ? 0 : 1;
    });
  }
};

TEST_P(FileMappingTest, WritesOfAnotherProcessAreSeenByTheNextRead) {
  TTzDbf table;
  OpenTopicTable(table);
  ASSERT_EQ(table.Peek("TOPIC_MEMO", 2), LongText("m6"));
  // Rewritten in its blocks, rewritten into new blocks far past the end, and appended.
  ASSERT_EQ(InOtherProcess([](TTzDbf& other) {
              other.Go(2);
              other.SetMField("TOPIC_MEMO", LongText("n6"));
              other.ReplaceRec();
              other.Go(3);
              other.SetMField("TOPIC_MEMO", QString(3 << 20, QLatin1Char('x')));
              other.ReplaceRec();
              other.ClearRecord();
              other.SetField("TOPIC_ID", "8");
              other.SetMField("TOPIC_MEMO", "appended");
              other.AppendRec();
              other.CommitDbf();
            }),
            0);
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 2), LongText("n6"));
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 3), QString(3 << 20, QLatin1Char('x')));
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 4), "appended");
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 1), LongText("m5"));
}

TEST_P(FileMappingTest, FileCutByAnotherProcessGivesAnErrorAndReadsGoOnWhenItIsBack) {
  TTzDbf table;
  OpenTopicTable(table);
  for (int id = 8; id < 20; ++id) AppendTopic(table, id, "t", "short");
  ASSERT_EQ(table.Peek("TOPIC_MEMO", 1), LongText("m5"));
  ASSERT_EQ(table.Peek("TOPIC_ID", 15), "19");  // a record on the table file's second page

  const QByteArray memo = dbf_test::ReadAll(Path("topics.dbt"));
  const QByteArray records = dbf_test::ReadAll(Path("topics.dbf"));
  // The memo file keeps its header block only: the first memo's pages are gone.
  ASSERT_EQ(CutInOtherProcess("topics.dbt", 512), 0);
  try {
    table.Peek("TOPIC_MEMO", 1);
    ADD_FAILURE() << "a memo of a cut file was read";
  } catch (const DbfError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("topics.dbt"), std::string::npos) << message;
    if (GetParam()) {
      EXPECT_NE(message.find("cut by another program"), std::string::npos) << message;
    }
  }
  // The table file loses its records (the record count is the one read before). Bytes between
  // the cut and the end of its page would read as zeros; the pages after it fail.
  ASSERT_EQ(CutInOtherProcess("topics.dbf", 32), 0);
  EXPECT_THROW(table.Peek("TOPIC_ID", 15), DbfError);

  // Once the files are whole again, so are the reads.
  dbf_test::WriteAll(Path("topics.dbt"), memo);
  dbf_test::WriteAll(Path("topics.dbf"), records);
  EXPECT_EQ(table.Peek("TOPIC_ID", 15), "19");
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 1), LongText("m5"));
  EXPECT_EQ(table.Peek("TOPIC_MEMO", 3), LongText("m7"));
}

// The handler answers only for the engine's mappings: a bus error anywhere else ends the
// process as it would have without it. Under AddressSanitizer that is the sanitizer's own
// handler, in place before ours, which reports the error and aborts.
using FileMappingSignalTest = dbf_test::DbfTest;
#if defined(__SANITIZE_ADDRESS__)
constexpr int kBusErrorEnd = SIGABRT;
#else
constexpr int kBusErrorEnd = SIGBUS;
#endif

TEST_F(FileMappingSignalTest, BusErrorsElsewhereStillEndTheProcess) {
  {
    TTzDbf topics;
    OpenTopicTable(topics);
    AppendTopic(topics, 5, "t", "text");
  }
  const QString table = Path("topics.dbf");
  const QByteArray other = QFile::encodeName(Path("other"));
  dbf_test::WriteAll(Path("other"), QByteArray(3 * 4096, 'o'));
  // In a child: maps the table's files (which puts the handler in place), then runs `then`.
  const auto endOfChild = [table](const std::function<void()>& then) {
    const pid_t pid = fork();
    if (pid == 0) {
      TTzDbf topics;
      topics.SetFileName(table);
      topics.Open();
      topics.Peek("TOPIC_MEMO", 1);
      then();
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  };
  // A file that other code mapped, cut below it.
  const int faulted = endOfChild([other] {
    const int fd = ::open(other.constData(), O_RDWR);
    auto* bytes =
        static_cast<volatile char*>(mmap(nullptr, 3 * 4096, PROT_READ, MAP_SHARED, fd, 0));
    if (ftruncate(fd, 0) != 0) _exit(3);
    [[maybe_unused]] const char c = bytes[2 * 4096];
    _exit(4);
  });
  EXPECT_TRUE(WIFSIGNALED(faulted) && WTERMSIG(faulted) == kBusErrorEnd) << faulted;
  // A SIGBUS sent by a process.
  const int sent = endOfChild([] {
    kill(getpid(), SIGBUS);
    _exit(5);
  });
  EXPECT_TRUE(WIFSIGNALED(sent) && WTERMSIG(sent) == kBusErrorEnd) << sent;
}

INSTANTIATE_TEST_SUITE_P(Reads, FileMappingTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Mapped" : "ReadAt"; });

}  // namespace
}  // namespace vorlan

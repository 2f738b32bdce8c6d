// vorlan-kb as separate processes beside each other and beside other holders of a database:
// what one process does must never cost another its topics or its working files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "combined_file_test_support.h"
#include "kb/working_folder.h"
#include "tests/support/holder_process.h"

#ifdef VORLAN_KB_EXCHANGE
#include "platform/syntax/syntax_scheme.h"
#include "tests/support/html_spans.h"
#endif

namespace vorlan {
namespace {

using testing_support::HolderProcess;
using testing_support::ReadBytes;

const QString kProgram = QStringLiteral(VORLAN_BINARY_DIR "/kb/cli/vorlan-kb");

struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
};

class KbProcessesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkpath(Path("temp")));
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert("VORLAN_TEMP_DIR", Path("temp"));
    environment_.remove("VORLAN_PASSWORD");
    db_ = Path("kb.vnb");
    ASSERT_EQ(Run({"new", db_}).exitCode, 0);
  }

  QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

  std::unique_ptr<QProcess> Start(const QStringList& args, const QByteArray& input = {}) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment_);
    process->start(kProgram, args);
    process->write(input);
    process->closeWriteChannel();
    return process;
  }

  static Outcome Finish(QProcess& process) {
    process.waitForFinished(120000);
    return Outcome{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                   QString::fromUtf8(process.readAllStandardOutput()),
                   QString::fromUtf8(process.readAllStandardError())};
  }

  Outcome Run(const QStringList& args, const QByteArray& input = {}) {
    return Finish(*Start(args, input));
  }

  /// The working folder the processes share (as the program finds it with this environment).
  QString SharedWorkingFolder() {
    qputenv("VORLAN_TEMP_DIR", QFile::encodeName(Path("temp")));
    const QString folder = GetWorkingFolder();
    qunsetenv("VORLAN_TEMP_DIR");
    return folder;
  }

  QTemporaryDir dir_;
  QProcessEnvironment environment_;
  QString db_;
};

TEST_F(KbProcessesTest, EightWritersAtOnceAllKeepTheirTopics) {
  std::vector<std::unique_ptr<QProcess>> writers;
  for (int i = 0; i < 8; ++i) {
    writers.push_back(Start({"add", db_, "--name", QStringLiteral("T%1").arg(i), "--wait", "60"},
                            QByteArray("text of ") + QByteArray::number(i)));
  }
  QStringList ids;
  for (auto& writer : writers) {
    const Outcome done = Finish(*writer);
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    ids << done.out.trimmed();
  }
  ids.removeDuplicates();
  EXPECT_EQ(ids.size(), 8);
  const Outcome listed = Run({"list", db_});
  ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(listed.out.contains(QStringLiteral("\tT%1\t").arg(i))) << i;
  }
  EXPECT_EQ(listed.out.count('\n'), 8);
}

TEST_F(KbProcessesTest, ASecondWriterIsRefusedWhileReadersGoOn) {
  ASSERT_EQ(Run({"add", db_, "--name", "Kept"}, "kept text").exitCode, 0);
  const QByteArray before = ReadBytes(db_);
  HolderProcess writer;  // another program with the database open for writing
  ASSERT_TRUE(writer.Start({"lock", db_}));

  for (const QStringList& args :
       {QStringList{"add", db_, "--name", "Second"}, QStringList{"rm", db_, "5", "--wait", "0.3"},
        QStringList{"undelete", db_, "5"}, QStringList{"pack", db_, "--days", "0"},
        QStringList{"backup", db_, "--wait", "0.3"}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const Outcome refused = Run(args, "second text");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("in use")) << refused.err.toStdString();
    EXPECT_EQ(refused.err.count('\n'), 1) << refused.err.toStdString();
  }
  EXPECT_EQ(ReadBytes(db_), before);

  EXPECT_EQ(Run({"list", db_}).exitCode, 0);
  EXPECT_EQ(Run({"cat", db_, "5"}).out, QStringLiteral("kept text\n"));
  EXPECT_EQ(Run({"info", db_}).exitCode, 0);
  EXPECT_EQ(Run({"extract", db_, Path("out")}).exitCode, 0);
  EXPECT_EQ(Run({"deleted", db_}).exitCode, 0);
  EXPECT_EQ(Run({"check", db_}).exitCode, 0);
  EXPECT_FALSE(QFileInfo::exists(Path("kb.bak")));

  writer.Stop();
  EXPECT_EQ(Run({"add", db_, "--name", "Second"}, "second").exitCode, 0);
}

// Working folders of live processes are theirs alone; what dead ones left (a killed program or
// vorlan-kb run with decrypted members, a save killed half-way) goes at the next run.
TEST_F(KbProcessesTest, ARunRemovesWhatDeadProcessesLeftAndNothingOfTheLiving) {
  const QString shared = SharedWorkingFolder();
  ASSERT_FALSE(shared.isEmpty());
  HolderProcess live;
  HolderProcess dead;
  HolderProcess killedSave;
  ASSERT_TRUE(live.Start({"folder", shared, "1A2B3C4D.vnk", "1A2B3C4D.dbf"}));
  ASSERT_TRUE(dead.Start({"folder", shared, "5E6F7081.dbf"}));
  ASSERT_TRUE(killedSave.Start({"save", db_}));
  dead.Kill();
  killedSave.Kill();
  ASSERT_TRUE(QDir().mkpath(shared + "kb-AbCdEf"));  // an older run's private folder
  ASSERT_EQ(QDir(dir_.path()).entryList({".kb.vnb.*.tmp"}, QDir::Files | QDir::Hidden).size(), 1);

  ASSERT_EQ(Run({"add", db_, "--name", "N"}, "t").exitCode, 0);

  EXPECT_TRUE(QFileInfo::exists(live.Said() + "1A2B3C4D.vnk"));
  EXPECT_TRUE(QFileInfo::exists(live.Said() + "1A2B3C4D.dbf"));
  EXPECT_FALSE(QFileInfo::exists(dead.Said()));
  EXPECT_FALSE(QFileInfo::exists(shared + "kb-AbCdEf"));
  EXPECT_TRUE(QDir(dir_.path()).entryList({".kb.vnb.*"}, QDir::Files | QDir::Hidden).isEmpty());
  // The run itself left nothing but the live folder and its lock.
  EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
            2);
}

#ifdef VORLAN_KB_EXCHANGE
using testing_support::RuleOfSpan;

TEST_F(KbProcessesTest, HtmlExportColoursWithTheSchemesBesideTheProgram) {
  // No stored scheme folder: the program's own "syntaxschemes" beside the executable.
  environment_.insert("VORLAN_REGISTRY_FILE", Path("user.reg"));
  ASSERT_EQ(Run({"add", db_, "--name", "Hello", "--syntax", "C++ (Builder)"},
                "int main() {\n  return puts(\"hi\"); // greet\n}\n")
                .exitCode,
            0);
  const Outcome exported = Run({"export", db_, "--html", Path("html")});
  ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
  QFile page(Path("html/Hello.html"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());

  TSyntaxScheme scheme;
  scheme.LoadFromFile(QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes/cpp_builder.sch"));
  const TSyntaxBlock& block = scheme.SyntaxBlocks.front();
  const auto colorOf = [&](int fontId) {
    const TSchemeStyle* style = scheme.FindStyle(fontId);
    return style == nullptr ? QString("?") : style->Font.Color.name();
  };
  EXPECT_TRUE(
      RuleOfSpan(html, "return").startsWith("color:" + colorOf(block.KeywordSets.front().FontID)))
      << html.toStdString();
  EXPECT_TRUE(RuleOfSpan(html, "// greet")
                  .startsWith("color:" + colorOf(block.SingleLineCommentDelimiters.front().FontID)))
      << html.toStdString();
  EXPECT_TRUE(RuleOfSpan(html, "&quot;hi&quot;")
                  .startsWith("color:" + colorOf(block.SingleLineStringDelimiters.front().FontID)))
      << html.toStdString();
}
#endif  // VORLAN_KB_EXCHANGE

}  // namespace
}  // namespace vorlan

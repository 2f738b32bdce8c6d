// vorlan-kb as separate processes beside each other and beside other holders of a database:
// what one process does must never cost another its topics or its working files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "combined_file_test_support.h"
#include "kb/database.h"
#include "kb/working_folder.h"
#include "kb_program.h"
#include "tests/support/holder_process.h"

#ifdef VORLAN_KB_EXCHANGE
#include "crypto/stream_cipher.h"
#include "exchange/exchange_file.h"
#include "exchange/exchange_format.h"
#include "platform/syntax/syntax_scheme.h"
#include "settings/breggy.h"
#include "tests/support/html_spans.h"
#endif

namespace vorlan {
namespace {

using testing_support::HolderProcess;
using testing_support::ReadBytes;

const QString& kProgram = testing_support::kKbProgram;

using Outcome = testing_support::ProcessOutcome;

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
    return testing_support::StartProcess(kProgram, args, environment_, input);
  }

  static Outcome Finish(QProcess& process) {
    return testing_support::FinishProcess(process, 120000);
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

/// The permission bits of a file or folder (-1 when it is missing).
int ModeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

/// Sets the process's umask for as long as it lives (the processes it starts inherit it).
class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : saved_(::umask(mask)) {}
  ~UmaskScope() { ::umask(saved_); }
  UmaskScope(const UmaskScope&) = delete;
  UmaskScope& operator=(const UmaskScope&) = delete;

 private:
  mode_t saved_;
};

// A copy of a database is readable by no more users than the database: backups (from backup
// and pack, over an older and wider backup too) and the copy kept of a damaged file.
TEST_F(KbProcessesTest, BackupsTakeTheModeOfTheirDatabase) {
  const UmaskScope umask(022);
  ASSERT_EQ(Run({"add", db_, "--name", "Secret"}, "secret text").exitCode, 0);
  ASSERT_EQ(ModeOf(db_), 0644) << "a new database follows the umask";
  const QString backup = Path("kb.bak");
  struct Case {
    const char* password;  // "": none
    int mode;
  };
  for (const Case& c : {Case{"", 0600}, Case{"", 0640}, Case{"", 0644}, Case{"--compatible", 0600},
                        Case{"--strong", 0600}}) {
    SCOPED_TRACE(std::string(c.password) + " mode " + std::to_string(c.mode));
    if (*c.password != '\0') {
      environment_.insert("VORLAN_NEW_PASSWORD", "hunter22");
      ASSERT_EQ(Run({"passwd", db_, c.password}).exitCode, 0);
      environment_.insert("VORLAN_PASSWORD", "hunter22");
    }
    ASSERT_TRUE(QFile::remove(backup) || !QFileInfo::exists(backup));
    ASSERT_TRUE(testing_support::WriteBytes(backup, "an older backup, readable by all"));
    ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(db_).constData(), static_cast<mode_t>(c.mode)), 0);
    for (const QStringList& args :
         {QStringList{"backup", db_}, QStringList{"pack", db_, "--days", "0"}}) {
      SCOPED_TRACE(args.front().toStdString());
      ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0644), 0);
      const Outcome done = Run(args);
      ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
      EXPECT_EQ(ReadBytes(backup).size(), QFileInfo(db_).size());
      EXPECT_EQ(ModeOf(backup), c.mode) << std::oct << ModeOf(backup);
      EXPECT_EQ(ModeOf(db_), c.mode) << "the database keeps its mode";
    }
  }
  environment_.remove("VORLAN_PASSWORD");
  environment_.remove("VORLAN_NEW_PASSWORD");

  // The copy of a damaged file, kept before the first save over it.
  const QString cut = Path("cut.vnb");
  ASSERT_EQ(Run({"new", cut}).exitCode, 0);
  ASSERT_EQ(Run({"add", cut, "--name", "T"}, QByteArray(3000, 't')).exitCode, 0);
  const QByteArray whole = ReadBytes(cut);
  ASSERT_TRUE(testing_support::WriteBytes(cut, whole.left(64) + whole.right(569)));
  ASSERT_EQ(::chmod(QFile::encodeName(cut).constData(), 0600), 0);
  const Outcome saved = Run({"add", cut, "--name", "U"}, "u");
  ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
  ASSERT_TRUE(QFileInfo::exists(cut + ".damaged")) << saved.err.toStdString();
  EXPECT_EQ(ModeOf(cut + ".damaged"), 0600) << std::oct << ModeOf(cut + ".damaged");
}

/// Runs `read` (which reads `fifo`) on a thread of its own. A read still waiting after a while
/// is a read that waits for a writer: the FIFO is then opened for writing and closed, which
/// ends it, and the test fails instead of hanging.
template <typename Read>
auto ReadWithoutWaiting(const QString& fifo, Read read) {
  auto pending = std::async(std::launch::async, read);
  if (pending.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the read waits for a writer of " << fifo.toStdString();
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  return pending.get();
}

// A FIFO named as a database or as a file to import is refused at once, by the program and by
// the library the window opens and imports through.
TEST_F(KbProcessesTest, AFifoIsRefusedWithoutWaitingForAWriter) {
  const QString fifoDb = Path("pipe.vnb");
  const QString fifoVnx = Path("pipe.vnx");
  for (const QString& fifo : {fifoDb, fifoVnx}) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  }
  const QByteArray before = ReadBytes(db_);
  for (const QStringList& args :
       {QStringList{"list", fifoDb}, QStringList{"info", fifoDb}, QStringList{"check", fifoDb},
        QStringList{"add", fifoDb, "--name", "N"}, QStringList{"backup", fifoDb},
        QStringList{"import", db_, fifoVnx}, QStringList{"import", fifoDb, fifoVnx}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const std::unique_ptr<QProcess> process = Start(args, "text");
    if (!process->waitForFinished(20000)) {
      ADD_FAILURE() << "vorlan-kb waits for a writer of the FIFO";
      process->kill();
      process->waitForFinished();
      continue;
    }
    const Outcome refused = Finish(*process);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(" is not a regular file (a FIFO)"))
        << refused.err.toStdString();
    EXPECT_EQ(refused.err.count('\n'), 1) << refused.err.toStdString();
  }
  EXPECT_EQ(ReadBytes(db_), before);

  // The library under the window's Open and Import.
  QDir().mkpath(Path("work"));
  Database db(Path("work/"));
  const OpenResult opened = ReadWithoutWaiting(fifoDb, [&] {
    return db.OpenDatabase(fifoDb, OpenOptions{true, false, 0, {}});
  });
  EXPECT_EQ(opened.outcome, OpenOutcome::kNotCombinedFile);
  EXPECT_TRUE(opened.message.contains(" is not a regular file (a FIFO)"))
      << opened.message.toStdString();
#ifdef VORLAN_KB_EXCHANGE
  QString error;
  EXPECT_FALSE(ReadWithoutWaiting(fifoVnx, [&] { return ReadExchangeFile(fifoVnx, 1, &error); }));
  EXPECT_EQ(error, fifoVnx + " is not a regular file (a FIFO)");
#endif
}

#ifdef VORLAN_KB_EXCHANGE
using testing_support::RuleOfSpan;

// The topics of an encrypted database leave it for its owner alone; those of a plain one as the
// umask says.
TEST_F(KbProcessesTest, ExportsOfAnEncryptedDatabaseAreTheOwnersAlone) {
  const UmaskScope umask(022);
  environment_.insert("VORLAN_REGISTRY_FILE", Path("user.reg"));
  ASSERT_EQ(Run({"add", db_, "--folder", "Deep\\er", "--name", "Secret"}, "secret text").exitCode,
            0);
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    if (encrypted) {
      environment_.insert("VORLAN_NEW_PASSWORD", "hunter22");
      ASSERT_EQ(Run({"passwd", db_}).exitCode, 0);
      environment_.insert("VORLAN_PASSWORD", "hunter22");
    }
    const QString prefix = encrypted ? QStringLiteral("sealed-") : QStringLiteral("open-");
    const int fileMode = encrypted ? 0600 : 0644;
    const int folderMode = encrypted ? 0700 : 0755;
    // Over an older export that anyone could read, too.
    ASSERT_TRUE(testing_support::WriteBytes(Path(prefix + "out.vnx"), "older"));
    ASSERT_EQ(::chmod(QFile::encodeName(Path(prefix + "out.vnx")).constData(), 0644), 0);
    const Outcome vnx = Run({"export", db_, Path(prefix + "out.vnx")});
    ASSERT_EQ(vnx.exitCode, 0) << vnx.err.toStdString();
    EXPECT_EQ(ModeOf(Path(prefix + "out.vnx")), fileMode);
    for (const char* format : {"--markdown", "--html"}) {
      SCOPED_TRACE(format);
      const QString top = Path(prefix + QString(format).mid(2));
      const QString folder = top + "/new/folder";
      const Outcome published = Run({"export", db_, format, folder});
      ASSERT_EQ(published.exitCode, 0) << published.err.toStdString();
      for (const QString& made :
           {top, top + "/new", folder, folder + "/Deep", folder + "/Deep/er"}) {
        EXPECT_EQ(ModeOf(made), folderMode) << made.toStdString();
      }
      const QString ext = format == QLatin1String("--html") ? ".html" : ".md";
      EXPECT_EQ(ModeOf(folder + "/index" + ext), fileMode);
      EXPECT_EQ(ModeOf(folder + "/Deep/er/Secret" + ext), fileMode);
    }
  }
}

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

QByteArray Ciphered(QByteArray bytes, CipherDirection direction) {
  CipherBytes({reinterpret_cast<uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size())},
              kDefaultExchangeKey, direction);
  return bytes;
}

TEST_F(KbProcessesTest, ADamagedExchangeFileImportsNothing) {
  environment_.insert("VORLAN_REGISTRY_FILE", Path("user.reg"));
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(Run({"add", db_, "--folder", QStringLiteral("F%1\\Sub").arg(i % 2), "--name",
                   QStringLiteral("Topic %1").arg(i)},
                  QByteArray("first line of ") + QByteArray::number(i) + "\nsecond line\nthird")
                  .exitCode,
              0);
  }
  const QString exported = Path("six.vnx");
  const Outcome written = Run({"export", db_, exported});
  ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
  const QByteArray whole = ReadBytes(exported);
  ASSERT_GT(whole.size(), 400);

  const QString target = Path("target.vnb");
  ASSERT_EQ(Run({"new", target}).exitCode, 0);
  ASSERT_EQ(Run({"add", target, "--name", "Mine"}, "kept").exitCode, 0);
  const QByteArray before = ReadBytes(target);

  // The check line, the first record's start marker, the middle, the last record and the
  // signature; each flip garbles every 31st byte after it as well (the cipher's registers).
  const qsizetype size = whole.size();
  const QString flippedFile = Path("flipped.vnx");
  for (const qsizetype offset :
       {qsizetype{0}, qsizetype{5}, qsizetype{15}, qsizetype{22}, qsizetype{23}, qsizetype{24},
        qsizetype{30}, size / 3, size / 2, size / 2 + 1, size - 60, size - 19, size - 1}) {
    for (const char mask : {'\x01', '\x80', '\x5A'}) {
      SCOPED_TRACE("offset " + std::to_string(offset) + " mask " + std::to_string(mask));
      QByteArray flipped = whole;
      flipped[offset] = static_cast<char>(flipped[offset] ^ mask);
      ASSERT_TRUE(testing_support::WriteBytes(flippedFile, flipped));
      const Outcome imported = Run({"import", target, flippedFile});
      EXPECT_EQ(imported.exitCode, 1) << imported.out.toStdString();
      EXPECT_TRUE(imported.err.contains(kDamagedImportFile) ||
                  imported.err.contains(kInvalidImportFile))
          << imported.err.toStdString();
      EXPECT_EQ(ReadBytes(target), before) << "a damaged file changed the database";
      QString error;
      EXPECT_FALSE(ReadExchangeFile(flippedFile, kDefaultExchangeKey, &error));
      EXPECT_FALSE(error.isEmpty());
      EXPECT_EQ(ReadBytes(flippedFile), flipped);
    }
  }

  // The same records without the check line, as exports were written before it: they import
  // as they always did.
  const QByteArray plain = Ciphered(whole, CipherDirection::kDecipher);
  ASSERT_TRUE(plain.startsWith("( vnx-crc32 ")) << plain.left(30).toStdString();
  const QString oldStyle = Path("old.vnx");
  ASSERT_TRUE(testing_support::WriteBytes(
      oldStyle, Ciphered(plain.mid(exchange::kCheckLineSize), CipherDirection::kEncipher)));
  const Outcome imported = Run({"import", target, oldStyle});
  ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
  EXPECT_EQ(imported.out, "added 6, replaced 0, skipped 0\n");
  const Outcome listed = Run({"list", target});
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(
        listed.out.contains(QStringLiteral("\t~Imported~\\F%1\\Sub\tTopic %2\t").arg(i % 2).arg(i)))
        << listed.out.toStdString();
  }
  const Outcome text = Run({"cat", target, listed.out.section('\n', -2, -2).section('\t', 0, 0)});
  EXPECT_TRUE(text.out.startsWith("first line of ")) << text.out.toStdString();
}
#endif  // VORLAN_KB_EXCHANGE

}  // namespace
}  // namespace vorlan

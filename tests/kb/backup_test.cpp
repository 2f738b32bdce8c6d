// The backup copy and the rules of the backup prompt, on real files with real times.

#include "kb/backup.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "combined_file_test_support.h"
#include "database_files_fixture.h"
#include "kb/combined_file_create.h"
#include "kb/database.h"
#include "platform/tree/tree_order.h"

namespace vorlan {
namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Each test gets an empty combined file kb.vnb in the fixture's folder; File and Working come from
// DatabaseFilesTest.
class BackupTest : public testing_support::DatabaseFilesTest {
 protected:
  void SetUp() override {
    DatabaseFilesTest::SetUp();
    // An assertion in the base SetUp only returns from that SetUp, so a fatal failure is checked
    // here before going on.
    if (HasFatalFailure()) return;
    file_ = CreateEmptyCombinedFile(File("kb.vnb"));
    ASSERT_FALSE(file_.isEmpty());
  }

  // Sets the file's modification time; the file is opened first because setFileTime works on an
  // open file.
  static void SetTime(const QString& path, const QDateTime& time) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
  }

  QString file_;
};

TEST_F(BackupTest, TheBackupIsACopyBesideTheDatabaseWithItsTime) {
  // The backup sits beside the database and has the same base name with ".bak".
  EXPECT_EQ(BackupFileName(File("a/kb.vnb")), File("a/kb.bak"));
  Database db(Working());
  ASSERT_TRUE(db.OpenDatabase(file_).ok());
  const int id = db.Topics().NewTopicId();
  ASSERT_TRUE(db.Topics().WriteTopic(-1, id, "T", "", "", {"text"}));
  Tree& tree = db.KnowledgeTree();
  PlaceNode(tree, tree.AddNode(tree.FirstNode(), "T", id, kTopicImage));

  const BackupResult result = BackupDatabase(db);
  ASSERT_EQ(result.outcome, BackupResult::Outcome::kBackedUp) << result.error.toStdString();
  EXPECT_EQ(ReadBytes(File("kb.bak")), ReadBytes(file_));
  // The new topic's tree line is expected in the backup, so BackupDatabase saves the open database
  // before copying it.
  EXPECT_TRUE(ReadBytes(File("kb.bak")).contains("\t5_T")) << "saved (tree included) first";
  // The copy keeps the database's modification time, which is why no question follows straight
  // after.
  EXPECT_EQ(QFileInfo(File("kb.bak")).lastModified(), QFileInfo(file_).lastModified());
  EXPECT_TRUE(BackupQuestion(file_, BackupRules{}).isEmpty()) << "right after a backup";
  db.CloseDatabase();
}

// A backup that cannot be written says why and leaves the previous one whole.
TEST_F(BackupTest, AFailedBackupKeepsThePreviousOne) {
  ASSERT_TRUE(WriteBytes(File("kb.bak"), "previous backup"));
  // Making the old backup read-only makes the copy fail, and the error is expected to say
  // "read-only".
  QFile(File("kb.bak")).setPermissions(QFileDevice::ReadOwner);
  Database db(Working());
  ASSERT_TRUE(db.OpenDatabase(file_).ok());
  const BackupResult result = BackupDatabase(db);
  EXPECT_EQ(result.outcome, BackupResult::Outcome::kFailed);
  EXPECT_TRUE(result.error.contains("read-only")) << result.error.toStdString();
  EXPECT_EQ(ReadBytes(File("kb.bak")), QByteArray("previous backup"));
  db.CloseDatabase();

  Database closed(Working());
  // A Database that was never opened has nothing to back up.
  EXPECT_EQ(BackupDatabase(closed).outcome, BackupResult::Outcome::kNothing);
}

struct PromptCase {
  const char* name;
  bool backup;           // a backup file exists
  double backupAgeDays;  // how much older than the database it is (negative: newer)
  bool sameBytes;        // the backup equals the database
  BackupRules rules;
  const char* question;  // expected start of the question; "" for none
};

class BackupPromptTest : public BackupTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(BackupPromptTest, AsksOnlyWhenTheRulesSaySo) {
  const PromptCase& c = GetParam();
  // The database is dated one day back, and the backup's age is measured from it.
  const QDateTime dbTime = QDateTime::currentDateTime().addDays(-1);
  if (c.backup) {
    ASSERT_TRUE(WriteBytes(File("kb.bak"), c.sameBytes ? ReadBytes(file_) : QByteArray("old")));
    // 86400000 ms is one day: an age of 6.9 days sets the backup 596160000 ms before the database,
    // and a negative age makes it newer.
    SetTime(File("kb.bak"), dbTime.addMSecs(static_cast<qint64>(-c.backupAgeDays * 86400000)));
  }
  SetTime(file_, dbTime);
  // A fixed locale makes the short date in the question predictable.
  const QLocale locale(QLocale::English, QLocale::UnitedStates);
  const QString question = BackupQuestion(file_, c.rules, locale);
  const QString expected = QString::fromUtf8(c.question);
  if (expected.isEmpty()) {
    EXPECT_TRUE(question.isEmpty()) << question.toStdString();
  } else {
    EXPECT_TRUE(question.startsWith(expected)) << question.toStdString();
  }
  if (question.contains("last backed up")) {
    const QDate backupDate =
        dbTime.addMSecs(static_cast<qint64>(-c.backupAgeDays * 86400000)).date();
    EXPECT_EQ(question, "'kb.vnb' was last backed up on " +
                            locale.toString(backupDate, QLocale::ShortFormat) +
                            ".\nDo you want to back it up now?");
  }
}

// Judging by the case names, the first field turns the prompt on, the second the question for a
// database never backed up, the third the question for an old backup, and 7 is the age in days.
constexpr BackupRules kDefaults{};
constexpr BackupRules kNoPrompt{false, true, true, 7};
constexpr BackupRules kNotBackedUpOff{true, false, true, 7};
constexpr BackupRules kOlderThanOff{true, true, false, 7};

// A backup 7 days old asks, while 6.9 days does not. A newer backup that differs asks as if none
// existed, and one with equal bytes asks nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupPromptTest,
    ::testing::Values(
        PromptCase{"never_backed_up", false, 0, false, kDefaults,
                   "Do you want to backup 'kb.vnb' now?"},
        PromptCase{"never_backed_up_option_off", false, 0, false, kNotBackedUpOff, ""},
        PromptCase{"newer_backup_that_differs", true, -1, false, kDefaults,
                   "Do you want to backup 'kb.vnb' now?"},
        PromptCase{"newer_backup_that_is_equal", true, -1, true, kDefaults, ""},
        PromptCase{"same_time_backup", true, 0, true, kDefaults, ""},
        PromptCase{"seven_days_old", true, 7, false, kDefaults, "'kb.vnb' was last backed up on "},
        PromptCase{"six_point_nine_days_old", true, 6.9, false, kDefaults, ""},
        PromptCase{"old_but_option_off", true, 30, false, kOlderThanOff, ""},
        PromptCase{"do_not_prompt", false, 0, false, kNoPrompt, ""},
        PromptCase{"do_not_prompt_old", true, 30, false, kNoPrompt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackupTest, AMissingDatabaseAsksNothing) {
  EXPECT_TRUE(BackupQuestion(File("none.vnb"), BackupRules{}).isEmpty());
  // A missing file and an empty path both give no question.
  EXPECT_TRUE(BackupQuestion(QString(), BackupRules{}).isEmpty());
}

}  // namespace
}  // namespace vorlan

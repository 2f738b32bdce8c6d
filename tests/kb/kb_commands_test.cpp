/*
 * Drives the vorlan-kb commands in-process through RunKbCommand. Standard input comes from a
 * string, and standard output and error are captured into the fixture's strings. The tests then
 * check exit codes, exact output and the bytes of the database on disk. The fixture points
 * VORLAN_TEMP_DIR at a private folder and clears both password variables, so LeftoverFiles can
 * prove that commands remove their working files. A parameterised suite runs bad invocations and
 * expects exit code 2 for usage errors or 1 for refused operations, with the database untouched.
 * Tests under VORLAN_KB_EXCHANGE cover export and import.
 */
#include "kb/cli/kb_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include "combined_file_test_support.h"
#include "vorlan_version.h"

namespace vorlan {
namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

/// Runs vorlan-kb commands in-process with a private temporary folder, so the test can see
/// that no working file is left behind.
class KbCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every path below lies inside dir_, so the test stops here if the temporary folder could not
    // be made rather than writing somewhere else.
    ASSERT_TRUE(dir_.isValid());
    // The caller's value is kept so TearDown can restore it; qgetenv returns an empty array both
    // for unset and for empty, and TearDown treats both as unset.
    savedTemp_ = qgetenv("VORLAN_TEMP_DIR");
    // Commands make their working folders under this folder, which lies inside dir_, so
    // LeftoverFiles can search it and it is removed with dir_.
    qputenv("VORLAN_TEMP_DIR", QFile::encodeName(Path(QStringLiteral("temp"))));
    QDir().mkpath(Path(QStringLiteral("temp")));
    // Values from the surrounding shell or an earlier test would change how passwd and the readers
    // behave, so both password variables start unset.
    qunsetenv("VORLAN_PASSWORD");
    qunsetenv("VORLAN_NEW_PASSWORD");
  }
  void TearDown() override {
    if (savedTemp_.isEmpty()) {
      qunsetenv("VORLAN_TEMP_DIR");
    } else {
      qputenv("VORLAN_TEMP_DIR", savedTemp_);
    }
    // Tests set these with qputenv, which is process-wide, so they are cleared here rather than
    // left for the next test.
    qunsetenv("VORLAN_PASSWORD");
    qunsetenv("VORLAN_NEW_PASSWORD");
  }

  // Joins with '/', so names such as out/kb.vnk address files in subfolders of the temporary
  // folder.
  QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

  // Clears out_ and err_ first, so each assertion sees only the last command's output; input
  // becomes the command's standard input, and the default gives an empty stream.
  int Run(const QStringList& args, const QString& input = QString()) {
    QString inText = input;
    QTextStream in(&inText);
    out_.clear();
    err_.clear();
    QTextStream out(&out_);
    QTextStream err(&err_);
    const int code = RunKbCommand(args, in, out, err);
    // QTextStream buffers its writes; flushing before returning makes out_ and err_ hold
    // everything the command wrote.
    out.flush();
    err.flush();
    return code;
  }

  /// Every file left below the temporary folder (the working folders live there).
  QStringList LeftoverFiles() const {
    QStringList files;
    // Hidden files are included so working files whose names start with a dot are counted too, and
    // the search recurses into the working folders below temp.
    QDirIterator it(Path(QStringLiteral("temp")), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
  }

  // Deleted with all its contents when the fixture is destroyed, taking databases, extracted
  // folders and the temp folder with it.
  QTemporaryDir dir_;
  QByteArray savedTemp_;
  // Standard output and standard error of the last Run call.
  QString out_;
  QString err_;
};

// Topic identifiers come from add's output: the first topic of a new database is 5 and the next is
// 6.
TEST_F(KbCommandsTest, AddListCatAndRemoveATopic) {
  const QString db = Path(QStringLiteral("kb.vnb"));
  ASSERT_EQ(Run({"new", db}), 0) << err_.toStdString();
  // 580 bytes is the size new gives an empty database; the failure suite compares against the same
  // size.
  EXPECT_EQ(QFileInfo(db).size(), 580);

  // The input has CRLF line ends, which cat later gives back as plain newlines; the folder path
  // uses a backslash as its separator.
  ASSERT_EQ(Run({"add", db, "--folder", "Lang\\C++", "--name", "Hello", "--keywords", "greet",
                 "--syntax", "C++ (Builder)"},
                "int main() {\r\n  return 0;\r\n}\n"),
            0)
      << err_.toStdString();
  EXPECT_EQ(out_, QStringLiteral("5\n"));
  ASSERT_EQ(Run({"add", db, "--folder", "Lang", "--name", "Second"}, "x"), 0);
  EXPECT_EQ(out_, QStringLiteral("6\n"));

  ASSERT_EQ(Run({"list", db}), 0) << err_.toStdString();
  // One tab-separated line per topic: identifier, folder, name, keywords, syntax and a status
  // column that is empty for a live topic.
  EXPECT_EQ(out_, QStringLiteral("5\tLang\\C++\tHello\tgreet\tC++ (Builder)\t\n"
                                 "6\tLang\tSecond\t\t\t\n"));

  ASSERT_EQ(Run({"cat", db, "5"}), 0);
  EXPECT_EQ(out_, QStringLiteral("int main() {\n  return 0;\n}\n"));

  ASSERT_EQ(Run({"rm", db, "5"}), 0) << err_.toStdString();
  ASSERT_EQ(Run({"list", db}), 0);
  // After rm, topic 5 keeps its name, keywords and syntax but shows an empty folder and the status
  // deleted, while topic 6 is unchanged.
  EXPECT_EQ(out_, QStringLiteral("5\t\tHello\tgreet\tC++ (Builder)\tdeleted\n"
                                 "6\tLang\tSecond\t\t\t\n"));
  // After seven commands, not one working file may remain under the temp folder.
  EXPECT_TRUE(LeftoverFiles().isEmpty()) << LeftoverFiles().join(' ').toStdString();
}

TEST_F(KbCommandsTest, InfoAndExtractDescribeTheMembers) {
  const QString db = Path(QStringLiteral("kb.vnb"));
  ASSERT_EQ(Run({"new", db}), 0);
  // Without --folder the topic goes to the root; info must then report one topic and no deleted
  // ones.
  ASSERT_EQ(Run({"add", db, "--name", "T"}, "text"), 0);
  ASSERT_EQ(Run({"info", db}), 0) << err_.toStdString();
  EXPECT_TRUE(out_.contains("encrypted: no")) << out_.toStdString();
  EXPECT_TRUE(out_.contains("encoding: UTF-8")) << out_.toStdString();
  EXPECT_TRUE(out_.contains("topics: 1 (0 deleted)")) << out_.toStdString();

  // extract writes the members as three files named after the database's base name kb, with the
  // extensions .vnk, .dbf and .dbt.
  ASSERT_EQ(Run({"extract", db, Path(QStringLiteral("out"))}), 0) << err_.toStdString();
  for (const char* ext : {".vnk", ".dbf", ".dbt"}) {
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("out/kb") + ext))) << ext;
  }
  // The .vnk member must hold the topic's entry: a tab, the identifier, an underscore and the
  // name, here 5_T.
  EXPECT_TRUE(ReadBytes(Path(QStringLiteral("out/kb.vnk"))).contains("\t5_T"));
  EXPECT_TRUE(LeftoverFiles().isEmpty());
}

TEST_F(KbCommandsTest, PasswordProtectsTheDatabase) {
  const QString db = Path(QStringLiteral("kb.vnb"));
  ASSERT_EQ(Run({"new", db}), 0);
  ASSERT_EQ(Run({"add", db, "--name", "Secret"}, "the plain text"), 0);
  // passwd reads the new password from VORLAN_NEW_PASSWORD instead of prompting; once it is set,
  // the topic text no longer appears in the file's bytes.
  qputenv("VORLAN_NEW_PASSWORD", "hunter22");
  ASSERT_EQ(Run({"passwd", db}), 0) << err_.toStdString();
  EXPECT_FALSE(ReadBytes(db).contains("the plain text"));

  // Without VORLAN_PASSWORD, reading the encrypted database fails with exit code 1 and an error
  // that names the password.
  EXPECT_EQ(Run({"cat", db, "5"}), 1);
  EXPECT_TRUE(err_.contains("password")) << err_.toStdString();
  qputenv("VORLAN_PASSWORD", "hunter22");
  ASSERT_EQ(Run({"cat", db, "5"}), 0) << err_.toStdString();
  EXPECT_EQ(out_, QStringLiteral("the plain text\n"));

  // An empty new password removes the encryption, and the topic text appears in the file's bytes
  // again.
  qputenv("VORLAN_NEW_PASSWORD", "");
  ASSERT_EQ(Run({"passwd", db}), 0) << err_.toStdString();
  EXPECT_TRUE(ReadBytes(db).contains("the plain text"));
  EXPECT_TRUE(LeftoverFiles().isEmpty());
}

// passwd switches between the modes both ways, keeps the mode of an encrypted database when
// none is chosen, and info names the mode; the topics never change on the way.
TEST_F(KbCommandsTest, PasswdSwitchesModesBothWaysWithTheTopicsUnchanged) {
  const QString db = Path(QStringLiteral("kb.vnb"));
  ASSERT_EQ(Run({"new", db}), 0);
  ASSERT_EQ(Run({"add", db, "--name", "Secret"}, "the plain text"), 0);
  ASSERT_EQ(Run({"list", db}), 0);
  const QString listed = out_;
  // Each step gives the passwd flags, the new password and the text info must show. In the last
  // step the empty password decrypts.
  const struct {
    QStringList flags;
    const char* password;
    const char* mode;
  } steps[] = {
      {{}, "hunter22", "encryption: strong (Argon2id"},          // plain: strong by default
      {{"--compatible"}, "hunter33", "encryption: compatible"},  // strong to compatible
      {{}, "hunter44", "encryption: compatible"},                // an encrypted one keeps its mode
      {{"--strong"}, "hunter55", "encryption: strong (Argon2id"},  // compatible to strong
      {{}, "", "encryption: none"},                                // removed
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.mode);
    // When passwd runs, VORLAN_PASSWORD still holds the previous step's password, which opens the
    // database before it is re-encrypted.
    qputenv("VORLAN_NEW_PASSWORD", step.password);
    QStringList args{"passwd", db};
    args << step.flags;
    ASSERT_EQ(Run(args), 0) << err_.toStdString();
    // The plain text shows in the file's bytes exactly when the step's password is empty.
    EXPECT_EQ(ReadBytes(db).contains("the plain text"), QByteArray(step.password).isEmpty());
    qputenv("VORLAN_PASSWORD", step.password);
    ASSERT_EQ(Run({"info", db}), 0) << err_.toStdString();
    EXPECT_TRUE(out_.contains(step.mode)) << out_.toStdString();
    ASSERT_EQ(Run({"list", db}), 0) << err_.toStdString();
    // The listing must equal the one taken before any encryption, so no change of mode alters
    // folders, names or keywords.
    EXPECT_EQ(out_, listed);
    ASSERT_EQ(Run({"cat", db, "5"}), 0) << err_.toStdString();
    EXPECT_EQ(out_, QStringLiteral("the plain text\n"));
  }
  qputenv("VORLAN_NEW_PASSWORD", "");
  // Naming both modes is refused. --strong with an empty new password is refused as well, and only
  // that second run's message is checked.
  EXPECT_EQ(Run({"passwd", db, "--strong", "--compatible"}), 1);
  EXPECT_EQ(Run({"passwd", db, "--strong"}), 1);
  EXPECT_TRUE(err_.contains("need a password")) << err_.toStdString();
  EXPECT_TRUE(LeftoverFiles().isEmpty());
}

// A strong database read with a wrong password, or after a byte changed, is refused by every
// reader with a message that says which.
TEST_F(KbCommandsTest, StrongDatabaseTellsAWrongPasswordFromDamage) {
  const QString db = Path(QStringLiteral("kb.vnb"));
  ASSERT_EQ(Run({"new", db}), 0);
  ASSERT_EQ(Run({"add", db, "--name", "Secret"}, "the plain text"), 0);
  qputenv("VORLAN_NEW_PASSWORD", "hunter22");
  ASSERT_EQ(Run({"passwd", db, "--strong"}), 0) << err_.toStdString();
  // The wrong password differs from the right one in its last character; list and extract must
  // both blame the password rather than damage.
  qputenv("VORLAN_PASSWORD", "hunter23");
  for (const char* command : {"list", "extract"}) {
    QStringList args{command, db};
    if (QByteArray(command) == "extract") args << Path(QStringLiteral("out"));
    EXPECT_EQ(Run(args), 1) << command;
    EXPECT_TRUE(err_.contains("password")) << err_.toStdString();
  }
  QByteArray bytes = ReadBytes(db);
  // Flips the lowest bit of the byte 600 bytes before the end; with the right password, list and
  // info must then report a change or damage, not a wrong password.
  bytes[bytes.size() - 600] = static_cast<char>(bytes[bytes.size() - 600] ^ 1);
  ASSERT_TRUE(WriteBytes(db, bytes));
  qputenv("VORLAN_PASSWORD", "hunter22");
  for (const char* command : {"list", "info"}) {
    EXPECT_EQ(Run({command, db}), 1) << command;
    EXPECT_TRUE(err_.contains("changed or damaged")) << err_.toStdString();
  }
  // The extract attempted with the wrong password left no member file behind.
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("out/kb.dbf"))));
}

// extract gives the plain members of a database in either mode with the right password, and
// with a wrong one leaves no folder behind.
TEST_F(KbCommandsTest, ExtractNeedsThePasswordOfEitherMode) {
  // Each mode gets its own database and output folder, named from the flag without its dashes, for
  // example kbstrong.vnb and outstrong.
  for (const char* mode : {"--strong", "--compatible"}) {
    SCOPED_TRACE(mode);
    const QString db = Path(QStringLiteral("kb%1.vnb").arg(QLatin1String(mode).mid(2)));
    ASSERT_EQ(Run({"new", db}), 0);
    ASSERT_EQ(Run({"add", db, "--name", "Secret"}, "the plain text"), 0);
    qputenv("VORLAN_NEW_PASSWORD", "hunter22");
    ASSERT_EQ(Run({"passwd", db, mode}), 0) << err_.toStdString();
    const QString out = Path(QStringLiteral("out%1").arg(QLatin1String(mode).mid(2)));
    qputenv("VORLAN_PASSWORD", "hunter23");
    EXPECT_EQ(Run({"extract", db, out}), 1);
    // A failed extract leaves no output folder behind.
    EXPECT_FALSE(QFileInfo::exists(out));
    qputenv("VORLAN_PASSWORD", "hunter22");
    ASSERT_EQ(Run({"extract", db, out}), 0) << err_.toStdString();
    // The memo member is named after the complete base name, so kbstrong.vnb gives kbstrong.dbt,
    // which must hold the topic text in plain.
    const QString memo = QFileInfo(db).completeBaseName() + QStringLiteral(".dbt");
    EXPECT_TRUE(ReadBytes(QDir(out).filePath(memo)).contains("the plain text"));
    qunsetenv("VORLAN_PASSWORD");
  }
}

// One bad invocation. name becomes the test's name, and args may use the $DB and $DIR
// placeholders. exitCode is 2 for usage errors and 1 for refused operations, and message must
// appear in standard error.
struct FailureCase {
  const char* name;
  QStringList args;
  int exitCode;
  const char* message;
};

class KbCommandFailureTest : public KbCommandsTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(KbCommandFailureTest, ReportsOnStandardError) {
  const QString db = Path(QStringLiteral("kb.vnb"));
  ASSERT_EQ(Run({"new", db}), 0);
  QStringList args = GetParam().args;
  // Placeholders are replaced with the fresh database and the temporary folder, so the case table
  // can stay a constant list.
  args.replaceInStrings(QStringLiteral("$DB"), db);
  args.replaceInStrings(QStringLiteral("$DIR"), dir_.path());
  qputenv("VORLAN_NEW_PASSWORD", "abc");  // too short for passwd
  // x.dat is a byte copy of the new database, so the other-extension cases test only the extension
  // check, not the file's contents.
  ASSERT_TRUE(WriteBytes(Path(QStringLiteral("x.dat")), ReadBytes(db)));
  EXPECT_EQ(Run(args, "text"), GetParam().exitCode);
  EXPECT_TRUE(err_.contains(QString::fromUtf8(GetParam().message))) << err_.toStdString();
  if (GetParam().exitCode == 1) {
    // A refused operation says what went wrong on exactly one line.
    EXPECT_EQ(err_.count('\n'), 1) << "said once";
  }
  // Every case must leave standard output empty, the database at its fresh size, and no Untitled
  // database in the folder.
  EXPECT_TRUE(out_.isEmpty());
  EXPECT_EQ(QFileInfo(db).size(), 580) << "a failed command changed the database";
  EXPECT_TRUE(QDir(dir_.path()).entryList({QStringLiteral("Untitled*")}).isEmpty())
      << "a command created a database";
}

// The last argument names each instance after its name field, so a failure reads as
// Cases/KbCommandFailureTest/name.
INSTANTIATE_TEST_SUITE_P(
    Cases, KbCommandFailureTest,
    ::testing::Values(
        FailureCase{"no_command", {}, 2, "usage"},
        FailureCase{"unknown_command", {"frobnicate"}, 2, "unknown command 'frobnicate'"},
        // An option the command's usage does not name is refused, not ignored.
        FailureCase{"option_of_another_command",
                    {"list", "$DB", "--wait", "3"},
                    2,
                    "list has no option --wait"},
        FailureCase{
            "misspelt_option", {"rm", "$DB", "1", "--wiat", "3"}, 2, "rm has no option --wiat"},
        FailureCase{
            "misspelt_flag", {"search", "$DB", "x", "--title"}, 2, "search has no option --title"},
        FailureCase{"misspelt_flag_inside",
                    {"search", "$DB", "--title", "x"},
                    2,
                    "search has no option --title"},
        FailureCase{"value_left_out", {"rm", "$DB", "5", "--wait"}, 2, "--wait needs a value"},
        FailureCase{
            "option_before_command", {"--bogus", "list", "$DB"}, 2, "unknown option '--bogus'"},
        FailureCase{"missing_file", {"list", "$DIR/none.vnb"}, 1, "File not found"},
        FailureCase{"not_a_database", {"info", "$DIR"}, 1, "must end in .vnb"},
        // A database under another extension is not renamed, and nothing new is made.
        FailureCase{"other_extension_list", {"list", "$DIR/x.dat"}, 1, "must end in .vnb"},
        FailureCase{
            "other_extension_add", {"add", "$DIR/x.dat", "--name", "N"}, 1, "must end in .vnb"},
        FailureCase{"bad_wait", {"rm", "$DB", "5", "--wait", "soon"}, 1, "--wait"},
        FailureCase{"new_over_existing", {"new", "$DB"}, 1, "already exists"},
        FailureCase{"unknown_topic", {"cat", "$DB", "77"}, 1, "No topic 77"},
        FailureCase{"bad_id", {"rm", "$DB", "x"}, 1, "not a topic identifier"},
        FailureCase{
            "name_too_long", {"add", "$DB", "--name", QString(151, 'n')}, 1, "longer than 150"},
        FailureCase{"short_password", {"passwd", "$DB"}, 1, "at least 5"},
        FailureCase{"pack_without_days", {"pack", "$DB"}, 1, "usage: pack FILE --days N"},
        FailureCase{"pack_bad_days", {"pack", "$DB", "--days", "-1"}, 1, "--days takes"},
        FailureCase{"deleted_bad_days", {"deleted", "$DB", "--days", "x"}, 1, "--days takes"},
        FailureCase{"undelete_without_id", {"undelete", "$DB"}, 1, "usage: undelete"},
        FailureCase{"undelete_live_topic", {"undelete", "$DB", "1"}, 1, "No deleted topic 1"},
        FailureCase{"backup_other_extension", {"backup", "$DIR/x.dat"}, 1, "must end in .vnb"},
        FailureCase{"check_missing", {"check", "$DIR/none.vnb"}, 1, "File not found"}),
    [](const auto& info) { return std::string(info.param.name); });

// --help and --version answer on standard output, before and without any command.
TEST_F(KbCommandsTest, HelpAndVersionAnswerOnStandardOutput) {
  // Both spellings must print exactly KbUsage(), exit with 0 and write nothing to standard error.
  for (const char* option : {"--help", "-h"}) {
    EXPECT_EQ(Run({option}), 0);
    EXPECT_EQ(out_, KbUsage());
    EXPECT_TRUE(err_.isEmpty());
  }
  EXPECT_EQ(Run({"--version"}), 0);
  // VORLAN_VERSION is a string literal macro, so adjacent-literal concatenation builds the
  // expected line at compile time.
  EXPECT_EQ(out_, QStringLiteral("vorlan-kb " VORLAN_VERSION "\n"));
}

// Delete, list what is deleted, undelete, back up and pack from the command line.
TEST_F(KbCommandsTest, DeletedUndeletePackAndBackup) {
  const QString db = Path(QStringLiteral("kb.vnb"));
  ASSERT_EQ(Run({"new", db}), 0);
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    // Each topic's text is its own name, so cat shows which topic it returned.
    ASSERT_EQ(Run({"add", db, "--folder", "Lang", "--name", name, "--keywords", "k"}, name), 0);
  }
  ASSERT_EQ(Run({"rm", db, "5"}), 0);
  ASSERT_EQ(Run({"rm", db, "6"}), 0);
  // deleted prints the identifier, the deletion date in ISO form, the name and the keywords; the
  // expected date is today because the rm commands ran just before.
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  ASSERT_EQ(Run({"deleted", db}), 0) << err_.toStdString();
  EXPECT_EQ(out_, QStringLiteral("5\t%1\tAlpha\tk\n6\t%1\tBeta\tk\n").arg(today));
  ASSERT_EQ(Run({"deleted", db, "--days", "1"}), 0);
  EXPECT_EQ(out_, QString()) << "deleted today: not yet old enough for one day";

  // undelete prints the folder the topic is restored into; list then shows it there with an empty
  // status column.
  ASSERT_EQ(Run({"undelete", db, "6"}), 0) << err_.toStdString();
  EXPECT_EQ(out_, QStringLiteral("Undeleted Topics\n"));
  ASSERT_EQ(Run({"list", db}), 0);
  EXPECT_TRUE(out_.contains("6\tUndeleted Topics\tBeta\tk\t\t\n")) << out_.toStdString();
  ASSERT_EQ(Run({"cat", db, "6"}), 0);
  EXPECT_EQ(out_, QStringLiteral("Beta\n"));

  // backup writes the copy beside the database with .bak in place of .vnb, prints its path, and
  // the copy's bytes must equal the database's.
  ASSERT_EQ(Run({"backup", db}), 0) << err_.toStdString();
  EXPECT_EQ(out_, Path(QStringLiteral("kb.bak")) + "\n");
  EXPECT_EQ(ReadBytes(Path(QStringLiteral("kb.bak"))), ReadBytes(db));

  const QByteArray beforePack = ReadBytes(db);
  // --days 0 removes deleted topics of any age. Only topic 5 is still deleted, so one is removed,
  // and pack backs up over kb.bak before packing.
  ASSERT_EQ(Run({"pack", db, "--days", "0"}), 0) << err_.toStdString();
  EXPECT_EQ(out_, "removed 1 deleted topics\nbackup: " + Path(QStringLiteral("kb.bak")) + "\n");
  EXPECT_EQ(ReadBytes(Path(QStringLiteral("kb.bak"))), beforePack) << "backed up before packing";
  ASSERT_EQ(Run({"deleted", db}), 0);
  EXPECT_EQ(out_, QString());
  ASSERT_EQ(Run({"list", db}), 0);
  // Two live topics remain, Beta and Gamma, so two lines.
  EXPECT_EQ(out_.count('\n'), 2);
  EXPECT_FALSE(out_.contains("Alpha"));
  // check reports on standard output, so out_ is what is shown on failure.
  ASSERT_EQ(Run({"check", db}), 0) << out_.toStdString();
  EXPECT_EQ(out_, db + ": no problems found\n");
  EXPECT_TRUE(LeftoverFiles().isEmpty()) << LeftoverFiles().join(' ').toStdString();
}

// An encrypted database is checked whole with its password; without it only up to the key
// block, and check says so.
TEST_F(KbCommandsTest, CheckOfAnEncryptedDatabaseNeedsThePassword) {
  for (const char* mode : {"--strong", "--compatible"}) {
    SCOPED_TRACE(mode);
    const QString db = Path(QStringLiteral("kb%1.vnb").arg(QLatin1String(mode).mid(2)));
    ASSERT_EQ(Run({"new", db}), 0);
    ASSERT_EQ(Run({"add", db, "--name", "Secret"}, "secret text"), 0);
    qputenv("VORLAN_NEW_PASSWORD", "hunter22");
    ASSERT_EQ(Run({"passwd", db, mode}), 0) << err_.toStdString();
    // With a wrong password, check exits 1 but still reports on standard output that the members
    // were not checked.
    qputenv("VORLAN_PASSWORD", "wrong password");
    EXPECT_EQ(Run({"check", db}), 1);
    EXPECT_TRUE(out_.contains("encrypted: members not checked")) << out_.toStdString();
    qputenv("VORLAN_PASSWORD", "hunter22");
    EXPECT_EQ(Run({"check", db}), 0) << out_.toStdString();
    qunsetenv("VORLAN_PASSWORD");
    EXPECT_TRUE(LeftoverFiles().isEmpty());
  }
}

// Passwords the tool refuses, as the window's dialog does: the database stays as it was.
TEST_F(KbCommandsTest, UnusablePasswordsAreRefused) {
  const QString db = Path(QStringLiteral("kb.vnb"));
  ASSERT_EQ(Run({"new", db}), 0);
  const QByteArray before = ReadBytes(db);
  const struct {
    QString password;
    const char* message;
  } cases[] = {{QStringLiteral("abc"), "at least 5"},
               {QString(12, QLatin1Char('0')), "key 0"},  // twelve zeros hash to 0
               {QString(24, QLatin1Char(' ')), "key 0"},
               {QString(256, 'p'), "at most 255"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password.toStdString());
    qputenv("VORLAN_NEW_PASSWORD", c.password.toUtf8());
    // Each refused password exits 1 with its own message and leaves the file byte for byte as new
    // wrote it.
    EXPECT_EQ(Run({"passwd", db}), 1);
    EXPECT_TRUE(err_.contains(QString::fromUtf8(c.message))) << err_.toStdString();
    EXPECT_EQ(ReadBytes(db), before);
  }
  // Eleven characters are accepted, and info then reports the database as encrypted.
  qputenv("VORLAN_NEW_PASSWORD", QByteArray(11, 'a'));
  ASSERT_EQ(Run({"passwd", db}), 0) << err_.toStdString();
  ASSERT_EQ(Run({"info", db}), 0);
  EXPECT_TRUE(out_.contains("encrypted: yes"));
}

// Plain text of an encrypted database is written for the user alone.
TEST_F(KbCommandsTest, ExtractOfAnEncryptedDatabaseIsForTheUserAlone) {
  const QString db = Path(QStringLiteral("kb.vnb"));
  ASSERT_EQ(Run({"new", db}), 0);
  ASSERT_EQ(Run({"add", db, "--name", "Secret"}, "secret text"), 0);
  // The plain pass runs first, because the encrypted pass encrypts this same database for good.
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    if (encrypted) {
      qputenv("VORLAN_NEW_PASSWORD", "hunter22");
      ASSERT_EQ(Run({"passwd", db}), 0) << err_.toStdString();
      qputenv("VORLAN_PASSWORD", "hunter22");
    }
    // The encrypted pass extracts into a nested folder that does not yet exist, so the
    // intermediate folder sealed is created and checked too.
    const QString out = Path(encrypted ? QStringLiteral("sealed/deep") : QStringLiteral("open"));
    ASSERT_EQ(Run({"extract", db, out}), 0) << err_.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
    // Mask 077 selects the group and other bits. They must all be clear for an encrypted source;
    // for a plain one they follow the umask and are not all clear.
    EXPECT_EQ((st.st_mode & 077) == 0, encrypted) << std::oct << st.st_mode;
    ASSERT_EQ(::stat(QFile::encodeName(out + QStringLiteral("/kb.dbt")).constData(), &st), 0);
    EXPECT_EQ((st.st_mode & 077) == 0, encrypted) << std::oct << st.st_mode;
    if (encrypted) {
      ASSERT_EQ(::stat(QFile::encodeName(Path(QStringLiteral("sealed"))).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
    }
  }
}

// A database cut short opens with the members it still holds and a warning that names the
// rest; reading it changes nothing.
TEST_F(KbCommandsTest, ADamagedDatabaseIsReportedByReaders) {
  const QString db = Path(QStringLiteral("kb.vnb"));
  ASSERT_EQ(Run({"new", db}), 0);
  // 3000 characters make the database larger than the two ends kept below, so the cut removes real
  // content.
  ASSERT_EQ(Run({"add", db, "--name", "T"}, QString(3000, 't')), 0);
  const QByteArray whole = ReadBytes(db);
  // Keeps the first 64 and the last 569 bytes and drops everything between; readers must still
  // exit 0 and warn, naming the lost .dbf and .dbt members.
  const QByteArray damaged = whole.left(64) + whole.right(569);
  ASSERT_TRUE(WriteBytes(db, damaged));
  for (const char* command : {"list", "info"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Run({command, db}), 0) << err_.toStdString();
    EXPECT_TRUE(err_.contains("warning")) << err_.toStdString();
    EXPECT_TRUE(err_.contains(".dbf, .dbt")) << err_.toStdString();
  }
  // Reading warns but never repairs or rewrites the cut file.
  EXPECT_EQ(ReadBytes(db), damaged);
}

}  // namespace
}  // namespace vorlan

namespace vorlan {
namespace {

// Works on a copy of the example database in the temporary folder rather than on the file in the
// source tree; list must show eight topics.
TEST_F(KbCommandsTest, TheExampleDatabaseOpens) {
  const QString copy = Path(QStringLiteral("Welcome.vnb"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VORLAN_SOURCE_DIR "/data/examples/Welcome.vnb"), copy));
  ASSERT_EQ(Run({"list", copy}), 0) << err_.toStdString();
  EXPECT_EQ(out_.count(QLatin1Char('\n')), 8) << out_.toStdString();
  EXPECT_TRUE(out_.contains("Snippets\\C++\tScope guard")) << out_.toStdString();
}

#ifdef VORLAN_KB_EXCHANGE
/// `list` output without the identifier column, which differs between databases.
QString WithoutIds(const QString& list) {
  // section(tab, 1) keeps everything from the second field on, so "5\tLang\tSecond..." becomes
  // "Lang\tSecond...".
  QStringList lines = list.split(QLatin1Char('\n'));
  for (QString& line : lines) line = line.section(QLatin1Char('\t'), 1);
  return lines.join(QLatin1Char('\n'));
}

TEST_F(KbCommandsTest, ExportThenImportIntoAnotherDatabaseGivesTheSameTopics) {
  // Points the settings at a file inside the temporary folder; it is unset again at the end of the
  // test.
  qputenv("VORLAN_REGISTRY_FILE", QFile::encodeName(Path(QStringLiteral("user.reg"))));
  const QString a = Path(QStringLiteral("a.vnb"));
  const QString b = Path(QStringLiteral("b.vnb"));
  const QString vnx = Path(QStringLiteral("out.vnx"));
  ASSERT_EQ(Run({"new", a}), 0);
  ASSERT_EQ(Run({"new", b}), 0);
  ASSERT_EQ(Run({"add", a, "--folder", "Lang\\C++", "--name", "Hello", "--keywords", "greet",
                 "--syntax", "C++ (Builder)"},
                QStringLiteral("int main() {\n  return 0; // \u00e9\n}\n")),
            0);
  ASSERT_EQ(Run({"add", a, "--name", "At root"}, "one\n\nthree"), 0);
  ASSERT_EQ(Run({"add", a, "--folder", "Lang", "--name", "Empty"}, ""), 0);

  // Given a path without an extension, export writes out.vnx, as the printed message confirms.
  ASSERT_EQ(Run({"export", a, Path(QStringLiteral("out"))}), 0) << err_.toStdString();
  EXPECT_EQ(out_, QStringLiteral("3 topics exported to ") + vnx + "\n");
  // --placement original keeps each topic's folder, so the listings without identifiers can be
  // compared.
  ASSERT_EQ(Run({"import", b, vnx, "--placement", "original"}), 0) << err_.toStdString();
  EXPECT_EQ(out_, QStringLiteral("added 3, replaced 0, skipped 0\n"));

  ASSERT_EQ(Run({"list", a}), 0);
  const QString listA = WithoutIds(out_);
  ASSERT_EQ(Run({"list", b}), 0);
  // Both listings are sorted because the topics in b may come in a different order.
  QStringList sortedA = listA.split('\n');
  QStringList sortedB = WithoutIds(out_).split('\n');
  sortedA.sort();
  sortedB.sort();
  EXPECT_EQ(sortedB, sortedA);
  // For each topic of a, the name is read from a's listing, the topic with that name is found in
  // b, and cat must print the same text from both.
  for (const char* id : {"5", "6", "7"}) {
    ASSERT_EQ(Run({"cat", a, id}), 0);
    const QString text = out_;
    ASSERT_EQ(Run({"list", a}), 0);
    // section(tab, 2, 2) is the name column of the line that contains the identifier followed by a
    // tab.
    const QString name = out_.split('\n').filter(QString(id) + "\t").first().section('\t', 2, 2);
    ASSERT_EQ(Run({"list", b}), 0);
    const QString idInB = out_.split('\n').filter("\t" + name + "\t").first().section('\t', 0, 0);
    ASSERT_EQ(Run({"cat", b, idInB}), 0);
    EXPECT_EQ(out_, text) << name.toStdString();
  }

  // Only the topics of one folder, then by identifier; the same file again is skipped.
  ASSERT_EQ(Run({"export", a, vnx, "--folder", "Lang"}), 0) << err_.toStdString();
  EXPECT_TRUE(out_.startsWith("2 topics")) << out_.toStdString();
  // An identifier argument exports just that topic, here 6, the root-level "At root".
  ASSERT_EQ(Run({"export", a, vnx, "6"}), 0) << err_.toStdString();
  EXPECT_TRUE(out_.startsWith("1 topic ")) << out_.toStdString();
  // The topic already imported is skipped with original placement; with --on-clash add it is added
  // anyway, under the ~Imported~ folder.
  ASSERT_EQ(Run({"import", b, vnx, "--placement", "original"}), 0);
  EXPECT_EQ(out_, QStringLiteral("added 0, replaced 0, skipped 1\n"));
  ASSERT_EQ(Run({"import", b, vnx, "--on-clash", "add"}), 0);
  ASSERT_EQ(Run({"list", b}), 0);
  EXPECT_TRUE(out_.contains("\t~Imported~\tAt root\t")) << out_.toStdString();
  EXPECT_TRUE(LeftoverFiles().isEmpty()) << LeftoverFiles().join(' ').toStdString();
  qunsetenv("VORLAN_REGISTRY_FILE");
}

TEST_F(KbCommandsTest, ImportOfANonExchangeFileChangesNothing) {
  qputenv("VORLAN_REGISTRY_FILE", QFile::encodeName(Path(QStringLiteral("user.reg"))));
  const QString db = Path(QStringLiteral("kb.vnb"));
  ASSERT_EQ(Run({"new", db}), 0);
  ASSERT_EQ(Run({"add", db, "--name", "T"}, "text"), 0);
  const QByteArray before = ReadBytes(db);
  const QString notExchange = Path(QStringLiteral("plain.vnx"));
  WriteBytes(notExchange, "( just some text that is not an exchange file )");
  // A file that is not an exchange file fails with exit 1, and neither it nor the database is
  // changed.
  EXPECT_EQ(Run({"import", db, notExchange}), 1);
  EXPECT_TRUE(err_.contains("Invalid Vorlan import file")) << err_.toStdString();
  EXPECT_EQ(ReadBytes(notExchange), QByteArray("( just some text that is not an exchange file )"));
  EXPECT_EQ(ReadBytes(db), before);
  // ask is refused as a value of --on-clash on the command line.
  EXPECT_EQ(Run({"import", db, notExchange, "--on-clash", "ask"}), 1);
  EXPECT_TRUE(err_.contains("--on-clash takes")) << err_.toStdString();
  EXPECT_TRUE(LeftoverFiles().isEmpty());
  qunsetenv("VORLAN_REGISTRY_FILE");
}

TEST_F(KbCommandsTest, MarkdownExportOfTheExampleDatabaseIsTheCommittedOne) {
  // The markdown export of the example database must match a committed tree: the same relative
  // paths in sorted order, each file with identical bytes.
  const QString expected = QStringLiteral(VORLAN_SOURCE_DIR "/tests/kb/expected/welcome-markdown");
  const QString out = Path(QStringLiteral("md"));
  ASSERT_EQ(Run({"export", QStringLiteral(VORLAN_SOURCE_DIR "/data/examples/Welcome.vnb"),
                 "--markdown", out}),
            0)
      << err_.toStdString();
  // Lists every file below root relative to root and sorts them, so the two trees compare
  // independently of directory iteration order.
  const auto files = [](const QString& root) {
    QStringList found;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
  };
  const QStringList written = files(out);
  EXPECT_EQ(written, files(expected));
  for (const QString& file : written) {
    EXPECT_EQ(ReadBytes(out + "/" + file), ReadBytes(expected + "/" + file)) << file.toStdString();
  }
  EXPECT_TRUE(LeftoverFiles().isEmpty());
}

#endif  // VORLAN_KB_EXCHANGE

}  // namespace
}  // namespace vorlan

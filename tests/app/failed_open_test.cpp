// An open that does not happen — the password prompt cancelled, a wrong password, a file that is
// no database — leaves a window to work in: the database closed for the open is open again
// where it was (without asking for its own password again), or, with none, the empty window
// says how to get one.

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>

#include "app/database_commands.h"
#include "app_test_support.h"
#include "components/dlg_encrypt.h"
#include "components/encrypt_rules.h"
#include "crypto/password_key.h"

namespace vorlan::testing {
namespace {

enum class TFailure { kCancelled, kWrongPassword, kNotADatabase };

struct FailedOpenCase {
  const char* name;
  EncryptionMode previous;  // the mode of the database open before
  EncryptionMode target;    // the mode of the file that does not open
  TFailure failure;
};

void PrintTo(const FailedOpenCase& c, std::ostream* os) { *os << c.name; }

class FailedOpenTest : public MainWindowTest {
 protected:
  static std::optional<DatabaseKey> KeyFor(EncryptionMode mode) {
    switch (mode) {
      case EncryptionMode::kNone:
        return std::nullopt;
      case EncryptionMode::kCompatible:
        return DatabaseKey::Compatible(PasswordKey("password"));
      case EncryptionMode::kStrong:
        return NewDatabaseKey("password", EncryptionMode::kStrong, CheapestKdfCost());
    }
    return std::nullopt;
  }

  /// A closed database `name` in `mode` (password "password") holding the topic `topic`.
  QString MakeDatabase(const QString& name, EncryptionMode mode, const QString& topic) {
    const QString path = OpenNew(name);
    SelectAndLoad(Root());
    AddTopic(topic, "text of " + topic);
    if (const std::optional<DatabaseKey> key = KeyFor(mode)) {
      prompter.answers.push_back(QMessageBox::Yes);
      prompter.newKeys.push_back(*key);
      window->DatabaseCmds().Encryption1Click();
    }
    EXPECT_TRUE(window->DatabaseCmds().CloseCurrent());
    return path;
  }

  QString NotADatabase() {
    const QString path = dir.filePath("Bad.vnb");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(600, 'x'));
    return path;
  }

  /// The window works on `path` with `topic` shown, as after its own open.
  void ExpectWorkingOn(const QString& path, const QString& topic) {
    ASSERT_TRUE(window->Db().IsOpen());
    EXPECT_EQ(window->Db().CurrentDatabaseName(), path);
    EXPECT_TRUE(window->DCTree->isEnabled());
    EXPECT_TRUE(window->TopicSheet->TopicMemo->isEnabled());
    ASSERT_NE(window->DCTree->Selected(), nullptr);
    EXPECT_EQ(window->DCTree->Selected()->caption, topic);
    EXPECT_EQ(window->TopicSheet->TopicE->text(), topic);
    EXPECT_EQ(window->TopicSheet->TopicMemoSource->Text(), "text of " + topic);
    EXPECT_TRUE(window->windowTitle().contains(QFileInfo(path).fileName()));
  }
};

class FailedOpenFromTheMenuTest : public FailedOpenTest,
                                  public ::testing::WithParamInterface<FailedOpenCase> {};

TEST_P(FailedOpenFromTheMenuTest, TheDatabaseClosedForItIsOpenAgain) {
  const FailedOpenCase& c = GetParam();
  ShowActive();
  const QString previous = MakeDatabase("Previous.vnb", c.previous, "mine");
  const QString target = c.failure == TFailure::kNotADatabase
                             ? NotADatabase()
                             : MakeDatabase("Target.vnb", c.target, "theirs");
  if (c.previous != EncryptionMode::kNone) prompter.passwords.push_back(QStringLiteral("password"));
  window->OpenDatabaseFile(previous);
  ExpectWorkingOn(previous, "mine");
  const int questionsBefore = prompter.passwordQuestions;

  // Open Vorlan, the target chosen; its password prompt answered as the case says.
  if (c.failure == TFailure::kWrongPassword) prompter.passwords.push_back(QStringLiteral("wrong"));
  prompter.files.push_back(target);
  window->Menus.OpenVorlan1->trigger();

  const int asked = c.failure == TFailure::kNotADatabase ? 0 : 1;
  EXPECT_EQ(prompter.passwordQuestions - questionsBefore, asked)
      << "the previous database's password is not asked again";
  ExpectWorkingOn(previous, "mine");
  // It goes on working: a new topic reaches its file.
  SelectAndLoad(Root());
  AddTopic("after", "typed after the failed open");
  const QString password = c.previous == EncryptionMode::kNone ? QString() : "password";
  EXPECT_EQ(ReadBack(previous, password).topics.count("after"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedOpenFromTheMenuTest,
    ::testing::Values(FailedOpenCase{"PlainThenCancelled", EncryptionMode::kNone,
                                     EncryptionMode::kCompatible, TFailure::kCancelled},
                      FailedOpenCase{"PlainThenWrongStrong", EncryptionMode::kNone,
                                     EncryptionMode::kStrong, TFailure::kWrongPassword},
                      FailedOpenCase{"CompatibleThenWrong", EncryptionMode::kCompatible,
                                     EncryptionMode::kCompatible, TFailure::kWrongPassword},
                      FailedOpenCase{"StrongThenCancelled", EncryptionMode::kStrong,
                                     EncryptionMode::kStrong, TFailure::kCancelled},
                      FailedOpenCase{"StrongThenNotADatabase", EncryptionMode::kStrong,
                                     EncryptionMode::kNone, TFailure::kNotADatabase}),
    [](const auto& info) { return std::string(info.param.name); });

// The real password prompt: it has "&Cancel", and a click on it gives the window back with the
// database it had (or, with none, the empty window and its hint).
TEST_F(FailedOpenTest, ThePasswordPromptsCancelGivesTheWindowBack) {
  const QString previous = MakeDatabase("Previous.vnb", EncryptionMode::kNone, "mine");
  const QString secret = MakeDatabase("Secret.vnb", EncryptionMode::kCompatible, "theirs");
  window.reset();
  window = std::make_unique<TVorlan_Editor>(dir.filePath("work") + "/", nullptr);  // real dialogs
  window->FirstPaint();
  ShowActive();

  bool prompted = false;
  const auto cancelThePrompt = [&prompted, secret](Tdlg_Encrypt* dlg) {
    prompted = true;
    EXPECT_EQ(dlg->EncryptFNameL->toolTip(), secret);
    ASSERT_NE(dlg->EncryptCancelBtn, nullptr);
    EXPECT_TRUE(dlg->EncryptCancelBtn->isVisible());
    EXPECT_EQ(dlg->EncryptCancelBtn->text(), "&Cancel");
    QTest::mouseClick(dlg->EncryptCancelBtn, Qt::LeftButton);
  };

  window->OpenDatabaseFile(previous);
  ExpectWorkingOn(previous, "mine");
  WhenModal<Tdlg_Encrypt>(cancelThePrompt);
  window->OpenDatabaseFile(secret);
  EXPECT_TRUE(prompted);
  ExpectWorkingOn(previous, "mine");

  // With no database before it, the window is empty and says what to do.
  EXPECT_TRUE(window->DatabaseCmds().CloseCurrent());
  prompted = false;
  WhenModal<Tdlg_Encrypt>(cancelThePrompt);
  window->OpenDatabaseFile(secret);
  EXPECT_TRUE(prompted);
  EXPECT_FALSE(window->Db().IsOpen());
  EXPECT_FALSE(window->DCTree->isEnabled());
  EXPECT_EQ(window->windowTitle(), "Vorlan");
  window->activateWindow();  // the window manager's part once the prompt has gone
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_TRUE(
      QTest::qWaitFor([this] { return window->StatusPanels[3]->text() == kNoDatabaseHint; }, 5000))
      << window->StatusPanels[3]->text().toStdString();
}

}  // namespace
}  // namespace vorlan::testing

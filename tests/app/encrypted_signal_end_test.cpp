// The window ended from outside (a signal, the end of the session) while a topic of an encrypted
// database is being typed: the text is saved inside the database — under its name, or as a
// topic "Recovered ..." without one — and never written in plain anywhere else.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include "app/text_recovery.h"
#include "app_test_support.h"
#include "components/encrypt_rules.h"
#include "crypto/password_key.h"

namespace vorlan::testing {
namespace {

struct SignalEndCase {
  const char* name;
  EncryptionMode mode;
  const char* typedName;  // typed into the name field ("" : none)
};

void PrintTo(const SignalEndCase& c, std::ostream* os) { *os << c.name; }

class EncryptedSignalEndTest : public MainWindowTest,
                               public ::testing::WithParamInterface<SignalEndCase> {
 protected:
  /// Every file below the test's folder (settings, recovery folder, databases, working files)
  /// that holds `text` in UTF-8 or UTF-16.
  QStringList FilesHolding(const QString& text) {
    QStringList found;
    const QByteArray utf8 = text.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QByteArray bytes = file.readAll();
      if (bytes.contains(utf8) || bytes.contains(utf16)) found << path;
    }
    return found;
  }
};

TEST_P(EncryptedSignalEndTest, TheTextStaysInsideTheDatabase) {
  const SignalEndCase& c = GetParam();
  const QString path = OpenNew("Secret.vnb");
  SelectAndLoad(Root());
  AddTopic("older", "older text");
  prompter.answers.push_back(QMessageBox::Yes);
  prompter.newKeys.push_back(
      c.mode == EncryptionMode::kStrong
          ? *NewDatabaseKey("password", EncryptionMode::kStrong, CheapestKdfCost())
          : DatabaseKey::Compatible(PasswordKey("password")));
  window->DatabaseCmds().Encryption1Click();
  ASSERT_EQ(window->Db().CurrentKey().mode(), c.mode);

  // Topic > New (F5), the text typed into the editor, the name (if any) into its field.
  ShowActive();
  PressKey(window.get(), Qt::Key_F5);
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->TopicSheet->TopicMemo->hasFocus(); }, 5000));
  const QString secret = QStringLiteral("confidential words");
  TypeText(window.get(), secret);
  if (*c.typedName != '\0') {
    window->TopicSheet->TopicE->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->TopicSheet->TopicE->hasFocus(); }, 5000));
    TypeText(window.get(), c.typedName);
  }
  ASSERT_TRUE(window->Topic().Pending());

  // What the program does on SIGTERM: EndWithoutAsking, then the window goes.
  window->EndWithoutAsking();
  window.reset();

  EXPECT_EQ(FilesHolding(secret), QStringList()) << "plain text outside the database";
  // Not even for a moment: the recovery folder was never made.
  EXPECT_FALSE(QFileInfo::exists(RecoveryFolder())) << RecoveryFolder().toStdString();
  const TStoredDatabase stored = ReadNow(path, "password");
  ASSERT_TRUE(stored.opened);
  EXPECT_EQ(stored.topics.at("older"), "older text");
  QString savedAs;
  for (const auto& [name, text] : stored.topics) {
    if (text == secret) savedAs = name;
  }
  if (*c.typedName != '\0') {
    EXPECT_EQ(savedAs, c.typedName);
  } else {
    EXPECT_TRUE(savedAs.startsWith("Recovered ")) << savedAs.toStdString();
  }
  EXPECT_TRUE(stored.treeText.contains(savedAs.toUtf8())) << stored.treeText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncryptedSignalEndTest,
    ::testing::Values(SignalEndCase{"CompatibleUnnamed", EncryptionMode::kCompatible, ""},
                      SignalEndCase{"StrongUnnamed", EncryptionMode::kStrong, ""},
                      SignalEndCase{"CompatibleNamed", EncryptionMode::kCompatible, "named"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlan::testing

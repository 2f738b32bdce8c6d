// The example database that ships with the program: the keys its getting-started topics name
// do what the topics say, pressed as a keyboard presses them in the real window.
#include <gtest/gtest.h>

#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>
#include <vector>

#include "app_test_support.h"
#include "platform/tree/tree_order.h"
#include "settings/breggy.h"

namespace vorlan::testing {
namespace {

const QString kExample = QStringLiteral(VORLAN_SOURCE_DIR "/data/examples/Welcome.vnb");
const QString kSources = QStringLiteral(VORLAN_SOURCE_DIR "/data/examples/Welcome/");

/// A line "  KEY  description" of a topic text: the key and what it does, separated by at
/// least two blanks.
struct KeyLine {
  QString key;
  QString description;
};

std::vector<KeyLine> KeyLines(const QString& text) {
  // Matches a line that starts with exactly two blanks, then a key that begins and ends with a
  // non-blank and may hold single blanks, then two or more blanks, then the description. For
  // example, "  Ctrl+N  new folder" gives the key "Ctrl+N" and the description "new folder". A
  // line with three leading blanks fails, because a non-blank must follow the first two. The lazy
  // key part stops at the first run of two blanks. The pattern is static, so it is compiled once.
  static const QRegularExpression pattern(QStringLiteral("^  (\\S(?:.*?\\S)?) {2,}(\\S.*)$"));
  std::vector<KeyLine> lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch m = pattern.match(line);
    if (m.hasMatch()) lines.push_back({m.captured(1), m.captured(2)});
  }
  return lines;
}

class ExampleDatabaseTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // The window reads the schemes and code templates that ship with the program.
    qputenv("VORLAN_REGISTRY_FILE", dir.filePath("user.reg").toUtf8());
    WriteSchemesPath(QStringLiteral(VORLAN_SOURCE_DIR "/data/syntaxschemes"));
    MainWindowTest::SetUp();
    const QString copy = dir.filePath("Welcome.vnb");
    ASSERT_TRUE(QFile::copy(kExample, copy));
    // QFile::copy keeps the source's permissions, and the shipped file may be read-only, so the
    // owner is given write access to let the database be saved.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    window->OpenDatabaseFile(copy);
    ASSERT_TRUE(window->Db().IsOpen());
    ShowActive();
  }

  // Returns an empty string when the caption is not in the tree or the topic cannot be read, so
  // callers fail on a comparison instead of crashing. The lines are joined with '\n' so KeyLines
  // can split them again.
  QString TopicText(const QString& caption) {
    const TreeNode* node = Find(caption);
    if (node == nullptr) return {};
    TopicContent topic;
    QStringList lines;
    if (!window->Db().Topics().ReadTopic(node->data, topic, &lines)) return {};
    return lines.join(QLatin1Char('\n'));
  }

  void FocusTreeOn(TreeNode* node) {
    // This ASSERT ends only this helper; the calling check goes on and reports its own failure.
    ASSERT_NE(node, nullptr);
    SelectAndLoad(node);
    window->DCTree->setFocus();
  }

  /// A new topic named `name` with a text, the focus in the topic view.
  void TypeNewTopic(const QString& name) {
    window->Topic().NewTopicBtnClick();
    window->TopicSheet->TopicE->setText(name);
    window->TopicSheet->TopicMemoSource->SetText(QStringLiteral("text"));
    // The source is marked modified so the new topic has unsaved text when a save key is pressed;
    // the "save" check then expects Pending() to be false.
    window->TopicSheet->TopicMemoSource->SetModified(true);
    window->TopicSheet->TopicMemo->setFocus();
  }

  void Press(QKeyCombination key) { PressKey(window.get(), key); }
};

TEST_F(ExampleDatabaseTest, TheDatabaseHoldsTheTopicsItIsBuiltFrom) {
  for (const char* topic : {"Keyboard", "Welcome to Vorlan"}) {
    QFile source(kSources + "Getting Started/" + topic + ".topic");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << topic;
    const QString text = QString::fromUtf8(source.readAll());
    // The body is everything after the first "\n---\n", which is 5 characters long. For
    // "caption\n---\nbody" this gives "body". Without the separator, indexOf gives -1, so mid(4)
    // keeps nearly the whole file and the comparison fails instead of crashing.
    const QString body = text.mid(text.indexOf(QStringLiteral("\n---\n")) + 5);
    EXPECT_EQ(TopicText(topic).trimmed(), body.trimmed()) << topic;
  }
}

TEST_F(ExampleDatabaseTest, EveryKeyTheGettingStartedTopicsNameDoesWhatTheySay) {
  struct Claim {
    const char* saying;  // the beginning of the description
    std::function<void(QKeyCombination)> check;
  };
  // Numbers every folder or topic a check creates, so names stay unique when the same claim runs
  // for several lines.
  int made = 0;
  // A line is matched to the first claim whose saying starts its description, so order matters
  // here. "save the topic and start a new one" must come before "save", which is a prefix of it.
  const std::vector<Claim> claims = {
      {"new folder",
       [&](QKeyCombination key) {
         FocusTreeOn(Root());
         const QString name = QStringLiteral("Folder by key %1").arg(++made);
         prompter.inputs.push_back(name);
         Press(key);
         EXPECT_NE(Find(name), nullptr);
         // Cleared in case the key never asked for a name, so a leftover answer cannot reach a
         // later check.
         prompter.inputs.clear();
       }},
      {"rename",
       [&](QKeyCombination key) {
         FocusTreeOn(Find("Getting Started"));
         Press(key);
         EXPECT_TRUE(window->DCTree->IsEditing());
         Press(Qt::Key_Escape);
       }},
      {"delete",
       [&](QKeyCombination key) {
         FocusTreeOn(Find("Keyboard"));
         prompter.messages.clear();
         Press(key);  // the question is answered Cancel
         ASSERT_EQ(prompter.messages.size(), 1u);
         EXPECT_TRUE(prompter.messages[0].text.startsWith("Are you sure you want to delete"));
         // "Keyboard" must survive, because later checks look it up with Find.
         EXPECT_NE(Find("Keyboard"), nullptr);
       }},
      {"save the topic and start a new one",
       [&](QKeyCombination key) {
         const QString name = QStringLiteral("Topic by key %1").arg(++made);
         TypeNewTopic(name);
         Press(key);
         EXPECT_NE(Find(name), nullptr);
         EXPECT_TRUE(window->Topic().NewTopicMode);
         // Cancelling leaves new-topic mode, so the next check starts from the tree and not from
         // an empty pending topic.
         window->Topic().CancelBtnClick();
       }},
      {"save",
       [&](QKeyCombination key) {
         const QString name = QStringLiteral("Topic by key %1").arg(++made);
         TypeNewTopic(name);
         Press(key);
         EXPECT_NE(Find(name), nullptr);
         EXPECT_FALSE(window->Topic().Pending());
       }},
      {"new topic",
       [&](QKeyCombination key) {
         FocusTreeOn(Root());
         Press(key);
         EXPECT_TRUE(window->Topic().NewTopicMode);
         window->Topic().CancelBtnClick();
       }},
      {"starts a new topic",
       [&](QKeyCombination key) {
         FocusTreeOn(Find("Snippets"));
         Press(key);
         EXPECT_TRUE(window->Topic().NewTopicMode);
         window->Topic().CancelBtnClick();
       }},
      {"code templates",
       [&](QKeyCombination key) {
         TreeNode* topic = Find("Scope guard");
         ASSERT_NE(topic, nullptr);
         SelectAndLoad(topic);
         window->TopicSheet->TopicMemo->setFocus();
         Press(key);
         EXPECT_TRUE(window->TopicSheet->TopicMemo->isListActive());
         Press(Qt::Key_Escape);
       }},
  };

  int checked = 0;
  for (const char* topic : {"Keyboard", "Welcome to Vorlan"}) {
    for (const KeyLine& line : KeyLines(TopicText(topic))) {
      const QString said = line.key + "  " + line.description;
      // A line whose key parses to several combinations (such as "Ctrl+K, Ctrl+C") or to none
      // fails here, because the checks press exactly one combination.
      const QKeySequence sequence = QKeySequence::fromString(line.key, QKeySequence::PortableText);
      ASSERT_EQ(sequence.count(), 1) << "not one key: " << said.toStdString();
      const Claim* claim = nullptr;
      for (const Claim& c : claims) {
        if (line.description.startsWith(QLatin1String(c.saying))) {
          claim = &c;
          break;
        }
      }
      if (claim == nullptr) {
        // The check reports the line and moves on, so every unmatched line of both topics shows up
        // in one run.
        ADD_FAILURE() << "nothing checks the example's line: " << said.toStdString();
        continue;
      }
      SCOPED_TRACE(said.toStdString());
      claim->check(sequence[0]);
      ++checked;
    }
  }
  // Guards against the pattern matching nothing, for example after the topics' indentation
  // changes; the test would otherwise pass without checking a single key.
  EXPECT_GE(checked, 5);
}

}  // namespace
}  // namespace vorlan::testing

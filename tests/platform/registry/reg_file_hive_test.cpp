/*
 * Tests RegFileHive, the hive that keeps the registry in one .reg file, through the Registry front
 * end. Changes reach the file only through Close, and each new Registry reads the file again. A
 * damaged file is kept as a ".damaged" copy while its readable lines survive. A failed save throws
 * ERegistryException and leaves the disk alone. Nested Registry objects in one thread see each
 * other's writes, and two processes writing at once lose nothing. It also checks how
 * UserRegistryFilePath follows the environment and, when hivexregedit is installed, that a saved
 * file survives a merge into a real hive and an export back out.
 */
#include "platform/registry/reg_file_hive.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>

#include "platform/registry/reg_file.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_error.h"
#include "platform/registry/tree_hive.h"
#include "platform/registry/user_hive.h"
#include "tests/platform/registry/reg_test_util.h"

namespace vorlan {
namespace {

class RegFileHiveTest : public ::testing::Test {
 protected:
  // Uses EXPECT rather than ASSERT, so a missing file gives empty bytes and the test goes on.
  QByteArray ReadAll(const QString& path) const {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
  }
  // An ASSERT failure here only returns from this helper; the calling test keeps running.
  void WriteAll(const QString& path, const QByteArray& bytes) const {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Each call makes a new RegFileHive on path_, so it reads whatever the file holds at that
  // moment.
  Registry Open() const { return Registry(std::make_unique<RegFileHive>(path_)); }

  QTemporaryDir dir_;
  // The subfolder does not exist yet, so the first save must create it. This initializer needs
  // dir_, which is declared above it.
  QString path_ = dir_.filePath("Greyhollow/user.reg");
};

TEST_F(RegFileHiveTest, WritesTheFileOwnerOnlyAndReadsItBack) {
  {
    Registry reg = Open();
    reg.OpenKey("Software\\Greyhollow\\Vorlan\\Options", true);
    reg.WriteString("NewTopicSyntax", "Java");
    reg.Close();
  }
  const QFileInfo info(path_);
  ASSERT_TRUE(info.exists());
  // Masks the permission flags and expects read and write for the owner and the current user only.
  EXPECT_EQ(info.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser);
  // The file begins with the UTF-16 byte-order mark, the version 5 header and a first key under
  // HKEY_CURRENT_USER.
  EXPECT_TRUE(ReadAll(path_).startsWith(
      testing::Utf16File("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\")));
  Registry reg = Open();
  // A lowercase path opens the key, so key lookup in the file ignores case.
  ASSERT_TRUE(reg.OpenKey("software\\greyhollow\\vorlan\\options", false));
  EXPECT_EQ(reg.ReadString("NewTopicSyntax"), "Java");
}

// The second Registry is destroyed without Close, so its write is lost while the first one's
// stays.
TEST_F(RegFileHiveTest, ChangesWithoutCloseAreDropped) {
  {
    Registry reg = Open();
    reg.OpenKey("A", true);
    reg.WriteInteger("kept", 1);
    reg.Close();
  }
  {
    Registry reg = Open();
    reg.OpenKey("A", true);
    reg.WriteInteger("dropped", 2);
  }
  Registry reg = Open();
  reg.OpenKey("A", false);
  EXPECT_EQ(reg.GetValueNames(), QStringList({"kept"}));
}

// The file is rewritten by hand in REGEDIT4 form between uses; the new Registry reads 2.
TEST_F(RegFileHiveTest, SeesAFileChangedByAnotherWriter) {
  {
    Registry reg = Open();
    reg.OpenKey("A", true);
    reg.WriteInteger("n", 1);
    reg.Close();
  }
  WriteAll(path_, "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"n\"=dword:00000002\n");
  Registry reg = Open();
  reg.OpenKey("A", false);
  EXPECT_EQ(reg.ReadInteger("n"), 2);
}

// A later save keeps the original bytes in ".damaged" and writes a file that parses without
// warnings. That file keeps both good values, drops "bad" and adds B.
TEST_F(RegFileHiveTest, ADamagedFileKeepsEveryReadableLineAndACopy) {
  const QByteArray damaged =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"good\"=\"1\"\n"
      "\"bad\"=what\n\"also good\"=dword:00000003\n";
  // path_'s folder does not exist before the first save, so it is made here.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  WriteAll(path_, damaged);
  {
    Registry reg = Open();
    reg.OpenKey("B", true);
    reg.Close();
  }
  EXPECT_EQ(ReadAll(path_ + ".damaged"), damaged);
  const RegFileContents contents = ParseRegFile(ReadAll(path_));
  EXPECT_TRUE(contents.warnings.isEmpty());
  TreeHive hive(const_cast<RegKeyNode*>(&contents.root));
  EXPECT_EQ(hive.ValueNames("A"), QStringList({"good", "also good"}));
  EXPECT_TRUE(hive.KeyExists("B"));
}

TEST_F(RegFileHiveTest, AFailedWriteNamesTheFirstChangeAndChangesNothing) {
  // The hive's folder is a regular file: nothing can be written below it.
  const QString blocker = dir_.filePath("blocker");
  WriteAll(blocker, "x");
  // The hive path lies below a regular file, so no folder can be created for it.
  Registry reg(std::make_unique<RegFileHive>(blocker + "/user.reg"));
  reg.OpenKey("A", true);
  reg.WriteString("Font", "x");
  try {
    reg.Close();
    // Reached only if Close returned without throwing.
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Failed to create key A");
  }
  // The blocking file still holds its single byte.
  EXPECT_EQ(ReadAll(blocker), "x");
}

// inner, opened while outer's write is unsaved, already sees it. After both Close calls the file
// holds both values in the order written.
TEST_F(RegFileHiveTest, NestedUseInOneThreadSharesTheLock) {
  Registry outer = Open();
  outer.OpenKey("A", true);
  outer.WriteInteger("outer", 1);
  {
    Registry inner = Open();
    inner.OpenKey("A", true);
    EXPECT_TRUE(inner.ValueExists("outer"));
    inner.WriteInteger("inner", 2);
    inner.Close();
  }
  outer.Close();
  Registry reg = Open();
  reg.OpenKey("A", false);
  EXPECT_EQ(reg.GetValueNames(), QStringList({"outer", "inner"}));
}

// VORLAN_REGISTRY_FILE is used as given; otherwise the path is XDG_CONFIG_HOME plus a fixed
// subpath; otherwise ~/.config with the same subpath. Both variables end unset and are put back
// only if they had values before.
TEST(UserHive, FollowsTheEnvironment) {
  const QByteArray saved = qgetenv("VORLAN_REGISTRY_FILE");
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("VORLAN_REGISTRY_FILE", "/tmp/x/hive.reg");
  EXPECT_EQ(UserRegistryFilePath(), "/tmp/x/hive.reg");
  qunsetenv("VORLAN_REGISTRY_FILE");
  qputenv("XDG_CONFIG_HOME", "/tmp/config");
  EXPECT_EQ(UserRegistryFilePath(), "/tmp/config/Greyhollow/user.reg");
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(UserRegistryFilePath(), QDir::homePath() + "/.config/Greyhollow/user.reg");
  if (!saved.isNull()) qputenv("VORLAN_REGISTRY_FILE", saved);
  if (!savedConfig.isNull()) qputenv("XDG_CONFIG_HOME", savedConfig);
}

// Two programs writing into one file at the same time: every value of both arrives.
TEST_F(RegFileHiveTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kCount = 40;
  QProcess first;
  QProcess second;
  // Both helpers start before either is awaited, so their read-modify-write cycles overlap.
  first.start(REG_WRITE_HELPER, {path_, "a", QString::number(kCount)});
  second.start(REG_WRITE_HELPER, {path_, "b", QString::number(kCount)});
  // Allows each helper up to 60 seconds.
  ASSERT_TRUE(first.waitForFinished(60000));
  ASSERT_TRUE(second.waitForFinished(60000));
  ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
  ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

  Registry reg = Open();
  ASSERT_TRUE(reg.OpenKey("Software\\Test", false));
  // 40 numbered values from each helper plus "All", which is 81 names.
  EXPECT_EQ(reg.GetValueNames().size(), 2 * kCount + 1);
  // Each helper appends its name and a ';' to All on every cycle; 80 entries show that no cycle
  // overwrote the other helper's additions.
  const QStringList all = reg.ReadString("All").split(';', Qt::SkipEmptyParts);
  EXPECT_EQ(all.size(), 2 * kCount);
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(reg.ReadInteger(QString("a%1").arg(i)), i);
    EXPECT_EQ(reg.ReadInteger(QString("b%1").arg(i)), i);
    EXPECT_TRUE(all.contains(QString("a%1").arg(i)));
    EXPECT_TRUE(all.contains(QString("b%1").arg(i)));
  }
}

// The real hivexregedit merges our file into an empty hive and exports it again; reading that
// export gives the same tree. hivexregedit reads text in the local encoding (UTF-8 here, with
// PERL_UNICODE telling Perl so), so the UTF-16 file is converted first, as its manual says.
TEST_F(RegFileHiveTest, RoundTripsThroughHivexregedit) {
  // Skips instead of failing when the tool is absent.
  if (QStandardPaths::findExecutable("hivexregedit").isEmpty()) {
    GTEST_SKIP() << "hivexregedit (Debian libwin-hivex-perl) is not installed";
  }
  {
    // Covers quotes, a backslash, non-ASCII letters, a negative integer, 60-byte data that wraps,
    // empty data, a default value, a key with no values and a value name holding a path.
    Registry reg = Open();
    reg.OpenKey("Software\\Greyhollow\\Vorlan\\Options", true);
    reg.WriteString("NewTopicSyntax", "C++ \"Builder\" \\ Grüße");
    reg.WriteInteger("LineBreakChar", 80);
    reg.WriteInteger("Negative", -2);
    reg.WriteBinaryData("Font", QByteArray(60, '\xf4'));
    reg.WriteBinaryData("Nothing", QByteArray());
    reg.WriteString("", "default");
    reg.OpenKey("Software\\Greyhollow\\Vorlan\\Empty Key", true);
    reg.OpenKey("Software\\Greyhollow\\Vorlan\\MRU\\Bookmarks", true);
    reg.WriteBinaryData("/home/u/a \"b\".pas", QByteArray(60, '\x01'));
    reg.Close();
  }
  const QString hive = dir_.filePath("hive.dat");
  const QString utf8 = dir_.filePath("user-utf8.reg");
  const QByteArray ours = ReadAll(path_);
  QString text;
  // Decodes UTF-16LE by hand: index 2 skips the byte-order mark, and each pair is low byte then
  // high byte; a trailing odd byte is ignored.
  for (qsizetype i = 2; i + 1 < ours.size(); i += 2) {
    text.append(QChar(static_cast<char16_t>(static_cast<uint8_t>(ours[i]) |
                                            (static_cast<uint8_t>(ours[i + 1]) << 8))));
  }
  // Writes UTF-8 with LF line ends for hivexregedit.
  WriteAll(utf8, text.replace("\r\n", "\n").toUtf8());

  // Runs a program with PERL_UNICODE=SDA added to the system environment, records failures without
  // stopping, and returns its standard output.
  auto run = [](const QString& program, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PERL_UNICODE", "SDA");
    process.setProcessEnvironment(env);
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
  };
  // MAKE_EMPTY_HIVE_SCRIPT creates the empty hive file to merge into.
  run("perl", {MAKE_EMPTY_HIVE_SCRIPT, hive});
  run("hivexregedit", {"--merge", "--prefix", "HKEY_CURRENT_USER", hive, utf8});
  // Exports from the hive's root to standard output.
  const QByteArray exported =
      run("hivexregedit", {"--export", "--prefix", "HKEY_CURRENT_USER", hive, "\\"});
  // Stops here if any run failed, since the export would be incomplete.
  ASSERT_FALSE(HasFailure());

  // Parses the original UTF-16 bytes, not the UTF-8 copy.
  const RegFileContents mine = ParseRegFile(ours);
  const RegFileContents theirs = ParseRegFile(exported);
  EXPECT_TRUE(theirs.warnings.isEmpty()) << theirs.warnings.join('\n').toStdString();
  // hivex lists values by name; compare each key's values as a set.
  std::function<void(const RegKeyNode&, const RegKeyNode&, const QString&)> compare =
      [&](const RegKeyNode& a, const RegKeyNode& b, const QString& path) {
        // Value counts must match and values are found by name, but subkeys are compared by
        // position, so their order must match too. An ASSERT failure ends only the current call of
        // the lambda.
        ASSERT_EQ(a.subkeys().size(), b.subkeys().size()) << path.toStdString();
        ASSERT_EQ(a.values().size(), b.values().size()) << path.toStdString();
        for (const RegNamedValue& v : a.values()) {
          const RegValue* other = b.FindValue(v.name);
          ASSERT_NE(other, nullptr) << path.toStdString() << " " << v.name.toStdString();
          EXPECT_EQ(*other, v.value) << path.toStdString() << " " << v.name.toStdString();
        }
        for (size_t i = 0; i < a.subkeys().size(); ++i) {
          EXPECT_EQ(a.subkeys()[i]->name(), b.subkeys()[i]->name());
          compare(*a.subkeys()[i], *b.subkeys()[i], path + "\\" + a.subkeys()[i]->name());
        }
      };
  // Starts at the two roots with an empty path, which prefixes the failure messages.
  compare(mine.root, theirs.root, "");
}

}  // namespace
}  // namespace vorlan

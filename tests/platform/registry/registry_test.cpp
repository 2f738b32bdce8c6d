/*
 * Tests the Registry wrapper over a TreeHive that points at a node tree owned by the fixture. Each
 * test drives the typed API through reg_, then checks results either through reg_ or by reading
 * root_ directly. Value reads and writes act on whichever key OpenKey selected last, so most tests
 * open a key first. The tests cover case-insensitive key lookup, the order in which names are
 * listed, deleting values and subtrees, and reads that throw ERegistryException on a type mismatch
 * or a missing value. They also cover key creation and value writes that fail, and copying a whole
 * key.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/registry/registry_error.h"
#include "platform/registry/tree_hive.h"

namespace vorlan {
namespace {

// Typed access over an in-memory hive.
class RegistryTest : public ::testing::Test {
 protected:
  // root_ is declared before reg_, so it is constructed first and its address is valid when the
  // hive is built. Changes made through reg_ show up in root_, which the subkey checks in the
  // first test rely on.
  RegistryTest() : reg_(std::make_unique<TreeHive>(&root_)) {}

  RegKeyNode root_;
  Registry reg_;
};

TEST_F(RegistryTest, KeysExistWithoutValuesAndCompareWithoutCase) {
  // OpenKey with false does not create a missing key and returns false. With true it creates every
  // missing level of the path and returns true.
  EXPECT_FALSE(reg_.OpenKey("Software\\Greyhollow", false));
  EXPECT_TRUE(reg_.OpenKey("Software\\Greyhollow", true));
  // Lookup ignores case, and it also accepts a leading backslash, as the two KeyExists calls show.
  EXPECT_TRUE(reg_.KeyExists("SOFTWARE\\greyhollow"));
  EXPECT_TRUE(reg_.KeyExists("\\Software"));
  // The differently cased path matches the keys that already exist. root_ therefore still holds a
  // single child, and the stored name keeps the spelling it was first created with.
  reg_.CreateKey("software\\GREYHOLLOW\\Vorlan");
  EXPECT_EQ(root_.subkeys().size(), 1u);
  EXPECT_EQ(root_.subkeys()[0]->subkeys()[0]->name(), "Greyhollow");  // first spelling stays
}

TEST_F(RegistryTest, EnumeratesSubkeysAscendingAndValuesInTheOrderSet) {
  for (const char* name : {"010", "b", "000", "A", "002"}) reg_.CreateKey(QString("K\\") + name);
  reg_.OpenKey("K", false);
  // Subkeys come back sorted ascending, not in the order they were created.
  EXPECT_EQ(reg_.GetKeyNames(), QStringList({"000", "002", "010", "A", "b"}));
  reg_.WriteString("z", "1");
  reg_.WriteString("a", "2");
  // Values keep the order they were first written in. "Z" matches "z" without case, so the new
  // data replaces the old but keeps the name "z" and its position, giving {"z", "a"}.
  reg_.WriteString("Z", "3");  // replaces "z" in its place
  EXPECT_EQ(reg_.GetValueNames(), QStringList({"z", "a"}));
  EXPECT_EQ(reg_.ReadString("Z"), "3");
}

TEST_F(RegistryTest, DeletesValuesAndWholeSubtrees) {
  reg_.OpenKey("K\\A\\B\\C", true);
  reg_.WriteInteger("n", 1);
  reg_.OpenKey("K", false);
  // Two values named "n" now exist, one in K\A\B\C and one in K. DeleteValue("N") acts on the open
  // key K only, and a second call returns false because that value is gone.
  reg_.WriteInteger("n", 2);
  EXPECT_TRUE(reg_.DeleteValue("N"));
  EXPECT_FALSE(reg_.DeleteValue("N"));
  // DeleteKey takes the path without case and removes the whole A\B\C subtree while K stays.
  // Deleting the same path again returns false.
  EXPECT_TRUE(reg_.DeleteKey("k\\a"));
  EXPECT_FALSE(reg_.KeyExists("K\\A\\B\\C"));
  EXPECT_TRUE(reg_.KeyExists("K"));
  EXPECT_FALSE(reg_.DeleteKey("K\\A"));
}

// One parameter row holds a write that stores value "V" in the open key and a read that must
// throw. label names the generated test.
struct TypeCase {
  const char* label;
  std::function<void(Registry&)> write;  // writes value "V"
  std::function<void(Registry&)> read;   // reads value "V"
};

// Makes gtest print a case by its label instead of the bytes of its std::function members.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.label; }

// Reuses the in-memory fixture, so every parameter starts from an empty tree.
class RegistryTypeCheck : public RegistryTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(RegistryTypeCheck, ReadingTheWrongTypeFailsWithTheValuesName) {
  reg_.OpenKey("K", true);
  GetParam().write(reg_);
  try {
    GetParam().read(reg_);
    // Reaching this line means the read returned normally instead of throwing.
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    // The message is the same for a type mismatch, for binary data larger than the buffer and for
    // a missing value.
    EXPECT_STREQ(e.what(), "Invalid data type for 'V'");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryTypeCheck,
    ::testing::Values(TypeCase{"StringAsInteger", [](Registry& r) { r.WriteString("V", "1"); },
                               [](Registry& r) { r.ReadInteger("V"); }},
                      TypeCase{"IntegerAsString", [](Registry& r) { r.WriteInteger("V", 1); },
                               [](Registry& r) { r.ReadString("V"); }},
                      TypeCase{"BinaryAsBool", [](Registry& r) { r.WriteBinaryData("V", "\x01"); },
                               [](Registry& r) { r.ReadBool("V"); }},
                      TypeCase{"StringAsBinary", [](Registry& r) { r.WriteString("V", "x"); },
                               [](Registry& r) {
                                 char b[8];
                                 r.ReadBinaryData("V", b, 8);
                               }},
                      TypeCase{"BinaryLargerThanBuffer",
                               [](Registry& r) { r.WriteBinaryData("V", QByteArray(9, 'x')); },
                               [](Registry& r) {
                                 char b[8];
                                 r.ReadBinaryData("V", b, 8);
                               }},
                      TypeCase{"MissingInteger", [](Registry&) {},
                               [](Registry& r) { r.ReadInteger("V"); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RegistryTest, ReadsBackEveryTypeAndShortBinaryData) {
  reg_.OpenKey("K", true);
  reg_.WriteString("s", "text");
  reg_.WriteInteger("i", -5);
  reg_.WriteBool("b", true);
  reg_.WriteBinaryData("d", "\x01\x02");
  EXPECT_EQ(reg_.ReadString("s"), "text");
  // A missing string reads as empty rather than throwing, unlike ReadInteger on a missing value.
  EXPECT_EQ(reg_.ReadString("missing"), "");
  EXPECT_EQ(reg_.ReadInteger("i"), -5);
  EXPECT_TRUE(reg_.ReadBool("b"));
  // The buffer is prefilled with 9 so the check shows that only the stored bytes are copied: the
  // call returns 2, and bytes 2 and 3 stay 9.
  std::array<char, 4> buffer{9, 9, 9, 9};
  EXPECT_EQ(reg_.ReadBinaryData("d", buffer.data(), 4), 2);
  EXPECT_EQ(buffer, (std::array<char, 4>{1, 2, 9, 9}));
  EXPECT_EQ(reg_.GetDataSize("d"), 2);
  // GetDataSize reports -1 when the value does not exist.
  EXPECT_EQ(reg_.GetDataSize("missing"), -1);
}

TEST_F(RegistryTest, AKeyThatCannotBeCreatedFailsWithItsPath) {
  // Neither path can be created. The first has an empty segment between the doubled backslashes;
  // the second has a 256-character key name. The exception quotes the full path exactly as it was
  // passed.
  for (const QString& path : {QString("A\\\\B"), QString("A\\") + QString(256, 'x')}) {
    try {
      reg_.OpenKey(path, true);
      FAIL() << "no exception for " << path.toStdString();
    } catch (const ERegistryException& e) {
      EXPECT_EQ(QString::fromStdString(e.what()), "Failed to create key " + path);
    }
  }
}

TEST_F(RegistryTest, AValueThatCannotBeSetFailsWithItsName) {
  reg_.OpenKey("K", true);
  // After the delete, reg_ still has the removed key open, so the next write fails and names the
  // value.
  EXPECT_TRUE(reg_.DeleteKey("K"));  // the open key is gone
  try {
    reg_.WriteString("Gone", "x");
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Failed to set data for 'Gone'");
  }
}

TEST_F(RegistryTest, CopyKeyCopiesValuesAndSubtree) {
  reg_.OpenKey("Old\\A\\B", true);
  reg_.WriteInteger("deep", 3);
  reg_.OpenKey("Old", false);
  reg_.WriteString("top", "t");
  // CopyKey creates the missing target path New\X. It copies Old's own values and its nested
  // subkeys with their values, and leaves the source in place.
  reg_.CopyKey("Old", "New\\X");
  reg_.OpenKey("New\\X\\A\\B", false);
  EXPECT_EQ(reg_.ReadInteger("deep"), 3);
  reg_.OpenKey("New\\X", false);
  EXPECT_EQ(reg_.ReadString("top"), "t");
  EXPECT_TRUE(reg_.KeyExists("Old\\A\\B"));
}

}  // namespace
}  // namespace vorlan

#include "kb/combined_file_strong.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "crypto/key_block.h"
#include "kb/combined_file.h"
#include "kb/combined_file_strong_format.h"
#include "kb/member_files.h"
#include "platform/files/safe_file_fault_injection.h"
#include "tests/kb/combined_file_test_support.h"

namespace vorlan {
namespace {

namespace cf = combined_file;
namespace sf = combined_file::strong;
using testing_support::Filler;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Tests pay the cheapest Argon2id cost: the cost is stored in the file, so readers follow it.
StrongKey CheapKey(const QString& password = QStringLiteral("secret password")) {
  StrongSalt salt;
  for (size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<uint8_t>(0xA0 + i);
  return *StrongKey::Derive(password, salt, CheapestKdfCost());
}

class StrongFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkdir(dir.filePath("work")));
    ASSERT_TRUE(QDir().mkdir(dir.filePath("out")));
  }

  void WriteMembers(int tableSize, int memoSize) {
    ASSERT_TRUE(WriteBytes(source.tree(), "-42_Vorlan\r\n\tFolder\r\n"));
    ASSERT_TRUE(WriteBytes(source.table(), Filler(tableSize, 'T')));
    ASSERT_TRUE(WriteBytes(source.memo(), Filler(memoSize, 'M')));
    ASSERT_TRUE(WriteBytes(source.history(), "5\r\n"));
  }

  bool Write(const StrongKey& key) {
    return WriteCombinedFile(DatabaseKey::Strong(key), source.base, combined,
                             Trailer::ForMembers("Base.vnb"), &error);
  }

  ReadOutcome Read(const DatabaseKey& key) {
    return ReadCombinedFile(combined, key, target.base, &error);
  }

  void ExpectTargetMatchesSource() {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ReadBytes(target.members[i]), ReadBytes(source.members[i]))
          << target.members[i].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(target.bookmarks()));
  }

  bool NoTargetMember() const {
    for (const QString& path : target.members) {
      if (QFileInfo::exists(path)) return false;
    }
    return QDir(dir.filePath("work")).entryList(QDir::Files | QDir::Hidden).isEmpty();
  }

  QTemporaryDir dir;
  MemberPaths source = SetWorkingFileNames(dir.filePath("0000AAAA.vnk"));
  MemberPaths target = SetWorkingFileNames(dir.filePath("work/0000BBBB.vnk"));
  QString combined = dir.filePath("out/Base.vnb");
  QString error;
};

// --- round trips across the message boundaries ---

struct Sizes {
  int table;
  int memo;
};

class StrongRoundTrip : public StrongFileTest, public ::testing::WithParamInterface<Sizes> {};

TEST_P(StrongRoundTrip, MembersComeBackByteForByteAndTheLayoutAddsUp) {
  WriteMembers(GetParam().table, GetParam().memo);
  const StrongKey key = CheapKey();
  ASSERT_TRUE(Write(key)) << error.toStdString();
  ASSERT_EQ(Read(DatabaseKey::Strong(key)), ReadOutcome::kRead) << error.toStdString();
  ExpectTargetMatchesSource();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(QFileInfo(target.members[i]).permissions() & 0x0077, 0) << i;  // group, others
  }

  const QByteArray bytes = ReadBytes(combined);
  qint64 plain = 0;
  for (int i = 0; i < 4; ++i) plain += QFileInfo(source.members[i]).size();
  const qint64 messages = plain / sf::kChunkSize + 1;
  EXPECT_EQ(bytes.size(),
            sf::kHeaderSize + plain + messages * sf::kMessageOverhead + cf::kTrailerSize);
  EXPECT_EQ(bytes.left(sf::kMagicSize), QByteArray::fromStdString(std::string(sf::kMagic)));
  const Trailer trailer = DecodeTrailer(std::span<const uint8_t, cf::kTrailerSize>(
      reinterpret_cast<const uint8_t*>(bytes.constData() + bytes.size() - cf::kTrailerSize),
      cf::kTrailerSize));
  EXPECT_TRUE(IsStrongKeyBlock(trailer.keyBlock));
  EXPECT_EQ(trailer.entries[1].size, static_cast<uint64_t>(GetParam().table));
  EXPECT_EQ(trailer.entries[2].size, static_cast<uint64_t>(GetParam().memo));
  EXPECT_EQ(bytes.indexOf(Filler(64, 'T')), -1);  // no plain text on disk
}

INSTANTIATE_TEST_SUITE_P(Boundaries, StrongRoundTrip,
                         ::testing::Values(Sizes{0, 0}, Sizes{1, 1}, Sizes{1000, 3000},
                                           Sizes{sf::kChunkSize - 30, 0},
                                           Sizes{sf::kChunkSize - 29, 4},
                                           Sizes{sf::kChunkSize, sf::kChunkSize},
                                           Sizes{3 * sf::kChunkSize + 7, 11},
                                           // Many messages: runs of them deciphered on two
                                           // threads, some straddling two members.
                                           Sizes{16 * sf::kChunkSize, 0},
                                           Sizes{100 * sf::kChunkSize + 3, 20 * sf::kChunkSize}));

TEST_F(StrongFileTest, EverySaveHasAFreshStreamAndTheFileNamesItsKey) {
  WriteMembers(100, 100);
  const StrongKey key = CheapKey();
  ASSERT_TRUE(Write(key));
  const QByteArray first = ReadBytes(combined);
  ASSERT_TRUE(Write(key));
  const QByteArray second = ReadBytes(combined);
  EXPECT_EQ(first.size(), second.size());
  EXPECT_NE(first.mid(sf::kStreamHeaderOffset, sf::kStreamHeaderSize),
            second.mid(sf::kStreamHeaderOffset, sf::kStreamHeaderSize));
  EXPECT_NE(first.mid(sf::kHeaderSize), second.mid(sf::kHeaderSize));

  ReadOutcome outcome = ReadOutcome::kFailed;
  const std::optional<FileProtection> protection = PeekProtection(combined, outcome, &error);
  ASSERT_TRUE(protection) << error.toStdString();
  EXPECT_EQ(protection->mode, EncryptionMode::kStrong);
  EXPECT_EQ(protection->strong.salt, key.salt());
  EXPECT_EQ(protection->strong.cost, key.cost());
  // The password and the header's salt and cost make the key again.
  const auto again =
      StrongKey::Derive("secret password", protection->strong.salt, protection->strong.cost);
  ASSERT_TRUE(again);
  EXPECT_EQ(Read(DatabaseKey::Strong(*again)), ReadOutcome::kRead);
}

// --- tampering, wrong passwords and old readers ---

TEST_F(StrongFileTest, EverySingleByteFlipIsDetectedAndNothingIsExtracted) {
  WriteMembers(40, 30);
  const StrongKey key = CheapKey();
  ASSERT_TRUE(Write(key));
  const QByteArray whole = ReadBytes(combined);
  for (int offset = 0; offset < whole.size(); ++offset) {
    QByteArray changed = whole;
    changed[offset] = static_cast<char>(changed[offset] ^ 0x10);
    ASSERT_TRUE(WriteBytes(combined, changed));
    const ReadOutcome outcome = Read(DatabaseKey::Strong(key));
    EXPECT_TRUE(outcome == ReadOutcome::kDamaged || outcome == ReadOutcome::kNotCombinedFile)
        << "offset " << offset << " outcome " << int(outcome);
    EXPECT_TRUE(NoTargetMember()) << "offset " << offset;
  }
}

struct Spoiling {
  const char* name;
  bool wrongPassword;
  int flipAt;  // from the start; -1 none
  int cutAt;   // a byte removed at this offset from the start; -1 none
  ReadOutcome expected;
  const char* message;
};

class StrongFileSpoiled : public StrongFileTest, public ::testing::WithParamInterface<Spoiling> {};

TEST_P(StrongFileSpoiled, WrongPasswordAndDamageAreToldApartAndOldMembersStay) {
  const Spoiling& s = GetParam();
  WriteMembers(2 * sf::kChunkSize, 500);
  ASSERT_TRUE(Write(CheapKey()));
  QByteArray bytes = ReadBytes(combined);
  if (s.flipAt >= 0) bytes[s.flipAt] = static_cast<char>(bytes[s.flipAt] ^ 1);
  if (s.cutAt >= 0) bytes.remove(s.cutAt, 1);
  ASSERT_TRUE(WriteBytes(combined, bytes));
  ASSERT_TRUE(WriteBytes(target.table(), "old table"));

  const StrongKey key = CheapKey(s.wrongPassword ? "secret passworD" : "secret password");
  EXPECT_EQ(Read(DatabaseKey::Strong(key)), s.expected) << error.toStdString();
  EXPECT_TRUE(error.contains(s.message)) << error.toStdString();
  EXPECT_EQ(ReadBytes(target.table()), "old table");
  EXPECT_FALSE(QFileInfo::exists(target.tree()));
  EXPECT_EQ(ReadBytes(combined), bytes);  // reading never changes the file
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrongFileSpoiled,
    ::testing::Values(
        Spoiling{"wrong_password", true, -1, -1, ReadOutcome::kWrongPassword, "wrong password"},
        Spoiling{"salt_changed", false, sf::kSaltOffset, -1, ReadOutcome::kDamaged,
                 "changed or damaged"},
        Spoiling{"first_message_changed", false, sf::kHeaderSize + 5, -1, ReadOutcome::kDamaged,
                 "changed or damaged"},
        Spoiling{"last_message_changed", false, sf::kHeaderSize + 2 * (sf::kChunkSize + 17) + 9, -1,
                 ReadOutcome::kDamaged, "changed or damaged"},
        Spoiling{"byte_cut_from_a_message", false, -1, sf::kHeaderSize + 70000,
                 ReadOutcome::kDamaged, "changed or damaged"},
        Spoiling{"password_check_changed", false, sf::kPasswordCheckOffset + 3, -1,
                 ReadOutcome::kDamaged, "changed or damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StrongFileTest, CompatibleReaderRefusesAStrongFileWithAClearReason) {
  WriteMembers(100, 100);
  ASSERT_TRUE(Write(CheapKey()));
  uint32_t key = 7;
  EXPECT_FALSE(PeekCombinedFile(combined, key, &error));
  EXPECT_TRUE(error.contains("strong mode")) << error.toStdString();
  error.clear();
  EXPECT_FALSE(ReadCombinedFile(combined, 0u, target.base, &error));
  EXPECT_TRUE(error.contains("strong mode")) << error.toStdString();
  EXPECT_TRUE(NoTargetMember());
  // Readers that know only the trailer rules find no valid key block.
  EXPECT_FALSE(KeyBlockValid(StrongKeyBlockMarker()));
  // And a strong file asked for with a compatible key or none is a wrong password.
  EXPECT_EQ(Read(DatabaseKey()), ReadOutcome::kWrongPassword);
  EXPECT_EQ(Read(DatabaseKey::Compatible(0x0226D854u)), ReadOutcome::kWrongPassword);
}

TEST_F(StrongFileTest, ModesSwitchBothWaysWithTheMembersUnchanged) {
  WriteMembers(5000, 70000);
  const DatabaseKey keys[] = {DatabaseKey(), DatabaseKey::Strong(CheapKey()),
                              DatabaseKey::Compatible(0x0226D854u),
                              DatabaseKey::Strong(CheapKey("another password")), DatabaseKey()};
  for (const DatabaseKey& key : keys) {
    ASSERT_TRUE(
        WriteCombinedFile(key, source.base, combined, Trailer::ForMembers("Base.vnb"), &error))
        << error.toStdString();
    ReadOutcome outcome = ReadOutcome::kFailed;
    const std::optional<FileProtection> protection = PeekProtection(combined, outcome, &error);
    ASSERT_TRUE(protection);
    EXPECT_EQ(protection->mode, key.mode());
    ASSERT_EQ(Read(key), ReadOutcome::kRead) << error.toStdString();
    ExpectTargetMatchesSource();
  }
}

// Saves and extractions go through the same fault seam as the compatible mode: a failure at
// any file operation leaves the previous combined file (or, after the rename, the complete
// new one) and no partial member.
TEST_F(StrongFileTest, AFailureAtAnyFileOperationLosesNothing) {
  WriteMembers(100, 100);
  const StrongKey key = CheapKey();
  ASSERT_TRUE(Write(key));
  const QByteArray before = ReadBytes(combined);
  ASSERT_TRUE(WriteBytes(source.table(), Filler(5000, 'U')));
  FaultInjectingFileOps clean;
  const QString probe = dir.filePath("out/Probe.vnb");
  ASSERT_TRUE(WriteCombinedFile(DatabaseKey::Strong(key), source.base, probe,
                                Trailer::ForMembers("Base.vnb"), nullptr, clean));
  ASSERT_TRUE(QFile::remove(probe));
  const int renameAt = static_cast<int>(clean.log().indexOf("rename"));
  for (int failAt = 0; failAt < clean.operations(); ++failAt) {
    SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(failAt).arg(clean.log()[failAt]).toStdString());
    FaultInjectingFileOps ops(failAt);
    EXPECT_FALSE(WriteCombinedFile(DatabaseKey::Strong(key), source.base, combined,
                                   Trailer::ForMembers("Base.vnb"), nullptr, ops));
    if (failAt <= renameAt) {
      EXPECT_EQ(ReadBytes(combined), before);
    } else {
      ASSERT_EQ(Read(DatabaseKey::Strong(key)), ReadOutcome::kRead);
      EXPECT_EQ(ReadBytes(target.table()), Filler(5000, 'U'));
      ASSERT_TRUE(WriteBytes(combined, before));
    }
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Base.vnb"});
  }

  ASSERT_TRUE(Write(key));
  for (const QString& path : target.members) QFile::remove(path);
  FaultInjectingFileOps reading;
  ASSERT_EQ(ReadStrongCombinedFile(combined, key, target.base, nullptr, reading),
            ReadOutcome::kRead);
  for (const QString& path : target.members) QFile::remove(path);
  for (int failAt = 0; failAt < reading.operations(); ++failAt) {
    SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(failAt).arg(reading.log()[failAt]).toStdString());
    FaultInjectingFileOps ops(failAt);
    const ReadOutcome outcome = ReadStrongCombinedFile(combined, key, target.base, nullptr, ops);
    EXPECT_EQ(outcome, ReadOutcome::kFailed);
    // The members take their places together or not at all: nothing is extracted, not even
    // when the failure hits the renaming of a later member.
    EXPECT_TRUE(NoTargetMember());
    for (const QString& path : target.members) QFile::remove(path);
  }
}

// The plain bytes are written by both deciphering threads, the helper and this one: a write that
// fails, at the start, half-way or at the end of a file of many runs, stops the reading, is
// reported with its reason, and leaves nothing extracted and the old working file as it was.
TEST_F(StrongFileTest, AWriteFailingOnTheWritingThreadLeavesNothingExtracted) {
  WriteMembers(3 * sf::kChunkSize, 90 * sf::kChunkSize + 5);
  const StrongKey key = CheapKey();
  ASSERT_TRUE(Write(key));
  FaultInjectingFileOps clean;
  ASSERT_EQ(ReadStrongCombinedFile(combined, key, target.base, &error, clean), ReadOutcome::kRead)
      << error.toStdString();
  for (const QString& path : target.members) QFile::remove(path);
  std::vector<int> writes;
  for (int i = 0; i < clean.operations(); ++i) {
    if (clean.log()[i] == "write") writes.push_back(i);
  }
  ASSERT_GE(writes.size(), 8u);  // a write per run of messages and per member in it

  for (const int failAt : {writes.front(), writes[writes.size() / 2], writes.back()}) {
    SCOPED_TRACE(failAt);
    ASSERT_TRUE(WriteBytes(target.table(), "old table"));
    FaultInjectingFileOps ops(failAt);
    error.clear();
    EXPECT_EQ(ReadStrongCombinedFile(combined, key, target.base, &error, ops),
              ReadOutcome::kFailed);
    EXPECT_TRUE(error.contains("injected failure of write")) << error.toStdString();
    EXPECT_EQ(ReadBytes(target.table()), "old table");
    ASSERT_TRUE(QFile::remove(target.table()));
    EXPECT_TRUE(NoTargetMember());
  }
}

// A file of many runs of messages is deciphered on two threads, each run from the stream state
// the authenticators before it give. A change anywhere, in the first run, in an authenticator
// that a later run starts from, in a tag, in the last message, or two messages swapped, is
// found, and no member is extracted.
TEST_F(StrongFileTest, DamageInAnyRunOfALargeFileIsFoundAndNothingIsExtracted) {
  WriteMembers(5 * sf::kChunkSize + 11, 60 * sf::kChunkSize + 5);
  const StrongKey key = CheapKey();
  ASSERT_TRUE(Write(key));
  const QByteArray whole = ReadBytes(combined);
  constexpr int kMessage = sf::kChunkSize + sf::kMessageOverhead;
  const auto messageAt = [](int n) { return sf::kHeaderSize + n * kMessage; };
  const int messages =
      (whole.size() - sf::kHeaderSize - cf::kTrailerSize + kMessage - 1) / kMessage;
  ASSERT_GT(messages, 48);  // several runs for each thread

  struct Change {
    const char* name;
    int flipAt;     // -1: none
    int swapFirst;  // messages swapped with the next one; -1: none
  };
  const Change changes[] = {
      {"first run", messageAt(3) + 100, -1},
      {"authenticator a later run starts from", messageAt(16) - 5, -1},
      {"tag of a middle message", messageAt(30), -1},
      {"last message", messageAt(messages - 1) + 2, -1},
      {"two messages swapped", -1, 20},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    QByteArray bytes = whole;
    if (c.flipAt >= 0) bytes[c.flipAt] = static_cast<char>(bytes[c.flipAt] ^ 0x04);
    if (c.swapFirst >= 0) {
      const QByteArray first = bytes.mid(messageAt(c.swapFirst), kMessage);
      bytes.replace(messageAt(c.swapFirst), kMessage,
                    bytes.mid(messageAt(c.swapFirst + 1), kMessage));
      bytes.replace(messageAt(c.swapFirst + 1), kMessage, first);
    }
    ASSERT_TRUE(WriteBytes(combined, bytes));
    EXPECT_EQ(Read(DatabaseKey::Strong(key)), ReadOutcome::kDamaged);
    EXPECT_TRUE(error.contains("changed or damaged")) << error.toStdString();
    EXPECT_TRUE(NoTargetMember());
  }
  ASSERT_TRUE(WriteBytes(combined, whole));
  ASSERT_EQ(Read(DatabaseKey::Strong(key)), ReadOutcome::kRead) << error.toStdString();
  ExpectTargetMatchesSource();
}

// An open hands over the password: the key is derived with the header's salt and cost while
// the member files are made, and comes back for the saves that follow.
TEST_F(StrongFileTest, APasswordReadDerivesTheKeyOfTheFile) {
  WriteMembers(2 * sf::kChunkSize, 700);
  const StrongKey key = CheapKey();
  ASSERT_TRUE(Write(key));
  std::optional<StrongKey> derived;
  EXPECT_EQ(ReadStrongCombinedFile(combined, QStringLiteral("secret passworD"), derived,
                                   target.base, &error),
            ReadOutcome::kWrongPassword);
  ASSERT_TRUE(derived);
  EXPECT_FALSE(*derived == key);
  EXPECT_TRUE(NoTargetMember());

  ASSERT_EQ(ReadStrongCombinedFile(combined, QStringLiteral("secret password"), derived,
                                   target.base, &error),
            ReadOutcome::kRead)
      << error.toStdString();
  ASSERT_TRUE(derived);
  EXPECT_TRUE(*derived == key);
  ExpectTargetMatchesSource();
}

// A header whose checksum was made to match a huge cost is refused before any key derivation,
// so a hostile file cannot make an open run for minutes or take all memory.
TEST_F(StrongFileTest, HostileCostIsRefusedBeforeAnyDerivation) {
  WriteMembers(10, 10);
  ASSERT_TRUE(Write(CheapKey()));
  const QByteArray written = ReadBytes(combined);
  const struct {
    int offset;
    uint8_t value;
  } hostile[] = {
      {sf::kOpsLimitOffset + 4, 1}, {sf::kMemLimitOffset + 5, 1}, {sf::kOpsLimitOffset, 0}};
  for (const auto& h : hostile) {
    QByteArray bytes = written;
    bytes[h.offset] = static_cast<char>(h.value);
    std::array<uint8_t, sf::kChecksumSize> sum{};
    crypto_generichash(sum.data(), sum.size(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                       sf::kChecksumOffset, nullptr, 0);
    bytes.replace(sf::kChecksumOffset, sf::kChecksumSize,
                  QByteArray(reinterpret_cast<const char*>(sum.data()), sf::kChecksumSize));
    ASSERT_TRUE(WriteBytes(combined, bytes));
    ReadOutcome outcome = ReadOutcome::kRead;
    EXPECT_FALSE(PeekProtection(combined, outcome, &error)) << h.offset;
    EXPECT_EQ(outcome, ReadOutcome::kDamaged);
    EXPECT_TRUE(error.contains("cost out of range")) << error.toStdString();
  }
}

}  // namespace
}  // namespace vorlan

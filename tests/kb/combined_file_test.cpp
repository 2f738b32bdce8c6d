/*
 * Tests the combined file: the member files of a database packed back to back, optionally
 * enciphered with a key, followed by a 569-byte trailer that records each member's extension and
 * size, a key block, a signature and a version. CombinedFileTest gives each test a temporary
 * directory with a "source" working set to pack from, a "work" target set to extract into and an
 * "out" path for the combined file. The tests pin the byte layout of a new database, the trailer's
 * encode and decode, refusals with a reason, the rules for extracting members, round trips with
 * key 0 and kKey, saves built from pieces, and saves that fail at each file operation.
 */
#include "kb/combined_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "crypto/stream_cipher.h"
#include "kb/combined_file_create.h"
#include "kb/member_files.h"
#include "platform/files/safe_file_fault_injection.h"
#include "tests/kb/combined_file_test_support.h"

namespace vorlan {
namespace {

namespace cf = combined_file;
using testing_support::Filler;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

constexpr uint32_t kKey = 0x0226D854u;  // ElfHash("secret password")

// Copies the encoded trailer into a QByteArray of exactly kTrailerSize bytes, so tests can append
// it to a member region or patch single bytes before decoding.
QByteArray EncodedTrailer(const Trailer& trailer) {
  const TrailerBytes bytes = EncodeTrailer(trailer);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), cf::kTrailerSize);
}

// A trailer with the standard signature, the key block of `key` and the given entries.
Trailer MakeTrailer(std::initializer_list<MemberEntry> entries, uint32_t key = 0) {
  Trailer trailer;
  int i = 0;
  // Entries fill the slots from index 0 in list order; the other slots keep what a default Trailer
  // holds.
  for (const MemberEntry& entry : entries) trailer.entries[i++] = entry;
  // With the default key of 0 this is the key block of an unenciphered file, the same one a new
  // database gets.
  trailer.keyBlock = BuildKeyBlock(key);
  trailer.signature = std::string(cf::kSignature);
  trailer.version = std::string(cf::kVersion);
  return trailer;
}

// Each test gets a fresh QTemporaryDir; the working sets and the combined path are fixed names
// inside it.
class CombinedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The target set and the combined file point into "work" and "out", so both directories must
    // exist before any test body runs.
    ASSERT_TRUE(QDir().mkdir(dir.filePath("work")));
    ASSERT_TRUE(QDir().mkdir(dir.filePath("out")));
  }

  // The members of a small database in the "source" working set.
  void WriteSourceMembers() {
    // The tree is 21 bytes and the history 3 bytes; the table (3000) and memo (1025) use Filler,
    // so a shifted or mis-sized member cannot compare equal by accident.
    ASSERT_TRUE(WriteBytes(source.tree(), "-42_Vorlan\r\n\tFolder\r\n"));
    ASSERT_TRUE(WriteBytes(source.table(), Filler(3000, 'T')));
    ASSERT_TRUE(WriteBytes(source.memo(), Filler(1025, 'M')));
    ASSERT_TRUE(WriteBytes(source.history(), "5\r\n"));
    // no bookmarks member
  }

  // Only the first four members are compared byte for byte; the bookmarks member must still be
  // absent, because the source never had one.
  void ExpectTargetMatchesSource() {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ReadBytes(target.members[i]), ReadBytes(source.members[i]))
          << target.members[i].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(target.bookmarks()));
  }

  QTemporaryDir dir;
  MemberPaths source = SetWorkingFileNames(dir.filePath("0000AAAA.vnk"));
  MemberPaths target = SetWorkingFileNames(dir.filePath("work/0000BBBB.vnk"));
  // The tests expect every write to end up at this .vnb name, whatever extension the caller
  // passes.
  QString combined = dir.filePath("out/Base.vnb");
};

// --- the format of a new database ---

TEST_F(CombinedFileTest, NewDatabaseIsExactly580BytesWithTheDocumentedLayout) {
  // Given a .txt name, the result equals combined: the extension becomes .vnb and the written path
  // is returned.
  ASSERT_EQ(CreateEmptyCombinedFile(dir.filePath("out/Base.txt")), combined);
  const QByteArray bytes = ReadBytes(combined);
  // 580 = an 11-byte tree region plus the 569-byte trailer.
  ASSERT_EQ(bytes.size(), 580);
  EXPECT_EQ(bytes.left(11), QByteArray("-42_Vorlan\n"));
  const QByteArray trailer = bytes.mid(11);
  // The name field is 261 bytes: the name, a NUL, then zero padding.
  EXPECT_EQ(trailer.left(9), QByteArray("Base.vnb\0", 9));
  EXPECT_EQ(trailer.mid(9, 252), QByteArray(252, '\0'));
  // Each entry is 16 bytes: a length byte of 4, the extension, a NUL, a length byte of 9 and nine
  // hexadecimal digits. The tree's size 00000000B is 11, the length of "-42_Vorlan\n".
  EXPECT_EQ(trailer.mid(261, 16), QByteArray("\x04.vnk\0\x09"
                                             "00000000B",
                                             16));
  // The other four members are named but empty: each has a size of nine zero digits.
  for (int i = 1; i < 5; ++i) {
    const QByteArray entry = QByteArray("\x04", 1) + cf::kMemberExtensions[i].data() +
                             QByteArray(
                                 "\0\x09"
                                 "000000000",
                                 11);
    EXPECT_EQ(trailer.mid(261 + 16 * i, 16), entry) << i;
  }
  // The 64 bytes after the five 16-byte entries (trailer offsets 341 to 404) stay zero.
  EXPECT_EQ(trailer.mid(261 + 80, 64), QByteArray(64, '\0'));
  const KeyBlock keyBlock = BuildKeyBlock(0);
  // The key block of key 0 sits at trailer offset 405 and fills 32 bytes, up to the signature at
  // 437.
  EXPECT_EQ(trailer.mid(405, 32), QByteArray(reinterpret_cast<const char*>(keyBlock.data()), 32));
  // The signature is a length byte of 22 followed by the 22 letters, zero-padded to 44 bytes.
  EXPECT_EQ(trailer.mid(437, 44), QByteArray("\x16VORLAN - COMBINED FILE") + QByteArray(21, '\0'));
  EXPECT_EQ(trailer.mid(481, 88), QByteArray("\x07"
                                             "1.0.0.0") +
                                      QByteArray(80, '\0'));

  // Starting from 99 shows that Peek overwrote the key with the one it read from the key block.
  uint32_t key = 99;
  EXPECT_TRUE(PeekCombinedFile(combined, key));
  EXPECT_EQ(key, 0u);
}

TEST_F(CombinedFileTest, TrailerSurvivesEncodeAndDecode) {
  // Covers the largest size that nine hexadecimal digits hold, a short extension, and a non-ASCII
  // name that must come back unchanged.
  Trailer trailer = MakeTrailer({{".vnk", 0xB}, {".dbf", 0xFFFFFFFFFull}, {".x", 7}}, kKey);
  trailer.fileName = "Ünïcode name.vnb";
  const TrailerBytes bytes = EncodeTrailer(trailer);
  EXPECT_EQ(DecodeTrailer(bytes), trailer);
}

TEST_F(CombinedFileTest, SizeTextThatIsNotHexadecimalReadsAsZero) {
  QByteArray bytes = EncodedTrailer(MakeTrailer({{".vnk", 0x1234}}));
  // Trailer offset 261 + 7 is the first size digit of entry 0 (past the length byte, ".vnk", the
  // NUL and the second length byte). A 'G' there makes the text non-hexadecimal, and it decodes as
  // size 0 instead of failing.
  bytes[261 + 7] = 'G';
  const Trailer trailer = DecodeTrailer(std::span<const uint8_t, cf::kTrailerSize>(
      reinterpret_cast<const uint8_t*>(bytes.data()), cf::kTrailerSize));
  EXPECT_EQ(trailer.entries[0].size, 0u);
}

// --- refusals, each with its reason ---

struct RefusalCase {
  // The name is also the test-name suffix; the reason must appear in the error text of both Peek
  // and Read.
  const char* name;
  QByteArray content;
  const char* reason;
};

class CombinedFileRefusal : public CombinedFileTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

// Peek and Read must refuse the same damage for the same reason, and a refused read must not touch
// the working set it would have replaced.
TEST_P(CombinedFileRefusal, PeekAndReadRefuseWithAReason) {
  ASSERT_TRUE(WriteBytes(combined, GetParam().content));
  ASSERT_TRUE(WriteBytes(target.tree(), "old working tree"));
  // A nonzero key shows that a failed Peek is checked by its result, not by the key it leaves
  // behind.
  uint32_t key = 1;
  QString peekError;
  QString readError;
  EXPECT_FALSE(PeekCombinedFile(combined, key, &peekError));
  EXPECT_FALSE(ReadCombinedFile(combined, 0, target.base, &readError));
  EXPECT_TRUE(peekError.contains(GetParam().reason)) << peekError.toStdString();
  EXPECT_TRUE(readError.contains(GetParam().reason)) << readError.toStdString();
  EXPECT_EQ(ReadBytes(target.tree()), "old working tree");
}

QByteArray WithByteChanged(QByteArray bytes, int at) {
  // XOR with 0x20 changes a single byte (a letter's case, or a length byte by 32), so each case
  // breaks exactly one thing.
  bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
  return bytes;
}

// A valid 580-byte new database; in the cases below, 11 + n addresses trailer offset n past the
// 11-byte tree region.
const QByteArray kEmpty = EmptyCombinedFileBytes("Base.vnb");

// 568 bytes is one short of a trailer. Offset 437 is the signature's length byte and 437 + 5 one
// of its letters. 405 is the first byte of the key block and kKeyBytePositions[2] one of its key
// bytes. 2000 bytes of 'x' are long enough, but carry no signature.
INSTANTIATE_TEST_SUITE_P(
    Damaged, CombinedFileRefusal,
    ::testing::Values(
        RefusalCase{"Empty", QByteArray(), "too short"},
        RefusalCase{"Bytes568", kEmpty.right(568), "too short"},
        RefusalCase{"SignatureLetter", WithByteChanged(kEmpty, 11 + 437 + 5), "bad signature"},
        RefusalCase{"SignatureLength", WithByteChanged(kEmpty, 11 + 437), "bad signature"},
        RefusalCase{"KeyBlockFiller", WithByteChanged(kEmpty, 11 + 405), "bad key block"},
        RefusalCase{"KeyBlockKeyByte",
                    WithByteChanged(kEmpty, 11 + 405 + cipher::kKeyBytePositions[2]),
                    "bad key block"},
        RefusalCase{"NotACombinedFile", QByteArray(2000, 'x'), "bad signature"}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file and an empty base path each have their own error text.
TEST_F(CombinedFileTest, MissingFileAndEmptyBasePathAreRefused) {
  QString error;
  EXPECT_FALSE(ReadCombinedFile(dir.filePath("none.vnb"), 0, target.base, &error));
  EXPECT_TRUE(error.contains("does not exist")) << error.toStdString();
  // A valid file is needed here, so the second refusal can only come from the empty base path.
  ASSERT_FALSE(CreateEmptyCombinedFile(combined).isEmpty());
  EXPECT_FALSE(ReadCombinedFile(combined, 0, QString(), &error));
  EXPECT_TRUE(error.contains("no working base path")) << error.toStdString();
}

// --- extraction rules ---

TEST_F(CombinedFileTest, TrailerAloneWithAllSizesZeroExtractsNothingAndDropsOldMembers) {
  // Every slot names its member with size 0, so the file has no region at all.
  Trailer trailer = MakeTrailer({});
  for (int i = 0; i < cf::kMemberCount; ++i) {
    trailer.entries[i].extension = std::string(cf::kMemberExtensions[i]);
  }
  ASSERT_TRUE(WriteBytes(combined, EncodedTrailer(trailer)));
  // 569 bytes: the trailer alone.
  ASSERT_EQ(QFileInfo(combined).size(), 569);
  // Stale members are written first, to show that a zero-size entry deletes the working file
  // instead of leaving old bytes behind.
  for (const QString& member : target.members) ASSERT_TRUE(WriteBytes(member, "stale"));
  QString error;
  ASSERT_TRUE(ReadCombinedFile(combined, 0, target.base, &error)) << error.toStdString();
  for (const QString& member : target.members) EXPECT_FALSE(QFileInfo::exists(member));
}

// Worked through: the region "TREE-MEM" is 8 bytes. The tree takes bytes 0 to 4. The table needs
// 100 bytes from offset 5, where only 3 remain, so it is skipped and the offset stays at 5. The
// memo takes "MEM" from 5 to 7. The history would need byte 8, which is the trailer.
TEST_F(CombinedFileTest, EntryRunningPastTheEndIsSkippedAndTheNextContinuesAtTheSamePlace) {
  const Trailer trailer = MakeTrailer({{".vnk", 5}, {".dbf", 100}, {".dbt", 3}, {".hst", 1}});
  ASSERT_TRUE(WriteBytes(combined, QByteArray("TREE-MEM") + EncodedTrailer(trailer)));
  // A skipped member is removed from the working set, not left as it was.
  ASSERT_TRUE(WriteBytes(target.table(), "old table"));
  ASSERT_TRUE(ReadCombinedFile(combined, 0, target.base));
  EXPECT_EQ(ReadBytes(target.tree()), "TREE-");
  EXPECT_FALSE(QFileInfo::exists(target.table()));
  EXPECT_EQ(ReadBytes(target.memo()), "MEM");
  // The last byte of the region is used up, so one more byte would reach into the trailer.
  EXPECT_FALSE(QFileInfo::exists(target.history()));
}

// The region is 7 bytes and the tree and memo take 2 each, so only one of the two 3-byte unknown
// entries takes region bytes ("EXE"). The 9-byte entry with no extension takes none, so the memo
// starts at offset 5.
TEST_F(CombinedFileTest, UnknownExtensionsAreSkippedAndEmptyEntriesTakeNoBytes) {
  const Trailer trailer = MakeTrailer({{".vnk", 2}, {"dbf", 3}, {".exe", 3}, {".DBT", 2}, {"", 9}});
  ASSERT_TRUE(WriteBytes(combined, QByteArray("aaEXEbb") + EncodedTrailer(trailer)));
  ASSERT_TRUE(ReadCombinedFile(combined, 0, target.base));
  EXPECT_EQ(ReadBytes(target.tree()), "aa");
  EXPECT_EQ(ReadBytes(target.memo()), "bb");  // extension compared ignoring case
  // Only the tree and memo files exist afterwards: unknown entries create no files.
  EXPECT_EQ(QDir(dir.filePath("work")).entryList(QDir::Files),
            (QStringList{"0000BBBB.dbt", "0000BBBB.vnk"}));
}

// --- write and read back ---

class CombinedFileRoundTrip : public CombinedFileTest,
                              public ::testing::WithParamInterface<uint32_t> {};

// Parameterised by key: 0 packs in plain text, kKey enciphers the region.
TEST_P(CombinedFileRoundTrip, MembersComeBackByteForByte) {
  WriteSourceMembers();
  QString error;
  // The output name ends in .tmp, but everything is read back from combined, so the write replaced
  // the extension with .vnb.
  ASSERT_TRUE(WriteCombinedFile(GetParam(), source.base, dir.filePath("out/Base.tmp"),
                                Trailer::ForMembers("Base.vnb"), &error))
      << error.toStdString();
  // Starting from 1 shows that Peek reports the key stored in the file, including 0.
  uint32_t key = 1;
  ASSERT_TRUE(PeekCombinedFile(combined, key, &error)) << error.toStdString();
  EXPECT_EQ(key, GetParam());
  ASSERT_TRUE(ReadCombinedFile(combined, GetParam(), target.base, &error)) << error.toStdString();
  ExpectTargetMatchesSource();
  const std::optional<Trailer> trailer = ReadTrailer(combined);
  ASSERT_TRUE(trailer);
  // The table's 3000 bytes are recorded in slot 1; the absent bookmarks still get slot 4 with size
  // 0.
  EXPECT_EQ(trailer->entries[1], (MemberEntry{".dbf", 3000}));
  EXPECT_EQ(trailer->entries[4], (MemberEntry{".bmk", 0}));
  EXPECT_EQ(trailer->fileName, "Base.vnb");
}

INSTANTIATE_TEST_SUITE_P(Keys, CombinedFileRoundTrip, ::testing::Values(0u, kKey));

// Enciphering while packing gives exactly what enciphering the whole packed region in place
// (1024-byte reads) gives.
TEST_F(CombinedFileTest, EncipheredRegionEqualsCipherStreamOverThePlainRegion) {
  WriteSourceMembers();
  ASSERT_TRUE(WriteCombinedFile(0, source.base, combined, Trailer::ForMembers("Base.vnb")));
  QByteArray expected = ReadBytes(combined);
  // The plain region is everything before the trailer.
  QByteArray region = expected.left(expected.size() - cf::kTrailerSize);
  QBuffer buffer(&region);
  ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
  // CipherStream enciphers the buffer in place, giving the reference that packing with kKey must
  // match.
  ASSERT_TRUE(CipherStream(buffer, kKey, CipherDirection::kEncipher));
  const KeyBlock keyBlock = BuildKeyBlock(kKey);
  // The expected file is the enciphered region followed by the plain trailer, with only its key
  // block swapped for kKey's; sizes and names do not depend on the key.
  expected.replace(0, region.size(), region);
  expected.replace(region.size() + cf::kKeyBlockOffset, 32,
                   QByteArray(reinterpret_cast<const char*>(keyBlock.data()), 32));

  ASSERT_TRUE(WriteCombinedFile(kKey, source.base, combined, Trailer::ForMembers("Base.vnb")));
  EXPECT_EQ(ReadBytes(combined), expected);
  // No 64-byte run of the table's filler survives, so the region really is enciphered.
  EXPECT_FALSE(ReadBytes(combined).contains(Filler(64, 'T')));
}

TEST_F(CombinedFileTest, EncipheredFileRefusesAWrongKeyAndIsNeverChangedByReading) {
  WriteSourceMembers();
  ASSERT_TRUE(WriteCombinedFile(kKey, source.base, combined, Trailer::ForMembers("Base.vnb")));
  const QByteArray before = ReadBytes(combined);
  QString error;
  // A wrong key fails with exactly "wrong key" as the error text.
  EXPECT_FALSE(ReadCombinedFile(combined, kKey + 1, target.base, &error));
  EXPECT_EQ(error, "wrong key");
  // Key 0 is refused as well, and no member is extracted from a refused read.
  EXPECT_FALSE(ReadCombinedFile(combined, 0, target.base));
  EXPECT_FALSE(QFileInfo::exists(target.tree()));
  ASSERT_TRUE(ReadCombinedFile(combined, kKey, target.base));
  ExpectTargetMatchesSource();
  // Reading never changes the combined file, even after refusals.
  EXPECT_EQ(ReadBytes(combined), before);
  // Four members (no bookmarks) and no other file are left in work.
  EXPECT_EQ(QDir(dir.filePath("work")).entryList(QDir::Files).size(), 4);  // no scratch file
}

TEST_F(CombinedFileTest, WriteRefusesEmptyNamesAndReplacesTheExtension) {
  QString error;
  // An empty base path or an empty output path is refused.
  EXPECT_FALSE(WriteCombinedFile(0, QString(), combined, Trailer::ForMembers("x"), &error));
  EXPECT_FALSE(WriteCombinedFile(0, source.base, QString(), Trailer::ForMembers("x"), &error));
  // "out/Other" has no extension, and the file appears as Other.vnb.
  EXPECT_TRUE(
      WriteCombinedFile(0, source.base, dir.filePath("out/Other"), Trailer::ForMembers("x")));
  // No source members were written in this test, so every size is 0 and the file is the trailer
  // alone.
  EXPECT_EQ(QFileInfo(dir.filePath("out/Other.vnb")).size(), cf::kTrailerSize);
}

TEST_F(CombinedFileTest, UnreadableMemberFailsTheWriteAndKeepsThePreviousFile) {
  ASSERT_FALSE(CreateEmptyCombinedFile(combined).isEmpty());
  const QByteArray before = ReadBytes(combined);
  WriteSourceMembers();
  ASSERT_TRUE(QFile::remove(source.memo()));
  // A directory takes the memo's name, so the member exists but cannot be read as a file.
  ASSERT_TRUE(QDir().mkdir(source.memo()));  // exists, but cannot be read as a file
  QString error;
  EXPECT_FALSE(
      WriteCombinedFile(0, source.base, combined, Trailer::ForMembers("Base.vnb"), &error));
  EXPECT_TRUE(error.contains("cannot read member")) << error.toStdString();
  // The failed write leaves the previous file byte for byte and no scratch file in out, hidden
  // ones included.
  EXPECT_EQ(ReadBytes(combined), before);
  EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden),
            QStringList{"Base.vnb"});
}

// Every file operation of a save fails in turn; the previous combined file stays byte for byte
// until the rename, and the new one is complete after it.
/// A change of a member's bytes between two saves: `size` bytes at `offset` (past the member's
/// end: the member grows), all set to `value`.
struct PieceChange {
  // Index into MemberPaths::members.
  int member;
  int64_t offset;
  int size;
  char value;
};

// Saves of several megabytes in the compatible mode, each from the pieces of the file before it
// and from its checkpoints, with the first change behind, before and at the previous one: every
// file is the one a full pack gives.
TEST_F(CombinedFileTest, CompatibleSavesFromPiecesEqualAFullPack) {
  // Members of several megabytes, so the saves cross many megabyte checkpoints.
  ASSERT_TRUE(WriteBytes(source.tree(), "-42_Vorlan\r\n\tFolder\r\n"));
  ASSERT_TRUE(WriteBytes(source.table(), Filler(3'000'000, 'T')));
  ASSERT_TRUE(WriteBytes(source.memo(), Filler(2'500'000, 'M')));
  ASSERT_TRUE(WriteBytes(source.history(), "5\r\n"));
  const Trailer trailer = Trailer::ForMembers(QStringLiteral("Base.vnb"));
  // The first save is a full pack with kKey; every later save starts from the file this one
  // leaves.
  ASSERT_TRUE(WriteCombinedFile(kKey, source.base, combined, trailer));
  // Rebuilt each round by a full pack of the current source members; the save from pieces must
  // match it.
  const QString reference = dir.filePath("out/Full.vnb");
  // Empty at first, so the first save from pieces has no checkpoints to start from.
  CipherCheckpoints checkpoints;

  const PieceChange changes[] = {
      {2, 2'000'000, 40, 'a'},       // far in: checkpoints every megabyte after it
      {1, 2'500'000, 7, 'b'},        // before the last change: starts from an old checkpoint
      {2, 2'400'000, 3, 'c'},        // behind it
      {1, 2'500'000, 7, 'b'},        // the same bytes again: nothing changes
      {0, 4, 2, 'd'},                // at the start
      {2, 2'500'000, 100'000, 'e'},  // the memo file grows
  };
  // Each round edits one source member and then builds the same change as pieces over the previous
  // combined file.
  for (const PieceChange& change : changes) {
    SCOPED_TRACE(change.offset);
    QFile member(source.members[change.member]);
    ASSERT_TRUE(member.open(QIODevice::ReadWrite));
    ASSERT_TRUE(member.seek(change.offset));
    ASSERT_EQ(member.write(QByteArray(change.size, change.value)), change.size);
    member.close();

    QFile old(combined);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const std::optional<Trailer> oldTrailer = ReadTrailer(combined);
    ASSERT_TRUE(oldTrailer);
    // MemberLayout gives the offset and size of each member in the old file; a negative offset
    // marks a member that is not there.
    const auto layout = MemberLayout(*oldTrailer, old.size());
    ASSERT_TRUE(layout);
    std::array<MemberPieces, cf::kMemberCount> pieces;
    for (int i = 0; i < cf::kMemberCount; ++i) {
      const auto [offset, size] = (*layout)[i];
      if (offset < 0) continue;
      if (i != change.member) {
        // An unchanged member is a single piece that reads its old bytes through the old file's
        // handle.
        pieces[i] = {MemberPiece{old.handle(), offset, size, {}}};
        continue;
      }
      // For {2, 2'000'000, 40}: old bytes [0, 2'000'000) of the memo, 40 literal bytes, then old
      // bytes from 2'000'040 to the end. For the growth case the memo is 2'500'000 bytes, so cut
      // is 2'500'000, rest is 2'600'000 and no tail piece follows.
      const int64_t cut = std::min<int64_t>(change.offset, size);
      pieces[i].push_back(MemberPiece{old.handle(), offset, cut, {}});
      // A handle of -1 marks a piece whose bytes are given directly.
      pieces[i].push_back(MemberPiece{-1, 0, 0, QByteArray(change.size, change.value)});
      const int64_t rest = change.offset + change.size;
      if (rest < size)
        pieces[i].push_back(MemberPiece{old.handle(), offset + rest, size - rest, {}});
    }
    CipherCheckpoints next;
    QString error;
    // The old handle stays open while combined is replaced. The previous checkpoints go in, and
    // the new ones come out in next.
    ASSERT_TRUE(WriteCombinedFileFromPieces(kKey, pieces, old.handle(), combined, trailer, &error,
                                            PosixFileOps(), checkpoints, &next))
        << error.toStdString();
    ASSERT_TRUE(WriteCombinedFile(kKey, source.base, reference, trailer));
    // Whichever checkpoint the save starts from, the result must equal a full pack of the same
    // members.
    ASSERT_EQ(ReadBytes(combined), ReadBytes(reference));
    EXPECT_FALSE(next.empty());
    // Each round's checkpoints feed the next save.
    checkpoints = std::move(next);
  }
}

TEST_F(CombinedFileTest, SaveInterruptedAtAnyOperationKeepsThePreviousCombinedFile) {
  WriteSourceMembers();
  ASSERT_TRUE(WriteCombinedFile(0, source.base, combined, Trailer::ForMembers("Base.vnb")));
  const QByteArray before = ReadBytes(combined);
  ASSERT_TRUE(WriteBytes(source.table(), Filler(5000, 'U')));
  const QString probe = dir.filePath("out/Probe.vnb");
  // A run with no fault counts the file operations of a save and logs their names.
  FaultInjectingFileOps clean;
  // Writes the new content to a separate probe, which gives the bytes a completed save must leave.
  ASSERT_TRUE(
      WriteCombinedFile(kKey, source.base, probe, Trailer::ForMembers("Base.vnb"), nullptr, clean));
  QByteArray after = ReadBytes(probe);
  ASSERT_TRUE(QFile::remove(probe));
  // The position of the rename in the log divides the failures that must keep the old file from
  // those after it.
  const int renameAt = static_cast<int>(clean.log().indexOf("rename"));
  // Each iteration fails exactly the operation at failAt, so every operation of the save is failed
  // once.
  for (int failAt = 0; failAt < clean.operations(); ++failAt) {
    SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(failAt).arg(clean.log()[failAt]).toStdString());
    FaultInjectingFileOps ops(failAt);
    EXPECT_FALSE(WriteCombinedFile(kKey, source.base, combined, Trailer::ForMembers("Base.vnb"),
                                   nullptr, ops));
    const QByteArray now = ReadBytes(combined);
    // Up to and including the rename, the old file is intact. After it, the new file is already
    // complete, and the old bytes are written back so the next iteration starts from the same
    // state.
    if (failAt <= renameAt) {
      EXPECT_EQ(now, before);
    } else {
      EXPECT_EQ(now, after);
      ASSERT_TRUE(WriteBytes(combined, before));
    }
    // No scratch file survives any failure, hidden ones included.
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Base.vnb"});
  }
}

}  // namespace
}  // namespace vorlan

/*
 * Tests turning topic records into exchange files and back. Each record is written as plain text:
 * a start marker, the folder path, name, keywords and syntax, the text lines, then an end marker,
 * every line ended by CR LF. The plain text gets a check line in front and the signature at the
 * end, and is enciphered with a 32-bit key. Plain and Encipher build such text by hand, so parsing
 * and refusal can be tested apart from writing.
 */
#include "exchange/exchange_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "crypto/elf_hash.h"
#include "crypto/stream_cipher.h"
#include "exchange/exchange_format.h"
#include "settings/breggy.h"

namespace vorlan {

// Lets gtest print a record in failure messages, with the fields separated by "|" and the lines by
// "/". It sits in vorlan so argument-dependent lookup finds it.
void PrintTo(const ExchangeRecord& r, std::ostream* os) {
  *os << QStringList{r.folderPath, r.name, r.keywords, r.syntax, r.lines.join('/')}
             .join('|')
             .toStdString();
}

namespace {

// QByteArray copies of the markers, so they join with + into test data.
const QByteArray kStart = exchange::kStartMarker;
const QByteArray kEnd = exchange::kEndMarker;

/// Plain lines joined with CR LF, each ending with one, then the signature.
QByteArray Plain(const QList<QByteArray>& lines) {
  // No check line is added, giving the layout the older exports without a check line have.
  QByteArray out;
  for (const QByteArray& line : lines) out += line + "\r\n";
  return out + exchange::kSignature;
}

// plain is taken by value, enciphered in place over its bytes, and returned.
QByteArray Encipher(QByteArray plain, uint32_t key) {
  CipherBytes({reinterpret_cast<uint8_t*>(plain.data()), static_cast<size_t>(plain.size())}, key,
              CipherDirection::kEncipher);
  return plain;
}

// Keywords and syntax come last here and may be left out, though the record holds them before the
// lines.
ExchangeRecord Record(const QString& folderPath, const QString& name, const QStringList& lines,
                      const QString& keywords = QString(), const QString& syntax = QString()) {
  return {folderPath, name, keywords, syntax, lines};
}

TEST(ExchangeFormatTest, MarkersAndSignatureHaveTheirSizes) {
  EXPECT_EQ(kStart.size(), exchange::kStartMarkerSize);
  EXPECT_EQ(kEnd.size(), exchange::kEndMarkerSize);
  EXPECT_EQ(exchange::kSignature.size(), exchange::kSignatureSize);
}

TEST(ExchangeFormatTest, DefaultKeyIsTheHashOfThePassPhrase) {
  // The default key is the ELF hash of the default pass phrase.
  EXPECT_EQ(ElfHash(std::string_view(exchange::kDefaultPassPhrase)), kDefaultExchangeKey);
}

TEST(ExchangeFormatTest, WorkedExampleOfTheFormatDocument) {
  // Builds the plain text of one record with the writer, and by hand without the check line, to
  // show the two differ only by that line in front.
  const QByteArray plain = PlainExchangeText(
      {Record(QStringLiteral("Vorlan\tLang\t"), QStringLiteral("Hello"), {QStringLiteral("int x;")},
              QStringLiteral("greet"), QStringLiteral("C"))});
  const QByteArray records =
      Plain({kStart, "Vorlan\tLang\t", "Hello", "greet", "C", "int x;", kEnd});
  EXPECT_EQ(records.size(), 92);
  EXPECT_EQ(plain, "( vnx-crc32 8C259C09 )\r\n" + records);
  EXPECT_EQ(plain.size(), exchange::kCheckLineSize + 92);
}

// title becomes the test name; plain is fed to the parser unenciphered.
struct ParseCase {
  const char* title;
  QByteArray plain;
  std::vector<ExchangeRecord> expected;
};

class ParsePlainTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePlainTest, GivesTheRecords) {
  QString error;
  // On failure the parser's error text is printed with the assertion.
  const auto records = ParsePlainExchange(GetParam().plain, &error);
  ASSERT_TRUE(records) << error.toStdString();
  EXPECT_EQ(*records, GetParam().expected);
}

// The two lines after a record's name are its keywords and syntax, so the text starts after them.
// Lines after an end marker are skipped up to the next start marker. In the last two cases, bytes
// that are not valid UTF-8 are read as code page 1252.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsePlainTest,
    ::testing::Values(
        ParseCase{"two records",
                  Plain({kStart, "R\tA\t", "one", "k", "C", "x", "", kEnd, kStart, "R\t", "two", "",
                         "", kEnd}),
                  {Record("R\tA\t", "one", {"x", ""}, "k", "C"), Record("R\t", "two", {})}},
        ParseCase{"lines between records are skipped",
                  Plain({kStart, "R\t", "m", "", "", kEnd, "noise", kEnd, kStart, "R\t", "n", "",
                         "", "t", kEnd}),
                  {Record("R\t", "m", {}), Record("R\t", "n", {"t"})}},
        ParseCase{"a file with its check",
                  PlainExchangeText({Record("R\tA\t", "n", {"t", "u"}, "k", "C")}),
                  {Record("R\tA\t", "n", {"t", "u"}, "k", "C")}},
        ParseCase{"a text line equal to the end marker cuts the text",
                  Plain({kStart, "R\t", "n", "", "", "a", kEnd, "b", kEnd}),
                  {Record("R\t", "n", {"a"})}},
        ParseCase{"a record without end marker loses its last text line",
                  Plain({kStart, "R\t", "n", "", "", "a", "b", "c"}),
                  {Record("R\t", "n", {"a", "b"})}},
        ParseCase{"LF and CR end lines too",
                  QByteArray(kStart + "\nR\t\rn\n\n\r\nt\n" + kEnd + "\n" + exchange::kSignature),
                  {Record("R\t", "n", {"t"})}},
        ParseCase{"text that is not UTF-8 is code page 1252",
                  Plain({kStart, "R\tCaf\xe9\t", "\x80", "", "", kEnd}),
                  {Record(QStringLiteral("R\tCaf\u00e9\t"), QStringLiteral("\u20ac"), {})}},
        ParseCase{"UTF-8 text",
                  Plain({kStart, "R\t", "\xc3\xa9t\xc3\xa9", "", "", kEnd}),
                  {Record("R\t", QStringLiteral("\u00e9t\u00e9"), {})}}),
    [](const auto& info) {
      std::string name;
      for (const char* c = info.param.title; *c != 0; ++c) {
        // gtest test names may hold only letters, digits and underscores, so everything else in
        // the title is dropped. The cast avoids passing a negative char to isalnum, which is
        // undefined.
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      }
      return name;
    });

// Each refused input gives kInvalidImportFile: empty input, the bare enciphered signature, the
// valid file one byte short or one byte long, plain text and zeros. The valid file fails with a
// key one off and reads with the right one.
TEST(ExchangeFileTest, WhatIsNotAnExchangeFileIsRefused) {
  const QByteArray valid = EncodeExchange({Record("R\t", "n", {"t"})}, kDefaultExchangeKey);
  const std::vector<QByteArray> invalid = {
      QByteArray(),
      // exactly the signature, enciphered: not longer than it
      Encipher(exchange::kSignature, kDefaultExchangeKey),
      valid.left(valid.size() - 1),
      valid + "x",
      QByteArray("Vorlan - .VNX File"),
      QByteArray(1000, '\0'),
  };
  for (const QByteArray& bytes : invalid) {
    QString error;
    EXPECT_FALSE(DecodeExchange(bytes, kDefaultExchangeKey, &error)) << bytes.toHex().toStdString();
    EXPECT_EQ(error, kInvalidImportFile);
  }
  EXPECT_FALSE(DecodeExchange(valid, kDefaultExchangeKey + 1));
  EXPECT_TRUE(DecodeExchange(valid, kDefaultExchangeKey));
}

// One changed byte anywhere (it garbles every 31st byte after it too) gives no record at all;
// the same records without the check line, as older exports were written, read as before.
TEST(ExchangeFileTest, AChangedByteGivesNoRecordAndFilesWithoutTheCheckStillRead) {
  std::vector<ExchangeRecord> records;
  // Six records spread over two folders make a file long enough to flip bytes well past its start.
  for (int i = 0; i < 6; ++i) {
    records.push_back(Record(QStringLiteral("Vorlan\tF%1\t").arg(i % 2),
                             QStringLiteral("Topic %1").arg(i), {"first", "second", "third"}));
  }
  const QByteArray bytes = EncodeExchange(records, kDefaultExchangeKey);
  const qsizetype size = bytes.size();
  // Every byte of the first 40 is flipped, then every seventh, each once by its lowest and once by
  // its highest bit. Either error text is accepted.
  for (qsizetype at = 0; at < size; at += at < 40 ? 1 : 7) {
    for (const char mask : {'\x01', '\x80'}) {
      QByteArray changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ mask);
      QString error;
      EXPECT_FALSE(DecodeExchange(changed, kDefaultExchangeKey, &error)) << "byte " << at;
      EXPECT_TRUE(error == kDamagedImportFile || error == kInvalidImportFile) << "byte " << at;
    }
  }
  // Deciphers the whole file, cuts off the check line and enciphers the rest again, building a
  // file without the check.
  QByteArray plain = bytes;
  CipherBytes({reinterpret_cast<uint8_t*>(plain.data()), static_cast<size_t>(plain.size())},
              kDefaultExchangeKey, CipherDirection::kDecipher);
  ASSERT_TRUE(plain.startsWith(exchange::kCheckPrefix));
  const auto old = DecodeExchange(
      Encipher(plain.mid(exchange::kCheckLineSize), kDefaultExchangeKey), kDefaultExchangeKey);
  ASSERT_TRUE(old);
  EXPECT_EQ(*old, records);
}

TEST(ExchangeFileTest, WritesEncipheredAndReadsBackWithoutChangingTheFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("out.vnx"));
  const std::vector<ExchangeRecord> records = {
      Record(QStringLiteral("Vorlan\t\u00c4rger\t"), QStringLiteral("T\u00f6pic"),
             {QStringLiteral("line one"), QString(), QStringLiteral("\u4e2d\u6587")},
             QStringLiteral("kw"), QStringLiteral("C++"))};
  QString error;
  ASSERT_TRUE(WriteExchangeFile(file, records, kDefaultExchangeKey, &error)) << error.toStdString();
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray onDisk = in.readAll();
  in.close();
  // Neither a text line nor the signature can be found in plain form in the written bytes.
  EXPECT_FALSE(onDisk.contains("line one"));  // not plain text on disk
  EXPECT_FALSE(onDisk.endsWith(exchange::kSignature));

  const auto read = ReadExchangeFile(file, kDefaultExchangeKey, &error);
  ASSERT_TRUE(read) << error.toStdString();
  EXPECT_EQ(*read, records);
  // The file is read a second time and compared with the first read, showing that ReadExchangeFile
  // left it unchanged.
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_EQ(in.readAll(), onDisk);
}

TEST(ExchangeFileTest, LineBreaksInFieldsAndLinesAreNormalisedSoTheyReadBack) {
  // Line breaks inside the name, keywords and syntax are removed without a space, so "a\r\nb"
  // becomes "ab". In text lines they split the line, and a trailing CR adds no empty line.
  const auto read = DecodeExchange(
      EncodeExchange({Record("R\t", "a\r\nb", {"x\ny", "z\r"}, "k\n", "s\r")}, 7), 7);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, std::vector<ExchangeRecord>{Record("R\t", "ab", {"x", "y", "z"}, "k", "s")});
}

TEST(ExchangeFileTest, HugeAndMissingFilesGiveAClearError) {
  QTemporaryDir dir;
  const QString huge = dir.filePath(QStringLiteral("huge.vnx"));
  {
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit, so the size alone is refused; the error names both the invalid file
    // and the size.
    ASSERT_TRUE(file.resize(exchange::kMaxFileSize + 1));  // sparse: costs no disk
  }
  QString error;
  EXPECT_FALSE(ReadExchangeFile(huge, kDefaultExchangeKey, &error));
  EXPECT_TRUE(error.contains(kInvalidImportFile)) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("larger than"))) << error.toStdString();

  // A missing file gives "File not found: " followed by its path.
  EXPECT_FALSE(ReadExchangeFile(dir.filePath(QStringLiteral("none.vnx")), 1, &error));
  EXPECT_EQ(error, "File not found: " + dir.filePath(QStringLiteral("none.vnx")));
}

}  // namespace
}  // namespace vorlan

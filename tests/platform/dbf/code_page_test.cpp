// Code pages of legacy tables: the language driver byte, decoding and encoding, and a legacy
// table written and read through the engine.

#include "platform/dbf/code_page.h"

#include <gtest/gtest.h>

#include "dbf_test_support.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan {
namespace {

TEST(CodePageTest, LanguageDriverBytes) {
  // Each pair is a language driver byte from a table header and the code page
  // CodePageForLanguageDriver must return for it.
  const std::pair<uint8_t, CodePage> table[] = {
      {0x01, 437},  {0x02, 850},  {0x03, 1252},          {0x57, 1252}, {0x64, 852}, {0x65, 866},
      {0xC8, 1250}, {0xC9, 1251}, {0xF0, kUtf8CodePage}, {0x00, 437},  {0x7F, 437}};
  // The byte is streamed as an int on failure, because a uint8_t would print as a character.
  for (const auto& [byte, page] : table)
    EXPECT_EQ(CodePageForLanguageDriver(byte), page) << int(byte);
}

TEST(CodePageTest, KnownCharacters) {
  EXPECT_EQ(DecodeCodePage("\x82\xB0\xE1", 437), QString::fromUtf8("é░ß"));
  EXPECT_EQ(DecodeCodePage("\x80\xE9\x93", 1252), QString::fromUtf8("€é“"));
  EXPECT_EQ(DecodeCodePage("\x9B\xD5", 850), QString::fromUtf8("øı"));
  EXPECT_EQ(DecodeCodePage("\xC0\xFF", 1251), QString::fromUtf8("Ая"));
  EXPECT_EQ(DecodeCodePage("\x81", 1252), QString(QChar(0xFFFD)));  // undefined position
}

// For each listed page, all 256 single bytes are decoded. A byte that gives a real character must
// encode back to that same byte. A byte that decodes to U+FFFD must have its result refused by the
// encoder.
TEST(CodePageTest, EveryDefinedByteRoundTrips) {
  for (CodePage page : {437, 850, 852, 866, 1250, 1251, 1252}) {
    for (int byte = 0; byte < 256; ++byte) {
      const QByteArray in(1, char(byte));
      const QString text = DecodeCodePage(in, page);
      QByteArray out;
      if (text == QString(QChar(0xFFFD))) {
        EXPECT_FALSE(EncodeCodePage(text, page, out));
        continue;
      }
      ASSERT_TRUE(EncodeCodePage(text, page, out)) << page << " " << byte;
      EXPECT_EQ(out, in) << page << " " << byte;
    }
  }
}

TEST(CodePageTest, MissingCharacterIsRefused) {
  // Prefilled so the test shows that a refused encoding empties the output rather than leaving old
  // bytes in it.
  QByteArray out("stale");
  EXPECT_FALSE(EncodeCodePage(QString::fromUtf8("a世b"), 1252, out));
  EXPECT_TRUE(out.isEmpty());
  // The UTF-8 page accepts the character that page 1252 refused, and the output is exactly the
  // text's UTF-8 bytes.
  EXPECT_TRUE(EncodeCodePage(QString::fromUtf8("a世b"), kUtf8CodePage, out));
  EXPECT_EQ(out, QString::fromUtf8("a世b").toUtf8());
}

class LegacyTableTest : public dbf_test::DbfTest {};

TEST_F(LegacyTableTest, WritesAndReadsInTheTablesCodePage) {
  struct Case {
    uint8_t driver;
    QString text;
    QByteArray stored;
  };
  const Case cases[] = {{0x01, QString::fromUtf8("Ça ░"), QByteArray("\x80\x61 \xB0")},
                        {0x57, QString::fromUtf8("Café €"), QByteArray("Caf\xE9 \x80")}};
  for (const Case& c : cases) {
    const QString name = QString("legacy%1.dbf").arg(c.driver);
    TTzDbf table;
    OpenTopicTable(table, name, false, c.driver);
    EXPECT_EQ(table.LanguageDriver(), c.driver);
    AppendTopic(table, 5, c.text, c.text + "\r\n" + c.text);
    table.ClearRecord();
    // Both setters must throw for a character the table's code page cannot hold.
    EXPECT_THROW(table.SetField("TOPIC_STR", QString::fromUtf8("世")), DbfError);
    EXPECT_THROW(table.SetMField("TOPIC_MEMO", QString::fromUtf8("世")), DbfError);
    table.Close();

    const QByteArray dbf = dbf_test::ReadAll(Path(name));
    EXPECT_EQ(uint8_t(dbf[29]), c.driver);
    // This is the offset of TOPIC_STR in record 1: 32 header bytes, seven 32-byte field
    // descriptors, one terminator, the deletion flag and the 20-wide TOPIC_ID, so 32 + 224 + 1 + 1
    // + 20 = 278.
    EXPECT_EQ(dbf.mid(32 + 7 * 32 + 1 + 1 + 20, c.stored.size()), c.stored);
    // The table is reopened with the default driver argument. The expected texts come back only if
    // the existing file's own driver byte decides the decoding.
    OpenTopicTable(table, name);
    EXPECT_EQ(table.Peek("TOPIC_STR", 1), c.text);
    EXPECT_EQ(table.Peek("TOPIC_MEMO", 1), c.text + "\r\n" + c.text);
  }
}

}  // namespace
}  // namespace vorlan

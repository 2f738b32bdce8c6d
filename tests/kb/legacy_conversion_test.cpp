/*
 * Checks that old single-byte databases are converted to UTF-8: a dBase topic table written with
 * the code page 437 language driver, a tree file in code page 1252, and both together. Tables are
 * built through TTzDbf and read back after ConvertLegacyTable, to see that text, memo, boolean,
 * date and deletion mark survive and that the driver becomes kUtf8LanguageDriver. A value that
 * outgrows its field must throw EConvertError and leave both table files as they were.
 * ConvertLegacyDatabase touches the tree file only when the table is legacy.
 */
#include "kb/legacy_conversion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "kb/kb_errors.h"
#include "kb/topic_table_format.h"
#include "kb/topic_table_open.h"
#include "kb/tree_file.h"

namespace vorlan {
namespace {

namespace tt = topic_table;

constexpr uint8_t kCp437Driver = 0x01;

// EXPECT rather than ASSERT, because the function returns a value.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// Asserts that every byte was written, so no test works on a truncated file.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

class LegacyConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    dbfPath = dir.filePath("ABCD1234.dbf");
    vnkPath = dir.filePath("ABCD1234.vnk");
  }

  /// A code page 437 topic table with two topics; the second carries the dBase deletion mark.
  void CreateCp437Table(const QString& name) {
    TTzDbf table;
    ConfigureTopicTable(table, dbfPath);
    table.Open(kCp437Driver);
    ASSERT_EQ(table.LanguageDriver(), kCp437Driver);
    table.ClearRecord();
    table.SetField(tt::kTopicId, "5");
    table.SetField(tt::kTopicStr, name);
    table.SetField(tt::kKeywords, QString::fromUtf8("süß"));
    table.SetMField(tt::kTopicMemo, QString::fromUtf8("Zeile 1 ░▒▓\r\nÄrger"));
    table.SetField(tt::kSyntax, "Pascal");
    // kDeleted is an ordinary field set while this record stays unmarked; only the second record
    // gets the dBase mark, through DeleteRec.
    table.SetBool(tt::kDeleted, true);
    table.SetField(tt::kDelDate, "03/15/2024");
    table.AppendRec();
    table.ClearRecord();
    table.SetField(tt::kTopicId, "6");
    table.SetField(tt::kTopicStr, "gone");
    table.AppendRec();
    table.DeleteRec();
    table.CommitDbf();
    table.Close();
  }

  QTemporaryDir dir;
  QString dbfPath;
  QString vnkPath;
};

TEST_F(LegacyConversionTest, Cp437TableBecomesUtf8) {
  const QString name = QString::fromUtf8("Grüße ½ ░");
  CreateCp437Table(name);
  // The literal is split so that the hex escape does not take the following letter e as another
  // hex digit.
  ASSERT_TRUE(
      ReadAll(dbfPath).contains("Gr\x81\xE1"
                                "e \xAB \xB0"));  // the CP437 bytes
  ASSERT_TRUE(IsLegacyTable(dbfPath));

  EXPECT_TRUE(ConvertLegacyTable(dbfPath));
  EXPECT_FALSE(IsLegacyTable(dbfPath));
  EXPECT_TRUE(ReadAll(dbfPath).contains(name.toUtf8()));

  TTzDbf table;
  ConfigureTopicTable(table, dbfPath);
  table.Open();
  EXPECT_EQ(table.LanguageDriver(), kUtf8LanguageDriver);
  ASSERT_EQ(table.RecordCount(), 2);
  table.Go(1);
  EXPECT_EQ(table.GetField(tt::kTopicId), "5");
  EXPECT_EQ(table.GetField(tt::kTopicStr), name);
  EXPECT_EQ(table.GetField(tt::kKeywords), QString::fromUtf8("süß"));
  EXPECT_EQ(table.GetMField(tt::kTopicMemo), QString::fromUtf8("Zeile 1 ░▒▓\r\nÄrger"));
  EXPECT_EQ(table.GetField(tt::kSyntax), "Pascal");
  EXPECT_TRUE(table.GetBool(tt::kDeleted));
  EXPECT_EQ(table.GetField(tt::kDelDate), "03/15/2024");
  // The record's own mark stays clear although its kDeleted field is true, so the conversion keeps
  // the two apart.
  EXPECT_FALSE(table.IsDeleted());
  table.Go(2);
  EXPECT_EQ(table.GetField(tt::kTopicStr), "gone");
  EXPECT_TRUE(table.IsDeleted());
  table.Close();

  EXPECT_FALSE(ConvertLegacyTable(dbfPath)) << "a UTF-8 table is left alone";
  // Only the .dbf and its .dbt memo are expected in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary files remain";
}

TEST_F(LegacyConversionTest, ValueThatNoLongerFitsIsRefusedAndNothingChanges) {
  CreateCp437Table(QString(200, QChar(0xFC)));  // 200 bytes in CP437, 400 in UTF-8
  const QByteArray dbfBefore = ReadAll(dbfPath);
  const QByteArray dbtBefore = ReadAll(dir.filePath("ABCD1234.dbt"));
  try {
    ConvertLegacyTable(dbfPath);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("TOPIC_STR"), std::string::npos) << message;
    EXPECT_NE(message.find("400"), std::string::npos) << message;
  }
  // The table and its memo file must both be byte-identical to before the call.
  EXPECT_EQ(ReadAll(dbfPath), dbfBefore);
  EXPECT_EQ(ReadAll(dir.filePath("ABCD1234.dbt")), dbtBefore);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(LegacyConversionTest, Cp1252TreeFileBecomesUtf8) {
  // The tab indentation and CRLF line ends must pass through as they are; only the non-ASCII
  // caption bytes are re-encoded.
  WriteAll(vnkPath, "-42_Vorlan\r\n\t0_Caf\xE9 \x80\r\n\t\t5_\x93quoted\x94\r\n");
  ConvertLegacyTreeFile(vnkPath);
  EXPECT_EQ(ReadAll(vnkPath),
            QString::fromUtf8("-42_Vorlan\r\n\t0_Café €\r\n\t\t5_“quoted”\r\n").toUtf8());
  Tree tree(QLocale::c());
  ASSERT_TRUE(LoadTreeFile(tree, vnkPath).ok());
  EXPECT_EQ(tree.FirstNode()->Child(0)->caption, QString::fromUtf8("Café €"));
}

TEST_F(LegacyConversionTest, DatabaseIsConvertedOnlyWhenItsTableIsLegacy) {
  const QByteArray tree = "-42_Vorlan\r\n\t0_Caf\xE9\r\n";
  WriteAll(vnkPath, tree);
  {
    TTzDbf table;
    ConfigureTopicTable(table, dbfPath);
    // Open without a driver makes a table that IsLegacyTable does not count, so the tree file
    // keeps its CP1252 byte.
    table.Open();
    table.Close();
  }
  EXPECT_FALSE(ConvertLegacyDatabase(dbfPath, vnkPath));
  EXPECT_EQ(ReadAll(vnkPath), tree);

  // Both table files are removed so that CreateCp437Table makes a new legacy table in their place.
  QFile::remove(dbfPath);
  QFile::remove(dir.filePath("ABCD1234.dbt"));
  CreateCp437Table("x");
  EXPECT_TRUE(ConvertLegacyDatabase(dbfPath, vnkPath));
  EXPECT_EQ(ReadAll(vnkPath), QString::fromUtf8("-42_Vorlan\r\n\t0_Café\r\n").toUtf8());
  EXPECT_FALSE(IsLegacyTable(dbfPath));
}

TEST_F(LegacyConversionTest, MissingTableIsNotLegacy) {
  EXPECT_FALSE(IsLegacyTable(dbfPath));
  EXPECT_FALSE(ConvertLegacyDatabase(dbfPath, vnkPath));
}

}  // namespace
}  // namespace vorlan

/*
 * Tests extension-list normalising, storing a scheme's extensions into the settings store's
 * file-types table, and the association dialog. The dialog's UI hooks (ShowError, AskName,
 * RunEditor, Confirm) are replaced by lambdas, so each test drives it without windows. The
 * FileAssoc fixture reads the table back, keyed by lower-cased value name, from a hive private to
 * each test. Other tests check that the dialog changes nothing until Okay, and that foreign value
 * types in the table survive.
 */
#include "editor/file_associations.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "editor/file_assoc_dialogs.h"
#include "editor_fixture.h"
#include "settings/breggy.h"
#include "settings/settings_keys.h"

namespace vorlan {
namespace {

// Worked cases: "*.pas;*.inc" becomes ".pas;.inc;" with stars dropped and dots and separators
// added. "|" also separates entries. "c h" stays one entry. "a.." loses its trailing dots. Empty
// input stays empty.
TEST(NormalizeExtensions, Table) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"*.pas;*.inc", ".pas;.inc;"}, {"pas;inc", ".pas;.inc;"}, {"", ""},
      {".html", ".html;"},           {"c h", ".c h;"},          {"a..", ".a;"},
      {"*.c|*.h", ".c;.h;"},         {".cpp;", ".cpp;"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeExtensions(in), out) << in.toStdString();
}

class FileAssoc : public testing::EditorSettingsTest {
 protected:
  QMap<QString, QString> Table() {
    Registry reg = Hive();
    QMap<QString, QString> out;
    // false means the key is not created, so a missing table yields an empty map.
    if (!reg.OpenKey(settingskeys::kFileTypes, false)) return out;
    // Lower-casing lets ".PAS" and ".pas" compare as the same extension.
    for (const QString& n : reg.GetValueNames()) out[n.toLower()] = reg.ReadString(n);
    return out;
  }
};

TEST_F(FileAssoc, StoreReplacesTheSchemesExtensions) {
  StoreSchemeExtensions("Delphi", ".pas;");  // no table yet: nothing happens
  EXPECT_TRUE(Table().isEmpty());
  WriteDefaultFileTypes();
  ASSERT_EQ(Table().value(".dpr"), "Delphi");
  // "delphi" matches the stored "Delphi" rows without regard to case. The lower-case name is what
  // gets stored, and "x" gains its dot.
  StoreSchemeExtensions("delphi", ".PAS;.html;.toolong;x");
  const auto t = Table();
  EXPECT_FALSE(t.contains(".dpr"));  // the scheme's former extensions are gone
  EXPECT_EQ(t.value(".pas"), "delphi");
  EXPECT_EQ(t.value(".html"), "delphi");  // five characters are allowed here
  EXPECT_EQ(t.value(".x"), "delphi");
  EXPECT_FALSE(t.contains(".toolong"));
  // Other schemes' rows are left alone.
  EXPECT_EQ(t.value(".cpp"), "C++ (Builder)");
  // Three entries remain: .pas, .html and .x.
  EXPECT_EQ(ReadSchemeExtensions("DELPHI").split(';', Qt::SkipEmptyParts).size(), 3);
}

TEST_F(FileAssoc, DialogEditsInMemoryAndStoresOnOkay) {
  WriteDefaultFileTypes();
  TEdit_FileAssoc dlg;
  dlg.Open({"{none}", "C", "Delphi", "Python"});
  // Four names give three rows, because "{none}" gets no row.
  ASSERT_EQ(dlg.ListView()->topLevelItemCount(), 3);
  EXPECT_EQ(dlg.ListView()->topLevelItem(1)->text(1).split(';', Qt::SkipEmptyParts).size(), 5);
  QStringList errors;
  // Errors are collected instead of shown.
  dlg.ShowError = [&](const QString& m) { errors << m; };
  dlg.AskName = [](const QString&, bool* ok) {
    *ok = true;
    return QString("python");
  };
  // "python" collides with "Python" without regard to case. The error is reported and the existing
  // row is selected.
  dlg.NewScheme();
  EXPECT_EQ(errors, QStringList{"Duplicate scheme name."});
  EXPECT_EQ(dlg.ListView()->currentItem()->text(0), "Python");
  dlg.AskName = [](const QString&, bool* ok) {
    *ok = true;
    return QString("Mine");
  };
  // Returning true stands for an accepted editor with the field filled in.
  dlg.RunEditor = [](TFileAssoc_Editor& e) {
    e.FileTypesEdit()->setText(NormalizeExtensions("*.qqz"));
    return true;
  };
  dlg.NewScheme();
  ASSERT_EQ(dlg.Model().Rows().size(), 4u);
  EXPECT_EQ(dlg.Model().Rows()[3].Extensions, ".qqz;");
  EXPECT_TRUE(dlg.OkayButton()->isEnabled());
  // Only the exact question about deleting 'C' is approved, and row 0 is C.
  dlg.Confirm = [](const QString& q) { return q == "Are you sure you want to delete 'C'?"; };
  dlg.ListView()->setCurrentItem(dlg.ListView()->topLevelItem(0));
  dlg.DeleteSelected();
  EXPECT_EQ(dlg.Model().Rows().size(), 3u);
  // Edits stay in the dialog's model until Okay.
  EXPECT_EQ(Table().value(".qqz"), QString());  // nothing stored before Okay
  dlg.Okay();
  const auto t = Table();
  EXPECT_EQ(t.value(".qqz"), "Mine");
  EXPECT_EQ(t.value(".c"), "C");  // a deleted row keeps its stored extensions
}

// Another program's values of other types under the table name no scheme: the dialog opens,
// edits and stores around them, and they stay.
TEST_F(FileAssoc, DialogWorksAroundValuesOfOtherTypes) {
  WriteDefaultFileTypes();
  {
    Registry reg = Hive();
    ASSERT_TRUE(reg.OpenKey(settingskeys::kFileTypes, false));
    reg.WriteInteger(".cfg", 7);
    // Binary data is written through its explicit length of 2 bytes.
    reg.WriteBinaryData(".bin", QByteArray("\x01\x02", 2));
    // The key is closed before the dialog opens the same table itself.
    reg.Close();
  }
  TEdit_FileAssoc dlg;
  dlg.Open({"{none}", "C", "Delphi"});
  ASSERT_EQ(dlg.ListView()->topLevelItemCount(), 2);
  // The default rows, then what the converted languages added for C.
  EXPECT_EQ(dlg.ListView()->topLevelItem(0)->text(1), ".C;.C86;.H;.MXT;.IDC;");
  dlg.RunEditor = [](TFileAssoc_Editor& e) {
    e.FileTypesEdit()->setText(NormalizeExtensions("*.c;*.h;*.inl"));
    return true;
  };
  dlg.EditSelected();
  dlg.Okay();

  // C's extensions are replaced exactly by the edited list.
  EXPECT_EQ(ReadSchemeExtensions("C"), ".c;.h;.inl;");
  Registry reg = Hive();
  ASSERT_TRUE(reg.OpenKey(settingskeys::kFileTypes, false));
  // The foreign DWORD value keeps both its type and its data.
  EXPECT_EQ(reg.GetDataType(".cfg"), kRegDword);
  EXPECT_EQ(reg.ReadInteger(".cfg"), 7);
  EXPECT_EQ(reg.GetDataType(".bin"), kRegBinary);
}

TEST(DefaultAssociations, SelectsTheEditedSchemeOrTheFirstRow) {
  // The defaults dialog lists 30 built-in rows.
  TDef_F_Exts dlg;
  ASSERT_EQ(dlg.ListView()->topLevelItemCount(), 30);
  dlg.SelectScheme("Delphi");
  // The extensions are joined without a trailing semicolon.
  EXPECT_EQ(dlg.SelectedExtensions(), ".DPL;.DPR;.INC;.INT;.PAS");
  dlg.SelectScheme("Unknown");
  // An unknown name falls back to the first row, whose extensions are ".ASP".
  EXPECT_EQ(dlg.SelectedExtensions(), ".ASP");
}

}  // namespace
}  // namespace vorlan

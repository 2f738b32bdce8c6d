#pragma once

// The settings store: small stateless operations over the current user's hive (OpenUserHive).
// Each operation opens the hive, reads or writes one group of values below
// "Software\Greyhollow\Vorlan" and closes it again; nothing is kept between calls. Readers open
// their key without creating it and fall back to the defaults; writers create their key and
// write all their values. Registry failures surface as ERegistryException ("Invalid data type
// for '%s'", "Failed to set data for '%s'", "Failed to create key %s"); a failed operation
// leaves the stored settings unchanged.

#include <QFont>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "settings/editor_config_record.h"
#include "settings/file_position_record.h"
#include "settings/tool_list.h"

namespace vorlan {

// --- Migration and file types ---------------------------------------------------------------

/// Copies the settings of the old location "Software\Vorlan" once, when
/// "Software\Greyhollow\Vorlan" does not exist yet (copy-only-missing; never overwrites).
void MigrateOldSettings();

/// Writes the default file types on the first run (when "Editor\FileTypes" is missing), adds
/// the converted languages' file types a table from an older version lacks (once; values that
/// exist are kept), and returns the file open dialog's filter: name "|" mask "|" ... for the nine
/// entries. The dialog selects the first entry (kFileDialogFilterIndex).
QString PrepareFileDialogFilter();
inline constexpr int kFileDialogFilterIndex = 1;

/// Creates "Editor\FileTypes" and stores the default table, row 29 down to row 0, with every
/// extension however long, then the converted languages' extensions and file names that no row
/// has named.
void WriteDefaultFileTypes();
/// The level of added file types WriteDefaultFileTypes gives ("Editor", "FileTypesLevel").
inline constexpr int kFileTypesLevel = 2;

/// How SetSchemeExtensions turns a ";"-separated list into values of "Editor\FileTypes": the
/// list is upper- or lower-cased, items are not trimmed, empty items and items longer than
/// maxItemLength are skipped, a "." is put in front of an item that lacks one, and an item that
/// is then longer than maxNameLength is skipped too.
struct ExtensionRule {
  bool upperCase;
  int maxItemLength;
  int maxNameLength;
};
/// The default table's rule: upper case, items of at most four characters (".PAS", "abcd").
inline constexpr ExtensionRule kDefaultTableRule{true, 4, 5};
/// The association dialog's rule (StoreSchemeExtensions): lower case, items of at most five
/// characters, also once the dot is in front (".html", "abcd").
inline constexpr ExtensionRule kAssociationDialogRule{false, 5, 5};

/// The one writer of "Editor\FileTypes". Replaces the extensions of a scheme: deletes every
/// value whose data is the scheme (without regard to case), then writes one value per item of
/// the list by `rule`, with the scheme as data. Does nothing for an empty scheme name or when
/// "Editor\FileTypes" is missing. Only string values name a scheme: a value of another type
/// (left there by something else) is neither matched nor deleted, though an item of the same
/// name replaces it.
void SetSchemeExtensions(const QString& scheme, const QString& extensions,
                         const ExtensionRule& rule = kDefaultTableRule);

/// The names of the values that map to a scheme (without regard to case), each followed by
/// ";", in their stored case and in table order; empty when the table is missing.
QString ReadSchemeExtensions(const QString& scheme);

/// The scheme (upper case) stored for the extension of an existing file, or empty (also when the
/// extension's value is not a string).
QString GetSchemeForFile(const QString& fileName);

/// The scheme for a file name (whether or not the file exists): the table's value for the whole
/// name ("makefile", "cmakelists.txt"), else for its extensions from the longest (".cmake.in")
/// to the last; without a stored table, the default table's. Empty when nothing matches.
QString SchemeForFileName(const QString& fileName);

/// The scheme for an existing file: SchemeForFileName, else what its first line says
/// (first_line_type.h) looked up the same way. Empty when neither names one.
QString SchemeForFile(const QString& path);

/// Every scheme with the extensions and whole file names that name it, from the stored table
/// (or the default table when none is stored), in the scheme's first-seen order.
struct SchemeFileTypes {
  QString scheme;
  QStringList extensions;  // ".rs"
  QStringList fileNames;   // "makefile"
};
std::vector<SchemeFileTypes> ListSchemeFileTypes();

// --- Editor configurations -----------------------------------------------------------------

/// Stores the record under name and makes name the configuration in force for the topic editor
/// (isTopic) or the file editors; an empty name only clears the name in force.
void WriteEditorConfig(bool isTopic, const QString& name, const EditorConfigRecord& record);
/// The name in force (empty when none) and its record; true when the record was found. A
/// stored record shorter than 728 bytes reads with the rest zero.
bool ReadCurrentEditorConfig(bool isTopic, QString& name, EditorConfigRecord& record);
bool ReadEditorConfig(const QString& name, EditorConfigRecord& record);
bool DeleteEditorConfig(const QString& name);
/// The names of all values of "Editor\Configurations" (including the two names in force).
QStringList ListEditorConfigs();

// --- Options -------------------------------------------------------------------------------

void WriteNewTopicSyntax(const QString& syntax);
QString ReadNewTopicSyntax();  // "Delphi" when missing
void WriteUseToolTips(bool use);
bool ReadUseToolTips();  // true when missing

/// The key exchange files (".vnx") are enciphered with, by export and import alike. The value
/// "ExchangeKey" (a DWORD below Options) when present, otherwise kDefaultExchangeKey. The key
/// only keeps an exchange file from being read at a glance: it is the same for every user.
inline constexpr uint32_t kDefaultExchangeKey = 0x81D8;  // ElfHash("zvx")
uint32_t ReadExchangeKey();
void WriteExchangeKey(uint32_t key);

void WriteTreeWidth(int width);
/// The tree panel's width: the stored width (0 when missing) or minimumWidth, whichever is
/// larger.
int RestoreTreeWidth(int minimumWidth);

void WriteMainFont(const QFont& font);
/// Sets font from the stored record; false (font unchanged) when there is none or it does not
/// make a font.
bool ReadMainFont(QFont& font);

struct BackupOptions {
  bool prompt = true;
  bool notBackedUp = true;  // "New"
  bool days = true;
  int dayCount = 7;  // "iDays", 1..60
  friend bool operator==(const BackupOptions&, const BackupOptions&) = default;
};
BackupOptions ReadBackupOptions();
void WriteBackupOptions(const BackupOptions& options);

/// The scheme folder, with a trailing separator: the stored "PathToSchemes" when that folder
/// exists, otherwise programFolder + "syntaxschemes/". The first form uses the program's folder.
QString ReadSchemesPath();
QString ReadSchemesPath(const QString& programFolder);
void WriteSchemesPath(const QString& path);

struct LineBreakOptions {
  bool atEdge = true;
  int count = 80;
  friend bool operator==(const LineBreakOptions&, const LineBreakOptions&) = default;
};
LineBreakOptions ReadLineBreakOptions();
void WriteLineBreakOptions(const LineBreakOptions& options);

// --- File positions, last node, search history ------------------------------------------------

/// The record stored for a file (a shorter one reads with the rest zero); false when none.
bool ReadFileBookmarks(const QString& fileName, FilePositionRecord& record);
void WriteFileBookmarks(const QString& fileName, const FilePositionRecord& record);
bool DeleteFileBookmarks(const QString& fileName);
/// Deletes the records of files that no longer exist and those more than 30.0 days older than
/// now (a day number, see ToDayNumber). The first form uses the current time.
void PurgeFileBookmarks();
void PurgeFileBookmarks(double now);

void WriteLastNode(const QString& databasePath, int index);
/// The node index stored for exactly this database path (case-sensitive), otherwise -1.
int ReadLastNode(const QString& databasePath);

inline constexpr int kTopicSearchSlots = 14;
/// Writes items 0..13 as values "0".."13"; empty items and slots beyond the list are deleted.
void WriteTopicSearchHistory(const QStringList& items);
/// The non-empty values "0".."13" in slot order.
QStringList ReadTopicSearchHistory();

/// A history box's list below `key` (a full key path), in the same slot format as the topic
/// search history, with at most `slotCount` entries.
void WriteHistoryList(const QString& key, const QStringList& items, int slotCount);
QStringList ReadHistoryList(const QString& key, int slotCount);

// --- User tools ----------------------------------------------------------------------------------

/// One line (mark 1) per subkey of "User Tools" that holds all four values, in ascending subkey
/// order.
ToolList LoadToolList();
/// Rewrites "User Tools": one subkey "000", "001", ... per line that parses and whose mark is
/// not 0, numbered without holes.
void SaveToolList(const ToolList& list);

}  // namespace vorlan

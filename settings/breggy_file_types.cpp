/*
 * Keeps the extension-to-scheme table: a registry key whose value names are extensions or whole
 * file names and whose string data names a scheme. On first use the table is seeded from the
 * default rows, then the converted rows. A level value records that the converted rows were added,
 * so later runs add them only once. StoreExtensions is the one path that rewrites a scheme's
 * entries. Lookups try the whole lower-cased name and then each extension, longest first, against
 * the stored table, or against DefaultNameMap when no table exists.
 */
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <optional>

#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"
#include "settings/breggy.h"
#include "settings/default_file_types.h"
#include "settings/first_line_type.h"
#include "settings/settings_keys.h"

namespace vorlan {

namespace {

// The scheme a value of the table names: its text when it is a string, otherwise none. Other
// programs may leave values of other types under the key; they belong to no scheme.
std::optional<QString> SchemeOf(const Registry& reg, const QString& name) {
  const std::optional<uint32_t> type = reg.GetDataType(name);
  // Only the two string types name a scheme; a value of any other type, or one with no type
  // reported, names none.
  if (type != kRegSz && type != kRegExpandSz) return std::nullopt;
  return reg.ReadString(name);
}

bool NamesScheme(const Registry& reg, const QString& name, const QString& scheme) {
  const std::optional<QString> data = SchemeOf(reg, name);
  return data && data->compare(scheme, Qt::CaseInsensitive) == 0;
}

// SetSchemeExtensions on an open hive.
void StoreExtensions(Registry& reg, const QString& scheme, const QString& extensions,
                     const ExtensionRule& rule) {
  if (scheme.isEmpty() || !reg.OpenKey(settingskeys::kFileTypes, false)) return;
  // The scheme's old entries go first, so the list replaces them; an empty list just removes the
  // scheme.
  for (const QString& name : reg.GetValueNames()) {
    if (NamesScheme(reg, name, scheme)) reg.DeleteValue(name);
  }
  if (extensions.isEmpty()) return;
  QString list = rule.upperCase ? extensions.toUpper() : extensions.toLower();
  // The trailing ";" means every item, the last included, ends in a separator, so indexOf never
  // gives -1 in the loop.
  if (!list.endsWith(u';')) list.append(u';');
  while (!list.isEmpty()) {
    const qsizetype end = list.indexOf(u';');
    QString item = list.left(end);
    list.remove(0, end + 1);
    // Example with kDefaultTableRule: "pas;;.inc;abcde" becomes "PAS;;.INC;ABCDE;". "PAS" turns
    // into ".PAS", the empty item is skipped, ".INC" (four characters) is kept, and "ABCDE" (five)
    // is skipped.
    if (item.isEmpty() || item.size() > rule.maxItemLength) continue;
    if (!item.startsWith(u'.')) item.prepend(u'.');
    if (item.size() > rule.maxNameLength) continue;
    reg.WriteString(item, scheme);
  }
}

// The first-run rule: upper case like the old table, without its length limit.
constexpr ExtensionRule kFirstRunRule{true, 64, 65};

constexpr char kFileTypesLevelValue[] = "FileTypesLevel";

// The names each converted row claims: its extensions and its file names, lower case.
QStringList ConvertedNames(const ConvertedFileType& row) {
  // Extensions are taken as written and file names are lower-cased; empty items from doubled
  // separators are dropped.
  QStringList names = QString::fromUtf8(row.extensions).split(u';', Qt::SkipEmptyParts);
  names += QString::fromUtf8(row.fileNames).toLower().split(u';', Qt::SkipEmptyParts);
  return names;
}

// Adds the converted rows' names that the open table lacks, in upper case like the rest of the
// first-run table; values that exist stay.
void AddConvertedFileTypes(Registry& reg) {
  for (const ConvertedFileType& row : ConvertedFileTypes()) {
    for (const QString& name : ConvertedNames(row)) {
      // A name already in the table keeps its scheme, so entries the user changed are left as they
      // are.
      if (!reg.ValueExists(name)) reg.WriteString(name.toUpper(), QString::fromUtf8(row.scheme));
    }
  }
}

void SetFileTypesLevel(Registry& reg) {
  if (reg.OpenKey(settingskeys::kEditor, true)) {
    // PrepareFileDialogFilter reads this level to decide whether the converted rows still have to
    // be added.
    reg.WriteInteger(QLatin1String(kFileTypesLevelValue), kFileTypesLevel);
  }
}

void StoreDefaultFileTypes(Registry& reg) {
  reg.CreateKey(settingskeys::kFileTypes);
  const auto rows = DefaultFileTypes();
  // Rows are stored last to first, so an extension that two rows list ends with the earlier row's
  // scheme.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const QString extensions = QString::fromLatin1(row->extensions);
    // Skipped because StoreExtensions with an empty list would still delete that scheme's entries.
    if (!extensions.isEmpty()) {
      StoreExtensions(reg, QString::fromLatin1(row->scheme), extensions, kFirstRunRule);
    }
  }
  // Added after the default rows, so a name both tables claim keeps the default row's scheme.
  if (reg.OpenKey(settingskeys::kFileTypes, false)) AddConvertedFileTypes(reg);
  SetFileTypesLevel(reg);
}

// The names to look a file up by: the whole name, then its extensions, longest first.
QStringList LookupNames(const QString& fileName) {
  // The last "/", "\" or ":" ends the directory part. When there is none this is -1, and mid(0)
  // keeps the whole name.
  const qsizetype separator =
      std::max(fileName.lastIndexOf(u'/'),
               std::max(fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u':')));
  const QString name = fileName.mid(separator + 1).toLower();
  QStringList names;
  if (name.isEmpty()) return names;
  names << name;
  // Starting at 1 keeps a leading dot (".bashrc") in the name. Example: "Foo.cmake.in" gives
  // "foo.cmake.in", ".cmake.in" and ".in".
  for (qsizetype dot = name.indexOf(u'.', 1); dot > 0; dot = name.indexOf(u'.', dot + 1)) {
    names << name.mid(dot);
  }
  return names;
}

// The default tables as one map, each name to the first row naming it.
const std::map<QString, QString>& DefaultNameMap() {
  // Built once; emplace keeps a name's first entry, so default rows beat converted ones and
  // earlier rows beat later ones, as in the seeded table.
  static const std::map<QString, QString> map = [] {
    std::map<QString, QString> m;
    for (const DefaultFileType& row : DefaultFileTypes()) {
      for (const QString& e : QString::fromLatin1(row.extensions).split(u';', Qt::SkipEmptyParts)) {
        m.emplace(e.toLower(), QString::fromLatin1(row.scheme));
      }
    }
    for (const ConvertedFileType& row : ConvertedFileTypes()) {
      for (const QString& n : ConvertedNames(row)) m.emplace(n, QString::fromUtf8(row.scheme));
    }
    return m;
  }();
  return map;
}

// The extension of a file name as the registry names it: from the last "." of the last path
// component, the dot included; empty when there is none.
QString ExtensionOf(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  const qsizetype separator =
      std::max(fileName.lastIndexOf(u'/'),
               std::max(fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u':')));
  // A dot before the last separator belongs to a folder name, so there is no extension. Otherwise
  // the dot is kept: "a/b.PAS" gives ".PAS".
  if (dot < 0 || dot < separator) return QString();
  return fileName.sliced(dot);
}

}  // namespace

QString PrepareFileDialogFilter() {
  {
    Registry reg(OpenUserHive());
    // On the first run the whole table is seeded. Otherwise, a level below kFileTypesLevel adds
    // only the converted rows, and a missing or non-DWORD level counts as 0.
    if (!reg.KeyExists(settingskeys::kFileTypes)) {
      StoreDefaultFileTypes(reg);
      reg.Close();
    } else {
      int level = 0;
      if (reg.OpenKey(settingskeys::kEditor, false) &&
          reg.GetDataType(QLatin1String(kFileTypesLevelValue)) == kRegDword) {
        level = reg.ReadInteger(QLatin1String(kFileTypesLevelValue));
      }
      if (level < kFileTypesLevel && reg.OpenKey(settingskeys::kFileTypes, false)) {
        AddConvertedFileTypes(reg);
        SetFileTypesLevel(reg);
        reg.Close();
      }
    }
  }
  QStringList parts;
  // The filter comes from the fixed entries only, alternating name and mask, joined with "|".
  for (const FileDialogFilterEntry& entry : FileDialogFilterEntries()) {
    parts.append(QString::fromLatin1(entry.name));
    parts.append(QString::fromLatin1(entry.mask));
  }
  return parts.join(u'|');
}

void WriteDefaultFileTypes() {
  Registry reg(OpenUserHive());
  StoreDefaultFileTypes(reg);
  reg.Close();
}

void SetSchemeExtensions(const QString& scheme, const QString& extensions,
                         const ExtensionRule& rule) {
  Registry reg(OpenUserHive());
  StoreExtensions(reg, scheme, extensions, rule);
  reg.Close();
}

QString ReadSchemeExtensions(const QString& scheme) {
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(settingskeys::kFileTypes, false)) return QString();
  QString extensions;
  for (const QString& name : reg.GetValueNames()) {
    if (NamesScheme(reg, name, scheme)) extensions += name + u';';
  }
  return extensions;
}

QString GetSchemeForFile(const QString& fileName) {
  const QString extension = ExtensionOf(fileName);
  // The file must exist and have an extension; only the last extension is looked up.
  if (extension.isEmpty() || !QFileInfo::exists(fileName)) return QString();
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(settingskeys::kFileTypes, false)) return QString();
  // A non-string value yields an empty result; the scheme is upper-cased whatever case it is
  // stored in.
  return SchemeOf(reg, extension.toLower()).value_or(QString()).toUpper();
}

}  // namespace vorlan

namespace vorlan {

QString SchemeForFileName(const QString& fileName) {
  const QStringList names = LookupNames(fileName);
  Registry reg(OpenUserHive());
  // Once the key exists the defaults are never consulted, even when nothing matches.
  if (reg.OpenKey(settingskeys::kFileTypes, false)) {
    for (const QString& n : names) {
      // An empty value is passed over so that a shorter name can still match.
      if (std::optional<QString> s = SchemeOf(reg, n); s && !s->isEmpty()) return *s;
    }
    return QString();
  }
  const std::map<QString, QString>& defaults = DefaultNameMap();
  for (const QString& n : names) {
    auto it = defaults.find(n);
    if (it != defaults.end()) return it->second;
  }
  return QString();
}

QString SchemeForFile(const QString& path) {
  QString scheme = SchemeForFileName(path);
  if (!scheme.isEmpty()) return scheme;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  // Only the first line, up to 512 bytes, is read. Its hint is looked up by name, so the file is
  // not read again.
  const QString first = QString::fromUtf8(file.readLine(512));
  const QString hint = FileNameHintFromFirstLine(first);
  return hint.isEmpty() ? QString() : SchemeForFileName(hint);
}

std::vector<SchemeFileTypes> ListSchemeFileTypes() {
  std::vector<std::pair<QString, QString>> pairs;  // name, scheme
  {
    Registry reg(OpenUserHive());
    if (reg.OpenKey(settingskeys::kFileTypes, false)) {
      for (const QString& name : reg.GetValueNames()) {
        if (std::optional<QString> s = SchemeOf(reg, name)) pairs.emplace_back(name, *s);
      }
    } else {
      // The map is ordered by name, so the first-seen order here is alphabetical.
      for (const auto& [name, scheme] : DefaultNameMap()) pairs.emplace_back(name, scheme);
    }
  }
  std::vector<SchemeFileTypes> out;
  std::map<QString, size_t> index;
  for (const auto& [name, scheme] : pairs) {
    // Schemes are grouped without regard to case; the group keeps the spelling first seen.
    const QString key = scheme.toLower();
    auto it = index.find(key);
    if (it == index.end()) {
      it = index.emplace(key, out.size()).first;
      out.push_back({scheme, {}, {}});
    }
    SchemeFileTypes& row = out[it->second];
    // A leading dot marks an extension; any other name, such as "makefile", counts as a whole file
    // name.
    if (name.startsWith(u'.')) {
      row.extensions << name.toLower();
    } else {
      row.fileNames << name.toLower();
    }
  }
  return out;
}

}  // namespace vorlan

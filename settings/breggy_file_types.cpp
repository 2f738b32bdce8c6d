#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"
#include "settings/breggy.h"
#include "settings/default_file_types.h"
#include "settings/settings_keys.h"

namespace vorlan {

namespace {

// The scheme a value of the table names: its text when it is a string, otherwise none. Other
// programs may leave values of other types under the key; they belong to no scheme.
std::optional<QString> SchemeOf(const Registry& reg, const QString& name) {
  const std::optional<uint32_t> type = reg.GetDataType(name);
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
  for (const QString& name : reg.GetValueNames()) {
    if (NamesScheme(reg, name, scheme)) reg.DeleteValue(name);
  }
  if (extensions.isEmpty()) return;
  QString list = rule.upperCase ? extensions.toUpper() : extensions.toLower();
  if (!list.endsWith(u';')) list.append(u';');
  while (!list.isEmpty()) {
    const qsizetype end = list.indexOf(u';');
    QString item = list.left(end);
    list.remove(0, end + 1);
    if (item.isEmpty() || item.size() > rule.maxItemLength) continue;
    if (!item.startsWith(u'.')) item.prepend(u'.');
    if (item.size() > rule.maxNameLength) continue;
    reg.WriteString(item, scheme);
  }
}

void StoreDefaultFileTypes(Registry& reg) {
  reg.CreateKey(settingskeys::kFileTypes);
  const auto rows = DefaultFileTypes();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const QString extensions = QString::fromLatin1(row->extensions);
    if (!extensions.isEmpty()) {
      StoreExtensions(reg, QString::fromLatin1(row->scheme), extensions, kDefaultTableRule);
    }
  }
}

// The extension of a file name as the registry names it: from the last "." of the last path
// component, the dot included; empty when there is none.
QString ExtensionOf(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  const qsizetype separator =
      std::max(fileName.lastIndexOf(u'/'),
               std::max(fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u':')));
  if (dot < 0 || dot < separator) return QString();
  return fileName.sliced(dot);
}

}  // namespace

QString PrepareFileDialogFilter() {
  {
    Registry reg(OpenUserHive());
    if (!reg.KeyExists(settingskeys::kFileTypes)) {
      StoreDefaultFileTypes(reg);
      reg.Close();
    }
  }
  QStringList parts;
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
  if (extension.isEmpty() || !QFileInfo::exists(fileName)) return QString();
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(settingskeys::kFileTypes, false)) return QString();
  return SchemeOf(reg, extension.toLower()).value_or(QString()).toUpper();
}

}  // namespace vorlan

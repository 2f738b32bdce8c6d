#include <QFileInfo>
#include <algorithm>

#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"
#include "settings/breggy.h"
#include "settings/default_file_types.h"
#include "settings/settings_keys.h"

namespace vorlan {

namespace {

constexpr int kMaxExtensionLength = 4;

// SetSchemeExtensions on an open hive; "Editor\FileTypes" must exist.
void StoreExtensions(Registry& reg, const QString& scheme, const QString& extensions) {
  if (scheme.isEmpty() || !reg.OpenKey(settingskeys::kFileTypes, false)) return;
  const QStringList names = reg.GetValueNames();
  for (const QString& name : names) {
    // Only string values can name a scheme; anything else stays.
    if (reg.GetDataType(name) != kRegSz) continue;
    if (reg.ReadString(name).compare(scheme, Qt::CaseInsensitive) == 0) reg.DeleteValue(name);
  }
  if (extensions.isEmpty()) return;
  QString list = extensions.toUpper();
  if (!list.endsWith(u';')) list.append(u';');
  while (!list.isEmpty()) {
    const qsizetype end = list.indexOf(u';');
    QString item = list.left(end);
    list.remove(0, end + 1);
    if (item.isEmpty() || item.size() > kMaxExtensionLength) continue;
    if (!item.startsWith(u'.')) item.prepend(u'.');
    reg.WriteString(item, scheme);
  }
}

void StoreDefaultFileTypes(Registry& reg) {
  reg.CreateKey(settingskeys::kFileTypes);
  const auto rows = DefaultFileTypes();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const QString extensions = QString::fromLatin1(row->extensions);
    if (!extensions.isEmpty()) StoreExtensions(reg, QString::fromLatin1(row->scheme), extensions);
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

void SetSchemeExtensions(const QString& scheme, const QString& extensions) {
  Registry reg(OpenUserHive());
  StoreExtensions(reg, scheme, extensions);
  reg.Close();
}

QString GetSchemeForFile(const QString& fileName) {
  const QString extension = ExtensionOf(fileName);
  if (extension.isEmpty() || !QFileInfo::exists(fileName)) return QString();
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(settingskeys::kFileTypes, false)) return QString();
  const QString name = extension.toLower();
  if (!reg.ValueExists(name)) return QString();
  return reg.ReadString(name).toUpper();
}

}  // namespace vorlan

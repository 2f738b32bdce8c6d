/*
 * Loads and saves the user's tool list as one registry subkey per tool under kUserTools. Each
 * subkey holds the tool's name, file, working directory, parameters and an optional placeholder
 * flag. Saving deletes the existing subkeys and writes the kept tools again, numbered from 000 in
 * list order.
 */
#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"
#include "settings/breggy.h"
#include "settings/settings_keys.h"

namespace vorlan {

namespace {

const QString kName = QStringLiteral("Name");
const QString kFilename = QStringLiteral("Filename");
const QString kWorkDir = QStringLiteral("WorkDir");
const QString kParams = QStringLiteral("Params");
const QString kPlaceholders = QStringLiteral("Placeholders");

// Builds the subkey path with a three-digit, zero-padded number: 7 gives kUserTools + "\007".
QString ToolKey(int number) {
  return settingskeys::kUserTools + QStringLiteral("\\%1").arg(number, 3, 10, QChar(u'0'));
}

}  // namespace

// A subkey missing any of the four text values is skipped. The placeholder flag is true only when
// its value exists and equals 1. Tools are added in GetKeyNames order with the mark kToolLoaded.
ToolList LoadToolList() {
  ToolList list;
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(settingskeys::kUserTools, false)) return list;
  const QStringList subkeys = reg.GetKeyNames();
  for (const QString& subkey : subkeys) {
    if (!reg.OpenKey(settingskeys::kUserTools + u'\\' + subkey, false)) continue;
    if (!reg.ValueExists(kName) || !reg.ValueExists(kFilename) || !reg.ValueExists(kWorkDir) ||
        !reg.ValueExists(kParams)) {
      continue;
    }
    ToolRecord tool{reg.ReadString(kName), reg.ReadString(kFilename), reg.ReadString(kWorkDir),
                    reg.ReadString(kParams), kToolLoaded};
    tool.placeholders = reg.ValueExists(kPlaceholders) && reg.ReadInteger(kPlaceholders) == 1;
    SetToolLine(list, -1, tool);
  }
  return list;
}

// Old subkeys are deleted first, and the saved tools are renumbered consecutively. Lines that fail
// to parse or are marked kToolNotSaved are skipped. Text is cut to kMaxToolNameLength or
// kMaxToolFieldLength characters. A false placeholder flag writes no value, which loads back as
// false.
void SaveToolList(const ToolList& list) {
  Registry reg(OpenUserHive());
  if (reg.OpenKey(settingskeys::kUserTools, false)) {
    for (const QString& subkey : reg.GetKeyNames()) {
      reg.DeleteKey(settingskeys::kUserTools + u'\\' + subkey);
    }
  }
  int number = 0;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    ToolRecord tool;
    if (!ParseToolLine(list, i, tool) || tool.mark == kToolNotSaved) continue;
    reg.OpenKey(ToolKey(number), true);
    reg.WriteString(kName, tool.name.left(kMaxToolNameLength));
    reg.WriteString(kFilename, tool.fileName.left(kMaxToolFieldLength));
    reg.WriteString(kWorkDir, tool.workDir.left(kMaxToolFieldLength));
    reg.WriteString(kParams, tool.params.left(kMaxToolFieldLength));
    if (tool.placeholders) reg.WriteInteger(kPlaceholders, 1);
    ++number;
  }
  reg.Close();
}

}  // namespace vorlan

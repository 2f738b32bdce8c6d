/*
 * Stores named editor configurations as binary values of one registry key. Beside them are two
 * string values naming the configuration in force for the topic editor and for the file editors.
 * The writer encodes the record to EditorConfigBytes and creates the key. Readers open the key
 * without creating it, look up the name in force when asked, and decode the bytes through
 * ReadRecord. Each function opens the user hive anew.
 */
#include <QByteArray>

#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"
#include "settings/breggy.h"
#include "settings/settings_keys.h"

namespace vorlan {

namespace {

const QString kTopicConfigName = QStringLiteral("TopicEditorConfigName");
const QString kFileConfigName = QStringLiteral("FileEditorConfigName");

const QString& NameInForce(bool isTopic) { return isTopic ? kTopicConfigName : kFileConfigName; }

// Reads the record stored under name (the key being open); the bytes missing from a shorter
// value stay zero.
bool ReadRecord(const Registry& reg, const QString& name, EditorConfigRecord& record) {
  if (!reg.ValueExists(name)) return false;
  // Zero-initialised, so a stored value shorter than the buffer leaves the remaining bytes zero
  // before decoding.
  EditorConfigBytes bytes{};
  reg.ReadBinaryData(name, bytes.data(), static_cast<int>(bytes.size()));
  record = DecodeEditorConfig(bytes);
  return true;
}

}  // namespace

void WriteEditorConfig(bool isTopic, const QString& name, const EditorConfigRecord& record) {
  Registry reg(OpenUserHive());
  reg.OpenKey(settingskeys::kConfigurations, true);
  if (!name.isEmpty()) {
    const EditorConfigBytes bytes = EncodeEditorConfig(record);
    reg.WriteBinaryData(name, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<qsizetype>(bytes.size())));
  }
  // Written even when name is empty; that is how the name in force is cleared while the stored
  // records stay.
  reg.WriteString(NameInForce(isTopic), name);
  reg.Close();
}

bool ReadCurrentEditorConfig(bool isTopic, QString& name, EditorConfigRecord& record) {
  name.clear();
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(settingskeys::kConfigurations, false)) return false;
  if (reg.ValueExists(NameInForce(isTopic))) name = reg.ReadString(NameInForce(isTopic));
  // A missing or empty name in force gives false without a record lookup. name keeps what was read
  // even when its record is missing.
  return !name.isEmpty() && ReadRecord(reg, name, record);
}

bool ReadEditorConfig(const QString& name, EditorConfigRecord& record) {
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(settingskeys::kConfigurations, false)) return false;
  return ReadRecord(reg, name, record);
}

bool DeleteEditorConfig(const QString& name) {
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(settingskeys::kConfigurations, false)) return false;
  const bool deleted = reg.DeleteValue(name);
  reg.Close();
  return deleted;
}

QStringList ListEditorConfigs() {
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(settingskeys::kConfigurations, false)) return {};
  // The two name-in-force strings are listed along with the records.
  return reg.GetValueNames();
}

}  // namespace vorlan

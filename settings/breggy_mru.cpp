/*
 * Keeps per-file bookmark records, the last selected node and fixed-slot history lists in the user
 * hive. Bookmark records are binary values under kMruBookmarks, named by file path, and
 * PurgeFileBookmarks prunes them. Each function opens its own Registry, and reads return false, -1
 * or an empty list when a key or value is absent.
 */
#include <QFileInfo>

#include "platform/registry/registry.h"
#include "platform/registry/user_hive.h"
#include "settings/breggy.h"
#include "settings/settings_keys.h"

namespace vorlan {

namespace {

using namespace settingskeys;

const QString kNodeDatabase = QStringLiteral("Vorlan");
const QString kNodeIndex = QStringLiteral("Index");

// A file position record is deleted once it is more than this many days old.
constexpr double kFilePositionDays = 30.0;

// Decodes the value into a zero-filled, record-sized buffer. Callers get the name from ValueExists
// or GetValueNames, and the result is always true.
bool ReadPosition(const Registry& reg, const QString& name, FilePositionRecord& record) {
  FilePositionBytes bytes{};
  reg.ReadBinaryData(name, bytes.data(), static_cast<int>(bytes.size()));
  record = DecodeFilePosition(bytes);
  return true;
}

}  // namespace

bool ReadFileBookmarks(const QString& fileName, FilePositionRecord& record) {
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(kMruBookmarks, false) || !reg.ValueExists(fileName)) return false;
  return ReadPosition(reg, fileName, record);
}

void WriteFileBookmarks(const QString& fileName, const FilePositionRecord& record) {
  const FilePositionBytes bytes = EncodeFilePosition(record);
  Registry reg(OpenUserHive());
  reg.OpenKey(kMruBookmarks, true);
  reg.WriteBinaryData(fileName, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size())));
  reg.Close();
}

bool DeleteFileBookmarks(const QString& fileName) {
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(kMruBookmarks, false)) return false;
  const bool deleted = reg.DeleteValue(fileName);
  reg.Close();
  return deleted;
}

void PurgeFileBookmarks() { PurgeFileBookmarks(ToDayNumber(QDateTime::currentDateTime())); }

// Deletes a value whose name is no longer an existing path, whatever its age, or whose record is
// more than kFilePositionDays old. With now 45000.5, savedAt 44970.0 gives 30.5 and is deleted,
// while 44970.5 gives exactly 30 and stays.
void PurgeFileBookmarks(double now) {
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(kMruBookmarks, false)) return;
  const QStringList names = reg.GetValueNames();
  for (qsizetype i = names.size() - 1; i >= 0; --i) {
    const QString& name = names[i];
    FilePositionRecord record;
    if (!QFileInfo::exists(name)) {
      reg.DeleteValue(name);
    } else if (ReadPosition(reg, name, record) && now - record.savedAt > kFilePositionDays) {
      reg.DeleteValue(name);
    }
  }
  reg.Close();
}

void WriteLastNode(const QString& databasePath, int index) {
  Registry reg(OpenUserHive());
  reg.OpenKey(kMruNode, true);
  reg.WriteString(kNodeDatabase, databasePath);
  reg.WriteInteger(kNodeIndex, index);
  reg.Close();
}

// Returns -1 unless both values exist and the stored path equals databasePath exactly, so a node
// index is only restored for the database it was saved with.
int ReadLastNode(const QString& databasePath) {
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(kMruNode, false) || !reg.ValueExists(kNodeDatabase) ||
      !reg.ValueExists(kNodeIndex)) {
    return -1;
  }
  if (reg.ReadString(kNodeDatabase) != databasePath) return -1;
  return reg.ReadInteger(kNodeIndex);
}

// Slot values are named "0", "1" and so on. Empty items and slots past the list's end delete their
// value, so items {"a","","c"} with five slots write 0 and 2 and clear 1, 3 and 4. Values from
// slotCount on are left alone.
void WriteHistoryList(const QString& key, const QStringList& items, int slotCount) {
  Registry reg(OpenUserHive());
  reg.OpenKey(key, true);
  for (int slot = 0; slot < slotCount; ++slot) {
    const QString name = QString::number(slot);
    if (slot < items.size() && !items[slot].isEmpty()) {
      reg.WriteString(name, items[slot]);
    } else if (reg.ValueExists(name)) {
      reg.DeleteValue(name);
    }
  }
  reg.Close();
}

// Skips missing and empty slots, so the list written above reads back as {"a","c"}.
QStringList ReadHistoryList(const QString& key, int slotCount) {
  QStringList items;
  Registry reg(OpenUserHive());
  if (!reg.OpenKey(key, false)) return items;
  for (int slot = 0; slot < slotCount; ++slot) {
    const QString name = QString::number(slot);
    if (!reg.ValueExists(name)) continue;
    const QString text = reg.ReadString(name);
    if (!text.isEmpty()) items.append(text);
  }
  return items;
}

void WriteTopicSearchHistory(const QStringList& items) {
  WriteHistoryList(kTopicSearch, items, kTopicSearchSlots);
}

QStringList ReadTopicSearchHistory() { return ReadHistoryList(kTopicSearch, kTopicSearchSlots); }

}  // namespace vorlan

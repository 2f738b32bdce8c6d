/*
 * Gives typed reads and writes on a hive, relative to one current key, and turns hive failures
 * into ERegistryException. OpenKey sets the current path that Get, Set, the name listings and
 * DeleteValue use. Close resets that path and flushes the hive. CreateKey, DeleteKey and CopyKey
 * take their own paths and ignore the current key.
 */
#include "platform/registry/registry.h"

#include <cstring>

#include "platform/registry/registry_error.h"

namespace vorlan {

namespace {

[[noreturn]] void InvalidDataType(const QString& name) {
  throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name).toStdString());
}

// An empty parent stands for the root, so paths of the root's children get no leading backslash.
QString Join(const QString& parent, const QString& child) {
  return parent.isEmpty() ? child : parent + u'\\' + child;
}

}  // namespace

Registry::Registry(std::unique_ptr<RegistryHive> hive) : hive_(std::move(hive)) {}

Registry::~Registry() = default;

bool Registry::OpenKey(const QString& path, bool canCreate) {
  if (canCreate) {
    // With canCreate, a failed creation throws instead of returning false.
    CreateKey(path);
  } else if (!hive_->KeyExists(path)) {
    return false;
  }
  current_ = path;
  return true;
}

void Registry::Close() {
  // The path is reset before flushing, so the root is current even if Flush throws.
  current_.clear();
  hive_->Flush();
}

bool Registry::KeyExists(const QString& path) const { return hive_->KeyExists(path); }

void Registry::CreateKey(const QString& path) {
  if (!hive_->CreateKey(path)) {
    throw ERegistryException(QStringLiteral("Failed to create key %1").arg(path).toStdString());
  }
}

bool Registry::DeleteKey(const QString& path) { return hive_->DeleteKey(path); }

QStringList Registry::GetKeyNames() const { return hive_->SubKeyNames(current_); }

QStringList Registry::GetValueNames() const { return hive_->ValueNames(current_); }

std::optional<RegValue> Registry::Get(const QString& name) const {
  return hive_->GetValue(current_, name);
}

void Registry::Set(const QString& name, const RegValue& value) {
  if (!hive_->SetValue(current_, name, value)) {
    throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name).toStdString());
  }
}

bool Registry::ValueExists(const QString& name) const { return Get(name).has_value(); }

std::optional<uint32_t> Registry::GetDataType(const QString& name) const {
  const std::optional<RegValue> value = Get(name);
  if (!value) return std::nullopt;
  return value->type;
}

int Registry::GetDataSize(const QString& name) const {
  const std::optional<RegValue> value = Get(name);
  return value ? static_cast<int>(value->data.size()) : -1;
}

QString Registry::ReadString(const QString& name) const {
  const std::optional<RegValue> value = Get(name);
  // A missing value reads as empty text, but an existing value of another type throws.
  if (!value) return QString();
  const std::optional<QString> text = value->AsString();
  if (!text) InvalidDataType(name);
  return *text;
}

int32_t Registry::ReadInteger(const QString& name) const {
  const std::optional<RegValue> value = Get(name);
  // Unlike ReadString, a missing value also throws here, because a missing value and a wrong type
  // both leave number empty.
  const std::optional<uint32_t> number = value ? value->AsDword() : std::nullopt;
  if (!number) InvalidDataType(name);
  // The cast undoes the one in WriteInteger, so -1 is stored as 0xFFFFFFFF and reads back as -1.
  return static_cast<int32_t>(*number);
}

bool Registry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

int Registry::ReadBinaryData(const QString& name, void* buffer, int size) const {
  const std::optional<RegValue> value = Get(name);
  if (!value) return 0;
  // Data larger than the buffer throws instead of being truncated.
  if (value->type != kRegBinary || value->data.size() > size) InvalidDataType(name);
  // memcpy is skipped for empty data, so buffer is left untouched in that case.
  if (!value->data.isEmpty()) std::memcpy(buffer, value->data.constData(), value->data.size());
  return static_cast<int>(value->data.size());
}

void Registry::WriteString(const QString& name, const QString& text) {
  Set(name, RegValue::String(text));
}

void Registry::WriteInteger(const QString& name, int32_t number) {
  Set(name, RegValue::Dword(static_cast<uint32_t>(number)));
}

void Registry::WriteBool(const QString& name, bool flag) { WriteInteger(name, flag ? 1 : 0); }

void Registry::WriteBinaryData(const QString& name, const QByteArray& data) {
  Set(name, RegValue::Binary(data));
}

bool Registry::DeleteValue(const QString& name) { return hive_->DeleteValue(current_, name); }

void Registry::CopyKey(const QString& from, const QString& to) {
  CreateKey(to);
  // Values are copied in the source's order, so the copy keeps that order. A value that cannot be
  // read after listing is skipped rather than failing the copy.
  for (const QString& name : hive_->ValueNames(from)) {
    const std::optional<RegValue> value = hive_->GetValue(from, name);
    if (value && !hive_->SetValue(to, name, *value)) {
      throw ERegistryException(
          QStringLiteral("Failed to set data for '%1'").arg(name).toStdString());
    }
  }
  // Recurses once per subkey, building both paths with Join so that copying from the root works.
  for (const QString& sub : hive_->SubKeyNames(from)) CopyKey(Join(from, sub), Join(to, sub));
}

}  // namespace vorlan

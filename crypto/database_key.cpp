#include "crypto/database_key.h"

namespace vorlan {

// Maps each mode to its name. DatabaseKey's mode() derives the mode from which field is set: a
// strong key comes first, and a zero compatible key means none.
QString EncryptionModeName(EncryptionMode mode) {
  switch (mode) {
    case EncryptionMode::kNone:
      return QStringLiteral("none");
    case EncryptionMode::kCompatible:
      return QStringLiteral("compatible");
    case EncryptionMode::kStrong:
      return QStringLiteral("strong");
  }
  // Reached only for a value outside the three enumerators, such as one cast from an integer.
  return QString();
}

DatabaseKey DatabaseKey::Compatible(uint32_t key) {
  DatabaseKey result;
  result.compatible_ = key;
  return result;
}

DatabaseKey DatabaseKey::Strong(StrongKey key) {
  DatabaseKey result;
  result.strong_ = std::move(key);
  return result;
}

EncryptionMode DatabaseKey::mode() const {
  if (strong_) return EncryptionMode::kStrong;
  // Compatible(0) therefore reports kNone and compares equal to a default-constructed key.
  return compatible_ != 0 ? EncryptionMode::kCompatible : EncryptionMode::kNone;
}

}  // namespace vorlan

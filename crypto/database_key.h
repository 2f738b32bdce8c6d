#pragma once

// The key a database is saved with, in one of its modes: none, the compatible cipher (the
// ElfHash key of older files) or the strong mode (Argon2id + XChaCha20-Poly1305).

#include <QString>
#include <cstdint>
#include <optional>

#include "crypto/strong_key.h"

namespace vorlan {

enum class EncryptionMode { kNone, kCompatible, kStrong };

/// "none", "compatible" or "strong".
QString EncryptionModeName(EncryptionMode mode);

class DatabaseKey {
 public:
  /// No password.
  DatabaseKey() = default;
  /// The compatible cipher's key; key 0 is "no password".
  static DatabaseKey Compatible(uint32_t key);
  static DatabaseKey Strong(StrongKey key);

  EncryptionMode mode() const;
  /// The compatible key; 0 in the other modes.
  uint32_t compatibleKey() const { return compatible_; }
  /// The strong key, or null in the other modes.
  const StrongKey* strong() const { return strong_ ? &*strong_ : nullptr; }

  bool operator==(const DatabaseKey& other) const = default;

 private:
  uint32_t compatible_ = 0;
  std::optional<StrongKey> strong_;
};

}  // namespace vorlan

#pragma once

// The key of the strong encryption mode: Argon2id (libsodium's crypto_pwhash, version 1.3)
// turns a password, a random salt and a cost into a 32-byte master key; two subkeys are taken
// from it, one that enciphers (XChaCha20-Poly1305 secretstream) and one that proves the
// password (a keyed BLAKE2b of the file's header, checked before anything is deciphered).
//
// The salt and the cost travel with the key: a save reuses them, so that only opening and a
// password change pay for the derivation. The key bytes are wiped when a StrongKey dies and
// are never written anywhere but into the cipher.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace vorlan {

/// What an Argon2id derivation costs: passes over the memory, and the memory in bytes.
struct KdfCost {
  uint64_t opsLimit = 0;
  uint64_t memLimit = 0;

  bool operator==(const KdfCost&) const = default;
};

inline constexpr size_t kStrongSaltSize = 16;
inline constexpr size_t kStrongKeySize = 32;
using StrongSalt = std::array<uint8_t, kStrongSaltSize>;

/// The cost of a new strong password: about half a second on a current desktop.
KdfCost DefaultKdfCost();
/// The smallest cost Argon2id accepts (for tests and fuzzing, never for a user's file).
KdfCost CheapestKdfCost();
/// True when a reader accepts to pay `cost`: within Argon2id's limits and at most 16 passes
/// over 1 GiB, so that a damaged or hostile file cannot make an open run for minutes.
bool KdfCostAcceptable(const KdfCost& cost);

/// Makes libsodium ready; false when it cannot be used (no random source).
bool StrongCryptoReady();

class StrongKey {
 public:
  /// Derives the key of `password` (its UTF-8 bytes) with `salt` and `cost`. Empty when the
  /// cost is not acceptable or the memory cannot be had.
  static std::optional<StrongKey> Derive(const QString& password, const StrongSalt& salt,
                                         const KdfCost& cost);
  /// Derives the key of a new password with a fresh random salt.
  static std::optional<StrongKey> DeriveNew(const QString& password,
                                            const KdfCost& cost = DefaultKdfCost());

  StrongKey(const StrongKey& other) = default;
  StrongKey& operator=(const StrongKey& other) = default;
  ~StrongKey();

  const StrongSalt& salt() const { return salt_; }
  const KdfCost& cost() const { return cost_; }
  /// The subkey that enciphers the member stream.
  std::span<const uint8_t, kStrongKeySize> cipherKey() const { return cipherKey_; }
  /// The keyed BLAKE2b-256 of `bytes` under the password subkey.
  std::array<uint8_t, 32> PasswordCheck(std::span<const uint8_t> bytes) const;

  /// Same password, salt and cost (compared in constant time).
  bool operator==(const StrongKey& other) const;

 private:
  StrongKey() = default;

  StrongSalt salt_{};
  KdfCost cost_;
  std::array<uint8_t, kStrongKeySize> cipherKey_{};
  std::array<uint8_t, kStrongKeySize> checkKey_{};
};

}  // namespace vorlan

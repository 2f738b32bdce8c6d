/*
 * Turns a password into a StrongKey. Argon2id (crypto_pwhash) fills a master key, and
 * crypto_kdf_derive_from_key takes two subkeys from it under one context: id 1 enciphers, id 2
 * checks the password. The master key and the password's UTF-8 copy are wiped once they are used,
 * on success and on failure alike. Derive and DeriveNew first need StrongCryptoReady, which
 * initializes libsodium once, and Derive refuses any cost outside KdfCostAcceptable before it
 * spends memory.
 */
#include "crypto/strong_key.h"

#include <sodium.h>

#include <QByteArray>

namespace vorlan {

namespace {

// Subkeys of the master key (crypto_kdf_derive_from_key): the context names this program.
constexpr char kSubkeyContext[crypto_kdf_CONTEXTBYTES + 1] = "VorlanKB";
// Different ids give independent subkeys from the same master key; changing an id changes that
// subkey for every password and salt.
constexpr uint64_t kCipherSubkey = 1;
constexpr uint64_t kCheckSubkey = 2;

// Upper bounds on a cost read with a file: 16 passes and 1 GiB (1 << 30 bytes).
constexpr uint64_t kMaxOpsLimit = 16;
constexpr uint64_t kMaxMemLimit = uint64_t{1} << 30;

}  // namespace

// Three passes over 128 MiB: about half a second on the development machine (three passes over
// 64 MiB took 0.2 s there, and the time grows faster than the memory). Files keep the cost
// they were written with, so a change here concerns new passwords only.
KdfCost DefaultKdfCost() { return KdfCost{3, uint64_t{128} << 20}; }

KdfCost CheapestKdfCost() {
  return KdfCost{crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

// All four bounds must hold: the default {3, 128 MiB} passes, while {17, 128 MiB} or {3, 2 GiB}
// fails.
bool KdfCostAcceptable(const KdfCost& cost) {
  return cost.opsLimit >= crypto_pwhash_argon2id_OPSLIMIT_MIN && cost.opsLimit <= kMaxOpsLimit &&
         cost.memLimit >= crypto_pwhash_argon2id_MEMLIMIT_MIN && cost.memLimit <= kMaxMemLimit;
}

bool StrongCryptoReady() {
  // A function-local static runs sodium_init once, even with concurrent first calls, and keeps its
  // result, so a failure is not retried.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<StrongKey> StrongKey::Derive(const QString& password, const StrongSalt& salt,
                                           const KdfCost& cost) {
  if (!StrongCryptoReady() || !KdfCostAcceptable(cost)) return std::nullopt;
  QByteArray utf8 = password.toUtf8();
  std::array<uint8_t, crypto_kdf_KEYBYTES> master{};
  const int derived = crypto_pwhash(
      master.data(), master.size(), utf8.constData(), static_cast<unsigned long long>(utf8.size()),
      salt.data(), static_cast<unsigned long long>(cost.opsLimit),
      static_cast<size_t>(cost.memLimit), crypto_pwhash_ALG_ARGON2ID13);
  // Wiped before the result is checked, so the UTF-8 copy is cleared on both paths.
  sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
  // crypto_pwhash returns nonzero when it cannot run, for example when the memory cannot be
  // allocated; the partly filled master key is wiped before returning.
  if (derived != 0) {
    sodium_memzero(master.data(), master.size());
    return std::nullopt;
  }
  StrongKey key;
  key.salt_ = salt;
  key.cost_ = cost;
  // Both subkeys come from the same master key and differ only in their subkey id.
  crypto_kdf_derive_from_key(key.cipherKey_.data(), key.cipherKey_.size(), kCipherSubkey,
                             kSubkeyContext, master.data());
  crypto_kdf_derive_from_key(key.checkKey_.data(), key.checkKey_.size(), kCheckSubkey,
                             kSubkeyContext, master.data());
  sodium_memzero(master.data(), master.size());
  return key;
}

std::optional<StrongKey> StrongKey::DeriveNew(const QString& password, const KdfCost& cost) {
  if (!StrongCryptoReady()) return std::nullopt;
  StrongSalt salt;
  randombytes_buf(salt.data(), salt.size());
  return Derive(password, salt, cost);
}

// Each copy made by the defaulted copy operations wipes its own key bytes when it dies.
StrongKey::~StrongKey() {
  sodium_memzero(cipherKey_.data(), cipherKey_.size());
  sodium_memzero(checkKey_.data(), checkKey_.size());
}

std::array<uint8_t, 32> StrongKey::PasswordCheck(std::span<const uint8_t> bytes) const {
  std::array<uint8_t, 32> check{};
  crypto_generichash(check.data(), check.size(), bytes.data(), bytes.size(), checkKey_.data(),
                     checkKey_.size());
  return check;
}

// Salt and cost are compared plainly; only the key bytes go through sodium_memcmp, which takes the
// same time wherever they differ.
bool StrongKey::operator==(const StrongKey& other) const {
  return salt_ == other.salt_ && cost_ == other.cost_ &&
         sodium_memcmp(cipherKey_.data(), other.cipherKey_.data(), cipherKey_.size()) == 0 &&
         sodium_memcmp(checkKey_.data(), other.checkKey_.data(), checkKey_.size()) == 0;
}

}  // namespace vorlan

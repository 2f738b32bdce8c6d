/*
 * Pure functions behind the password dialog's enabling rules and results, plus making and checking
 * database keys; none of them touches a window. The two ChangePassword rules read both entries and
 * the Password rules read one. NewDatabaseKey makes a key from a new password, and
 * PasswordOpensKey later tests a password against such a key.
 */
#include "components/encrypt_rules.h"

#include "components/modal_result.h"
#include "crypto/password_key.h"

namespace vorlan {

bool ChangePasswordOkEnabled(const QString& password, const QString& validation) {
  // Because && stops early, UnusablePasswordReason is consulted only once both entries are equal.
  // Any reason it gives disables Okay.
  return password == validation && UnusablePasswordReason(password).isEmpty();
}

QString ChangePasswordHint(const QString& password, const QString& validation) {
  // Unequal entries, or entries shorter than kMinPasswordLength, give no hint, since Okay is
  // already off for those.
  if (password != validation || password.size() < kMinPasswordLength) return QString();
  // Only entries that are equal and long enough, but whose key comes out as 0, get the message.
  if (PasswordKey(password) != 0) return QString();
  return QStringLiteral("This password cannot be used: choose another.");
}

bool PasswordOkEnabled(const QString& password) { return !password.isEmpty(); }

int PasswordResult(const QString& password, uint32_t expectedKey) {
  // A wrong password yields mrCancel, not a separate failure code, so the caller sees it exactly
  // like Cancel.
  return PasswordMatchesKey(password, expectedKey) ? mrOk : mrCancel;
}

std::optional<DatabaseKey> NewDatabaseKey(const QString& password, EncryptionMode mode,
                                          const KdfCost& cost) {
  // An unusable password gives no key in any mode; this is checked before the mode is looked at.
  if (!UnusablePasswordReason(password).isEmpty()) return std::nullopt;
  switch (mode) {
    case EncryptionMode::kNone:
      return std::nullopt;
    case EncryptionMode::kCompatible:
      return DatabaseKey::Compatible(PasswordKey(password));
    case EncryptionMode::kStrong: {
      // If deriving the strong key fails, the result is empty rather than a weaker key.
      std::optional<StrongKey> key = StrongKey::DeriveNew(password, cost);
      if (!key) return std::nullopt;
      return DatabaseKey::Strong(std::move(*key));
    }
  }
  // Reached only for a mode value outside the listed enumerators.
  return std::nullopt;
}

bool PasswordOpensKey(const QString& password, const DatabaseKey& key) {
  // A strong key is checked by deriving again from its own salt and cost and comparing the whole
  // key; any other key goes through PasswordMatchesKey with its compatible key.
  if (const StrongKey* strong = key.strong()) {
    const std::optional<StrongKey> again =
        StrongKey::Derive(password, strong->salt(), strong->cost());
    return again && *again == *strong;
  }
  return PasswordMatchesKey(password, key.compatibleKey());
}

}  // namespace vorlan

#pragma once

// The enabling and result rules of the password dialog, without a window.

#include <QString>
#include <cstdint>
#include <optional>

#include "crypto/database_key.h"
#include "crypto/password_key.h"

namespace vorlan {

/// Set-password panel: Okay is enabled when the first entry has at least 5 characters, both
/// entries are equal (case-sensitive) and the password gives a key (UnusablePasswordReason).
bool ChangePasswordOkEnabled(const QString& password, const QString& validation);

/// Set-password panel: what the hint under the entries says -- why two equal entries cannot be
/// used as a password (their key would be 0), or nothing.
QString ChangePasswordHint(const QString& password, const QString& validation);

/// Password panels: Okay is enabled when something is entered.
bool PasswordOkEnabled(const QString& password);

/// Password panels: the result Okay gives -- mrOk when the password opens `expectedKey`, mrCancel
/// otherwise (so a wrong password ends the dialog like Cancel, without a message).
int PasswordResult(const QString& password, uint32_t expectedKey);

/// What the set-password panel says of each mode.
inline constexpr const char* kStrongModeText =
    "Guessing the password is slow and any change to the file is detected; older versions of "
    "Vorlan cannot open it";
inline constexpr const char* kCompatibleModeText =
    "Compatible with older files; keeps text from casual reading, not from a determined reader";

/// The key a new `password` gives in `mode` (kStrong: Argon2id at `cost` with a fresh salt,
/// about half a second at the default cost). Empty for kNone, an unusable password or a key
/// that cannot be derived.
std::optional<DatabaseKey> NewDatabaseKey(const QString& password, EncryptionMode mode,
                                          const KdfCost& cost = DefaultKdfCost());

/// True when `password` is the password of `key` (false for a key without password). In the
/// strong mode this derives the key again with the key's salt and cost.
bool PasswordOpensKey(const QString& password, const DatabaseKey& key);

}  // namespace vorlan

#pragma once

// The enabling and result rules of the password dialog, without a window.

#include <QString>
#include <cstdint>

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

}  // namespace vorlan

#pragma once

// The enabling and result rules of the password dialog, without a window.

#include <QString>
#include <cstdint>

namespace vorlan {

inline constexpr int kMinPasswordLength = 5;
inline constexpr int kMaxPasswordLength = 255;

/// Set-password panel: Okay is enabled when the first entry has at least 5 characters and both
/// entries are equal (case-sensitive).
bool ChangePasswordOkEnabled(const QString& password, const QString& validation);

/// Password panels: Okay is enabled when something is entered.
bool PasswordOkEnabled(const QString& password);

/// Password panels: the result Okay gives -- mrOk when the password opens `expectedKey`, mrCancel
/// otherwise (so a wrong password ends the dialog like Cancel, without a message).
int PasswordResult(const QString& password, uint32_t expectedKey);

}  // namespace vorlan

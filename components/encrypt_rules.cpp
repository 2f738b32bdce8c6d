#include "components/encrypt_rules.h"

#include "components/modal_result.h"
#include "crypto/password_key.h"

namespace vorlan {

bool ChangePasswordOkEnabled(const QString& password, const QString& validation) {
  return password == validation && UnusablePasswordReason(password).isEmpty();
}

QString ChangePasswordHint(const QString& password, const QString& validation) {
  if (password != validation || password.size() < kMinPasswordLength) return QString();
  if (PasswordKey(password) != 0) return QString();
  return QStringLiteral("This password cannot be used: choose another.");
}

bool PasswordOkEnabled(const QString& password) { return !password.isEmpty(); }

int PasswordResult(const QString& password, uint32_t expectedKey) {
  return PasswordMatchesKey(password, expectedKey) ? mrOk : mrCancel;
}

}  // namespace vorlan

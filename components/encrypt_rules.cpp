#include "components/encrypt_rules.h"

#include "components/modal_result.h"
#include "crypto/password_key.h"

namespace vorlan {

bool ChangePasswordOkEnabled(const QString& password, const QString& validation) {
  return password.size() >= kMinPasswordLength && password == validation;
}

bool PasswordOkEnabled(const QString& password) { return !password.isEmpty(); }

int PasswordResult(const QString& password, uint32_t expectedKey) {
  return PasswordMatchesKey(password, expectedKey) ? mrOk : mrCancel;
}

}  // namespace vorlan

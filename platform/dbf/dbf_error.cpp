/*
 * Builds the message of a thrown DbfError from a file name and a problem, and turns errno values
 * into readable text.
 */
#include "platform/dbf/dbf_error.h"

#include <cstring>

namespace vorlan::dbf {

void Fail(const QString& file, const QString& what) {
  throw DbfError(QStringLiteral("%1: %2").arg(file, what).toStdString());
}

QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace vorlan::dbf

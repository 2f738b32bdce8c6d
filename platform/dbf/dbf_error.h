#pragma once

// Building the messages of DbfError: "<file>: <what> (<where>)".

#include <QString>

#include "platform/dbf/tz_dbf.h"

namespace vorlan::dbf {

/// Throws DbfError with the message "<file>: <what>".
[[noreturn]] void Fail(const QString& file, const QString& what);

/// The text of the last system error (errno) for messages.
QString SystemErrorText(int error);

}  // namespace vorlan::dbf

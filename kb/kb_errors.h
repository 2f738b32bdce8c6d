#pragma once

// Exceptions of the knowledge-base layer. Each class stands for one kind of contract violation;
// the helper functions build their fixed message texts so that every thrower words them alike.
// what() is UTF-8.

#include <QString>
#include <stdexcept>
#include <string>

namespace vorlan {

/// A file could not be locked, read or written.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

/// A number outside its permitted range.
class ERangeError : public std::runtime_error {
 public:
  explicit ERangeError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

/// A value that cannot be turned into what is asked for (an empty topic name, a text too long
/// for its field).
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

/// "Unable to lock database"
inline QString UnableToLockDatabaseMessage() { return QStringLiteral("Unable to lock database"); }

/// "%d is not within the valid range of %d..%d"
inline QString RangeErrorMessage(long long value, long long low, long long high) {
  return QStringLiteral("%1 is not within the valid range of %2..%3").arg(value).arg(low).arg(high);
}

/// "%s is not a valid topic name"
inline QString InvalidTopicNameMessage(const QString& name) {
  return QStringLiteral("%1 is not a valid topic name").arg(name);
}

/// "<what> is too long (<n> bytes, at most <width>)", e.g. "Topic name is too long (300 bytes,
/// at most 254)".
inline QString TextTooLongMessage(const QString& what, long long bytes, long long width) {
  return QStringLiteral("%1 is too long (%2 bytes, at most %3)").arg(what).arg(bytes).arg(width);
}

/// The message of an exception as a QString.
inline QString ErrorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace vorlan

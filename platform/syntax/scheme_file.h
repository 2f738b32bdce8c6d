// The ".sch" file format: UTF-8 JSON, one object per scheme (docs/file-format.md).
// Reader and writer share the names below.
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

#include "platform/syntax/syntax_scheme.h"

namespace vorlan {

namespace scheme_file {
inline constexpr char kFormat[] = "vorlan-syntax-scheme";
inline constexpr int kVersion = 1;  // readers accept versions up to this one
inline constexpr qsizetype kMaxFileSize = 16 * 1024 * 1024;
inline constexpr int kMaxBlocks = 256;
inline constexpr int kMaxStyles = 240;  // style numbers the highlighter can give out
}  // namespace scheme_file

// what() is the message for the user; Reason() says what exactly was wrong, when known.
class ESchemeError : public std::runtime_error {
 public:
  explicit ESchemeError(const std::string& message, std::string reason = {})
      : std::runtime_error(message), reason_(std::move(reason)) {}
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// The message shown when a scheme file cannot be read or written.
QString SchemeReadErrorText(const QString& path);

QByteArray SchemeToJson(const TSyntaxScheme& scheme);
// Parses; throws ESchemeError (with a short reason) on anything that is not a valid scheme.
TSyntaxScheme SchemeFromJson(const QByteArray& json);

// The display name of a scheme file without reading all of it: checks that the bytes are one
// JSON object whose brackets and strings are whole, with the format tag and a version this
// reader accepts, and returns its "Name". What lies inside the other members is checked when
// the scheme is loaded. Throws ESchemeError (with a short reason) otherwise.
QString SchemeNameFromJson(const QByteArray& json);

}  // namespace vorlan

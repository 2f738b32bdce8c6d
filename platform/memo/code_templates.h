// Code templates: named pieces of code inserted on request, the caret placed at the "|" mark.
// Stored in ".ctp" files (UTF-8 JSON; docs/file-format.md).
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace vorlan {

namespace template_file {
inline constexpr char kFormat[] = "vorlan-code-templates";
inline constexpr int kVersion = 1;
inline constexpr qsizetype kMaxFileSize = 8 * 1024 * 1024;
}  // namespace template_file

struct TCodeTemplate {
  QString Name;         // the word typed to call it
  QString Description;  // shown in the template list; never contains "|"
  QString Code;         // lines joined by "\n"; "|" marks the caret
  bool operator==(const TCodeTemplate&) const = default;
};

enum class TTemplatesType { None, Custom };

class ETemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TCodeTemplates {
 public:
  std::vector<TCodeTemplate> Items;

  const TCodeTemplate* Find(const QString& name) const;  // without regard to case
  void Clear() { Items.clear(); }

  QByteArray ToJson() const;
  static TCodeTemplates FromJson(const QByteArray& json);  // throws ETemplateError
  void LoadFromFile(const QString& path);                  // throws ETemplateError
  void SaveToFile(const QString& path) const;              // atomic; throws ETemplateError
};

// The text a template inserts: its code with the first "|" removed, every line after the first
// given `indent`, lines joined by `eol`; *caret receives the offset (in UTF-8 bytes) of the mark,
// or the end of the text without one.
QByteArray ExpandTemplateCode(const QString& code, const QString& indent, const QString& eol,
                              int* caret);

}  // namespace vorlan

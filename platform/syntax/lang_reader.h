// Reading GtkSourceView language files (".lang", version 2 XML) into language descriptions:
// metadata (name, globs, comment delimiters), keyword contexts grouped by the kind of their
// style, string and comment contexts whose start and end are plain text, number and
// preprocessor contexts. Rules that only a regular expression can say are left out and named
// in TLanguageDescription::Skipped. Used by the build's conversion and for files users drop
// into their syntax folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>

#include "platform/syntax/language_description.h"

namespace vorlan {

struct TLangNode;

// The parsed ".lang" files one conversion may refer to ("c:comment" in cpp.lang), by language
// id. Files that fail to parse are not added.
class TLangLibrary {
 public:
  TLangLibrary();
  ~TLangLibrary();
  TLangLibrary(const TLangLibrary&) = delete;
  TLangLibrary& operator=(const TLangLibrary&) = delete;

  // Parses and keeps a file; returns its language id. Throws ESchemeError with a reason when
  // the bytes are not a language file.
  QString Add(const QByteArray& xml);
  // Every file of `folder` ending in ".lang" that parses; the others are ignored here (reading
  // them on their own gives their reason).
  void AddFolder(const QString& folder);

  // The description of a language added before. Throws ESchemeError for an unknown id or a
  // hidden helper language (one that only other languages include).
  TLanguageDescription Describe(const QString& id) const;
  QStringList Ids() const;
  bool IsHidden(const QString& id) const;

 private:
  std::map<QString, std::unique_ptr<TLangNode>> languages_;
};

// The description of one ".lang" file on its own (references to other languages are left
// out). Throws ESchemeError with a reason (bad XML, not a language file, hidden language).
TLanguageDescription ReadLangFile(const QByteArray& xml);

}  // namespace vorlan

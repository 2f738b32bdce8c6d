// The scheme folder: the display names of its ".sch" files and the file behind a syntax name.
// The scheme catalogue of the program and the exporters read the folder the same way.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "platform/syntax/syntax_scheme.h"

namespace vorlan {

struct TSchemeEntry {
  QString Name;      // the display name stored in the scheme file
  QString BaseName;  // the file name before its first "."; empty for "{none}"
  QString Suffix = QStringLiteral(".sch");  // ".lang" for a language file converted on reading
};
using TSchemeList = std::vector<TSchemeEntry>;

inline constexpr char kNoScheme[] = "{none}";

// The readable schemes of `folder`, sorted by name without regard to case, "{none}" first: its
// ".sch" files and its GtkSourceView ".lang" files (converted when read; a ".sch" of the same
// name wins). The message of each file that cannot be read goes to `errors` (when given), for a
// ".lang" file with the reason; the file is left out.
TSchemeList ScanSchemeFolder(const QString& folder, QStringList* errors = nullptr);

struct TFoundScheme {
  int Index = 0;  // 0 ("{none}") when not found
  QString Path;   // folder + base name + ".sch"; empty when not found
};

// The entry whose name equals `name` ignoring case, as the syntax boxes choose it.
TFoundScheme FindSchemeIn(const TSchemeList& list, const QString& folder, const QString& name);

// The schemes of one folder by syntax name, each file read at its first use. For code that
// colours many texts without windows (the exporters).
class TSchemeShelf {
 public:
  // An empty folder name gives a shelf without schemes.
  explicit TSchemeShelf(const QString& folder);

  // The scheme a topic of this syntax is shown with; null for "{none}", a name the folder does
  // not have, or a file that cannot be read.
  const TSyntaxScheme* Find(const QString& syntax);

 private:
  QString folder_;
  TSchemeList list_;
  std::map<QString, std::unique_ptr<TSyntaxScheme>> loaded_;  // by file path; null: unreadable
};

}  // namespace vorlan

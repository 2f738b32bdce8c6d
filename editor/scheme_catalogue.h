// The scheme catalogue: the display names of the scheme files in the scheme folder, "{none}"
// first, and applying a scheme to a memo source by name or by a file's extension.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <functional>
#include <vector>

#include "platform/syntax/scheme_folder.h"

namespace vorlan {

class TMemoSource;
class TDCMemo;

// What the main window offers the catalogue: its syntax box, the "New Topic Syntax" menu and
// the file pages.
class ISyntaxListsHost {
 public:
  virtual ~ISyntaxListsHost() = default;
  // Empties the topic syntax box and removes every item of the New Topic Syntax menu.
  virtual void ClearSyntaxLists() = 0;
  // Adds one entry: a box item and a radio menu item with tag `index`.
  virtual void AddSyntaxEntry(int index, const QString& name) = 0;
  // The menu item at `position` starts a new menu column.
  virtual void BreakNewTopicSyntaxMenu(int position) = 0;
  // Every file page copies the topic box's items and chooses its scheme again by extension.
  virtual void RefillFilePages() = 0;
  // The main window's font, for DropWidth.
  virtual QFontMetrics InterfaceFontMetrics() const = 0;
};

class TSchemeCatalogue {
 public:
  // schemesPath() is asked at every scan (the settings store's ReadSchemesPath in the program).
  explicit TSchemeCatalogue(std::function<QString()> schemesPath);

  const TSchemeList& SchemeList() const { return list_; }
  QString SchemesPath() const { return path_; }
  int DropWidth() const { return dropWidth_; }
  void SetHost(ISyntaxListsHost* host) { host_ = host; }
  // Receives the message of each scheme file a scan could not read.
  std::function<void(const QString& message)> OnSchemeError;

  // Scans the folder; an unreadable scheme file is reported through OnSchemeError and left
  // out, so that the list and the syntax boxes stay the same. Then FillSyntaxLists.
  void RescanSchemes();
  // Fills the host's lists from the catalogue and computes DropWidth.
  void FillSyntaxLists();
  TFoundScheme FindScheme(const QString& name) const;

  // Applies a scheme by name: "{none}" or a name whose file cannot be found (after one rescan)
  // leaves the source without a scheme. Returns the scheme file's path (empty for none).
  // Throws ESchemeError for a file that cannot be read; the source keeps its scheme then.
  QString ApplyScheme(TMemoSource& source, const QString& name);
  // By the extension of an existing file (settings store table), else by its whole name or its
  // first line (SchemeForFile); returns the index of the scheme applied in the list (0 for
  // none) and its path in *path.
  int ApplySchemeForFile(TMemoSource& source, const QString& fileName, QString* path = nullptr);

 private:
  std::function<QString()> schemesPathFn_;
  QString path_;
  TSchemeList list_;
  int dropWidth_ = 0;
  ISyntaxListsHost* host_ = nullptr;
};

// The code template file of a scheme file: "codetemplates" below its folder, extension ".ctp".
QString TemplateFileFor(const QString& schemePath);
// Loads the templates of a scheme into a memo and its partner: type "Custom" when the template
// file exists, "None" otherwise (also for an empty path). Throws ETemplateError on a damaged file.
void LoadCodeTemplates(TDCMemo* memo, TDCMemo* partner, const QString& schemePath);

}  // namespace vorlan

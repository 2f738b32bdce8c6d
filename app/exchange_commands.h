#pragma once

// Export Topics and Import Topics of the Topic menu. A plain class over the database, the tree
// control and the prompter; the main window wires it to its menu items.
//
// The import runs in two steps: the whole exchange file is read and every record checked and
// every clash settled (the questions are asked) before anything is written; the database is
// saved first, so that an import that fails while writing can be dropped by reopening the
// combined file, and nothing half-imported stays.

#include <QString>
#include <functional>

#include "app/prompter.h"
#include "exchange/publish.h"
#include "kb/database.h"
#include "platform/treeview/dc_tree_view.h"

namespace vorlan {

/// What an import did, for the user: "N topic(s) imported, M skipped." (replaced topics count as
/// imported).
QString ImportReport(const ImportResult& result);

class TExchangeCommands {
 public:
  /// Every reference must outlive the commands.
  TExchangeCommands(Database& db, TDCTreeView& tree, TPrompter& prompter);

  /// Offers to save pending topic edits; true when none remain (throws EAbort on Cancel).
  std::function<bool()> SavePendingTopic;
  /// Loads the selected node into the editor (after an import replaced what it shows).
  std::function<void()> LoadSelected;
  /// Runs after the database had to be reopened because an import failed while writing.
  std::function<void()> DatabaseReopened;
  /// The exchange key; ReadExchangeKey by default.
  std::function<uint32_t()> ExchangeKey;
  /// The scheme folder HTML pages take their colours from; ReadSchemesPath by default, the
  /// folder the syntax boxes are filled from.
  std::function<QString()> SchemesPath;
  /// Width in pixels the file name in the export report is shortened to; 0: a third of the
  /// screen's width.
  int ReportNameWidth = 0;

  /// "&Export Topics...". Returns the number of selected topics (-1 when nothing was done).
  int ExportTopics1Click();
  /// "I&mport Topics...": imports, shows the first imported topic (its folders expanded, itself
  /// selected and loaded) and says how many topics were imported and skipped. Failures are
  /// thrown (EInOutError) for the general error display.
  void ImportTopics1Click();

  /// "Export as Markdown..." and "Export as HTML...": the selected topics and every topic in
  /// the selected folders' branches, into a folder the user chooses. Returns the number of
  /// topics written (-1 when nothing was done).
  int PublishTopics1Click(PublishFormat format);

  /// `ExportTopics`: writes the selected topics to `fileName` and returns how many topic nodes
  /// were selected. With none, the file is left empty.
  int ExportTopics(const QString& fileName);
  /// `ImportTopicFile`: imports `fileName` with `options`, asking under "Confirm".
  ImportResult ImportTopicFile(const QString& fileName, ImportOptions options);

 private:
  bool Ready();

  Database& db_;
  TDCTreeView& tree_;
  TPrompter& prompter_;
};

}  // namespace vorlan

/*
 * Implements the Export Topics, Export as Markdown/HTML and Import Topics commands over the
 * database, the tree control and the prompter. Each click handler first calls Ready, asks the user
 * through the prompter, does the work under a busy cursor and then reports in a message box.
 * Export writes the selected topics' records to a .vnx exchange file scrambled with ExchangeKey.
 * Publish gathers the topics of the selected branches and writes them as pages into a folder.
 * Import reads the whole file, saves the database, writes the records, and reopens the saved
 * database if writing fails part-way. Every failure is thrown as EInOutError.
 */
#include "app/exchange_commands.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <set>

#include "app/busy_cursor.h"
#include "app/database_commands.h"
#include "exchange/exchange_file.h"
#include "kb/kb_errors.h"
#include "kb/member_files.h"
#include "kb/topic_history.h"
#include "platform/tree/tree_order.h"
#include "settings/breggy.h"

namespace vorlan {

// Replaced topics are added to the added ones: added 3, replaced 2, skipped 1 reads "5 topic(s)
// imported, 1 skipped."
QString ImportReport(const ImportResult& result) {
  return QStringLiteral("%1 topic(s) imported, %2 skipped.")
      .arg(result.added + result.replaced)
      .arg(result.skipped);
}

TExchangeCommands::TExchangeCommands(Database& db, TDCTreeView& tree, TPrompter& prompter)
    : db_(db), tree_(tree), prompter_(prompter) {
  // The defaults are set here, so a caller can still swap either function after construction.
  ExchangeKey = [] { return ReadExchangeKey(); };
  SchemesPath = [] { return ReadSchemesPath(); };
}

bool TExchangeCommands::Ready() {
  // An unset SavePendingTopic counts as nothing pending; when it is set, its answer decides, and
  // an EAbort it throws passes straight through.
  if (!db_.IsOpen() || tree_.SelectedNodes().empty()) return false;
  return !SavePendingTopic || SavePendingTopic();
}

int TExchangeCommands::ExportTopics1Click() {
  if (!Ready()) return -1;
  const std::optional<QString> chosen = prompter_.ExportFileName();
  if (!chosen) return -1;
  // Both the overwrite check and the export use the name WithExtension returns, so the check looks
  // at the file that is actually written.
  const QString fileName = WithExtension(*chosen, ".vnx");
  if (!ConfirmOverwrite(fileName, QString(), prompter_)) return -1;
  int count = 0;
  {
    // The busy cursor is scoped to the export alone, so it is gone before the report box appears.
    TBusyCursor busy;
    count = ExportTopics(fileName);
  }
  // ReportNameWidth when positive, otherwise a third of the primary screen: 1920 px gives 640, and
  // with no screen 1024 / 3 gives 341.
  int width = ReportNameWidth;
  if (width <= 0) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    width = (screen != nullptr ? screen->geometry().width() : 1024) / 3;
  }
  // Eliding in the middle keeps both the drive or root and the file name of a long path.
  const QString shown =
      QFontMetrics(tree_.font())
          .elidedText(QFileInfo(fileName).absoluteFilePath(), Qt::ElideMiddle, width);
  QString text;
  // A count of 0 still means ExportTopics ran and left the file empty.
  if (count == 0) {
    text = QStringLiteral("Their are no topics selected.");
  } else if (count == 1) {
    text = QStringLiteral("Topic has been exported to:\n   '") + shown + QStringLiteral("'");
  } else {
    text = QString::number(count) + QStringLiteral(" topics have been exported to:") +
           QStringLiteral("\n") + QStringLiteral("   '") + shown + QStringLiteral("'");
  }
  prompter_.Message(QStringLiteral("Vorlan"), text, QMessageBox::Information, QMessageBox::Ok);
  return count;
}

int TExchangeCommands::ExportTopics(const QString& fileName) {
  std::vector<const TreeNode*> selection;
  for (TreeNode* node : tree_.SelectedNodes()) selection.push_back(node);
  int count = 0;
  // The last argument receives the number of selected topic nodes, and that number is what this
  // method returns.
  const std::vector<ExchangeRecord> records = ExportTopicRecords(db_, selection, &count);
  QString error;
  // With no topic the file stays empty: no records, no signature, not enciphered.
  const WriteOptions options = ExportWriteOptions(db_);
  const bool written =
      count == 0
          ? WriteFileSafely(fileName, QByteArray(), &error, PosixFileOps(), options)
          : WriteExchangeFile(fileName, records, ExchangeKey(), &error, PosixFileOps(), options);
  // The error text from the failed write becomes the message of the thrown EInOutError.
  if (!written) throw EInOutError(error);
  return count;
}

int TExchangeCommands::PublishTopics1Click(PublishFormat format) {
  if (!Ready()) return -1;
  const std::optional<QString> folder =
      prompter_.FolderName(format == PublishFormat::kMarkdown ? QStringLiteral("Export as Markdown")
                                                              : QStringLiteral("Export as HTML"));
  if (!folder) return -1;
  std::vector<const TreeNode*> topics;
  // A topic that is selected itself and also lies inside a selected folder is collected once, the
  // first time it is met.
  std::set<const TreeNode*> seen;
  // Recursion stops at a topic node, so only non-topic nodes have their children walked.
  std::function<void(const TreeNode*)> collect = [&](const TreeNode* node) {
    if (IsTopicNode(node)) {
      if (seen.insert(node).second) topics.push_back(node);
      return;
    }
    for (int i = 0; i < node->ChildCount(); ++i) collect(node->Child(i));
  };
  for (TreeNode* node : tree_.SelectedNodes()) collect(node);
  std::vector<ExchangeRecord> records;
  {
    TBusyCursor busy;
    records = ExportTopicRecords(db_, topics);
    QString error;
    // With no records nothing is written and the folder is left untouched; a throw here still
    // restores the cursor as the scope unwinds.
    if (!records.empty() && !PublishTopics(records, *folder, format, SchemesPath(), &error,
                                           PosixFileOps(), ExportWriteOptions(db_))) {
      throw EInOutError(error);
    }
  }
  // The count is the number of records returned, which is not necessarily the number of collected
  // topics.
  const int count = static_cast<int>(records.size());
  const QString text = count == 0 ? QStringLiteral("Their are no topics selected.")
                                  : QString::number(count) +
                                        QStringLiteral(" topics have been exported to:\n   '") +
                                        *folder + QStringLiteral("'");
  prompter_.Message(QStringLiteral("Vorlan"), text, QMessageBox::Information, QMessageBox::Ok);
  return count;
}

void TExchangeCommands::ImportTopics1Click() {
  if (!Ready()) return;
  const std::optional<TImportChoice> choice = prompter_.AskImportTopics();
  if (!choice) return;
  ImportResult result;
  {
    TBusyCursor busy;
    result = ImportTopicFile(choice->fileName, choice->options);
  }
  // The first topic written is shown: its folders opened, itself selected and loaded.
  TreeNode* first = nullptr;
  if (!result.writtenIds.empty()) {
    // The node is found by a pre-order walk, comparing each topic node's data with the first
    // written id.
    for (TreeNode* node : PreOrderNodes(db_.KnowledgeTree())) {
      if (IsTopicNode(node) && node->data == result.writtenIds.front()) {
        first = node;
        break;
      }
    }
  }
  if (first != nullptr) {
    tree_.MakeVisible(first);
    tree_.Select(first);
  }
  // Reloaded even when nothing was written, since the editor may show a topic the import replaced.
  if (LoadSelected) LoadSelected();
  prompter_.Message(QStringLiteral("Vorlan"), ImportReport(result), QMessageBox::Information,
                    QMessageBox::Ok);
}

ImportResult TExchangeCommands::ImportTopicFile(const QString& fileName, ImportOptions options) {
  QString error;
  // The whole file is read and checked before the database is touched, so a bad file throws with
  // nothing changed.
  const auto records = ReadExchangeFile(fileName, ExchangeKey(), &error);
  if (!records) throw EInOutError(error);
  // The combined file is the state an import that fails while writing goes back to.
  if (!db_.SaveTree() || !db_.SaveDatabase()) throw EInOutError(db_.LastError());
  // This replaces any confirmReplace the caller set; only a Yes answer allows the replace.
  options.confirmReplace = [this](const QString& caption) {
    return prompter_.Message(QStringLiteral("Confirm"),
                             QStringLiteral("Replace topic: '") + caption + QStringLiteral("'?"),
                             QMessageBox::Question,
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  // The selection is taken before the import, so RefreshFromModel can restore it once the tree is
  // rebuilt.
  TreeNode* selected = tree_.Selected();
  ImportResult result;
  try {
    result = ImportTopicRecords(db_, *records, options);
  } catch (const ImportError& e) {
    // When the failed import had already written, the in-memory database is dropped and the saved
    // file is reopened by its name. DatabaseReopened then lets the views rebind before the error
    // is thrown.
    if (e.DatabaseChanged()) {
      const QString name = db_.CurrentDatabaseName();
      db_.DiscardDatabase();
      db_.OpenDatabase(name, OpenOptions{true, false, 0, {}});
      if (DatabaseReopened) DatabaseReopened();
      throw EInOutError(QString::fromUtf8(e.what()) + QStringLiteral("\nNothing was imported."));
    }
    throw EInOutError(QString::fromUtf8(e.what()));
  }
  // Only a successful import reaches this point: the tree is rebuilt first, then the tree and the
  // database are saved.
  tree_.RefreshFromModel(selected);
  if (!db_.SaveTree()) throw EInOutError(db_.LastError());
  if (!db_.SaveDatabase()) throw EInOutError(db_.LastError());
  return result;
}

}  // namespace vorlan

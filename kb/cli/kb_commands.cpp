/*
 * The vorlan-kb commands. RunKbCommand first answers the program options. It then splits the words
 * into positional words and "--name value" options and refuses options that the usage text does
 * not give for the command. Finally it dispatches to one Command function. A command signals
 * failure by throwing CommandError, which RunKbCommand turns into a message on the error stream
 * and an exit status. Commands that need an open database use OpenedDatabase. It owns a private
 * working folder and a Database opened for reading or writing. A writing command ends with Save;
 * until then, the destructor discards the session.
 */
#include "kb/cli/kb_commands.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <map>
#include <optional>

#include "crypto/password_key.h"
#include "kb/cli/cli_host.h"
#include "kb/cli/kb_usage_options.h"
#include "kb/combined_file.h"
#include "kb/combined_file_create.h"
#include "kb/combined_file_strong.h"
#include "kb/database.h"
#include "kb/database_check.h"
#include "kb/database_maintenance.h"
#include "kb/deleted_topics.h"
#include "kb/kb_errors.h"
#include "kb/topic_search.h"
#include "kb/topic_table_format.h"
#include "kb/working_folder.h"
#include "platform/dbf/tz_dbf.h"
#include "platform/files/input_file.h"
#include "platform/tree/tree_order.h"
#include "vorlan_version.h"

#ifdef VORLAN_KB_EXCHANGE
#include "exchange/exchange_file.h"
#include "exchange/publish.h"
#include "exchange/topic_exchange.h"
#include "kb/cli/syntax_commands.h"
#include "settings/breggy.h"
#endif

namespace vorlan {

namespace {

// The longest name CleanName accepts, counted as QString size, which is in UTF-16 units.
constexpr int kMaxNameLength = 150;

/// The exit status of a check that could not be done (as opposed to 1: problems found).
constexpr int kExitNotChecked = 2;

/// A command failed; the message goes to standard error. Empty when the host has already
/// reported it.
struct CommandError {
  QString message;
  // The status RunKbCommand returns for this error: 1 unless the thrower sets another, as check
  // does with kExitNotChecked.
  int exitCode = 1;
};

/// The arguments of one command: positional words and "--name value" options.
struct Arguments {
  // Every non-option word, starting with the command name at index 0, so FILE is positional[1] in
  // every command.
  QStringList positional;
  // Keys are names without the leading "--". A repeated option keeps its last value. A flag maps
  // to an empty text, so Has, not Option, tells whether a flag was given.
  std::map<QString, QString> options;

  QString Option(const QString& name) const {
    const auto it = options.find(name);
    return it == options.end() ? QString() : it->second;
  }
  bool Has(const QString& name) const { return options.count(name) != 0; }
};

/// Whether `arg` is a flag without a value for `command`.
bool IsFlag(const QString& command, const QString& arg) {
  // These two are read as flags whatever the command; the search flags count as flags only after
  // "search", so elsewhere "--case" would swallow the next word as its value.
  if (arg == QLatin1String("--strong") || arg == QLatin1String("--compatible")) return true;
  if (command != QLatin1String("search")) return false;
  for (const char* flag : {"--titles", "--keywords", "--content", "--case", "--words"}) {
    if (arg == QLatin1String(flag)) return true;
  }
  return false;
}

// Walks every word, the command included. A word starting with "--" that is not a flag takes the
// next word as its value, even when that word also starts with "--". Example: "add F.vnb --name x
// --wait" gives nullopt, because --wait has no word after it.
std::optional<Arguments> ParseArguments(const QStringList& args) {
  Arguments parsed;
  const QString command = args.isEmpty() ? QString() : args.front();
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (IsFlag(command, arg)) {
      parsed.options[arg.mid(2)] = QString();  // flags without a value
    } else if (arg.startsWith(QStringLiteral("--"))) {
      if (i + 1 >= args.size()) return std::nullopt;
      parsed.options[arg.mid(2)] = args[++i];
    } else {
      parsed.positional << arg;
    }
  }
  return parsed;
}

/// Folder and topic names lose TAB, LF and CR and hold at most 150 characters.
QString CleanName(QString name, const QString& what) {
  // The characters are removed, not refused, so "a\tb" becomes "ab"; the empty and length checks
  // judge what remains.
  name.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
  if (name.isEmpty()) throw CommandError{what + QStringLiteral(" is empty")};
  if (name.size() > kMaxNameLength) {
    throw CommandError{QStringLiteral("%1 is longer than %2 characters: %3")
                           .arg(what)
                           .arg(kMaxNameLength)
                           .arg(name)};
  }
  return name;
}

int ParseId(const QString& text) {
  bool ok = false;
  // A word that is not a whole number in int range, such as "12a", throws instead of becoming 0.
  const int id = text.toInt(&ok);
  if (!ok) throw CommandError{QStringLiteral("not a topic identifier: ") + text};
  return id;
}

/// The database file a command acts on: exactly the file named, which must exist and carry
/// the ".vnb" extension (the tool never renames or creates a database except with `new`).
void RequireExisting(const QString& file) {
  // Case is ignored, so "DATA.VNB" passes; everything else about the file is judged by
  // InputFileProblem.
  if (!file.endsWith(QLatin1String(combined_file::kCombinedExtension.data()),
                     Qt::CaseInsensitive)) {
    throw CommandError{file + QStringLiteral(": not a Vorlan database name (it must end in .vnb)")};
  }
  // A FIFO or a device would hold the first read until something writes to it.
  if (const QString problem = InputFileProblem(file); !problem.isEmpty()) {
    throw CommandError{problem};
  }
}

/// The working folder of this run alone (OwnWorkingFolder), so that the working files of a
/// running program are never touched. Removed with everything in it.
class PrivateWorkingFolder {
 public:
  // A failure throws from the constructor, so the destructor and Path never run with owned_ empty.
  PrivateWorkingFolder() {
    QString error;
    owned_ = OwnWorkingFolder(&error);
    if (!owned_) throw CommandError{QStringLiteral("No working folder: ") + error};
  }
  // Deletes the folder and whatever the command left in it, including the plain text that was
  // extracted from an encrypted database.
  ~PrivateWorkingFolder() { QDir(owned_->Path()).removeRecursively(); }
  PrivateWorkingFolder(const PrivateWorkingFolder&) = delete;
  PrivateWorkingFolder& operator=(const PrivateWorkingFolder&) = delete;

  QString Path() const { return owned_->Path(); }

 private:
  std::unique_ptr<OwnedFolder> owned_;
};

/// How long a command that changes a database waits for another writer: "--wait SECONDS".
int WaitMilliseconds(const Arguments& a) {
  // Without --wait the open is given 0 ms to wait for another writer.
  if (!a.Has(QStringLiteral("wait"))) return 0;
  bool ok = false;
  const double seconds = a.Option(QStringLiteral("wait")).toDouble(&ok);
  if (!ok || seconds < 0 || seconds > 3600) {
    throw CommandError{QStringLiteral("--wait takes a number of seconds from 0 to 3600")};
  }
  // Fractions count: "1.5" gives 1500 ms, and 3600 s gives 3,600,000 ms, well inside int; the cast
  // drops anything below a millisecond.
  return static_cast<int>(seconds * 1000);
}

enum class Access { kRead, kWrite };

/// A database opened for one command: for reading (no lock, never saved) or for writing (the
/// database's writer lock held until the command ends).
class OpenedDatabase {
 public:
  // folder_ is declared before db_, so it is built first and its path is ready for db_'s
  // initializer; it is also destroyed after db_.
  OpenedDatabase(const QString& file, CliHost& host, Access access, int waitMilliseconds = 0)
      : db_(folder_.Path(), &host) {
    // A throw from here on runs the members' destructors but not ~OpenedDatabase, so
    // DiscardDatabase is never called for a database that did not open.
    RequireExisting(file);
    OpenOptions options;
    options.forWriting = access == Access::kWrite;
    // Only the new command makes a database; every other command needs an existing one.
    options.createMissing = false;
    options.lockWaitMilliseconds = waitMilliseconds;
    const OpenResult result = db_.OpenDatabase(file, options);
    // Every outcome other than kOpened throws, so a constructed OpenedDatabase holds an open
    // database.
    switch (result.outcome) {
      case OpenOutcome::kOpened:
        return;
      case OpenOutcome::kPasswordRefused:
      case OpenOutcome::kPostponed:
        // A wrong strong-mode password has been reported by the host already.
        throw CommandError{result.message.isEmpty()
                               ? QStringLiteral("Wrong or missing password for ") + file
                               : QString()};
      default:
        // The host has printed the message; an outcome without one gets a plain line.
        throw CommandError{result.message.isEmpty() ? QStringLiteral("Cannot open ") + file
                                                    : QString()};
    }
  }
  // Discards rather than saves, so a command that throws before Save does not write its changes
  // through CloseDatabase.
  ~OpenedDatabase() { db_.DiscardDatabase(); }

  Database& Db() { return db_; }

  /// Saves the changes into the combined file.
  void Save() {
    // CloseDatabase reports failure through LastError; the message gets a "Cannot save NAME: "
    // prefix unless it already starts with "Cannot save".
    if (!db_.CloseDatabase()) {
      const QString error = db_.LastError();
      // Most reasons name the database already.
      throw CommandError{error.startsWith(QLatin1String("Cannot save"))
                             ? error
                             : QStringLiteral("Cannot save ") + db_.CurrentDatabaseName() +
                                   QStringLiteral(": ") + error};
    }
  }

 private:
  PrivateWorkingFolder folder_;
  Database db_;
};

// Visits in pre-order: a node before its children, and children in index order; SelectTopics
// returns topics in this order.
void ForEachNode(TreeNode* node, const std::function<void(TreeNode*)>& visit) {
  visit(node);
  for (int i = 0; i < node->ChildCount(); ++i) ForEachNode(node->Child(i), visit);
}

void ForEachNode(Tree& tree, const std::function<void(TreeNode*)>& visit) {
  for (int i = 0; i < tree.TopLevelCount(); ++i) ForEachNode(tree.TopLevel(i), visit);
}

/// The folder path of a node below the root, "A\B" (empty directly under the root).
QString RelativeFolderPath(const TreeNode* topic) {
  QStringList parts;
  // Stops at the root node or at a node with no parent, so the root's caption never appears. A
  // topic in root\A\B gives "A\B".
  for (const TreeNode* n = topic->Parent(); n != nullptr && !IsRootNode(n); n = n->Parent()) {
    parts.prepend(n->caption);
  }
  return parts.join(QLatin1Char('\\'));
}

/// The folder "A\B" below the root, created where missing.
TreeNode* FolderAt(Tree& tree, const QString& path) {
  // A tree whose first node is not the root gets a new root, so every path is resolved below a
  // root.
  TreeNode* node = tree.FirstNode();
  if (!IsRootNode(node)) {
    node = tree.AddNode(nullptr, kRootCaption, kRootData, kClosedFolderImage);
    PlaceNode(tree, node);
  }
  // Empty parts are skipped, so "\A\B\" names the same folder as "A\B". Each part is cleaned like
  // a name before it is matched.
  for (const QString& part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
    const QString caption = CleanName(part, QStringLiteral("Folder name"));
    TreeNode* next = nullptr;
    for (int i = 0; i < node->ChildCount() && next == nullptr; ++i) {
      TreeNode* child = node->Child(i);
      // Only folders match, so a topic with the same caption does not stop a folder of that name
      // from being made beside it.
      if (!IsTopicNode(child) && child->caption == caption) next = child;
    }
    if (next == nullptr) {
      next = tree.AddNode(node, caption, kFolderData, kClosedFolderImage);
      PlaceNode(tree, next);
    }
    node = next;
  }
  return node;
}

// The output columns are tab-separated, so a tab inside a value would shift the columns; it
// becomes a space.
QString FieldText(QString text) { return text.replace(QLatin1Char('\t'), QLatin1Char(' ')); }

/// What `file`'s trailer (and strong header) says about its key; refuses what is not a
/// database.
FileProtection PeekFile(const QString& file) {
  RequireExisting(file);
  QString reason;
  ReadOutcome outcome = ReadOutcome::kRead;
  // With kDamaged, the reader's own reason is reported alone; any other failure also says that the
  // file is not a database.
  const std::optional<FileProtection> protection = PeekProtection(file, outcome, &reason);
  if (protection) return *protection;
  if (outcome == ReadOutcome::kDamaged) throw CommandError{reason};
  throw CommandError{QStringLiteral("Not a Vorlan database: ") + file + ": " + reason};
}

/// The key that opens `file`: none for a plain file, otherwise made from the host's password.
/// Empty when no password was given or, in the compatible mode, it is wrong (in the strong
/// mode the read finds a wrong password).
std::optional<DatabaseKey> KeyOf(const QString& file, const FileProtection& protection,
                                 CliHost& host) {
  // A plain file needs no password, and the host is never asked for one.
  if (protection.mode == EncryptionMode::kNone) return DatabaseKey();
  const std::optional<QString> password = host.AskPassword(file);
  if (!password) return std::nullopt;
  if (protection.mode == EncryptionMode::kCompatible) {
    // In the compatible mode the password is checked against the key the file names before
    // anything is read; a mismatch comes back as nullopt, just like a password that was not given.
    if (!PasswordMatchesKey(*password, protection.compatibleKey)) return std::nullopt;
    return DatabaseKey::Compatible(protection.compatibleKey);
  }
  std::optional<StrongKey> strong =
      StrongKey::Derive(*password, protection.strong.salt, protection.strong.cost);
  if (!strong) throw CommandError{QStringLiteral("Cannot derive the key of ") + file};
  return DatabaseKey::Strong(std::move(*strong));
}

/// Throws what went wrong unless `outcome` is a whole read of `file`.
void RequireRead(const QString& file, ReadOutcome outcome, const QString& reason) {
  switch (outcome) {
    case ReadOutcome::kRead:
      return;
    case ReadOutcome::kWrongPassword:
      throw CommandError{QStringLiteral("Wrong or missing password for ") + file};
    default:
      throw CommandError{reason};
  }
}

/// Extracts `file` to `base` with `key`, or throws what went wrong.
void Extract(const QString& file, const DatabaseKey& key, const QString& base, CliHost& host) {
  QString reason;
  QStringList cutMembers;
  // Members listed in cutMembers only raise a warning; the read itself has already passed
  // RequireRead.
  RequireRead(file, ReadCombinedFile(file, key, base, &reason, &cutMembers), reason);
  if (!cutMembers.isEmpty()) host.ShowWarning(MissingMembersText(file, cutMembers));
}

/// Extracts `file` to `base` with the password the host gives, or throws what went wrong;
/// false when no password was given or a compatible one does not match. In the strong mode
/// the key is derived while the file is read ahead instead of before it.
bool ExtractAsking(const QString& file, const FileProtection& protection, const QString& base,
                   CliHost& host) {
  if (protection.mode != EncryptionMode::kStrong) {
    const std::optional<DatabaseKey> key = KeyOf(file, protection, host);
    if (!key) return false;
    Extract(file, *key, base, host);
    return true;
  }
  const std::optional<QString> password = host.AskPassword(file);
  if (!password) return false;
  std::optional<StrongKey> key;
  QString reason;
  // key is passed in empty; a wrong password comes back as kWrongPassword, which RequireRead turns
  // into its message.
  RequireRead(file, ReadStrongCombinedFile(file, *password, key, base, &reason), reason);
  return true;
}

// --- the commands ---

void CommandNew(const Arguments& a, QTextStream& out) {
  if (a.positional.size() != 2) throw CommandError{QStringLiteral("usage: new FILE.vnb")};
  // The extension is forced, so "new notes" creates notes.vnb, and the existence check looks at
  // that name.
  const QString target = WithExtension(a.positional[1], combined_file::kCombinedExtension);
  if (QFileInfo::exists(target)) throw CommandError{target + QStringLiteral(" already exists")};
  QString error;
  // An empty path means failure; on success the path printed is the one CreateEmptyCombinedFile
  // returns.
  const QString created = CreateEmptyCombinedFile(target, &error);
  if (created.isEmpty())
    throw CommandError{QStringLiteral("Cannot create ") + target + ": " + error};
  out << created << "\n";
}

/// The mode of a file for `info`: "none", "compatible (...)" or "strong (...)".
QString EncryptionModeDescription(const FileProtection& protection) {
  switch (protection.mode) {
    case EncryptionMode::kNone:
      return QStringLiteral("none");
    case EncryptionMode::kCompatible:
      return QStringLiteral(
          "compatible (older cipher: keeps text from casual reading, not from a determined "
          "reader)");
    case EncryptionMode::kStrong:
      // memLimit is in bytes and shown in KiB: for example, a limit of 67,108,864 bytes prints as
      // 65536 KiB.
      return QStringLiteral("strong (Argon2id, %1 passes over %2 KiB; XChaCha20-Poly1305)")
          .arg(protection.strong.cost.opsLimit)
          .arg(protection.strong.cost.memLimit / 1024);
  }
  return QString();
}

QString EncodingName(uint8_t languageDriver) {
  if (languageDriver == kUtf8LanguageDriver) return QStringLiteral("UTF-8");
  return QStringLiteral("legacy code page (language driver 0x%1)")
      .arg(languageDriver, 2, 16, QLatin1Char('0'));
}

void CommandInfo(const Arguments& a, CliHost& host, QTextStream& out) {
  if (a.positional.size() != 2) throw CommandError{QStringLiteral("usage: info FILE")};
  const QString file = a.positional[1];
  // PeekFile runs first, so a file that is not a database fails before any line is written.
  const FileProtection protection = PeekFile(file);
  QString reason;
  const std::optional<Trailer> trailer = ReadTrailer(file, &reason);
  if (!trailer) throw CommandError{reason};

  out << "file: " << QFileInfo(file).absoluteFilePath() << "\n";
  out << "size: " << QFileInfo(file).size() << " bytes\n";
  out << "encrypted: " << (protection.mode != EncryptionMode::kNone ? "yes" : "no") << "\n";
  out << "encryption: " << EncryptionModeDescription(protection) << "\n";
  out << "members:\n";
  for (const MemberEntry& entry : trailer->entries) {
    // Trailer entries with no extension are not listed.
    if (entry.extension.empty()) continue;
    out << "  " << QString::fromStdString(entry.extension) << "  " << entry.size << " bytes\n";
  }

  // Reading the encoding and topic counts needs the members extracted; without a password the
  // output ends after the member list.
  PrivateWorkingFolder folder;
  const QString base = folder.Path() + QStringLiteral("info.vnk");
  if (!ExtractAsking(file, protection, base, host)) {
    out << "encoding: unknown (no password given)\n";
    return;
  }
  const QString dbf = WithExtension(base, ".dbf");
  if (!QFileInfo::exists(dbf)) {
    // With no .dbf member there is no table to read, so fixed lines are printed instead.
    out << "encoding: UTF-8 (no topic table yet)\ntopics: 0\n";
    return;
  }
  TTzDbf table;
  table.SetFileName(dbf);
  table.Open();
  int topics = 0;
  int deleted = 0;
  const bool hasIds = table.HasField(topic_table::kTopicId);
  // Putting hasIds in the loop condition skips the count when the table has no id field. Records
  // whose id is below kFirstTopicId are left out of both counts, though the "records" line still
  // includes them.
  for (int r = 1; hasIds && r <= table.RecordCount(); ++r) {
    if (table.Peek(topic_table::kTopicId, r).trimmed().toInt() < topic_table::kFirstTopicId)
      continue;
    ++topics;
    if (table.Peek(topic_table::kDeleted, r) == QLatin1String("T")) ++deleted;
  }
  out << "encoding: " << EncodingName(table.LanguageDriver()) << "\n";
  out << "records: " << table.RecordCount() << "\n";
  out << "topics: " << topics << " (" << deleted << " deleted)\n";
  table.Close();
}

void CommandList(const Arguments& a, CliHost& host, QTextStream& out) {
  if (a.positional.size() != 2) throw CommandError{QStringLiteral("usage: list FILE")};
  OpenedDatabase opened(a.positional[1], host, Access::kRead);
  Database& db = opened.Db();
  // Maps each topic id to its tree node once, so each record finds its folder without walking the
  // tree. emplace keeps the first node in tree order when an id appears twice.
  std::map<int, const TreeNode*> nodeOfTopic;
  ForEachNode(db.KnowledgeTree(), [&](TreeNode* node) {
    if (IsTopicNode(node)) nodeOfTopic.emplace(node->data, node);
  });
  TTzDbf& table = db.Table();
  // Records are listed in table order, deleted ones included; a topic with no tree node gets an
  // empty folder column.
  for (int r = 1; r <= table.RecordCount(); ++r) {
    table.Go(r);
    bool ok = false;
    // A record whose id does not parse is skipped like a record that is not a topic.
    const int id = table.GetField(topic_table::kTopicId).trimmed().toInt(&ok);
    if (!ok || id < topic_table::kFirstTopicId) continue;
    const auto node = nodeOfTopic.find(id);
    const QString folder = node == nodeOfTopic.end() ? QString() : RelativeFolderPath(node->second);
    out << id << "\t" << FieldText(folder) << "\t"
        << FieldText(table.GetField(topic_table::kTopicStr)) << "\t"
        << FieldText(table.GetField(topic_table::kKeywords)) << "\t"
        << FieldText(table.GetField(topic_table::kSyntax)) << "\t"
        << (table.GetBool(topic_table::kDeleted) ? "deleted" : "") << "\n";
  }
}

void CommandCat(const Arguments& a, CliHost& host, QTextStream& out) {
  if (a.positional.size() != 3) throw CommandError{QStringLiteral("usage: cat FILE ID")};
  const int id = ParseId(a.positional[2]);
  OpenedDatabase opened(a.positional[1], host, Access::kRead);
  TopicContent topic;
  QStringList lines;
  // Any id that ReadTopic cannot read, unknown ids included, ends with "No topic ID".
  if (!opened.Db().Topics().ReadTopic(id, topic, &lines)) {
    throw CommandError{QStringLiteral("No topic %1").arg(id)};
  }
  for (const QString& line : lines) out << line << "\n";
}

/// Topics holding a text, in tree order: id, folder, name and the first line that holds it (the
/// name or the keywords when the hit is there). Nothing found is a failure without a message.
void CommandSearch(const Arguments& a, CliHost& host, QTextStream& out) {
  if (a.positional.size() != 3 || a.positional[2].isEmpty()) {
    throw CommandError{QStringLiteral(
        "usage: search FILE TEXT [--titles] [--keywords] [--content] [--case] [--words]")};
  }
  OpenedDatabase opened(a.positional[1], host, Access::kRead);
  Database& db = opened.Db();
  TopicSearchOptions options;
  options.titles = a.Has(QStringLiteral("titles"));
  options.keywords = a.Has(QStringLiteral("keywords"));
  options.content = a.Has(QStringLiteral("content"));
  // When no field flag is given, all three fields are searched.
  if (!options.titles && !options.keywords && !options.content) {
    options.titles = options.keywords = options.content = true;
  }
  options.caseSensitive = a.Has(QStringLiteral("case"));
  options.wholeWords = a.Has(QStringLiteral("words"));
  options.text = a.positional[2];
  const TopicSearchResult result =
      SearchTopics(db.KnowledgeTree(), db.Topics(), options, QString(), nullptr, true, true);
  // An empty message with exit 1: nothing found is reported only through the status.
  if (!result.Found()) throw CommandError{};
  for (const TopicHit& hit : result.hits) {
    QString line;
    // The printed line depends on where the hit is: the caption, the stored keywords, or the text
    // line at the match index. An index outside the text leaves the line empty.
    if (hit.match.kind == TopicMatchKind::kTitle) {
      line = hit.node->caption;
    } else if (hit.match.kind == TopicMatchKind::kKeywords) {
      TopicContent topic;
      if (db.Topics().ReadTopic(hit.node->data, topic)) line = topic.keywords;
    } else {
      TopicContent topic;
      QStringList lines;
      if (db.Topics().ReadTopic(hit.node->data, topic, &lines) && hit.match.line >= 0 &&
          hit.match.line < lines.size()) {
        line = lines[hit.match.line];
      }
    }
    out << hit.node->data << "\t" << FieldText(RelativeFolderPath(hit.node)) << "\t"
        << FieldText(hit.node->caption) << "\t" << FieldText(line) << "\n";
  }
}

QStringList ReadLines(QTextStream& in) {
  // CR LF becomes LF and one final LF is dropped, so "a\nb\n" gives two lines, and an empty input
  // gives no lines rather than one empty line.
  QString text = in.readAll();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void CommandAdd(const Arguments& a, CliHost& host, QTextStream& in, QTextStream& out) {
  if (a.positional.size() != 2 || !a.Has(QStringLiteral("name"))) {
    throw CommandError{
        QStringLiteral("usage: add FILE --name NAME [--folder A\\B] [--keywords K] [--syntax S]")};
  }
  const QString name = CleanName(a.Option(QStringLiteral("name")), QStringLiteral("Topic name"));
  // All of standard input is read before OpenedDatabase takes the writer lock, so a slow pipe does
  // not hold the lock.
  const QStringList lines = ReadLines(in);
  OpenedDatabase opened(a.positional[1], host, Access::kWrite, WaitMilliseconds(a));
  Database& db = opened.Db();
  // A negative id means that no identifier could be given out.
  const int id = db.Topics().NewTopicId();
  if (id < 0) throw CommandError{QStringLiteral("Unable to get new topic identifier.")};
  // The record is written before the tree changes, so a failure here throws while the tree is
  // still untouched.
  if (!db.Topics().WriteTopic(-1, id, name, a.Option(QStringLiteral("keywords")),
                              a.Option(QStringLiteral("syntax")), lines)) {
    throw CommandError{QStringLiteral("Unable to save record to database.")};
  }
  Tree& tree = db.KnowledgeTree();
  // Folders in --folder that are missing are created; without --folder the topic goes directly
  // under the root.
  TreeNode* folder = FolderAt(tree, a.Option(QStringLiteral("folder")));
  PlaceNode(tree, tree.AddNode(folder, name, id, kTopicImage));
  opened.Save();
  out << id << "\n";
}

void CommandRm(const Arguments& a, CliHost& host) {
  if (a.positional.size() != 3) throw CommandError{QStringLiteral("usage: rm FILE ID")};
  const int id = ParseId(a.positional[2]);
  OpenedDatabase opened(a.positional[1], host, Access::kWrite, WaitMilliseconds(a));
  Database& db = opened.Db();
  // Ids below kFirstTopicId are refused even when a record holds them.
  const int recNo = db.Topics().FindTopicRecord(id);
  if (id < topic_table::kFirstTopicId || recNo < 1)
    throw CommandError{QStringLiteral("No topic %1").arg(id)};
  // The record is only marked deleted, so undelete can bring it back until a pack removes it.
  if (!db.Topics().SetTopicDeleted(recNo, true)) {
    throw CommandError{QStringLiteral("Unable to save record to database.")};
  }
  Tree& tree = db.KnowledgeTree();
  // Nodes are collected first and removed afterwards, because removing them during ForEachNode
  // would change the child lists it indexes; every node with the id goes, not only the first.
  std::vector<TreeNode*> nodes;
  ForEachNode(tree, [&](TreeNode* node) {
    if (IsTopicNode(node) && node->data == id) nodes.push_back(node);
  });
  for (TreeNode* node : nodes) tree.RemoveNode(node);
  opened.Save();
}

void CommandExtract(const Arguments& a, CliHost& host, QTextStream& out) {
  if (a.positional.size() != 3) throw CommandError{QStringLiteral("usage: extract FILE DIR")};
  const QString file = a.positional[1];
  const FileProtection protection = PeekFile(file);
  const QString dir = a.positional[2];
  const bool encrypted = protection.mode != EncryptionMode::kNone;
  // Remembered so that a folder created by this command can be removed again when the extraction
  // fails.
  const bool existed = QFileInfo(dir).isDir();
  {
    // The plain text of an encrypted database is for the user alone: new folders 0700 (and
    // members 0600, see ReadCombinedFile).
    const mode_t saved = encrypted ? ::umask(077) : 0;
    const bool made = QDir().mkpath(dir);
    if (encrypted) ::umask(saved);
    if (!made) throw CommandError{QStringLiteral("Cannot create ") + dir};
  }
  // Members are named after the database: notes.vnb gives DIR/notes.vnk, and SetWorkingFileNames
  // derives the other member names from it.
  const QString base = QDir(dir).filePath(QFileInfo(file).completeBaseName() + ".vnk");
  try {
    if (!ExtractAsking(file, protection, base, host))
      throw CommandError{QStringLiteral("Wrong or missing password for ") + file};
  } catch (const CommandError&) {
    if (!existed) QDir().rmdir(dir);  // made for nothing; removed only while still empty
    throw;
  }
  for (const QString& member : SetWorkingFileNames(base).members) {
    // Only members that exist after the extraction are printed, one path per line.
    if (QFileInfo::exists(member)) out << member << "\n";
  }
}

void CommandPasswd(const Arguments& a, CliHost& host) {
  const bool strong = a.Has(QStringLiteral("strong"));
  const bool compatible = a.Has(QStringLiteral("compatible"));
  if (a.positional.size() != 2 || (strong && compatible)) {
    throw CommandError{QStringLiteral("usage: passwd FILE [--strong|--compatible]")};
  }
  QString password;
  const QByteArray fromEnvironment = qgetenv("VORLAN_NEW_PASSWORD");
  // A variable that is set but empty means "remove the password", so the test is whether the
  // variable is set, not whether it has a value.
  if (qEnvironmentVariableIsSet("VORLAN_NEW_PASSWORD")) {
    password = QString::fromUtf8(fromEnvironment);
  } else {
    const auto first = ReadSecretFromTerminal(QStringLiteral("New password (empty: none): "));
    // Both prompts are asked before anything is compared; if either has no terminal, the command
    // fails.
    const auto second = ReadSecretFromTerminal(QStringLiteral("Validate password: "));
    if (!first || !second) throw CommandError{QStringLiteral("No terminal to ask for a password")};
    if (*first != *second) throw CommandError{QStringLiteral("The passwords differ")};
    password = *first;
  }
  if (!password.isEmpty()) {
    const QString unusable = UnusablePasswordReason(password);
    if (!unusable.isEmpty()) throw CommandError{unusable};
  }
  // An empty password passes the usability check above, so a mode flag with no password is caught
  // here.
  if (password.isEmpty() && (strong || compatible)) {
    throw CommandError{QStringLiteral("--strong and --compatible need a password")};
  }
  // The new password is settled before the database is opened and its writer lock taken.
  OpenedDatabase opened(a.positional[1], host, Access::kWrite, WaitMilliseconds(a));
  Database& db = opened.Db();
  if (password.isEmpty()) {
    db.SetCurrentKey(DatabaseKey());
  } else {
    // Without a choice an encrypted database keeps its mode; a plain one becomes strong.
    const bool useCompatible =
        compatible || (!strong && db.CurrentKey().mode() == EncryptionMode::kCompatible);
    if (useCompatible) {
      db.SetCurrentKey(PasswordKey(password));
    } else {
      std::optional<StrongKey> key = StrongKey::DeriveNew(password);
      if (!key) throw CommandError{QStringLiteral("Cannot derive the key of the new password")};
      db.SetCurrentKey(DatabaseKey::Strong(std::move(*key)));
    }
  }
  opened.Save();
}

#ifdef VORLAN_KB_EXCHANGE
/// The topic nodes a command names: those of the identifiers given, in that order; else every
/// topic below --folder (or the whole tree), in tree order.
std::vector<const TreeNode*> SelectTopics(Tree& tree, const Arguments& a, int firstId) {
  std::vector<const TreeNode*> selection;
  // Positional words from firstId on are ids: index 3 after OUT.vnx, index 2 in the Markdown and
  // HTML forms. When ids are given, --folder is ignored.
  if (a.positional.size() > firstId) {
    for (int i = firstId; i < a.positional.size(); ++i) {
      const int id = ParseId(a.positional[i]);
      const TreeNode* found = nullptr;
      ForEachNode(tree, [&](TreeNode* node) {
        // found == nullptr keeps the first node in tree order when an id appears twice; the walk
        // still visits the rest of the tree.
        if (found == nullptr && IsTopicNode(node) && node->data == id) found = node;
      });
      if (found == nullptr) throw CommandError{QStringLiteral("No topic %1").arg(id)};
      selection.push_back(found);
    }
    return selection;
  }
  // Only the subtree of the first top-level node is walked, with or without --folder.
  TreeNode* top = tree.FirstNode();
  if (top == nullptr) return selection;
  if (a.Has(QStringLiteral("folder"))) {
    for (const QString& part :
         a.Option(QStringLiteral("folder")).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
      TreeNode* next = nullptr;
      for (int i = 0; i < top->ChildCount() && next == nullptr; ++i) {
        // Unlike in FolderAt, parts are matched exactly and not cleaned, and a missing folder
        // fails the command instead of being created.
        if (!IsTopicNode(top->Child(i)) && top->Child(i)->caption == part) next = top->Child(i);
      }
      if (next == nullptr) {
        throw CommandError{QStringLiteral("No folder ") + a.Option(QStringLiteral("folder"))};
      }
      top = next;
    }
  }
  ForEachNode(top, [&](TreeNode* node) {
    if (IsTopicNode(node)) selection.push_back(node);
  });
  return selection;
}

void CommandExport(const Arguments& a, CliHost& host, QTextStream& out) {
  const bool markdown = a.Has(QStringLiteral("markdown"));
  const bool html = a.Has(QStringLiteral("html"));
  // The exchange form needs OUT.vnx as positional[2]; the Markdown and HTML forms take their
  // folder from the option instead.
  const bool exchangeFile = !markdown && !html;
  if ((markdown && html) || a.positional.size() < (exchangeFile ? 3 : 2)) {
    throw CommandError{
        QStringLiteral("usage: export FILE OUT.vnx [--folder A\\B] [ID...]\n"
                       "       export FILE --markdown DIR | --html DIR [--folder A\\B] [ID...]")};
  }
  OpenedDatabase opened(a.positional[1], host, Access::kRead);
  Database& db = opened.Db();
  int count = 0;
  const std::vector<ExchangeRecord> records =
      ExportTopicRecords(db, SelectTopics(db.KnowledgeTree(), a, exchangeFile ? 3 : 2), &count);
  if (records.empty()) throw CommandError{QStringLiteral("No topics to export")};
  QString error;
  QString target;
  if (exchangeFile) {
    // The .vnx extension is forced on the output name.
    target = WithExtension(a.positional[2], ".vnx");
    if (!WriteExchangeFile(target, records, ReadExchangeKey(), &error, PosixFileOps(),
                           ExportWriteOptions(db))) {
      throw CommandError{QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + error};
    }
  } else {
    target = a.Option(markdown ? QStringLiteral("markdown") : QStringLiteral("html"));
    // The schemes are found as the program finds them: the stored scheme folder, else
    // "syntaxschemes" beside the executable.
    if (!PublishTopics(records, target, markdown ? PublishFormat::kMarkdown : PublishFormat::kHtml,
                       ReadSchemesPath(), &error, PosixFileOps(), ExportWriteOptions(db))) {
      throw CommandError{QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + error};
    }
  }
  out << records.size() << (records.size() == 1 ? " topic" : " topics") << " exported to " << target
      << "\n";
  // count comes back from ExportTopicRecords; the difference to the records written is printed as
  // unread topics. With 10 counted and 8 records, the command prints "2 topics could not be read".
  if (static_cast<int>(records.size()) < count) {
    out << count - static_cast<int>(records.size()) << " topics could not be read\n";
  }
}

ImportOptions ParseImportOptions(const Arguments& a) {
  ImportOptions options;
  const QString placement = a.Has(QStringLiteral("placement"))
                                ? a.Option(QStringLiteral("placement"))
                                : QStringLiteral("imported");
  // Four placements map to two switches: imported keeps both defaults, original clears
  // placeInImported, imported-flat clears createFolders, and root clears both.
  if (placement == QLatin1String("imported")) {
  } else if (placement == QLatin1String("original")) {
    options.placeInImported = false;
  } else if (placement == QLatin1String("imported-flat")) {
    options.createFolders = false;
  } else if (placement == QLatin1String("root")) {
    options.createFolders = false;
    options.placeInImported = false;
  } else {
    throw CommandError{
        QStringLiteral("--placement takes imported, original, imported-flat or root")};
  }
  const QString clash =
      a.Has(QStringLiteral("on-clash")) ? a.Option(QStringLiteral("on-clash")) : "skip";
  // skip is the default; replace maps to kAlways and add maps to kAddNew.
  if (clash == QLatin1String("skip")) {
    options.onClash = ImportClash::kSkip;
  } else if (clash == QLatin1String("add")) {
    options.onClash = ImportClash::kAddNew;
  } else if (clash == QLatin1String("replace")) {
    options.onClash = ImportClash::kAlways;
  } else {
    throw CommandError{QStringLiteral("--on-clash takes add, replace or skip")};
  }
  return options;
}

void CommandImport(const Arguments& a, CliHost& host, QTextStream& out) {
  if (a.positional.size() != 3) {
    throw CommandError{QStringLiteral(
        "usage: import FILE IN.vnx [--placement imported|original|imported-flat|root] "
        "[--on-clash add|replace|skip]")};
  }
  const ImportOptions options = ParseImportOptions(a);
  // The whole exchange file is read and checked before the database is touched.
  QString error;
  const auto records = ReadExchangeFile(a.positional[2], ReadExchangeKey(), &error);
  if (!records) throw CommandError{a.positional[2] + QStringLiteral(": ") + error};
  // The writer lock is taken only after the exchange file has been read whole without error.
  OpenedDatabase opened(a.positional[1], host, Access::kWrite, WaitMilliseconds(a));
  ImportResult result;
  try {
    result = ImportTopicRecords(opened.Db(), *records, options);
  } catch (const ImportError& e) {
    // Nothing reaches the combined file: the working files are dropped with the session.
    throw CommandError{QString::fromUtf8(e.what()) + QStringLiteral("; nothing was imported")};
  }
  opened.Save();
  out << "added " << result.added << ", replaced " << result.replaced << ", skipped "
      << result.skipped << "\n";
}

#endif  // VORLAN_KB_EXCHANGE

/// A whole number of days from 0 to 36500 given as "--days N".
int ParseDays(const Arguments& a) {
  bool ok = false;
  const int days = a.Option(QStringLiteral("days")).toInt(&ok);
  if (!ok || days < 0 || days > 36500) {
    throw CommandError{QStringLiteral("--days takes a whole number of days from 0 to 36500")};
  }
  return days;
}

QString IsoDate(const QDate& date) {
  // A date that is not valid prints as "err", so the column is never empty.
  return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("err");
}

void CommandDeleted(const Arguments& a, CliHost& host, QTextStream& out) {
  if (a.positional.size() != 2)
    throw CommandError{QStringLiteral("usage: deleted FILE [--days N]")};
  const bool filtered = a.Has(QStringLiteral("days"));
  const int days = filtered ? ParseDays(a) : 0;
  OpenedDatabase opened(a.positional[1], host, Access::kRead);
  // cutOff is today minus N days. A topic deleted after cutOff is too recent and is skipped; one
  // deleted on cutOff or before is listed, so --days 0 lists every topic deleted today or earlier.
  const QDate cutOff = QDate::currentDate().addDays(-days);
  for (const DeletedTopic& topic : ListDeletedTopics(opened.Db().Topics())) {
    // The same choice as a pack with this day count: a date that is not one is always old enough.
    if (filtered && topic.deletedOn.isValid() && topic.deletedOn > cutOff) continue;
    out << topic.id << "\t" << IsoDate(topic.deletedOn) << "\t" << FieldText(topic.name) << "\t"
        << FieldText(topic.keywords) << "\n";
  }
}

void CommandUndelete(const Arguments& a, CliHost& host, QTextStream& out) {
  if (a.positional.size() < 3) {
    throw CommandError{QStringLiteral("usage: undelete FILE ID... [--wait SECONDS]")};
  }
  std::vector<int> ids;
  // All ids are parsed before the database is opened, so a malformed id fails without taking the
  // lock.
  for (int i = 2; i < a.positional.size(); ++i) ids.push_back(ParseId(a.positional[i]));
  OpenedDatabase opened(a.positional[1], host, Access::kWrite, WaitMilliseconds(a));
  Database& db = opened.Db();
  std::map<int, DeletedTopic> deleted;
  for (const DeletedTopic& topic : ListDeletedTopics(db.Topics())) deleted.emplace(topic.id, topic);
  // Every id is checked against the deleted list before any topic is undeleted, so one unknown id
  // ends the command before anything changes.
  for (int id : ids) {
    if (deleted.count(id) == 0) throw CommandError{QStringLiteral("No deleted topic %1").arg(id)};
  }
  TopicUndeleter undeleter(db);
  for (int id : ids) {
    if (undeleter.UndeleteFolder() == nullptr) {
      throw CommandError{QStringLiteral("Unable to create undelete folder.")};
    }
    if (undeleter.Undelete(deleted.at(id)) == nullptr) {
      throw CommandError{QStringLiteral("Unable to save record to database.")};
    }
  }
  undeleter.Finish();
  // The first backslash-separated part of the folder's node path is dropped before the path is
  // printed.
  const QString folder = NodePath(undeleter.UsedFolder()).section(QLatin1Char('\\'), 1);
  opened.Save();
  out << folder << "\n";
}

void CommandPack(const Arguments& a, CliHost& host, QTextStream& out) {
  if (a.positional.size() != 2 || !a.Has(QStringLiteral("days"))) {
    throw CommandError{QStringLiteral("usage: pack FILE --days N [--wait SECONDS]")};
  }
  const int days = ParseDays(a);
  OpenedDatabase opened(a.positional[1], host, Access::kWrite, WaitMilliseconds(a));
  // The backup name is computed before packing, from the name of the open database, for the
  // closing line.
  const QString backup = BackupFileName(opened.Db().CurrentDatabaseName());
  const PackDatabaseResult result = PackDatabase(opened.Db(), days);
  if (result.outcome == PackDatabaseResult::Outcome::kExclusiveRefused) {
    throw CommandError{};  // the host has printed "Unable to pack database."
  }
  if (!result.ok()) throw CommandError{result.error};
  opened.Save();
  out << "removed " << result.removed << " deleted topics\n";
  out << "backup: " << backup << "\n";
}

void CommandBackup(const Arguments& a, CliHost& host, QTextStream& out) {
  if (a.positional.size() != 2) {
    throw CommandError{QStringLiteral("usage: backup FILE [--wait SECONDS]")};
  }
  OpenedDatabase opened(a.positional[1], host, Access::kWrite, WaitMilliseconds(a));
  const QString backup = BackupFileName(opened.Db().CurrentDatabaseName());
  // The copy is made while this command holds the writer lock; Save afterwards closes the session.
  const BackupResult result = BackupDatabase(opened.Db());
  if (!result.ok()) throw CommandError{result.error};
  opened.Save();
  out << backup << "\n";
}

void CommandCheck(const Arguments& a, CliHost& host, QTextStream& out) {
  if (a.positional.size() != 2) throw CommandError{QStringLiteral("usage: check FILE")};
  const QString file = a.positional[1];
  RequireExisting(file);
  // The key when the file says how to make one and a password is given; a damaged file is
  // reported by the check itself.
  std::optional<DatabaseKey> key;
  ReadOutcome peeked = ReadOutcome::kRead;
  if (const std::optional<FileProtection> protection = PeekProtection(file, peeked)) {
    // KeyOf may still return nothing (no password, or a compatible one that does not match); the
    // check then runs without a key.
    key = KeyOf(file, *protection, host);
  }
  // A check that cannot be done says nothing about the database: exit 2, not "problems".
  const auto notChecked = [&](const QString& why) {
    throw CommandError{QStringLiteral("%1 could not be checked: %2").arg(file, why),
                       kExitNotChecked};
  };
  // The folder is made inside a try so that its failure exits with 2 instead of the 1 that
  // PrivateWorkingFolder throws with.
  std::optional<PrivateWorkingFolder> folder;
  try {
    folder.emplace();
  } catch (const CommandError& e) {
    notChecked(e.message);
  }
  const DatabaseCheckReport report = CheckDatabaseReport(file, folder->Path(), key);
  // Problems and notes are printed before the status is decided, so a check that could not finish
  // still shows what it found.
  for (const QString& problem : report.problems) out << problem << "\n";
  for (const QString& note : report.notes) out << "note: " << note << "\n";
  if (!report.notChecked.isEmpty()) notChecked(report.notChecked);
  if (!report.problems.isEmpty()) {
    throw CommandError{
        QStringLiteral("%1: %2 problem(s) found").arg(file).arg(report.problems.size())};
  }
  // Reached only when the check finished and found no problem; the status is then 0.
  out << file << ": no problems found\n";
}

/// The program's own options, given before any command: --help (or -h) and --version answer
/// on standard output; any other option there is refused. Empty when a command comes first.
std::optional<int> AnswerProgramOption(const QStringList& args, QTextStream& out,
                                       QTextStream& err) {
  // Only a first word that starts with "-" is a program option; options after a command are left
  // to ParseArguments.
  if (args.isEmpty() || !args.front().startsWith(QLatin1Char('-'))) return std::nullopt;
  const QString& option = args.front();
  if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
    out << KbUsage();
    return 0;
  }
  if (option == QLatin1String("--version")) {
    out << "vorlan-kb " VORLAN_VERSION "\n";
    return 0;
  }
  // Any other leading option is refused with status 2, the same as a usage error.
  err << "vorlan-kb: unknown option '" << option << "' (see vorlan-kb --help)\n";
  return 2;
}

}  // namespace

QString KbUsage() {
  QString usage = QStringLiteral(
      "usage: vorlan-kb COMMAND ...\n"
      "       vorlan-kb --help | --version\n"
      "  new FILE.vnb                 create an empty database\n"
      "  info FILE                    members, sizes, encoding, encryption\n"
      "  list FILE                    topics: id, folder, name, keywords, syntax, deleted "
      "(tab-separated)\n"
      "  cat FILE ID                  the text of a topic\n"
      "  search FILE TEXT [--titles] [--keywords] [--content] [--case] [--words]\n"
      "                               topics holding TEXT in their name, keywords or text\n"
      "                               (all three unless some are named): id, folder, name,\n"
      "                               first matching line (tab-separated); exit 1 when none\n"
      "  add FILE --name NAME [--folder A\\B] [--keywords K] [--syntax S] [--wait SECONDS]\n"
      "                               add a topic whose text is read from standard input\n"
      "  rm FILE ID [--wait SECONDS]  delete a topic (it can be undeleted until packed)\n"
      "  extract FILE DIR             write the member files into DIR\n"
      "  passwd FILE [--strong|--compatible] [--wait SECONDS]\n"
      "                               set or remove the password; --strong (the default for\n"
      "                               a database without one) derives the key with Argon2id\n"
      "                               and detects changes; --compatible is readable by older\n"
      "                               versions but keeps text only from casual reading\n"
      "  export FILE OUT.vnx [--folder A\\B] [ID...]\n"
      "                               write topics (the IDs, else all below the folder, else\n"
      "                               all) into an exchange file\n"
      "  export FILE --markdown DIR | --html DIR [--folder A\\B] [ID...]\n"
      "                               write topics as Markdown or HTML files, one folder per\n"
      "                               tree folder, with an index page\n"
      "  import FILE IN.vnx [--placement imported|original|imported-flat|root]\n"
      "         [--on-clash add|replace|skip] [--wait SECONDS]\n"
      "                               read the topics of an exchange file (default: below\n"
      "                               ~Imported~ with their folders; skip same-named topics)\n"
      "  deleted FILE [--days N]      deleted topics: id, deletion date, name, keywords; with\n"
      "                               --days only those a pack with N days would remove\n"
      "  undelete FILE ID... [--wait SECONDS]\n"
      "                               bring deleted topics back into \"Undeleted Topics\"\n"
      "  pack FILE --days N [--wait SECONDS]\n"
      "                               back up, then remove topics deleted N or more days ago\n"
      "  backup FILE [--wait SECONDS] copy the database to FILE.bak and check the copy\n"
      "  check FILE                   read everything and report each problem found\n"
      "FILE is an existing database ending in .vnb. One program at a time changes a database:\n"
      "add, rm, passwd, import, undelete, pack and backup fail when another has it open for\n"
      "writing, or wait up to --wait seconds for it; list, cat, search, info, extract, export\n"
      "and deleted read it at any time. check reads everything and reports each problem found\n"
      "(exit 1 when there is any, 2 when the check could not be done), and notes what the next\n"
      "open will drop.\n"
      "The password of an encrypted database comes from VORLAN_PASSWORD or a terminal prompt;\n"
      "a new one for passwd from VORLAN_NEW_PASSWORD (empty: remove) or a prompt.\n");
#ifdef VORLAN_KB_EXCHANGE
  // The syntax commands' usage is inserted just before the closing paragraph, which starts with
  // "FILE is an existing".
  usage.insert(usage.indexOf(QLatin1String("FILE is an existing")), SyntaxCommandsUsage());
#endif
  return usage;
}

int RunKbCommand(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err) {
  if (const std::optional<int> code = AnswerProgramOption(args, out, err)) return *code;
#ifdef VORLAN_KB_EXCHANGE
  // Syntax commands bypass this parser and receive the raw words.
  if (IsSyntaxCommand(args.value(0))) return RunSyntaxCommand(args, out, err);
#endif
  const std::optional<Arguments> parsed = ParseArguments(args);
  if (!parsed) {
    // The last word is an option without its value: a misspelt flag, or a value left out.
    const QString& last = args.back();
    // An empty answer means the command does have this option, so only its value was left out;
    // otherwise the option itself is reported as unknown.
    const QString unknown = UnknownOption(KbUsage(), args.front(), {last.mid(2)});
    if (unknown.isEmpty()) {
      err << "vorlan-kb: " << last << " needs a value\n";
    } else {
      err << "vorlan-kb: " << args.front() << " has no option " << unknown << "\n";
    }
    err << KbUsage();
    return 2;
  }
  // Reached when there are no words at all, since a leading option has already been answered
  // above.
  if (parsed->positional.isEmpty()) {
    err << KbUsage();
    return 2;
  }
  CliHost host(err);
  const QString command = parsed->positional[0];
  QStringList given;
  // Option names are checked against the usage of the command before anything runs, so a misspelt
  // option never reaches a command.
  for (const auto& [name, value] : parsed->options) given << name;
  if (const QString unknown = UnknownOption(KbUsage(), command, given); !unknown.isEmpty()) {
    err << "vorlan-kb: " << command << " has no option " << unknown << " (see vorlan-kb --help)\n";
    return 2;
  }
  try {
    if (command == QLatin1String("new")) {
      CommandNew(*parsed, out);
    } else if (command == QLatin1String("info")) {
      CommandInfo(*parsed, host, out);
    } else if (command == QLatin1String("list")) {
      CommandList(*parsed, host, out);
    } else if (command == QLatin1String("cat")) {
      CommandCat(*parsed, host, out);
    } else if (command == QLatin1String("search")) {
      CommandSearch(*parsed, host, out);
    } else if (command == QLatin1String("add")) {
      CommandAdd(*parsed, host, in, out);
    } else if (command == QLatin1String("rm")) {
      CommandRm(*parsed, host);
    } else if (command == QLatin1String("extract")) {
      CommandExtract(*parsed, host, out);
    } else if (command == QLatin1String("passwd")) {
      CommandPasswd(*parsed, host);
#ifdef VORLAN_KB_EXCHANGE
    } else if (command == QLatin1String("export")) {
      CommandExport(*parsed, host, out);
    } else if (command == QLatin1String("import")) {
      CommandImport(*parsed, host, out);
#endif
    } else if (command == QLatin1String("deleted")) {
      CommandDeleted(*parsed, host, out);
    } else if (command == QLatin1String("undelete")) {
      CommandUndelete(*parsed, host, out);
    } else if (command == QLatin1String("pack")) {
      CommandPack(*parsed, host, out);
    } else if (command == QLatin1String("backup")) {
      CommandBackup(*parsed, host, out);
    } else if (command == QLatin1String("check")) {
      CommandCheck(*parsed, host, out);
    } else {
      err << "vorlan-kb: unknown command '" << command << "'\n" << KbUsage();
      return 2;
    }
  } catch (const CommandError& e) {
    // An empty message means nothing more needs printing, as after a search that found nothing or
    // a password the host has already refused.
    if (!e.message.isEmpty()) err << "vorlan-kb: " << e.message << "\n";
    return e.exitCode;
  } catch (const std::exception& e) {
    // Any other standard exception becomes status 1 with its text.
    err << "vorlan-kb: " << QString::fromUtf8(e.what()) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace vorlan

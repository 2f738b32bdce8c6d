#include "kb/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "crypto/key_block.h"
#include "crypto/password_key.h"
#include "kb/combined_file.h"
#include "kb/combined_file_create.h"
#include "kb/combined_file_trailer.h"
#include "kb/kb_errors.h"
#include "kb/legacy_conversion.h"
#include "kb/topic_table_open.h"
#include "kb/tree_file.h"
#include "kb/working_folder.h"
#include "platform/files/file_clone.h"
#include "platform/files/input_file.h"
#include "platform/files/safe_file.h"
#include "platform/files/written_ranges.h"

namespace vorlan {

namespace cf = combined_file;

/// What the combined file on disk holds, for saves of a database without a password or in the
/// compatible mode: where each member lies in it, and a watch per member recording what the
/// table engine wrote since.
struct Database::SavedLayout {
  std::unique_ptr<WatchedFile> combined;  // the file described, held open
  MemberStamp combinedStamp;              // as it was when written or opened
  uint32_t key = 0;                       // its compatible key (0: none)
  CipherCheckpoints checkpoints;          // its cipher states (compatible mode; may be none)
  std::array<std::pair<int64_t, int64_t>, cf::kMemberCount> regions;  // offset, size (-1: none)
  std::array<std::unique_ptr<WatchedFile>, cf::kMemberCount> watches;

  SavedLayout() { regions.fill({-1, -1}); }

  /// True while `combinedFile` is the described file, unchanged since.
  bool Describes(const QString& combinedFile) const {
    return combined && combined->StillAt(combinedFile) &&
           StampOf(combinedFile).SameFileState(combinedStamp);
  }

  MemberWatches Watches() const {
    MemberWatches result{};
    for (size_t i = 0; i < watches.size(); ++i) result[i] = watches[i].get();
    return result;
  }
};

/// One background write: the snapshot of the members it packs and what it gives back.
struct Database::Write {
  uint64_t id = 0;
  MemberPaths copies;  // members copied aside whole, as they were when the save was asked for
  DatabaseKey key;
  MemberMarks marks;  // the members' stamps at that moment
  // Without a key or in the compatible mode: the members not copied aside, as pieces of
  // `oldCombined` (the combined file on disk, written with the same key; a descriptor of its
  // own) and of bytes read at the snapshot; and what the new file will hold.
  bool byPieces = false;
  std::array<MemberPieces, cf::kMemberCount> pieces;
  std::array<bool, cf::kMemberCount> copied{};
  int oldCombined = -1;
  CipherCheckpoints oldCheckpoints;
  std::unique_ptr<SavedLayout> next;
  bool written = false;
  QString error;
  std::thread worker;

  ~Write() {
    if (oldCombined >= 0) ::close(oldCombined);
  }
};

namespace {

constexpr int kWorkingNameTries = 200;

/// Sets the host busy for the lifetime of the object.
class BusyScope {
 public:
  explicit BusyScope(DatabaseHost& host) : host_(host) { host_.SetBusy(true); }
  ~BusyScope() { host_.SetBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  DatabaseHost& host_;
};

QString CombinedName(const QString& fileName) {
  return fileName.isEmpty() ? QString()
                            : WithExtension(fileName, combined_file::kCombinedExtension);
}

/// Where a damaged combined file is kept before it is first replaced: NAME.vnb.damaged, or
/// NAME.vnb.damaged2, 3, ... when earlier copies are there.
QString DamagedCopyName(const QString& combinedFile) {
  const QString first = combinedFile + QStringLiteral(".damaged");
  QString name = first;
  for (int n = 2; QFileInfo::exists(name); ++n) name = first + QString::number(n);
  return name;
}

QString CannotOpenMessage(const QString& file, const QString& reason) {
  return QStringLiteral("Cannot open ") + file + QStringLiteral("\n") + reason;
}

QString WrongPasswordMessage(const QString& file) {
  return QStringLiteral("Cannot open ") + file + QStringLiteral("\nWrong password.");
}

QString DamagedMessage(const QString& file) {
  return QStringLiteral("Cannot open ") + file +
         QStringLiteral("\nThe file has been changed or damaged. Nothing was taken from it.");
}

/// Copies `source` over `target` crash-safely and gives the copy the source's modification time
/// and permissions: a backup is never readable by more users than its database (owner-only
/// when those cannot be read).
bool CopyFileKeepingTime(const QString& source, const QString& target, FileOps& ops,
                         QString& error) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("cannot read %1: %2").arg(source, in.errorString());
    return false;
  }
  WriteOptions options;
  struct stat st;
  if (::fstat(in.handle(), &st) == 0) {
    options.permissions = static_cast<int>(st.st_mode & 0777);
  } else {
    options.ownerOnly = true;
  }
  SafeFileWriter writer(target, ops, options);
  if (!writer.Open()) {
    error = writer.error();
    return false;
  }
  std::vector<uint8_t> buffer(1 << 20);
  for (;;) {
    const qint64 n = in.read(reinterpret_cast<char*>(buffer.data()), qint64(buffer.size()));
    if (n < 0) {
      error = QStringLiteral("cannot read %1: %2").arg(source, in.errorString());
      return false;
    }
    if (n == 0) break;
    if (!writer.Append(std::span<const uint8_t>(buffer.data(), size_t(n)))) {
      error = writer.error();
      return false;
    }
  }
  if (!writer.Commit()) {
    error = writer.error();
    return false;
  }
  QFile out(target);
  if (out.open(QIODevice::ReadWrite)) {
    out.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
  }
  return true;
}

}  // namespace

Database::Database(QString workingFolder, DatabaseHost* host, FileOps& fileOps)
    : workingFolder_(std::move(workingFolder)),
      host_(host ? *host : defaultHost_),
      fileOps_(fileOps),
      topics_(table_, &host_),
      notifier_(std::make_unique<QObject>()) {
  table_.SetFileOps(fileOps_);
  tree_.NodesLeaving = [this](const TreeNode* leaving) {
    if (leaving == nullptr) {
      history_.Clear();
    } else {
      history_.RemoveSubtree(leaving);
    }
  };
}

Database::~Database() {
  if (write_) write_->worker.join();
  table_.Close();
}

bool Database::IsOpen() const { return table_.Active() && !table_.FileName().isEmpty(); }

bool Database::ShowErrors() const { return host_.FirstPaintDone(); }

void Database::Forget(bool clean) {
  writerLock_.reset();
  layout_.reset();
  damagedOriginal_ = false;
  treeWriteError_.clear();
  heldMembers_ = {};
  members_ = MemberPaths();
  marks_ = MemberMarks();
  currentName_.clear();
  table_.Close();
  table_.SetFileName(QString());
  if (clean) CleanWorkingFolder(workingFolder_);
  tree_.Clear();
  tree_.TreeModified = false;
  bookmarks_.Clear();
  keywords_.clear();
  host_.DatabaseForgotten();
}

OpenResult Database::Fail(OpenOutcome outcome, const QString& target, const QString& message,
                          bool clean) {
  const QString shown = NameWorkingFiles(message, members_, target);
  Forget(clean);
  if (!shown.isEmpty() && ShowErrors()) host_.ShowError(QStringLiteral("Error"), shown);
  return OpenResult{outcome, target, shown};
}

QString Database::LastError() const { return DescribeWorkingFiles(lastError_); }

QString Database::DescribeWorkingFiles(const QString& text) const {
  return NameWorkingFiles(text, members_, currentName_);
}

OpenResult Database::OpenDatabase(const QString& fileName, const OpenOptions& options) {
  BusyScope busy(host_);
  WaitForSave();
  Forget(/*clean=*/true);
  forWriting_ = options.forWriting;

  QString target = CombinedName(fileName);
  if (!QFileInfo::exists(target) && options.createMissing) {
    target = CreateUntitledCombinedFile(QFileInfo(fileName).absolutePath() + QStringLiteral("/"));
  }
  if (target.isEmpty() || !QFileInfo::exists(target)) {
    const QString shown = target.isEmpty() ? CombinedName(fileName) : target;
    const QString message = QStringLiteral("File not found:\n '") + shown + QStringLiteral("'");
    host_.ShowError(QStringLiteral("Error"), message);
    Forget(false);
    return OpenResult{OpenOutcome::kNotFound, shown, message};
  }
  // A FIFO or a device would hold the first read until something writes to it.
  if (const QString problem = InputFileProblem(target); !problem.isEmpty()) {
    return Fail(OpenOutcome::kNotCombinedFile, target, CannotOpenMessage(target, problem), false);
  }
  host_.AddRecentDatabase(target);

  if (options.forWriting) {
    QString reason;
    const WriterLock::Outcome locked =
        WriterLock::Acquire(target, options.lockWaitMilliseconds, writerLock_, &reason);
    if (locked != WriterLock::Outcome::kLocked) {
      const QString message =
          locked == WriterLock::Outcome::kInUse
              ? CannotOpenMessage(target, QStringLiteral("It is in use by another Vorlan window "
                                                         "or vorlan-kb."))
              : CannotOpenMessage(target, reason);
      Forget(false);
      host_.ShowError(QStringLiteral("Error"), message);
      return OpenResult{locked == WriterLock::Outcome::kInUse ? OpenOutcome::kInUse
                                                              : OpenOutcome::kNotCombinedFile,
                        target, message};
    }
    // What saves of this database that were killed half-way left beside it.
    RemoveAbandonedTemporaries(target);
  }

  const QString name = UniqueWorkingName(workingFolder_, kWorkingNameTries);
  if (name.isEmpty()) {
    return Fail(
        OpenOutcome::kNoWorkingName, target,
        CannotOpenMessage(target, QStringLiteral("No free working file name in ") + workingFolder_),
        false);
  }
  members_ = SetWorkingFileNames(workingFolder_ + name + QStringLiteral(".vnk"));

  QString reason;
  ReadOutcome peeked = ReadOutcome::kRead;
  const std::optional<FileProtection> protection = PeekProtection(target, peeked, &reason);
  if (!protection && peeked == ReadOutcome::kDamaged) {
    return Fail(OpenOutcome::kDamaged, target, DamagedMessage(target), false);
  }
  if (!protection) {
    // A file that cannot be read at all is not called corrupt: the cause is what it is.
    QFile probe(target);
    if (!probe.open(QIODevice::ReadOnly)) {
      return Fail(OpenOutcome::kNotCombinedFile, target,
                  CannotOpenMessage(target, probe.errorString()), false);
    }
    return Fail(OpenOutcome::kNotCombinedFile, target,
                QStringLiteral("Cannot open ") + target +
                    QStringLiteral("\nFile maybe corrupt or not a valid Vorlan file."),
                false);
  }
  DatabaseKey key = DatabaseKey::Compatible(protection->compatibleKey);
  // A key the caller knows opens the file without a question; a wrong one fails as a wrong
  // password does.
  const bool keyKnown = options.knownKey && options.knownKey->mode() == protection->mode &&
                        (protection->mode != EncryptionMode::kCompatible ||
                         options.knownKey->compatibleKey() == protection->compatibleKey);
  std::optional<QString> password;
  if (protection->mode != EncryptionMode::kNone && !keyKnown) {
    if (!host_.FirstPaintDone()) {
      Forget(false);
      return OpenResult{OpenOutcome::kPostponed, target, QString()};
    }
    password = host_.AskPassword(target);
    if (!password) {
      Forget(false);
      return OpenResult{OpenOutcome::kPasswordRefused, target, QString()};
    }
    if (protection->mode == EncryptionMode::kCompatible &&
        !PasswordMatchesKey(*password, protection->compatibleKey)) {
      Forget(false);  // the compatible mode behaves as if cancelled
      return OpenResult{OpenOutcome::kPasswordRefused, target, QString()};
    }
  }

  QStringList cutMembers;
  ReadOutcome read = ReadOutcome::kRead;
  if (protection->mode == EncryptionMode::kStrong && keyKnown) {
    key = *options.knownKey;
    read = ReadStrongCombinedFile(target, *key.strong(), members_.base, &reason);
  } else if (protection->mode == EncryptionMode::kStrong) {
    // The key is derived while the file is read ahead.
    std::optional<StrongKey> strong;
    read = ReadStrongCombinedFile(target, *password, strong, members_.base, &reason);
    if (strong) key = DatabaseKey::Strong(std::move(*strong));
  } else {
    read = ReadCombinedFile(target, key, members_.base, &reason, &cutMembers);
  }
  currentKey_ = storedKey_ = key;
  switch (read) {
    case ReadOutcome::kRead:
      break;
    case ReadOutcome::kWrongPassword:
      return Fail(OpenOutcome::kPasswordRefused, target, WrongPasswordMessage(target), true);
    case ReadOutcome::kDamaged:
      return Fail(OpenOutcome::kDamaged, target, DamagedMessage(target), true);
    case ReadOutcome::kNotCombinedFile:
    case ReadOutcome::kFailed:
      return Fail(OpenOutcome::kExtractFailed, target, CannotOpenMessage(target, reason), true);
  }
  // The members now hold what the file holds: saves copy from it what stays unchanged.
  if (options.forWriting && protection->mode != EncryptionMode::kStrong && cutMembers.isEmpty()) {
    StartLayout(target);
  }
  try {
    ConvertLegacyDatabase(members_.table(), members_.tree());
  } catch (const std::exception& e) {
    return Fail(OpenOutcome::kExtractFailed, target, CannotOpenMessage(target, ErrorText(e)), true);
  }

  try {
    ConfigureTopicTable(table_, members_.table());
    table_.Open();
    table_.RepairRecordCount();
  } catch (const DbfError& e) {
    return Fail(OpenOutcome::kTableFailed, target,
                CannotOpenMessage(target, QString::fromUtf8(e.what())), true);
  }

  const TreeFileResult loaded = LoadTreeFile(tree_, members_.tree());
  if (!loaded.ok()) {
    return Fail(OpenOutcome::kTreeFailed, target, CannotOpenMessage(target, loaded.message), true);
  }

  try {
    keywords_ = CheckTopicTableAfterOpen(topics_);
  } catch (const std::exception& e) {
    return Fail(OpenOutcome::kTableFailed, target, CannotOpenMessage(target, ErrorText(e)), true);
  }

  currentName_ = target;
  LoadHistory();
  RecordHeldMembers();
  if (!cutMembers.isEmpty()) {
    damagedOriginal_ = options.forWriting;
    QString text = MissingMembersText(target, cutMembers);
    if (options.forWriting) {
      text += QStringLiteral(
                  "\nThe damaged file will be kept as %1 when the database is next "
                  "saved.")
                  .arg(QFileInfo(DamagedCopyName(target)).fileName());
    }
    host_.ShowWarning(text);
  }
  host_.DatabaseOpened(target);
  return OpenResult{OpenOutcome::kOpened, target, QString()};
}

bool Database::SaveTree() {
  if (members_.empty()) return true;
  const TreeFileResult saved = SaveTreeFile(tree_, members_.base, fileOps_);
  if (!saved.ok()) {
    lastError_ = treeWriteError_ = saved.message;
    return false;
  }
  treeWriteError_.clear();
  tree_.TreeModified = false;
  return true;
}

bool Database::SaveDatabase() { return Save(/*closeTable=*/false); }

void Database::LoadHistory() {
  bookmarks_.Clear();
  if (QFileInfo::exists(members_.history()) && QFileInfo::exists(members_.bookmarks())) {
    bookmarks_.Load(members_.bookmarks());
  }
  LoadHistoryFile(members_.history(), tree_, history_);
}

namespace {

/// True when `path` already holds exactly `bytes` (nothing to write, and the member's stamp
/// stays, so the combined file is not rewritten for it).
bool HoldsAlready(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.size() != bytes.size() || !file.open(QIODevice::ReadOnly)) return false;
  return file.readAll() == bytes;
}

}  // namespace

bool Database::SaveHistory(bool force) {
  if (members_.empty()) return true;
  // Working files: replaced whole or not at all, but not flushed (the combined file is).
  WriteOptions options;
  options.durable = false;
  QString error;
  if (QFileInfo::exists(members_.tree())) {
    if (bookmarks_.Empty()) {
      QFile::remove(members_.bookmarks());
    } else if (!HoldsAlready(members_.bookmarks(), bookmarks_.FileText()) &&
               !WriteFileSafely(members_.bookmarks(), bookmarks_.FileText(), &error, fileOps_,
                                options)) {
      lastError_ =
          QStringLiteral("Unable to write bookmark file %1: %2").arg(members_.bookmarks(), error);
      return false;
    }
  }
  if (!force && history_.Count() == 0) return true;
  const QByteArray text = HistoryFileText(history_, tree_);
  if (QFileInfo::exists(members_.history()) && HoldsAlready(members_.history(), text)) return true;
  if (!WriteFileSafely(members_.history(), text, &error, fileOps_, options)) {
    lastError_ =
        QStringLiteral("Unable to write history file %1: %2").arg(members_.history(), error);
    return false;
  }
  return true;
}

void Database::RecordHeldMembers() {
  for (size_t i = 0; i < heldMembers_.size(); ++i) {
    heldMembers_[i] = QFileInfo(members_.members[i]).isFile();
  }
}

QString Database::CheckMembersIntact() const {
  const QString table = table_.CheckFilesIntact();
  if (!table.isEmpty()) return table;
  for (size_t i = 0; i < heldMembers_.size(); ++i) {
    if (heldMembers_[i] && !QFileInfo(members_.members[i]).isFile()) {
      return QStringLiteral("the working file %1 was removed by another program")
          .arg(members_.members[i]);
    }
  }
  return QString();
}

bool Database::KeepDamagedOriginal() {
  if (!damagedOriginal_ || !QFileInfo::exists(currentName_)) return true;
  const QString keep = DamagedCopyName(currentName_);
  QString error;
  if (!CopyFileKeepingTime(currentName_, keep, fileOps_, error)) {
    lastError_ = QStringLiteral("Cannot keep the damaged %1 as %2 before saving over it: %3")
                     .arg(currentName_, keep, error);
    return false;
  }
  damagedOriginal_ = false;
  return true;
}

Database::SaveCheck Database::CheckSave() {
  lastError_.clear();
  if (members_.empty() || currentName_.isEmpty()) return SaveCheck::kNothingToWrite;
  if (IsOpen() && topics_.ScanInProgress()) {
    lastError_ = QStringLiteral("A table scan is running");
    return SaveCheck::kRefused;
  }
  if (!MembersChanged(members_, marks_, layout_ ? layout_->Watches() : MemberWatches{}) &&
      currentKey_ == storedKey_) {
    return SaveCheck::kNothingToWrite;
  }
  if (!treeWriteError_.isEmpty()) {
    // The tree file on disk is not the tree shown: packing it would lose the folders.
    lastError_ = QStringLiteral("Cannot save %1: %2").arg(currentName_, treeWriteError_);
    return SaveCheck::kRefused;
  }
  if (!forWriting_) {
    lastError_ = QStringLiteral("%1 was opened for reading only").arg(currentName_);
    return SaveCheck::kRefused;
  }
  const QString damage = CheckMembersIntact();
  if (!damage.isEmpty()) {
    lastError_ = QStringLiteral("Cannot save %1: %2.\nThe database file was left as it was.")
                     .arg(currentName_, damage);
    return SaveCheck::kRefused;
  }
  if (!KeepDamagedOriginal()) return SaveCheck::kRefused;
  return SaveCheck::kWrite;
}

namespace {

/// Reads `size` bytes at `offset` of `fd` into `bytes`; false when the file ends before.
bool ReadExactly(int fd, int64_t offset, int64_t size, QByteArray& bytes) {
  bytes.resize(static_cast<qsizetype>(size));
  int64_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<size_t>(size - done),
                              static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

/// The pieces of the copies aside as whole files, opened for the worker; their descriptors go
/// to `opened`. False with `error` when one cannot be opened.
bool OpenCopies(const MemberPaths& copies, const std::array<bool, cf::kMemberCount>& copied,
                std::array<MemberPieces, cf::kMemberCount>& pieces, std::vector<int>& opened,
                QString& error) {
  for (int i = 0; i < cf::kMemberCount; ++i) {
    if (!copied[i]) continue;
    const int fd = ::open(QFile::encodeName(copies.members[i]).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = QStringLiteral("cannot read %1: %2")
                  .arg(copies.members[i], QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    opened.push_back(fd);
    const int64_t size = ::lseek(fd, 0, SEEK_END);
    pieces[i] = {MemberPiece{fd, 0, size, {}}};
  }
  return true;
}

}  // namespace

bool Database::TakeChangedPieces(int index, Write& write) {
  if (!layout_ || write.oldCombined < 0) return false;
  std::unique_ptr<WatchedFile>& watch = layout_->watches[index];
  const auto [offset, size] = layout_->regions[index];
  const QString& path = members_.members[index];
  if (!watch || offset < 0 || !watch->StillAt(path)) return false;
  const int64_t now = watch->Size();
  if (now < 0) return false;
  std::vector<ByteRange> ranges = watch->Take();
  // Changed on disk without a write of this process: someone else wrote it.
  if (ranges.empty() && marks_.stamps[index].exists &&
      !write.marks.stamps[index].SameFileState(marks_.stamps[index])) {
    return false;
  }
  if (now > size) ranges.push_back({size, now - size});
  ranges = MergeRanges(std::move(ranges));
  int64_t changed = 0;
  for (const ByteRange& range : ranges) {
    changed += std::max<int64_t>(0, std::min(range.end(), now) - std::min(range.offset, now));
  }
  if (changed > now / 2) return false;  // mostly new: a whole copy costs no more

  MemberPieces pieces;
  int64_t at = 0;
  for (const ByteRange& range : ranges) {
    const int64_t begin = std::min(range.offset, now);
    const int64_t end = std::min(range.end(), now);
    if (begin >= end) continue;
    // Unchanged bytes lie in the old file: everything past its old size counts as changed.
    if (begin > at) pieces.push_back({write.oldCombined, offset + at, begin - at, {}});
    MemberPiece piece;
    if (!ReadExactly(watch->Descriptor(), begin, end - begin, piece.bytes)) return false;
    pieces.push_back(std::move(piece));
    at = end;
  }
  if (at < now) pieces.push_back({write.oldCombined, offset + at, now - at, {}});
  write.pieces[index] = std::move(pieces);
  write.next->watches[index] = std::move(watch);
  return true;
}

bool Database::StartWrite() {
  auto write = std::make_unique<Write>();
  write->id = ++writeCount_;
  // The copies sit beside the members under a name no working name can take; cleaning the
  // working folder removes them with the members.
  const QFileInfo base(members_.base);
  write->copies = SetWorkingFileNames(base.path() + QLatin1Char('/') + base.completeBaseName() +
                                      QStringLiteral("~save.vnk"));
  // The table engine's writes have all reached the operating system: the files are whole now.
  write->marks = StampMembers(members_);
  write->byPieces = currentKey_.mode() != EncryptionMode::kStrong;
  if (write->byPieces) {
    write->next = std::make_unique<SavedLayout>();
    write->next->key = currentKey_.compatibleKey();
    // The old file's bytes serve only a file of the same key.
    if (layout_ && layout_->key == currentKey_.compatibleKey() &&
        layout_->Describes(currentName_)) {
      write->oldCombined = ::fcntl(layout_->combined->Descriptor(), F_DUPFD_CLOEXEC, 0);
      write->oldCheckpoints = std::move(layout_->checkpoints);
    }
  }
  for (int i = 0; i < cf::kMemberCount; ++i) {
    QFile::remove(write->copies.members[i]);
    if (!write->marks.stamps[i].exists) continue;
    if (write->byPieces && TakeChangedPieces(i, *write)) continue;
    // Watched from before the copy: every later write is recorded.
    if (write->byPieces) write->next->watches[i] = WatchedFile::Start(members_.members[i]);
    QString error;
    if (!CloneFile(members_.members[i], write->copies.members[i], &error)) {
      for (const QString& copy : write->copies.members) QFile::remove(copy);
      layout_.reset();
      lastError_ = QStringLiteral("Cannot save %1: %2").arg(currentName_, error);
      lastWriteOk_ = false;
      return false;
    }
    write->copied[i] = true;
  }
  for (int i = 0; i < cf::kMemberCount; ++i) {
    write->marks.stamps[i].watched = write->next && write->next->watches[i] != nullptr;
  }
  // Its watches went to the snapshot, and the file it describes is about to be replaced.
  layout_.reset();
  write->key = currentKey_;
  Write* job = write.get();
  const QString target = currentName_;
  FileOps* ops = &fileOps_;
  const uint64_t id = job->id;
  job->worker = std::thread([this, job, target, ops, id] {
    Trailer trailer = Trailer::ForMembers(QFileInfo(target).fileName());
    if (job->byPieces) {
      std::vector<int> opened;
      job->written = OpenCopies(job->copies, job->copied, job->pieces, opened, job->error) &&
                     WriteCombinedFileFromPieces(
                         job->key.compatibleKey(), job->pieces, job->oldCombined, target, trailer,
                         &job->error, *ops, job->oldCheckpoints, &job->next->checkpoints);
      for (const int fd : opened) ::close(fd);
      if (job->written) {
        // What the new file holds, for the next save.
        int64_t offset = 0;
        for (int i = 0; i < cf::kMemberCount; ++i) {
          int64_t size = 0;
          for (const MemberPiece& piece : job->pieces[i]) {
            size += piece.source < 0 ? piece.bytes.size() : piece.size;
          }
          if (size > 0) job->next->regions[i] = {offset, size};
          offset += size;
        }
        job->next->combined = WatchedFile::Start(target);
        job->next->combinedStamp = StampOf(target);
      }
      job->pieces = {};
    } else {
      job->written =
          WriteCombinedFile(job->key, job->copies.base, target, trailer, &job->error, *ops);
    }
    // After the write: the file is on disk the sooner.
    if (job->written) CompleteRacyMarks(job->marks, job->copies);
    for (const QString& copy : job->copies.members) QFile::remove(copy);
    // The window's thread takes the result over when it next looks at its events. The
    // notifier lives as long as this database, which joins the worker before it goes.
    QMetaObject::invokeMethod(
        notifier_.get(), [this, id] { CollectWrite(id, /*report=*/true, /*followUp=*/true); },
        Qt::QueuedConnection);
  });
  write_ = std::move(write);
  host_.SaveRunning(true);
  return true;
}

void Database::StartLayout(const QString& combinedFile) {
  layout_.reset();
  auto layout = std::make_unique<SavedLayout>();
  layout->combined = WatchedFile::Start(combinedFile);
  if (!layout->combined) return;
  layout->combinedStamp = StampOf(combinedFile);
  const std::optional<Trailer> trailer = ReadTrailer(combinedFile);
  if (!trailer) return;
  const auto regions = MemberLayout(*trailer, layout->combined->Size());
  if (!regions) return;
  layout->key = KeyFromBlock(trailer->keyBlock);
  layout->regions = *regions;
  for (int i = 0; i < cf::kMemberCount; ++i) {
    if (layout->regions[i].first < 0) continue;
    if (StampOf(members_.members[i]).size != layout->regions[i].second) {
      layout->regions[i] = {-1, -1};
      continue;
    }
    layout->watches[i] = WatchedFile::Start(members_.members[i]);
  }
  layout_ = std::move(layout);
}

bool Database::CollectWrite(uint64_t id, bool report, bool followUp) {
  if (!write_ || (id != 0 && write_->id != id)) return lastWriteOk_;
  write_->worker.join();
  std::unique_ptr<Write> write = std::move(write_);
  lastWriteOk_ = write->written;
  if (write->written) {
    marks_ = write->marks;
    storedKey_ = write->key;
    if (write->next && write->next->combined) layout_ = std::move(write->next);
    RecordHeldMembers();
  } else {
    lastError_ = write->error;
    if (report) {
      host_.ShowError(QStringLiteral("Error"),
                      QStringLiteral("Cannot save %1: %2\nThe database file was left as it was; "
                                     "the changes are kept and saved with the next save.")
                          .arg(currentName_, DescribeWorkingFiles(write->error)));
    }
  }
  if (followUp && writeAgain_) {
    writeAgain_ = false;
    if (CheckSave() == SaveCheck::kWrite && StartWrite()) return lastWriteOk_;
    if (report && !lastError_.isEmpty()) host_.ShowError(QStringLiteral("Error"), LastError());
  }
  if (!write_) host_.SaveRunning(false);
  return lastWriteOk_;
}

bool Database::SaveInProgress() const { return write_ != nullptr || writeAgain_; }

bool Database::WaitForSave() {
  bool ok = true;
  while (write_) {
    ok = CollectWrite(0, /*report=*/false, /*followUp=*/true);
  }
  writeAgain_ = false;
  if (!ok && lastError_.isEmpty()) lastError_ = QStringLiteral("the save failed");
  return ok;
}

bool Database::SaveDatabaseInBackground() {
  if (write_) {
    writeAgain_ = true;
    return true;
  }
  switch (CheckSave()) {
    case SaveCheck::kNothingToWrite:
      return true;
    case SaveCheck::kRefused:
      return false;
    case SaveCheck::kWrite:
      break;
  }
  return StartWrite();
}

bool Database::Save(bool closeTable) {
  if (write_) {
    BusyScope busy(host_);
    WaitForSave();
  }
  switch (CheckSave()) {
    case SaveCheck::kNothingToWrite:
      return true;
    case SaveCheck::kRefused:
      return false;
    case SaveCheck::kWrite:
      break;
  }
  BusyScope busy(host_);
  if (closeTable) table_.Close();
  // The same write as in the background, waited for here.
  if (!StartWrite()) return false;
  return CollectWrite(write_->id, /*report=*/false, /*followUp=*/false);
}

bool Database::CopyDatabaseTo(const QString& target) {
  lastError_.clear();
  if (target.isEmpty() || !QFileInfo::exists(currentName_) ||
      target.compare(currentName_, Qt::CaseInsensitive) == 0) {
    return false;
  }
  // The copy carries the history as it is now, as the database will hold it after a close.
  host_.BeforeHistorySave();
  SaveHistory(/*force=*/false);
  if (!SaveDatabase()) return false;
  BusyScope busy(host_);
  // The target may be a database that another window or command has open.
  std::unique_ptr<WriterLock> targetLock;
  QString error;
  if (WriterLock::Acquire(target, 0, targetLock, &error) != WriterLock::Outcome::kLocked) {
    lastError_ = error;
    return false;
  }
  if (!CopyFileKeepingTime(currentName_, target, fileOps_, error)) {
    lastError_ = error;
    return false;
  }
  return true;
}

bool Database::CloseDatabase() {
  if (members_.empty()) {
    table_.Close();
    table_.SetFileName(QString());
    return true;
  }
  host_.BeforeHistorySave();
  SaveHistory(/*force=*/false);  // a history that cannot be written must not stop the save
  const bool saved = SaveTree() && Save(/*closeTable=*/true);  // waits for a background write
  if (!saved) {
    // Nothing is given up: the table is opened again and the tree stays in memory.
    const QString error = lastError_;
    try {
      if (!table_.Active()) table_.Open();
    } catch (const DbfError& e) {
      lastError_ = error + QLatin1Char('\n') + QString::fromUtf8(e.what());
    }
    return false;
  }
  table_.Close();
  CleanWorkingFolder(workingFolder_);
  members_ = MemberPaths();
  currentName_.clear();
  writerLock_.reset();
  table_.SetFileName(QString());
  tree_.Clear();
  return saved;
}

void Database::DiscardDatabase() {
  WaitForSave();
  Forget(/*clean=*/true);
}

}  // namespace vorlan

/*
 * Builds the bytes of an empty database and writes them under a given or generated name. The bytes
 * are the empty tree file as the first member, followed by an encoded trailer with key 0. Both
 * creators go through WriteEmpty, which first refuses a path whose writer lock is held and then
 * writes with WriteFileSafely. SuggestNewDatabaseName only proposes a path and writes nothing.
 */
#include "kb/combined_file_create.h"

#include <QDir>
#include <QFileInfo>

#include "kb/combined_file_format.h"
#include "kb/combined_file_trailer.h"
#include "kb/member_files.h"
#include "platform/files/writer_lock.h"

namespace vorlan {

namespace cf = combined_file;

namespace {

constexpr int kMaxUntitledNumber = 100;
constexpr int kMaxSuggestedNumber = 201;

// Matches both the bare name and the name with any extension, hidden and system entries included.
// So "Untitled3" counts as taken when only "Untitled3.dbf" exists.
bool BaseNameTaken(const QDir& folder, const QString& name) {
  return !folder
              .entryList({name, name + QStringLiteral(".*")},
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
              .isEmpty();
}

// Returns `path` on success and an empty string on any failure, the form both public creators
// return directly.
QString WriteEmpty(const QString& path, const QString& trailerFileName, QString* error,
                   FileOps& ops) {
  // Another window or command has that database open: replacing it would make its next save
  // overwrite the new one, or the other way round.
  if (WriterLock::IsLocked(path)) {
    if (error)
      *error = QStringLiteral("%1 is in use by another Vorlan window or vorlan-kb").arg(path);
    return QString();
  }
  const QByteArray bytes = EmptyCombinedFileBytes(trailerFileName);
  // WriteFileSafely takes unsigned bytes, so the QByteArray's storage is viewed as a span rather
  // than copied.
  const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                      static_cast<size_t>(bytes.size()));
  return WriteFileSafely(path, span, error, ops) ? path : QString();
}

}  // namespace

QByteArray EmptyCombinedFileBytes(const QString& trailerFileName) {
  Trailer trailer = Trailer::ForMembers(trailerFileName);
  // Only entry 0 gets a size: the 11 bytes of the empty tree file, the only member bytes before
  // the trailer. That makes 11 + 569 = 580 bytes in all.
  trailer.entries[0].size = cf::kEmptyTreeFile.size();
  // Key 0 means the member region is not enciphered, so the tree bytes are stored exactly as they
  // are.
  trailer.keyBlock = BuildKeyBlock(0);
  trailer.signature = std::string(cf::kSignature);
  trailer.version = std::string(cf::kVersion);
  const TrailerBytes encoded = EncodeTrailer(trailer);
  QByteArray bytes(cf::kEmptyTreeFile.data(), static_cast<qsizetype>(cf::kEmptyTreeFile.size()));
  bytes.append(reinterpret_cast<const char*>(encoded.data()), cf::kTrailerSize);
  return bytes;
}

QString CreateEmptyCombinedFile(const QString& fileName, QString* error, FileOps& ops) {
  if (fileName.isEmpty()) {
    if (error) *error = QStringLiteral("no file name");
    return {};
  }
  // The extension is replaced, so "notes.txt" is written as "notes.vnb". The trailer stores only
  // the file name, without its folder.
  const QString path = WithExtension(fileName, cf::kCombinedExtension);
  return WriteEmpty(path, QFileInfo(path).fileName(), error, ops);
}

QString CreateUntitledCombinedFile(const QString& folder, QString* error, FileOps& ops) {
  const QDir dir(folder);
  if (folder.isEmpty() || !dir.exists()) {
    if (error) *error = QStringLiteral("folder %1 does not exist").arg(folder);
    return {};
  }
  for (int n = 1; n <= kMaxUntitledNumber; ++n) {
    const QString name = QStringLiteral("Untitled%1").arg(n);
    if (BaseNameTaken(dir, name)) continue;
    // The trailer names "Untitled<N>.*" here, not the ".vnb" file name given to
    // CreateEmptyCombinedFile's trailer.
    return WriteEmpty(dir.filePath(name + QStringLiteral(".vnb")), name + QStringLiteral(".*"),
                      error, ops);
  }
  if (error) *error = QStringLiteral("no free untitled name in %1").arg(folder);
  return {};
}

QString SuggestNewDatabaseName(const QString& programFolder) {
  const QDir dir(programFolder);
  const QString first = dir.filePath(QStringLiteral("Untitled.vnb"));
  // Only the ".vnb" path is tested here, unlike BaseNameTaken. The unnumbered name comes first,
  // then 2 to 201, for 201 candidates in all.
  if (!QFileInfo::exists(first)) return first;
  for (int n = 2; n <= kMaxSuggestedNumber; ++n) {
    const QString name = dir.filePath(QStringLiteral("Untitled%1.vnb").arg(n));
    if (!QFileInfo::exists(name)) return name;
  }
  return {};
}

}  // namespace vorlan

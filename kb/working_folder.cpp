/*
 * Finds or creates the private working folder, picks unused hexadecimal base names in it, deletes
 * leftover member files and hands out a subfolder owned by this process. GetWorkingFolder chooses
 * the places from the environment and passes them to GetWorkingFolderIn, which makes each level
 * private in turn. OwnWorkingFolder cleans the shared folder before it creates the owned
 * subfolder.
 */
#include "kb/working_folder.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>

#include "kb/combined_file_format.h"
#include "platform/files/private_folder.h"

namespace vorlan {

namespace {

// Stores the reason only when the caller passed a place for it, and always returns false.
bool Fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

QString WithSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Zero-padded to eight upper-case hexadecimal digits; 0x1A2B gives "00001A2B".
QString Hex8(uint32_t value) {
  return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// A name counts as taken when any entry, hidden and system ones included, is called exactly that
// or that followed by an extension.
bool NameTaken(const QDir& folder, const QString& name) {
  return !folder
              .entryList({name, name + QStringLiteral(".*")},
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
              .isEmpty();
}

}  // namespace

QString GetWorkingFolderIn(const QString& runtimeFolder, const QString& systemTemp,
                           QString* error) {
  QString base;
  if (IsPrivateRuntimeFolder(runtimeFolder)) {
    base = WithSlash(runtimeFolder);
  } else {
    // With no usable runtime folder, an empty temporary path leaves nowhere to make the base, so
    // this fails before anything is created.
    if (systemTemp.isEmpty()) {
      Fail(error, QStringLiteral("no temporary folder"));
      return {};
    }
    // The effective user ID keeps each user's base apart inside a shared temporary folder.
    base = WithSlash(systemTemp) + QStringLiteral("Greyhollow-%1/").arg(::geteuid());
    if (!EnsurePrivateFolder(base, error)) return {};
  }
  QString folder = base;
  // Each level of the subfolder path passes the same privacy check, not only the last one.
  for (const QString& level :
       QString::fromLatin1(kWorkingSubfolder).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    folder += level;
    if (!EnsurePrivateFolder(folder, error)) return {};
    folder += QLatin1Char('/');
  }
  return folder;
}

QString GetWorkingFolder(QString* error) {
  const QString override = qEnvironmentVariable("VORLAN_TEMP_DIR");
  if (!override.isEmpty()) return GetWorkingFolderIn(QString(), override, error);
  return GetWorkingFolderIn(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), error);
}

uint32_t MonotonicMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

QString UniqueWorkingName(const QString& folder, int maxTries, const TickSource& ticks) {
  const QDir dir(folder);
  uint32_t t = ticks();
  QString candidate = Hex8(t);
  int i = 0;
  // The candidates for i from 0 up to maxTries + 1 are tried; with maxTries 200 that is i = 0 to
  // 201.
  while (i <= maxTries && NameTaken(dir, candidate)) {
    ++i;
    // Every 20th try reads the tick count again, and the candidate becomes the new tick plus i:
    // ticks 0x100, then 0x500 at try 20, give 0x514.
    if (i % 20 == 0) t = ticks();
    candidate = Hex8(t + static_cast<uint32_t>(i));
  }
  // The last candidate is checked once more, so the result is empty only when that one is taken
  // too.
  return NameTaken(dir, candidate) ? QString() : candidate;
}

bool CleanWorkingFolder(const QString& folder) {
  const QDir dir(folder);
  bool allDeleted = true;
  const QFileInfoList files =
      dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& file : files) {
    // The suffix after the last dot is lower-cased and given its dot, so "x.B.DBF" is compared as
    // ".dbf".
    const QString extension = QLatin1Char('.') + file.suffix().toLower();
    for (std::string_view member : combined_file::kMemberExtensions) {
      if (extension == QLatin1String(member.data(), static_cast<qsizetype>(member.size()))) {
        // A failed deletion is recorded, but the scan still goes on to the remaining files.
        if (!QFile::remove(file.absoluteFilePath())) allDeleted = false;
        break;
      }
    }
  }
  return allDeleted;
}

std::unique_ptr<OwnedFolder> OwnWorkingFolder(QString* error) {
  const QString shared = GetWorkingFolder(error);
  if (shared.isEmpty()) return nullptr;
  // The cleanup's result is ignored: files that cannot be deleted do not stop the owned subfolder
  // from being made.
  CleanWorkingFolder(shared);
  RemoveAbandonedFolders(shared);
  return OwnedFolder::Create(shared, error);
}

}  // namespace vorlan

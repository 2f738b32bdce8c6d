#include "kb/working_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "kb/combined_file_format.h"

namespace vorlan {

namespace {

bool Fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The path without trailing "/", so that a symbolic link is seen as one and not followed.
QString WithoutSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

// A runtime folder is used only when it is an absolute path to a folder of this user that no
// one else can enter.
bool UsableRuntimeFolder(const QString& folder) {
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) return false;
  const QByteArray name = QFile::encodeName(WithoutSlash(folder));
  struct stat st;
  if (::lstat(name.constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
         ::access(name.constData(), W_OK | X_OK) == 0;
}

QString WithSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString Hex8(uint32_t value) {
  return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

bool NameTaken(const QDir& folder, const QString& name) {
  return !folder
              .entryList({name, name + QStringLiteral(".*")},
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
              .isEmpty();
}

}  // namespace

bool EnsurePrivateFolder(const QString& folder, QString* error) {
  const QString path = WithoutSlash(folder);
  const QByteArray name = QFile::encodeName(path);
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
    return Fail(error, QStringLiteral("cannot create %1: %2").arg(path, ErrnoText()));
  }
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) {
      struct stat st;
      if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        return Fail(error, QStringLiteral("%1 is a symbolic link").arg(path));
      }
      return Fail(error, QStringLiteral("%1 is not a folder").arg(path));
    }
    return Fail(error, QStringLiteral("cannot open %1: %2").arg(path, ErrnoText()));
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    Fail(error, QStringLiteral("cannot examine %1: %2").arg(path, ErrnoText()));
  } else if (st.st_uid != ::geteuid()) {
    ok = Fail(error, QStringLiteral("%1 belongs to another user").arg(path));
  } else if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
    ok = Fail(error, QStringLiteral("cannot make %1 private: %2").arg(path, ErrnoText()));
  }
  ::close(fd);
  return ok;
}

QString GetWorkingFolderIn(const QString& runtimeFolder, const QString& systemTemp,
                           QString* error) {
  QString base;
  if (UsableRuntimeFolder(runtimeFolder)) {
    base = WithSlash(runtimeFolder);
  } else {
    if (systemTemp.isEmpty()) {
      Fail(error, QStringLiteral("no temporary folder"));
      return {};
    }
    base = WithSlash(systemTemp) + QStringLiteral("Greyhollow-%1/").arg(::geteuid());
    if (!EnsurePrivateFolder(base, error)) return {};
  }
  QString folder = base;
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
  while (i <= maxTries && NameTaken(dir, candidate)) {
    ++i;
    if (i % 20 == 0) t = ticks();
    candidate = Hex8(t + static_cast<uint32_t>(i));
  }
  return NameTaken(dir, candidate) ? QString() : candidate;
}

bool CleanWorkingFolder(const QString& folder) {
  const QDir dir(folder);
  bool allDeleted = true;
  const QFileInfoList files =
      dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& file : files) {
    const QString extension = QLatin1Char('.') + file.suffix().toLower();
    for (std::string_view member : combined_file::kMemberExtensions) {
      if (extension == QLatin1String(member.data(), static_cast<qsizetype>(member.size()))) {
        if (!QFile::remove(file.absoluteFilePath())) allDeleted = false;
        break;
      }
    }
  }
  return allDeleted;
}

}  // namespace vorlan

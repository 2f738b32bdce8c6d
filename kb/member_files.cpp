#include "kb/member_files.h"

#include <QFile>

#include <sys/stat.h>

namespace vorlan {

namespace cf = combined_file;

QString WithExtension(const QString& path, std::string_view extension) {
  const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot >= nameStart ? path.left(dot) : path;
  return stem + QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size()));
}

MemberPaths SetWorkingFileNames(const QString& workingBasePath) {
  MemberPaths paths;
  if (workingBasePath.isEmpty()) return paths;
  paths.base = workingBasePath;
  for (int i = 0; i < cf::kMemberCount; ++i) {
    paths.members[i] = WithExtension(workingBasePath, cf::kMemberExtensions[i]);
  }
  return paths;
}

MemberStamp StampOf(const QString& path) {
  MemberStamp stamp;
  struct stat st;
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.size = st.st_size;
  stamp.modifiedNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  stamp.changedNs = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
  stamp.inode = st.st_ino;
  return stamp;
}

MemberMarks ClearMemberMarks(const MemberPaths& paths) {
  MemberMarks marks;
  for (int i = 0; i < cf::kMemberCount; ++i) marks.stamps[i] = StampOf(paths.members[i]);
  return marks;
}

bool MembersChanged(const MemberPaths& paths, const MemberMarks& marks) {
  constexpr int kWatchedMembers = 4;  // the bookmarks member rides along with the others
  for (int i = 0; i < kWatchedMembers; ++i) {
    const MemberStamp now = StampOf(paths.members[i]);
    if (now.exists && now != marks.stamps[i]) return true;
  }
  return false;
}

}  // namespace vorlan

#include "kb/member_files.h"

#include <sys/stat.h>
#include <time.h>

#include <QFile>
#include <algorithm>

#include "kb/file_crc.h"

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

namespace {

int64_t Nanoseconds(const struct timespec& time) {
  return int64_t{time.tv_sec} * 1000000000 + time.tv_nsec;
}

}  // namespace

bool MemberStamp::SameFileState(const MemberStamp& other) const {
  return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs &&
         changedNs == other.changedNs && inode == other.inode;
}

MemberStamp StampOf(const QString& path) {
  MemberStamp stamp;
  struct stat st;
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.size = st.st_size;
  stamp.modifiedNs = Nanoseconds(st.st_mtim);
  stamp.changedNs = Nanoseconds(st.st_ctim);
  stamp.inode = st.st_ino;
  return stamp;
}

MemberMarks StampMembers(const MemberPaths& paths) {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  const int64_t racySince = Nanoseconds(now) - kRacyWindowNs;
  MemberMarks marks;
  for (int i = 0; i < cf::kMemberCount; ++i) {
    MemberStamp& stamp = marks.stamps[i];
    stamp = StampOf(paths.members[i]);
    stamp.racy = stamp.exists && std::max(stamp.modifiedNs, stamp.changedNs) >= racySince;
  }
  return marks;
}

void CompleteRacyMarks(MemberMarks& marks, const MemberPaths& copies) {
  for (int i = 0; i < cf::kMemberCount; ++i) {
    MemberStamp& stamp = marks.stamps[i];
    if (stamp.racy && !stamp.watched) {
      stamp.crc = FileCrc32(copies.members[i], stamp.unreadable);
    }
  }
}

MemberMarks ClearMemberMarks(const MemberPaths& paths) {
  MemberMarks marks = StampMembers(paths);
  CompleteRacyMarks(marks, paths);
  return marks;
}

bool MembersChanged(const MemberPaths& paths, const MemberMarks& marks,
                    const MemberWatches& watches) {
  constexpr int kWatchedMembers = 4;  // the bookmarks member rides along with the others
  for (int i = 0; i < kWatchedMembers; ++i) {
    const MemberStamp& mark = marks.stamps[i];
    const MemberStamp now = StampOf(paths.members[i]);
    if (!now.exists) continue;
    if (!now.SameFileState(mark)) return true;
    if (mark.racy && mark.watched) {
      const WatchedFile* watch = watches[i];
      if (watch == nullptr || !watch->StillAt(paths.members[i]) || watch->Written()) return true;
    } else if (mark.racy) {
      bool unreadable = false;
      if (mark.unreadable || FileCrc32(paths.members[i], unreadable) != mark.crc || unreadable) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace vorlan

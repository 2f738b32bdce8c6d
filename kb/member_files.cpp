/*
 * Derives the member paths of a working database, rewrites error texts that name them, and detects
 * writes to the members since a save. StampMembers records size, inode and nanosecond times and
 * flags as racy each member written within kRacyWindowNs before now. CompleteRacyMarks adds the
 * CRC-32 of racy unwatched members, and ClearMemberMarks runs both steps on the same paths.
 * MembersChanged compares fresh stamps with these marks, and for racy ones also checks the CRC or
 * the member's watch.
 */
#include "kb/member_files.h"

#include <sys/stat.h>
#include <time.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <utility>

#include "kb/file_crc.h"

namespace vorlan {

namespace cf = combined_file;

QString WithExtension(const QString& path, std::string_view extension) {
  // nameStart is 0 when the path has no slash. A dot before it belongs to a folder, so "/a.b/kb"
  // gives "/a.b/kb.dbf".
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

QString NameWorkingFiles(const QString& text, const MemberPaths& members, const QString& database) {
  // With no open database there are no working names to replace, so the text comes back unchanged.
  if (members.empty() || text.isEmpty()) return text;
  const qsizetype slash = members.base.lastIndexOf(QLatin1Char('/'));
  const QString folder = members.base.left(slash);
  const QString name = QFileInfo(members.base).completeBaseName();
  // NAME.ext, NAME~scratch.ext, and the temporaries .NAME.ext.HEX.tmp of safe writes.
  static const std::array<std::pair<QLatin1String, const char*>, cf::kMemberCount> kWhat = {{
      {QLatin1String("vnk"), "tree file"},
      {QLatin1String("dbf"), "topic table"},
      {QLatin1String("dbt"), "topic texts"},
      {QLatin1String("hst"), "history"},
      {QLatin1String("bmk"), "bookmarks"},
  }};
  // Matches the folder, any run of slashes, the optional dot of a temporary name, the base name,
  // an optional ~word suffix and a captured extension, ignoring case; "/w//.004592BF.dbt.1A2B.tmp"
  // matches with "dbt" captured.
  const QRegularExpression pattern(
      QRegularExpression::escape(folder) + QStringLiteral("/+\\.?") +
          QRegularExpression::escape(name) +
          QStringLiteral("(?:~\\w+)?\\.(\\w+)(?:\\.[0-9A-Fa-f]+\\.tmp)?"),
      QRegularExpression::CaseInsensitiveOption);
  const QString owner =
      database.isEmpty() ? QStringLiteral("the open database") : QFileInfo(database).fileName();
  QString out;
  qsizetype done = 0;
  for (QRegularExpressionMatchIterator it = pattern.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const auto what = std::find_if(kWhat.begin(), kWhat.end(), [&](const auto& entry) {
      return match.captured(1).compare(entry.first, Qt::CaseInsensitive) == 0;
    });
    // A match whose extension is not a member's stays in the text as it was.
    if (what == kWhat.end()) continue;
    out += text.mid(done, match.capturedStart() - done);
    out += QStringLiteral("the %1 of %2 in the working folder %3")
               .arg(QLatin1String(what->second), owner, folder);
    done = match.capturedEnd();
  }
  return out + text.mid(done);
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
  // An empty path or a failed stat gives the default stamp, with exists false.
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
  // A member is racy when the later of its modification and status-change times is at or after
  // this instant; one written 40 ms before the mark falls inside the 100 ms window.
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
    // Watched members get no CRC because MembersChanged asks their watch instead. FileCrc32 sets
    // unreadable when the copy cannot be read.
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
    // A member that no longer exists does not count as a change.
    if (!now.exists) continue;
    if (!now.SameFileState(mark)) return true;
    // An unchanged stamp does not prove a racy member unchanged, since a rewrite in the same clock
    // tick keeps the stamp; the watch or the CRC decides.
    if (mark.racy && mark.watched) {
      const WatchedFile* watch = watches[i];
      // A missing watch, a watch no longer on this path, or any recorded write counts as a change.
      if (watch == nullptr || !watch->StillAt(paths.members[i]) || watch->Written()) return true;
    } else if (mark.racy) {
      bool unreadable = false;
      // A mark without a CRC, or a member that cannot be read now, counts as changed because its
      // content cannot be confirmed.
      if (mark.unreadable || FileCrc32(paths.members[i], unreadable) != mark.crc || unreadable) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace vorlan

#pragma once

// The five member files of an open database in the working folder, and the marks that tell
// whether they were written since the last save.

#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

#include "kb/combined_file_format.h"
#include "platform/files/written_ranges.h"

namespace vorlan {

/// `path` with its extension (from the last "." of the file name on) replaced by `extension`,
/// or with `extension` appended when the name has none. `extension` includes its ".".
QString WithExtension(const QString& path, std::string_view extension);

/// The working base path and the member paths derived from it, in entry order (".vnk", ".dbf",
/// ".dbt", ".hst", ".bmk"). All empty while no database is open.
struct MemberPaths {
  QString base;
  std::array<QString, combined_file::kMemberCount> members;

  bool empty() const { return base.isEmpty(); }
  const QString& tree() const { return members[0]; }
  const QString& table() const { return members[1]; }
  const QString& memo() const { return members[2]; }
  const QString& history() const { return members[3]; }
  const QString& bookmarks() const { return members[4]; }

  bool operator==(const MemberPaths&) const = default;
};

/// `SetWorkingFileNames`: the member paths of a working base path (folder + 8 hex digits +
/// ".vnk"); all empty when the base path is empty.
MemberPaths SetWorkingFileNames(const QString& workingBasePath);

/// `text` (an error message) with every path of a working file of `members` (the members, the
/// scratch files beside them and the temporary files a save makes of them) replaced by what it
/// holds and whose it is: "the topic table of kb.vnb in the working folder /run/...". The
/// names of working files ("004592BF.dbf") mean nothing to the user; `database` is the combined
/// file they belong to.
QString NameWorkingFiles(const QString& text, const MemberPaths& members, const QString& database);

/// What a member file looked like when the marks were taken: size, inode, and modification
/// and status-change times to the nanosecond.
///
/// File times advance in ticks of the file system's clock (a few milliseconds), so a rewrite of
/// the same size in the same tick as an earlier write leaves the stamp unchanged. A mark taken
/// that soon after the file's last write is "racy": it also records the file's CRC-32, and
/// MembersChanged compares the content of such a member as well.
struct MemberStamp {
  bool exists = false;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  uint64_t inode = 0;
  bool racy = false;        // written too shortly before the mark for the times to tell
  uint32_t crc = 0;         // FileCrc32 of a racy member
  bool unreadable = false;  // a racy member whose CRC could not be computed
  /// A racy member whose writes from the mark on are recorded by a watch (written_ranges.h):
  /// MembersChanged asks the watch instead of computing a CRC, and CompleteRacyMarks skips it.
  bool watched = false;

  /// Same file, same size, same times (racy, crc and unreadable are not compared).
  bool SameFileState(const MemberStamp& other) const;
};

/// The marks of all five members at the last save. Default: nothing recorded, so every
/// existing member counts as written.
struct MemberMarks {
  std::array<MemberStamp, combined_file::kMemberCount> stamps;
};

/// How close to the marks a write must be for the mark to be racy.
inline constexpr int64_t kRacyWindowNs = 100'000'000;  // 100 ms: many clock ticks

/// The current stamp of one file.
MemberStamp StampOf(const QString& path);

/// `ClearMemberMarks`: marks every member as unchanged by recording its current stamp (and the
/// CRC-32 of a member written in the last kRacyWindowNs). The caller keeps the result until the
/// next save.
MemberMarks ClearMemberMarks(const MemberPaths& paths);

/// ClearMemberMarks in two steps, for a save that packs copies of the members: the stamps of
/// `paths` now (racy ones without their CRC yet), then the CRC-32 of each racy member taken
/// from `copies`, which hold the same bytes as the members had when they were stamped.
MemberMarks StampMembers(const MemberPaths& paths);
void CompleteRacyMarks(MemberMarks& marks, const MemberPaths& copies);

/// The watches of the members (null where a member has none), by member index.
using MemberWatches = std::array<const WatchedFile*, combined_file::kMemberCount>;

/// `MembersChanged`: true when one of the first four members (".vnk", ".dbf", ".dbt", ".hst")
/// exists and differs from its mark (for a racy mark: in its stamp or in its CRC-32, or, for a
/// watched one, in the writes its watch in `watches` recorded). The bookmarks member is not
/// looked at.
bool MembersChanged(const MemberPaths& paths, const MemberMarks& marks,
                    const MemberWatches& watches = {});

}  // namespace vorlan

#pragma once

// The five member files of an open database in the working folder, and the marks that tell
// whether they were written since the last save.

#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

#include "kb/combined_file_format.h"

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

/// What a member file looked like when the marks were taken. Modification and status-change
/// times are kept to the nanosecond; a rewrite of the same size within one tick of the file
/// system's clock (a few milliseconds) after the marks were taken is not seen.
struct MemberStamp {
  bool exists = false;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  uint64_t inode = 0;

  bool operator==(const MemberStamp&) const = default;
};

/// The marks of all five members at the last save. Default: nothing recorded, so every
/// existing member counts as written.
struct MemberMarks {
  std::array<MemberStamp, combined_file::kMemberCount> stamps;
};

/// The current stamp of one file.
MemberStamp StampOf(const QString& path);

/// `ClearMemberMarks`: marks every member as unchanged by recording its current stamp. The
/// caller keeps the result until the next save.
MemberMarks ClearMemberMarks(const MemberPaths& paths);

/// `MembersChanged`: true when one of the first four members (".vnk", ".dbf", ".dbt", ".hst")
/// exists and differs from its mark. The bookmarks member is not looked at.
bool MembersChanged(const MemberPaths& paths, const MemberMarks& marks);

}  // namespace vorlan

#pragma once

// The working folder: where the members of the open database live while it is open. It holds
// the deciphered topics of encrypted databases, so it is private to the user: below the user's
// runtime folder ($XDG_RUNTIME_DIR, in memory) when that is set and usable, otherwise below
// "Greyhollow-<uid>" in the system temporary folder; every level is created with mode 0700 and
// refused when it is a symbolic link or belongs to another user.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/files/owned_folder.h"

namespace vorlan {

/// The folder below the private base: "Greyhollow/Vorlan~tmp/".
inline constexpr char kWorkingSubfolder[] = "Greyhollow/Vorlan~tmp/";

/// `GetWorkingFolder`: creates the working folder when missing and returns its path with a
/// trailing "/", or an empty string (with a short reason in `error`) when it cannot be made
/// private. The environment variable VORLAN_TEMP_DIR, when set, replaces the system temporary
/// folder and makes the runtime folder unused (tests and unusual set-ups).
QString GetWorkingFolder(QString* error = nullptr);

/// GetWorkingFolder with the places given: `runtimeFolder` (empty or unusable: not used) and
/// `systemTemp`, below which "Greyhollow-<uid>" is made.
QString GetWorkingFolderIn(const QString& runtimeFolder, const QString& systemTemp,
                           QString* error = nullptr);

/// A source of milliseconds (the system's tick count); wraps around at 2^32.
using TickSource = std::function<uint32_t()>;

/// Milliseconds of a monotonic clock.
uint32_t MonotonicMilliseconds();

/// `UniqueWorkingName`: 8 upper-case hexadecimal digits, taken from the tick count and counted
/// up from there, for which no file with that name and any extension exists in `folder`
/// (`folder` ends with "/"). The tick count is read again every 20 tries. Empty when the
/// candidates of tries 0 to `maxTries` + 1 are all taken.
QString UniqueWorkingName(const QString& folder, int maxTries = 200,
                          const TickSource& ticks = MonotonicMilliseconds);

/// `CleanWorkingFolder`: deletes every file in `folder` whose extension, in lower case, is one
/// of the five member extensions; other files are left alone. Returns false when one of them
/// could not be deleted. (Clearing the caller's member paths is the caller's part.)
bool CleanWorkingFolder(const QString& folder);

/// The working folder of this process: a subfolder of GetWorkingFolder() that this process owns
/// while the result lives (OwnedFolder), so that other copies of the program and command-line
/// runs never touch its files. Before making it, removes what earlier runs left behind: member
/// files in the shared folder itself and the subfolders of processes that are gone. Nothing,
/// with the reason in `error`, when the folder cannot be made.
std::unique_ptr<OwnedFolder> OwnWorkingFolder(QString* error = nullptr);

}  // namespace vorlan

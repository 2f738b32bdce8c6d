#pragma once

// The combined file in the strong encryption mode (layout: combined_file_strong_format.h).
//
// A strong file is read in one pass: the header is checked (damaged?), then the password
// (wrong?), then every message is deciphered and authenticated on its way to a temporary file
// per member. The members replace their working files only after the final message proved the
// whole file intact, so a wrong password, a changed byte or a failed write leaves nothing
// extracted.

#include <QString>
#include <QStringList>
#include <optional>

#include "crypto/key_block.h"
#include "crypto/strong_key.h"
#include "kb/combined_file_trailer.h"
#include "platform/files/safe_file.h"

namespace vorlan {

/// How reading a combined file ended.
enum class ReadOutcome {
  kRead,
  kNotCombinedFile,  // too short, wrong signature or bad key block
  kWrongPassword,    // the key does not open it
  kDamaged,          // the file has been changed or damaged (nothing was extracted)
  kFailed,           // no working base path, or a file could not be read or written
};

/// The marker that stands for the key block in the trailer of a strong file.
KeyBlock StrongKeyBlockMarker();
bool IsStrongKeyBlock(const KeyBlock& block);

/// What the header of a strong file says about its key.
struct StrongHeaderInfo {
  StrongSalt salt{};
  KdfCost cost;
};

/// Reads and checks the header of the strong file `fileName` (whose trailer carries the
/// marker). Empty with `outcome` kDamaged when the header was changed, kFailed when the file
/// cannot be read; `error` says why.
std::optional<StrongHeaderInfo> ReadStrongHeader(const QString& fileName, ReadOutcome& outcome,
                                                 QString* error = nullptr);

/// Writes the members named by `trailer` into `target` (extension ".vnb") in the strong mode,
/// crash-safely through `ops`; plain bytes never reach the target's disk.
bool WriteStrongCombinedFile(const StrongKey& key, const QString& workingBasePath,
                             const QString& target, Trailer trailer, QString* error = nullptr,
                             FileOps& ops = PosixFileOps());

/// Extracts the members of a strong file to the working base path (0600), or nothing at all
/// unless the outcome is kRead. The messages are deciphered on this thread and a helper thread,
/// which makes the member files first (strong_message_reader.h).
ReadOutcome ReadStrongCombinedFile(const QString& fileName, const StrongKey& key,
                                   const QString& workingBasePath, QString* error = nullptr,
                                   FileOps& ops = PosixFileOps());

/// The same for a password whose key is not derived yet: derives it with the salt and cost of
/// the file's header while the member files are made, and leaves it in `key` (for the saves
/// that follow) whenever the derivation succeeded, also when the password is wrong. kFailed
/// when the key cannot be derived (no memory for it).
ReadOutcome ReadStrongCombinedFile(const QString& fileName, const QString& password,
                                   std::optional<StrongKey>& key, const QString& workingBasePath,
                                   QString* error = nullptr, FileOps& ops = PosixFileOps());

}  // namespace vorlan

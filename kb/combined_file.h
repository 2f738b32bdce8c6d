#pragma once

// Reading and writing the combined database file (layout: combined_file_format.h).
//
// The working base path names the members: the working folder + 8 hex digits + ".vnk"; each
// member's path is that path with the member's extension. Every failure returns false and, when
// `error` is given, a short reason ("bad key block", "cannot read member /x/1A2B3C4D.dbf: ...").

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "crypto/database_key.h"
#include "crypto/stream_cipher.h"
#include "kb/combined_file_strong.h"
#include "kb/combined_file_trailer.h"
#include "platform/files/safe_file.h"

namespace vorlan {

/// `WriteCombinedFile`: packs the members named by `trailer`'s entries (each existing member in
/// full; a missing one gets size 0) into `target` with its extension replaced by ".vnb",
/// enciphered with `key` when it is not 0, followed by the trailer with the sizes, the key
/// block of `key`, and the signature and version when the trailer's are empty.
/// The target is replaced crash-safely (SafeFileWriter over `ops`): on any failure the previous
/// file keeps its bytes. The member bytes are enciphered on their way to the file, so plain
/// topics of an encrypted database never reach the target's disk.
bool WriteCombinedFile(uint32_t key, const QString& workingBasePath, const QString& target,
                       Trailer trailer, QString* error = nullptr, FileOps& ops = PosixFileOps());

/// A stretch of a member's bytes: `size` bytes of the open file `source` from `offset` on, or,
/// when `source` is -1, `bytes`.
struct MemberPiece {
  int source = -1;
  int64_t offset = 0;
  int64_t size = 0;
  QByteArray bytes;
};

/// A member's bytes as pieces, in order; empty for a missing member.
using MemberPieces = std::vector<MemberPiece>;

/// States of the compatible cipher at positions of a member region, ascending: where a reader of
/// that region can start without reading it from its start.
using CipherCheckpoints = std::vector<std::pair<int64_t, StreamCipher>>;

/// WriteCombinedFile in the mode without a key (`key` 0) or in the compatible mode, for members
/// given as pieces (by member index, in the order of combined_file::kMemberExtensions). Crash-safe
/// like WriteCombinedFile; the bytes written are the same as its.
///
/// Pieces whose `source` is `oldCombined` (-1: none) are bytes of the combined file the target
/// replaces, read where the member region of that file holds them; every other piece is plain.
/// Without a key, pieces of open files are copied inside the kernel where the file systems allow
/// it. With a key, `oldCombined` must have been written with the same key (else the write fails):
/// as long as the new member region equals the old one it is copied from the old file inside the
/// kernel; from its first changed byte on the old file's pieces are deciphered and everything is
/// enciphered again. `oldCheckpoints` (of `oldCombined`) spare reading it from its start;
/// `newCheckpoints` receives those of the file written.
bool WriteCombinedFileFromPieces(
    uint32_t key, const std::array<MemberPieces, combined_file::kMemberCount>& members,
    int oldCombined, const QString& target, Trailer trailer, QString* error = nullptr,
    FileOps& ops = PosixFileOps(), const CipherCheckpoints& oldCheckpoints = {},
    CipherCheckpoints* newCheckpoints = nullptr);

/// Where each member of a combined file without a key or in the compatible mode lies in it: its
/// offset and size (-1 for a member the file does not hold). Empty when the file is not such a
/// file, when an entry runs past the end of its member region, or when it names a member twice.
std::optional<std::array<std::pair<int64_t, int64_t>, combined_file::kMemberCount>> MemberLayout(
    const Trailer& trailer, int64_t fileSize);

/// The trailer of a combined file, read without any check (for reports). Fails only when the
/// file cannot be read or is shorter than a trailer.
std::optional<Trailer> ReadTrailer(const QString& fileName, QString* error = nullptr);

/// `PeekCombinedFile`: true when `fileName` is a combined file (at least 569 bytes, right
/// signature, valid key block); `key` is then the key of its key block. Reads only. A file in
/// the strong mode is refused with a reason that says so.
bool PeekCombinedFile(const QString& fileName, uint32_t& key, QString* error = nullptr);

/// `ReadCombinedFile`: checks the trailer and extracts the members to the working base path.
/// Fails when the file is not a combined file, `workingBasePath` is empty, or the file's key is
/// not 0 and differs from `key`. An encrypted member region is deciphered in memory while it is
/// read: the combined file is never modified and never copied.
///
/// Entries are taken in order from position 0. An entry whose extension is none of the five
/// members is empty (when it does not start with ".") or its bytes are skipped (otherwise); an
/// entry whose size is 0 or runs past the end of the member region is skipped without moving
/// the position, and the old working file of that member, if any, is deleted.
/// `cutMembers` (when given) receives the extensions of the skipped entries whose size was not
/// 0: members the file claims but does not hold (a damaged file).
/// A file in the strong mode is refused with a reason that says so.
/// Fails (leaving no partial member) when a member file cannot be written. Members of an
/// enciphered file are written readable by the user alone (0600).
bool ReadCombinedFile(const QString& fileName, uint32_t key, const QString& workingBasePath,
                      QString* error = nullptr, QStringList* cutMembers = nullptr,
                      FileOps& ops = PosixFileOps());

/// What a combined file's trailer (and, in the strong mode, its header) says about its key.
struct FileProtection {
  EncryptionMode mode = EncryptionMode::kNone;
  uint32_t compatibleKey = 0;  // the key block's key in the compatible mode
  StrongHeaderInfo strong;     // salt and cost in the strong mode
};

/// Reads the trailer and, for a strong file, checks its header. Empty when the file is not a
/// combined file (`outcome` kNotCombinedFile), its strong header is damaged (kDamaged) or it
/// cannot be read (kFailed).
std::optional<FileProtection> PeekProtection(const QString& fileName, ReadOutcome& outcome,
                                             QString* error = nullptr);

/// Packs the members with `key` in its mode: plain, the compatible cipher or the strong mode.
bool WriteCombinedFile(const DatabaseKey& key, const QString& workingBasePath,
                       const QString& target, Trailer trailer, QString* error = nullptr,
                       FileOps& ops = PosixFileOps());

/// Extracts the members of a combined file in any mode. `key` must be of the file's mode (a
/// plain file opens with any key). A strong file is checked whole before anything is
/// extracted; `cutMembers` concerns the other modes only (see above).
ReadOutcome ReadCombinedFile(const QString& fileName, const DatabaseKey& key,
                             const QString& workingBasePath, QString* error = nullptr,
                             QStringList* cutMembers = nullptr, FileOps& ops = PosixFileOps());

/// What to tell the user about a combined file whose members `cutMembers` (their extensions)
/// run past its end.
QString MissingMembersText(const QString& fileName, const QStringList& cutMembers);

}  // namespace vorlan

#pragma once

// Layout of the dBase III table (.dbf) and memo (.dbt) files this engine reads and writes, and
// the byte ranges it locks. Every multi-byte integer is little-endian. Described in prose in
// docs/file-format.md; the reader and the writer both use these values.

#include <cstdint>

namespace vorlan::dbf {

// --- table file header (32 bytes) ---
constexpr int kHeaderSize = 32;
constexpr int kVersionOffset = 0;          // 1 byte
constexpr int kDateOffset = 1;             // 3 bytes: year - 1900, month, day
constexpr int kRecordCountOffset = 4;      // uint32
constexpr int kHeaderLengthOffset = 8;     // uint16: bytes before the first record
constexpr int kRecordLengthOffset = 10;    // uint16: deletion flag + every field
constexpr int kLanguageDriverOffset = 29;  // 1 byte

constexpr uint8_t kVersionNoMemo = 0x03;
constexpr uint8_t kVersionWithMemo = 0x83;

// --- field descriptors (32 bytes each, from offset 32) ---
constexpr int kDescriptorSize = 32;
constexpr int kDescriptorNameOffset = 0;  // 11 bytes, NUL-padded ASCII
constexpr int kDescriptorNameSize = 11;
constexpr int kMaxFieldNameLength = 10;
constexpr int kDescriptorTypeOffset = 11;      // 1 byte: 'C', 'N', 'L', 'D', 'M'
constexpr int kDescriptorLengthOffset = 16;    // 1 byte
constexpr int kDescriptorDecimalsOffset = 17;  // 1 byte
constexpr uint8_t kHeaderTerminator = 0x0D;
constexpr int kMaxFieldsOnCreate = 128;

// --- records ---
constexpr char kRecordLive = ' ';
constexpr char kRecordDeleted = '*';
constexpr uint8_t kEndOfFile = 0x1A;  // written once after the last record
constexpr int kMaxCharacterWidth = 254;
constexpr int kMaxNumericWidth = 20;
constexpr int kLogicalWidth = 1;
constexpr int kDateWidth = 8;   // YYYYMMDD
constexpr int kMemoWidth = 10;  // block number in ASCII digits, right-aligned; blanks for none

// --- memo file ---
constexpr int kMemoBlockSize = 512;
constexpr int kMemoNextFreeOffset = 0;  // uint32 in block 0: the first block never used
constexpr int kMemoVersionOffset = 16;  // 1 byte in block 0
constexpr uint8_t kMemoVersion = 0x03;
constexpr uint8_t kMemoEnd = 0x1A;  // text ends with two of these
constexpr int kMemoTerminatorSize = 2;

// --- lock regions of the table file (far past any real data) ---
constexpr int64_t kOpenLockOffset = 999'999'999;  // 1 byte: read lock shared, write exclusive
constexpr int64_t kLockBase = 1'000'000'000;
constexpr int64_t kAppendLockOffset = kLockBase;                                    // 1 byte
inline constexpr int64_t RecordLockOffset(int recNo) { return kLockBase + recNo; }  // 1 byte
constexpr int64_t kFileLockLength = 1'000'000'000;  // from kLockBase: append and every record
// In the memo file: held for the short moment a writer allocates blocks.
constexpr int64_t kMemoAllocLockOffset = kLockBase;

}  // namespace vorlan::dbf

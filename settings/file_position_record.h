#pragma once

// The file position record: 60 bytes, little-endian, stored per source file below
// "MRU\Bookmarks" (docs/file-format.md).

#include <QDateTime>
#include <array>
#include <cstdint>

namespace vorlan {

namespace fileposition {

inline constexpr int kSize = 60;
inline constexpr int kBookmarkCount = 10;
inline constexpr int kBookmarks = 0;  // 10 x 4 bytes: line of bookmark 1..10, negative = unset
inline constexpr int kLineCount = 40;
inline constexpr int kCaretLine = 44;
inline constexpr int kCaretColumn = 48;
inline constexpr int kSavedAt = 52;  // IEEE double: days since 30 December 1899, local time

}  // namespace fileposition

struct FilePositionRecord {
  std::array<int32_t, fileposition::kBookmarkCount> bookmarks{-1, -1, -1, -1, -1,
                                                              -1, -1, -1, -1, -1};
  int32_t lineCount = 0;
  int32_t caretLine = 0;
  int32_t caretColumn = 0;
  double savedAt = 0.0;  // see ToDayNumber

  friend bool operator==(const FilePositionRecord&, const FilePositionRecord&) = default;
};

using FilePositionBytes = std::array<uint8_t, fileposition::kSize>;

FilePositionBytes EncodeFilePosition(const FilePositionRecord& record);
FilePositionRecord DecodeFilePosition(const FilePositionBytes& bytes);

/// A local date and time as days since 30 December 1899 00:00, the fraction being the time of
/// day; and back.
double ToDayNumber(const QDateTime& localTime);
QDateTime FromDayNumber(double days);

}  // namespace vorlan
